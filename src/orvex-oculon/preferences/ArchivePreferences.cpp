#include "ArchivePreferences.h"

#include "frontend/JsonFields.h"
#include "orvex-oculon/preferences/PreferencesJson.h"

namespace oculon {

ArchivePreferences::ArchivePreferences()
    : host(QStringLiteral("127.0.0.1"))
    , tracksVisibilityByDeviceUnitType(OculonPreferences::defaultTracksVisibilityByDeviceUnitType())
    , tracksVisibilityByObjectClass(OculonPreferences::defaultTracksVisibilityByObjectClass())
{ }

QJsonObject toJsonObject(const ArchivePreferences& preferences)
{
    return json::toValue(preferences).toObject();
}

} // namespace oculon

namespace {

// The search bounds are UTC whatever the text named: the digits read are kept, the zone dropped.
QDateTime asUtc(QDateTime dateTime)
{
    if (dateTime.isValid())
        dateTime.setTimeSpec(Qt::UTC);
    return dateTime;
}

QString utcText(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toUTC().toString(Qt::ISODate) : QString();
}

} // namespace

template<>
QJsonValue ToJsonConverter<oculon::ArchiveUiPreferences>::convert(const oculon::ArchiveUiPreferences& preferences)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("main_window"), preferences.mainWindow)
                           .add(QStringLiteral("camera_window"), preferences.cameraWindow));
}

template<>
oculon::ArchiveUiPreferences FromJsonConverter<oculon::ArchiveUiPreferences>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::ArchiveUiPreferences preferences;
    oculon::fromJson(object, "main_window", preferences.mainWindow);
    oculon::fromJson(object, "camera_window", preferences.cameraWindow);
    return preferences;
}

template<>
QJsonValue ToJsonConverter<oculon::TrackArchiveDisplay>::convert(const oculon::TrackArchiveDisplay& display)
{
    const QJsonObject interval {{QStringLiteral("first"), utcText(display.timeInterval.first)},
                                {QStringLiteral("second"), utcText(display.timeInterval.second)}};
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("track_archive_devices"), display.devices)
                           .add(QStringLiteral("track_archive_time_interval"), interval)
                           .add(QStringLiteral("track_archive_object_classes"), display.objectClasses)
                           .add(QStringLiteral("track_archive_priority_score"), display.priorityScore)
                           .add(QStringLiteral("track_archive_alarm_levels"), display.alarmLevels)
                           .add(QStringLiteral("track_archive_min_alarm_events_count"), display.minAlarmEventsCount));
}

template<>
oculon::TrackArchiveDisplay FromJsonConverter<oculon::TrackArchiveDisplay>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::TrackArchiveDisplay display;
    oculon::fromJson(object, "track_archive_devices", display.devices);
    oculon::fromJson(object, "track_archive_time_interval", display.timeInterval);
    oculon::fromJson(object, "track_archive_object_classes", display.objectClasses);
    oculon::fromJson(object, "track_archive_priority_score", display.priorityScore);
    oculon::fromJson(object, "track_archive_alarm_levels", display.alarmLevels);
    oculon::fromJson(object, "track_archive_min_alarm_events_count", display.minAlarmEventsCount);
    display.timeInterval.first = asUtc(display.timeInterval.first);
    display.timeInterval.second = asUtc(display.timeInterval.second);
    return display;
}

template<>
QJsonValue
ToJsonConverter<oculon::TrackProviderPreferences>::convert(const oculon::TrackProviderPreferences& preferences)
{
    return QJsonObject(json::JsonObjectBuilder().add(QStringLiteral("max_tracks_count"), preferences.maxTracksCount));
}

template<>
oculon::TrackProviderPreferences FromJsonConverter<oculon::TrackProviderPreferences>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::TrackProviderPreferences preferences;
    oculon::fromJson(object, "max_tracks_count", preferences.maxTracksCount);
    return preferences;
}

template<>
QJsonValue ToJsonConverter<oculon::ArchivePreferences>::convert(const oculon::ArchivePreferences& preferences)
{
    return QJsonObject(
        json::JsonObjectBuilder()
            .add(QStringLiteral("ui"), preferences.ui)
            .add(QStringLiteral("host"), preferences.host)
            .add(QStringLiteral("plugin"), preferences.mapPlugin)
            .add(QStringLiteral("map_display"), preferences.mapSettings)
            .add(QStringLiteral("target_parameters_visibility"), preferences.targetParametersVisibility)
            .add(QStringLiteral("target_display"), preferences.targetDisplaySettings)
            .add(QStringLiteral("tracks_visibility_by_device_unit_type"), preferences.tracksVisibilityByDeviceUnitType)
            .add(QStringLiteral("tracks_visibility_by_object_class"), preferences.tracksVisibilityByObjectClass)
            .add(QStringLiteral("radar_layers"), preferences.radarLayers)
            .add(QStringLiteral("tracks_traces"), preferences.tracksTraces)
            .add(QStringLiteral("tracks_display"), preferences.trackDisplay)
            .add(QStringLiteral("track_provider"), preferences.trackProvider)
            .add(QStringLiteral("fast_actions_visibility"), preferences.fastActionsVisibility));
}

template<>
oculon::ArchivePreferences FromJsonConverter<oculon::ArchivePreferences>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::ArchivePreferences preferences;
    oculon::readFromJson(object, "ui", preferences.ui);
    oculon::readFromJson(object, "host", preferences.host);
    oculon::readFromJson(object, "plugin", preferences.mapPlugin);
    oculon::readFromJson(object, "map_display", preferences.mapSettings);
    oculon::readFromJson(object, "target_parameters_visibility", preferences.targetParametersVisibility);
    oculon::readFromJson(object, "target_display", preferences.targetDisplaySettings);
    oculon::readFromJson(object, "tracks_visibility_by_device_unit_type", preferences.tracksVisibilityByDeviceUnitType);
    oculon::readFromJson(object, "tracks_visibility_by_object_class", preferences.tracksVisibilityByObjectClass);
    oculon::readFromJson(object, "radar_layers", preferences.radarLayers);
    oculon::readFromJson(object, "tracks_traces", preferences.tracksTraces);
    oculon::readFromJson(object, "tracks_display", preferences.trackDisplay);
    oculon::readFromJson(object, "track_provider", preferences.trackProvider);
    oculon::readFromJson(object, "fast_actions_visibility", preferences.fastActionsVisibility);
    return preferences;
}
