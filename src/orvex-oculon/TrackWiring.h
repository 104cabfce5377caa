#pragma once

#include "frontend/ManualModeWatcher.h"
#include "frontend/cameras/CamerasHelper.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/tracks/TracksDisplaySettingsQml.h"
#include "frontend/tracks/TracksModel.h"
#include "frontend/tracks/TracksModelsQml.h"
#include "frontend/tracks/TracksTracesHelper.h"
#include "frontend/tracks/TracksTracesProvider.h"
#include "gui/maps/elements/ImageTracesProvider.h"
#include "orvex-oculon/preferences/ArchivePreferences.h"
#include "orvex-oculon/preferences/OculonPreferences.h"

#include <core/devices/DeviceManager.h>

#include <QQmlEngine>

#include <memory>

namespace oculon {

/// The display settings adapters of the main and the archive track views, edited in place in the
/// preference records, published as "mainTracksDisplaySettings" and "archiveTracksDisplaySettings".
/// The archive views start with the automatic source mode on, whatever their file held.
struct TrackDisplaySettings
{
    TracksDisplaySettingsQml* main;
    TracksDisplaySettingsQml* archive;
};
TrackDisplaySettings publishTrackDisplaySettings(QQmlEngine& engine, OculonPreferences& mainPreferences,
                                                 ArchivePreferences& archivePreferences);

/// The live track views over the store's tracks model, published as "mainTracksModels". The store,
/// the units model and the adapter must outlive the engine's children.
OculonTracksModelsQml* publishTrackModels(QQmlEngine& engine, TrackObjectsProvider* liveTrackStore,
                                          TracksModel* tracksModel, DeviceUnitInfoModel* unitInfoModel,
                                          const TracksDisplaySettingsQml& settings);

/// Registers the "TargetSelection" singleton of "Oculon.Types" 1.0; the engine that first uses it
/// becomes its parent. The three must outlive that engine's children.
void registerTargetSelection(TrackObjectsProvider* liveTrackStore, ManualModeWatcher* manualModeWatcher,
                             CamerasHelper* camerasHelper);

/// The traces helper (set from the main preferences, published as "tracksTracesHelper", every
/// change written back into them) and the "tracksTraces" image provider, which follows the
/// helper's colour. The traces store keeps the histories of the registry's devices only, from
/// its device list on. The preference record and the registry must outlive the engine's children.
struct TrackTraces
{
    TracksTracesHelper* helper;
    ImageTracesProvider* imageProvider;
};
TrackTraces publishTrackTraces(QQmlEngine& engine, OculonPreferences& mainPreferences,
                               const std::shared_ptr<TracksTracesProvider>& traces,
                               orvexcore::DeviceManager& deviceManager);

} // namespace oculon
