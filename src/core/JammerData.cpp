#include "core/JammerData.h"

namespace {

const QString levelsKey = QStringLiteral("levels");

} // namespace

template<>
QJsonValue ToJsonConverter<orvexcore::JammerData>::convert(const orvexcore::JammerData& data)
{
    QJsonArray levels;
    for (double level : data.levels)
        levels.append(level);
    QJsonObject object;
    object.insert(levelsKey, levels);
    return object;
}

template<>
orvexcore::JammerData FromJsonConverter<orvexcore::JammerData>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::JammerData data;
    data.levels = json::fromObject<orvexcore::JammerData::Levels>(object, levelsKey);
    return data;
}
