#include "OculonAlarmPreferences.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<oculon::OculonAlarmPreferences>::convert(const oculon::OculonAlarmPreferences& preferences)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("alarm_count"), preferences.count)
                           .add(QStringLiteral("alarm_highlight_duration"), preferences.highlightDuration)
                           .add(QStringLiteral("alarm_time_interval"), preferences.timeInterval)
                           .add(QStringLiteral("alarm_object_classes"), preferences.objectClasses)
                           .add(QStringLiteral("alarm_devices"), preferences.devices)
                           .add(QStringLiteral("alarm_levels"), preferences.alarmLevels));
}

template<>
oculon::OculonAlarmPreferences FromJsonConverter<oculon::OculonAlarmPreferences>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::OculonAlarmPreferences preferences;
    oculon::fromJson(object, "alarm_count", preferences.count);
    oculon::fromJson(object, "alarm_highlight_duration", preferences.highlightDuration);
    oculon::fromJson(object, "alarm_time_interval", preferences.timeInterval);
    oculon::fromJson(object, "alarm_object_classes", preferences.objectClasses);
    oculon::fromJson(object, "alarm_devices", preferences.devices);
    oculon::fromJson(object, "alarm_levels", preferences.alarmLevels);
    return preferences;
}
