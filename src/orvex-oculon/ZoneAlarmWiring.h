#pragma once

#include "core/zones/GeoZoneStorage.h"
#include "frontend/alarms/AlarmObjectsProvider.h"
#include "frontend/alarms/TrackAlarmTrimmer.h"
#include "frontend/radar/RadarLayers.h"
#include "orvex-oculon/PreferencesHolder.h"
#include "orvex-oculon/preferences/OculonPreferences.h"

#include <QString>

#include <memory>

class AlarmSettingsHelper;
class PrioritizerHelper;
class QQmlEngine;

namespace oculon {

class AlarmDisplayParams;
class BackendClient;
class TrackObjectsProvider;

using MainPreferencesHolder = PreferencesHolder<OculonPreferences>;

/// The three zone lists, each over its cache file in \a cacheDirectory; destroyed in the reverse
/// order (archive, logical, blank), each writing its file then.
struct ZoneStorages
{
    explicit ZoneStorages(const QString& cacheDirectory);

    std::unique_ptr<BlankZoneStorage> blank;
    std::unique_ptr<LogicalZoneStorage> logical;
    std::unique_ptr<BlankZoneStorage> archive;
    /// The radar layer switches of the zone editor's map: kept in no preference file, they start
    /// with the grid and the camera sectors on and the other layers off.
    RadarLayers geoZoneRadarLayers;
    /// The prioritizer's cache file beside them.
    QString prioritizerCacheFile;
};

/// The display models, edit helpers and radar layers of the zone screens, published on the
/// engine's root context, with the prioritizer helper that names its zone weights by the logical
/// zone types; returns the prioritizer helper (an engine child) for settings synchronisation.
PrioritizerHelper* publishZones(QQmlEngine& engine, ZoneStorages& storages, BackendClient* backendClient);

/// The alarm list's display parameters set from the preferences, every change written back.
AlarmDisplayParams* createAlarmDisplayParams(QQmlEngine& engine, std::shared_ptr<MainPreferencesHolder> holder);

/// The alarm thresholds, published as "alarmSettingsHelper", every change written back.
AlarmSettingsHelper* createAlarmSettingsHelper(QQmlEngine& engine, BackendClient* backendClient,
                                               std::shared_ptr<MainPreferencesHolder> holder);

/// The alarm journal and its trimmer, run after each new track; the trimmer goes first.
struct AlarmJournal
{
    AlarmJournal(QQmlEngine& engine, TrackObjectsProvider* trackStore, const QString& cacheFileName,
                 int alarmMaxCount);
    ~AlarmJournal();

    std::unique_ptr<AlarmObjectsProvider> journal;
    std::unique_ptr<TrackAlarmTrimmer> trimmer;

private:
    QMetaObject::Connection m_trimConnection;
};

/// The singleton "Alarm", the "alarmLevel" object and "alarmDisplayParams" for QML.
void publishAlarms(QQmlEngine& engine, AlarmObjectsProvider* journal, AlarmDisplayParams* displayParams);

} // namespace oculon
