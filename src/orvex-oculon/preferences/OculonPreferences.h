#pragma once

#include "core/alarm/AlarmSettings.h"
#include "core/devices/DeviceUnitType.h"
#include "core/tracks/ObjectClass.h"
#include "frontend/CommonSettings.h"
#include "frontend/alarms/TrackAlarmTrimmerSettings.h"
#include "frontend/controller/ControllerSettings.h"
#include "frontend/map/MapDisplaySettings.h"
#include "frontend/map/MapPluginSettings.h"
#include "frontend/radar/RadarLayers.h"
#include "frontend/targets/TargetDisplaySettings.h"
#include "frontend/targets/TargetParametersVisibility.h"
#include "frontend/tracks/TracksTracesSettings.h"
#include "orvex-oculon/PreferencesHolder.h"
#include "orvex-oculon/preferences/OculonAlarmPreferences.h"
#include "orvex-oculon/preferences/OculonUiPreferences.h"

#include <map>
#include <vector>

namespace oculon {

/// The operator's own settings of the client, the file "orvex-oculon.conf".
struct OculonPreferences
{
    using TracksVisibilityByDeviceUnitType = std::map<orvexcore::DeviceUnitType::Value, bool>;
    using TracksVisibilityByObjectClass = orvexcore::ObjectClass::Checks;

    OculonPreferences();

    /// The track filters a new client starts with, shared with the archive window's preferences.
    static TracksVisibilityByDeviceUnitType defaultTracksVisibilityByDeviceUnitType();
    static TracksVisibilityByObjectClass defaultTracksVisibilityByObjectClass();

    CommonSettings common;
    QString host;
    /// "enabled" shows the service functions of the user interface.
    QString serviceMode;
    OculonUiPreferences ui;
    MapDisplaySettings map;
    std::vector<MapDisplaySettings> mapDisplaySettings;
    MapPluginSettings mapPlugin;
    orvexcore::AlarmSettings alarm;
    OculonAlarmPreferences alarmDisplay;
    TrackAlarmTrimmerSettings trackAlarmTrimmer;
    TracksTracesSettings tracksTraces;
    TracksVisibilityByDeviceUnitType tracksVisibilityByDeviceUnitType;
    TracksVisibilityByObjectClass tracksVisibilityByObjectClass;
    TargetDisplaySettings targetDisplaySettings;
    TargetParametersVisibility targetParametersVisibility;
    std::map<QString, bool> fastActionsVisibility;
    RadarLayers radarLayers;
    ControllerSettings controller;
};

/// The file form of \a preferences.
QJsonObject toJsonObject(const OculonPreferences& preferences);

/// The file holds the map service access token.
template<>
struct PreferencesFileAccess<OculonPreferences>
{
    static constexpr json::FileAccess value = json::FileAccess::OwnerOnly;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::OculonPreferences>::convert(const oculon::OculonPreferences& preferences);
template<>
oculon::OculonPreferences FromJsonConverter<oculon::OculonPreferences>::get(const QJsonValue& json);
