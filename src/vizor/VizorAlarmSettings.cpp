#include <vizor/VizorAlarmSettings>

#include "VizorJson.h"

namespace vizor {

namespace {
const QString trackingTargetSettingsKey = QStringLiteral("tracking_target_settings");
} // namespace

bool AlarmSettings::operator==(const AlarmSettings& other) const
{
    return trackingTargetSettings == other.trackingTargetSettings;
}

bool AlarmSettings::operator!=(const AlarmSettings& other) const
{
    return trackingTargetSettings != other.trackingTargetSettings;
}

} // namespace vizor

using namespace vizor;

template<>
QJsonValue ToJsonConverter<AlarmSettings>::convert(const AlarmSettings& value)
{
    json::JsonObjectBuilder builder;
    builder.add(trackingTargetSettingsKey, jsonfields::asInt(value.trackingTargetSettings));
    return QJsonValue(builder.m_object);
}

template<>
AlarmSettings FromJsonConverter<AlarmSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    AlarmSettings result{};
    jsonfields::read(object, trackingTargetSettingsKey, result.trackingTargetSettings);
    return result;
}
