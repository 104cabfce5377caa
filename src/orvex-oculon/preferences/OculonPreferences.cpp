#include "OculonPreferences.h"

#include "orvex-oculon/preferences/PreferencesJson.h"

namespace oculon {

OculonPreferences::OculonPreferences()
    : host(QStringLiteral("127.0.0.1"))
    , tracksVisibilityByDeviceUnitType(defaultTracksVisibilityByDeviceUnitType())
    , tracksVisibilityByObjectClass(defaultTracksVisibilityByObjectClass())
{ }

OculonPreferences::TracksVisibilityByDeviceUnitType OculonPreferences::defaultTracksVisibilityByDeviceUnitType()
{
    return {{orvexcore::DeviceUnitType::RADAR, true},
            {orvexcore::DeviceUnitType::CAMERA, false},
            {orvexcore::DeviceUnitType::COMBINER, false},
            {orvexcore::DeviceUnitType::UNDEFINED, false}};
}

OculonPreferences::TracksVisibilityByObjectClass OculonPreferences::defaultTracksVisibilityByObjectClass()
{
    return {{orvexcore::ObjectClass::DRONE, true},       {orvexcore::ObjectClass::CAR, true},
            {orvexcore::ObjectClass::TRUCK, true},       {orvexcore::ObjectClass::HUMAN, true},
            {orvexcore::ObjectClass::FALSE_ALARM, true}, {orvexcore::ObjectClass::UNDEFINED, true}};
}

QJsonObject toJsonObject(const OculonPreferences& preferences)
{
    return json::toValue(preferences).toObject();
}

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::OculonPreferences>::convert(const oculon::OculonPreferences& preferences)
{
    return QJsonObject(
        json::JsonObjectBuilder()
            .add(QStringLiteral("common"), preferences.common)
            .add(QStringLiteral("host"), preferences.host)
            .add(QStringLiteral("service_mode"), preferences.serviceMode)
            .add(QStringLiteral("ui"), preferences.ui)
            .add(QStringLiteral("map_parameters"), preferences.map)
            .add(QStringLiteral("map_display"), preferences.mapDisplaySettings)
            .add(QStringLiteral("plugin"), preferences.mapPlugin)
            .add(QStringLiteral("alarm"), preferences.alarm)
            .add(QStringLiteral("alarm_display"), preferences.alarmDisplay)
            .add(QStringLiteral("track_alarm_trimmer"), preferences.trackAlarmTrimmer)
            .add(QStringLiteral("tracks_traces"), preferences.tracksTraces)
            .add(QStringLiteral("tracks_visibility_by_device_unit_type"), preferences.tracksVisibilityByDeviceUnitType)
            .add(QStringLiteral("tracks_visibility_by_object_class"), preferences.tracksVisibilityByObjectClass)
            .add(QStringLiteral("target_parameters_visibility"), preferences.targetParametersVisibility)
            .add(QStringLiteral("target_display"), preferences.targetDisplaySettings)
            .add(QStringLiteral("fast_actions_visibility"), preferences.fastActionsVisibility)
            .add(QStringLiteral("main_radar_layers"), preferences.radarLayers)
            .add(QStringLiteral("controller"), preferences.controller));
}

template<>
oculon::OculonPreferences FromJsonConverter<oculon::OculonPreferences>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::OculonPreferences preferences;
    oculon::readFromJson(object, "common", preferences.common);
    oculon::readFromJson(object, "host", preferences.host);
    oculon::readFromJson(object, "service_mode", preferences.serviceMode, QStringLiteral("disabled"));
    oculon::readFromJson(object, "ui", preferences.ui);
    oculon::readFromJson(object, "fast_actions_visibility", preferences.fastActionsVisibility);
    oculon::readFromJson(object, "main_radar_layers", preferences.radarLayers);
    oculon::readFromJson(object, "controller", preferences.controller);
    oculon::readFromJson(object, "alarm", preferences.alarm);
    oculon::readFromJson(object, "alarm_display", preferences.alarmDisplay);
    oculon::readFromJson(object, "map_parameters", preferences.map);
    oculon::readFromJson(object, "map_display", preferences.mapDisplaySettings);
    oculon::readFromJson(object, "plugin", preferences.mapPlugin);
    oculon::readFromJson(object, "track_alarm_trimmer", preferences.trackAlarmTrimmer);
    oculon::readFromJson(object, "tracks_traces", preferences.tracksTraces);
    oculon::readFromJson(object, "tracks_visibility_by_device_unit_type", preferences.tracksVisibilityByDeviceUnitType);
    oculon::readFromJson(object, "tracks_visibility_by_object_class", preferences.tracksVisibilityByObjectClass);
    oculon::readFromJson(object, "target_parameters_visibility", preferences.targetParametersVisibility);
    oculon::readFromJson(object, "target_display", preferences.targetDisplaySettings);
    return preferences;
}
