#include "TrackAlarmTrimmerSettings.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<oculon::TrackAlarmTrimmerSettings>::convert(const oculon::TrackAlarmTrimmerSettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder().add(QStringLiteral("alarm_max_count"), settings.alarmMaxCount));
}

template<>
oculon::TrackAlarmTrimmerSettings FromJsonConverter<oculon::TrackAlarmTrimmerSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::TrackAlarmTrimmerSettings settings;
    oculon::fromJson(object, "alarm_max_count", settings.alarmMaxCount);
    return settings;
}
