#pragma once

#include "core/devices/DeviceManager.h"
#include "core/devices/DeviceUnitInfo.h"
#include "frontend/ClientSettingsUpdater.h"
#include "frontend/ServiceSettingsDiffDetector.h"
#include "frontend/ServiceSettingsUpdater.h"
#include "frontend/backend/BackendClient.h"
#include "frontend/devices/DeviceHelper.h"
#include "frontend/devices/DeviceModel.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/devices/FastActionsHelper.h"
#include "frontend/player/RecordsPlayerController.h"
#include "frontend/player/RecordsPlayerModel.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <memory>

class AlarmSettingsHelper;
class FilterHelper;
class PrioritizerHelper;

namespace oculon {

class BlankZoneStorage;
class CamerasHelper;
class LogicalZoneStorage;

/// Keeps the client's picture of every device service current: each time a device is connected
/// and logged in, its service is asked for its identity (whose id the client adopts) and for its
/// unit list; each new radar id asks for the unit list again. Wires every device the registry
/// holds now and every device it takes later. The registry and the unit information manager must
/// outlive the registry's devices; the handlers share the device service client.
///
/// With \a detector, the service's settings are compared between the identity and the unit list
/// requests, under the id the device holds then. A device whose service reports a new id gives it
/// to its camera adapter (when \a cameras is given) before it takes it.
void connectDevices(orvexcore::DeviceManager& deviceManager, std::shared_ptr<BackendClient> backendClient,
                    orvexcore::DeviceUnitInfoManager& unitInfoManager, CamerasHelper* cameras = nullptr,
                    ServiceSettingsDiffDetector* detector = nullptr);

/// Wires one device; sends nothing until the device's next connection.
void connectDevice(orvexcore::Device& device, orvexcore::DeviceManager& deviceManager,
                   const std::shared_ptr<BackendClient>& backendClient,
                   orvexcore::DeviceUnitInfoManager& unitInfoManager, CamerasHelper* cameras = nullptr,
                   ServiceSettingsDiffDetector* detector = nullptr);

/// The settings difference detector and its two updaters, over the client's zone storages and
/// helpers, which must outlive them. Every list the detector reports goes to the service updater,
/// then to the client updater.
struct SettingsSynchronization
{
    SettingsSynchronization(orvexcore::DeviceManager& deviceManager, BackendClient& backendClient,
                            BlankZoneStorage& blankZones, LogicalZoneStorage& logicalZones, FilterHelper& filtration,
                            PrioritizerHelper& prioritizer, AlarmSettingsHelper& alarmSettings);
    ~SettingsSynchronization();

    std::unique_ptr<ServiceSettingsDiffDetector> detector;
    std::unique_ptr<ServiceSettingsUpdater> serviceUpdater;
    std::unique_ptr<ClientSettingsUpdater> clientUpdater;
};

/// Compares the settings of every device that is connected and logged in now.
void synchronizeServicesWithDevices(orvexcore::DeviceManager& deviceManager, ServiceSettingsDiffDetector& detector);

/// The device panels' objects for QML, each a child of the engine, published under its name.
struct DevicePanels
{
    DeviceUnitInfoModel* archiveUnitInfoModel;
    RecordsPlayerModel* recordsPlayerModel;
    RecordsPlayerController* recordsPlayerController;
    DeviceModel* deviceModel;
    DeviceHelper* deviceHelper;
};

/// Creates and publishes, in this order, "archiveUnitInfoModel" (over \a units, like
/// "deviceUnitInfoModel"), "recordsPlayerModel", "recordsPlayerController", "deviceModel" and
/// "deviceHelper" (offering \a defaults for new devices). The registry, the provider and the
/// client must outlive the engine's children.
DevicePanels publishDevicePanels(QQmlEngine& engine, const orvexcore::DeviceUnitInfoProvider& units,
                                 orvexcore::DeviceManager& deviceManager, BackendClient& backendClient,
                                 const QVariantMap& defaults);

/// "mainFastActionsHelper" and "archiveFastActionsHelper" over the fast action maps of the main
/// and of the archive preferences, which must outlive the engine's children.
void publishFastActions(QQmlEngine& engine, std::map<QString, bool>& mainVisibility,
                        std::map<QString, bool>& archiveVisibility);

} // namespace oculon
