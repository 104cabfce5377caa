#include "core/alarm/AlarmSettings.h"

namespace orvexcore {

bool AlarmSettings::operator==(const AlarmSettings& other) const
{
    return mediumThreshold == other.mediumThreshold && highThreshold == other.highThreshold;
}

bool AlarmSettings::operator!=(const AlarmSettings& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::AlarmSettings>::convert(const orvexcore::AlarmSettings& settings)
{
    QJsonObject object;
    object.insert(QStringLiteral("medium"), settings.mediumThreshold);
    object.insert(QStringLiteral("high"), settings.highThreshold);
    return object;
}

template<>
orvexcore::AlarmSettings FromJsonConverter<orvexcore::AlarmSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::AlarmSettings settings;
    settings.mediumThreshold = json::fromObject<double>(object, QStringLiteral("medium"));
    settings.highThreshold = json::fromObject<double>(object, QStringLiteral("high"));
    return settings;
}
