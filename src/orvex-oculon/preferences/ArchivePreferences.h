#pragma once

#include "core/alarm/AlarmLevel.h"
#include "core/tracks/ObjectClass.h"
#include "frontend/WindowSettings.h"
#include "frontend/map/MapDisplaySettings.h"
#include "frontend/map/MapPluginSettings.h"
#include "frontend/radar/RadarLayers.h"
#include "frontend/targets/TargetDisplaySettings.h"
#include "frontend/targets/TargetParametersVisibility.h"
#include "frontend/tracks/TracksTracesSettings.h"
#include "orvex-oculon/PreferencesHolder.h"
#include "orvex-oculon/preferences/OculonPreferences.h"

#include <QDateTime>
#include <QList>

#include <map>
#include <utility>

namespace oculon {

/// Geometry of the archive window and its camera window.
struct ArchiveUiPreferences
{
    WindowSettings mainWindow;
    WindowSettings cameraWindow;
};

/// The filter of the archive track search.
struct TrackArchiveDisplay
{
    using DeviceIDs = QList<QString>;
    using ObjectClasses = QList<orvexcore::ObjectClass::Value>;
    using AlarmLevels = QList<orvexcore::AlarmLevel::Value>;

    DeviceIDs devices;
    /// Lower and upper time bound, UTC; either may be null.
    std::pair<QDateTime, QDateTime> timeInterval;
    ObjectClasses objectClasses{orvexcore::ObjectClass::DRONE, orvexcore::ObjectClass::CAR,
                                orvexcore::ObjectClass::TRUCK, orvexcore::ObjectClass::HUMAN,
                                orvexcore::ObjectClass::UNDEFINED};
    std::pair<double, double> priorityScore{0.0, 999.9};
    AlarmLevels alarmLevels{orvexcore::AlarmLevel::NONE, orvexcore::AlarmLevel::MEDIUM, orvexcore::AlarmLevel::HIGH};
    int minAlarmEventsCount = 0;
};

/// The limit of the archive track search.
struct TrackProviderPreferences
{
    int maxTracksCount = 1000;
};

/// The archive window's own preferences, the file "orvex-oculon_archive_prefs.json".
struct ArchivePreferences
{
    ArchivePreferences();

    ArchiveUiPreferences ui;
    QString host;
    MapPluginSettings mapPlugin;
    MapDisplaySettings mapSettings;
    TargetDisplaySettings targetDisplaySettings;
    TargetParametersVisibility targetParametersVisibility;
    OculonPreferences::TracksVisibilityByDeviceUnitType tracksVisibilityByDeviceUnitType;
    OculonPreferences::TracksVisibilityByObjectClass tracksVisibilityByObjectClass;
    RadarLayers radarLayers;
    TracksTracesSettings tracksTraces;
    TrackArchiveDisplay trackDisplay;
    TrackProviderPreferences trackProvider;
    std::map<QString, bool> fastActionsVisibility;
};

/// The file form of \a preferences.
QJsonObject toJsonObject(const ArchivePreferences& preferences);

/// The file holds the map service access token.
template<>
struct PreferencesFileAccess<ArchivePreferences>
{
    static constexpr json::FileAccess value = json::FileAccess::OwnerOnly;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::ArchiveUiPreferences>::convert(const oculon::ArchiveUiPreferences& preferences);
template<>
oculon::ArchiveUiPreferences FromJsonConverter<oculon::ArchiveUiPreferences>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<oculon::TrackArchiveDisplay>::convert(const oculon::TrackArchiveDisplay& display);
template<>
oculon::TrackArchiveDisplay FromJsonConverter<oculon::TrackArchiveDisplay>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<oculon::TrackProviderPreferences>::convert(const oculon::TrackProviderPreferences& preferences);
template<>
oculon::TrackProviderPreferences FromJsonConverter<oculon::TrackProviderPreferences>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<oculon::ArchivePreferences>::convert(const oculon::ArchivePreferences& preferences);
template<>
oculon::ArchivePreferences FromJsonConverter<oculon::ArchivePreferences>::get(const QJsonValue& json);
