#pragma once

#include "frontend/ServiceSettingsDiff.h"

#include <core/devices/DeviceManager.h>
#include <core/zones/JsonSettingsStorable.h>

#include <gsl/pointers>

class FilterHelper;
class PrioritizerHelper;

namespace oculon {

class BackendGeoZonesClient;
class ClientSettingsUpdater;
class BackendPlayerClient;
class BackendSettingsClient;
class BackendTargetsClient;

/// Sends the client's current value of each setting that a difference aims at the service; never
/// the service's value the difference carries. Zones, filtration and the prioritizer go to every
/// device, the camera, classifier and state to the device of the list. Collaborators must
/// outlive it.
class ServiceSettingsUpdater
{
public:
    ServiceSettingsUpdater(gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                           gsl::not_null<BackendTargetsClient*> targetsBackend,
                           gsl::not_null<BackendPlayerClient*> playerBackend,
                           gsl::not_null<BackendGeoZonesClient*> zonesBackend,
                           gsl::not_null<BackendSettingsClient*> settingsBackend,
                           gsl::not_null<const orvexcore::JsonSettingsStorable*> blankZones,
                           gsl::not_null<const orvexcore::JsonSettingsStorable*> logicalZones,
                           gsl::not_null<const FilterHelper*> filtration,
                           gsl::not_null<const PrioritizerHelper*> prioritizer);

    void updateSettings(const orvexcore::Device::ID& id, const ServiceSettingsDiffList& differences);

private:
    void updateSettings(orvexcore::Device& device, const ServiceSettingsDiff& difference);

    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    gsl::not_null<BackendTargetsClient*> m_targetsBackend;
    gsl::not_null<BackendPlayerClient*> m_playerBackend;
    gsl::not_null<BackendGeoZonesClient*> m_zonesBackend;
    gsl::not_null<BackendSettingsClient*> m_settingsBackend;
    gsl::not_null<const orvexcore::JsonSettingsStorable*> m_blankZones;
    gsl::not_null<const orvexcore::JsonSettingsStorable*> m_logicalZones;
    gsl::not_null<const FilterHelper*> m_filtration;
    gsl::not_null<const PrioritizerHelper*> m_prioritizer;
};

/// Start-up's handler of the detector's report: a copy of the list goes to the service updater,
/// then to the client updater. A standard exception of either (a wrongly typed value) is logged
/// as an error with the device id and drops the rest of that list; nothing reaches the event loop.
void applySettingsDifferences(const orvexcore::Device::ID& id, ServiceSettingsDiffList differences,
                              ServiceSettingsUpdater& serviceUpdater, ClientSettingsUpdater& clientUpdater);

} // namespace oculon
