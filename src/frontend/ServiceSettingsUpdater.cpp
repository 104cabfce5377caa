#include "frontend/ServiceSettingsUpdater.h"

#include "frontend/ClientSettingsUpdater.h"
#include "frontend/FilterHelper.h"
#include "frontend/PrioritizerHelper.h"
#include "frontend/backend/BackendClient.h"

#include <core/ServiceSettings.h>

#include <log/Log2>

#include <algorithm>
#include <exception>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;
using SyncTag = orvexcore::ServiceSettings::Tag;
using SyncKey = orvexcore::ServiceSettings::Key;
using DiffTarget = ServiceSettingsDiff::Target;

/// Reads and sends one whole area; a standard exception is logged with \a what and the list goes on.
template<typename Send>
void guardedSend(const char* what, Send send)
{
    try {
        send();
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to update " << what << " settings: " << error.what();
    }
}

} // namespace

ServiceSettingsUpdater::ServiceSettingsUpdater(gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                                               gsl::not_null<BackendTargetsClient*> targetsBackend,
                                               gsl::not_null<BackendPlayerClient*> playerBackend,
                                               gsl::not_null<BackendGeoZonesClient*> zonesBackend,
                                               gsl::not_null<BackendSettingsClient*> settingsBackend,
                                               gsl::not_null<const orvexcore::JsonSettingsStorable*> blankZones,
                                               gsl::not_null<const orvexcore::JsonSettingsStorable*> logicalZones,
                                               gsl::not_null<const FilterHelper*> filtration,
                                               gsl::not_null<const PrioritizerHelper*> prioritizer)
    : m_deviceManager(deviceManager)
    , m_targetsBackend(targetsBackend)
    , m_playerBackend(playerBackend)
    , m_zonesBackend(zonesBackend)
    , m_settingsBackend(settingsBackend)
    , m_blankZones(blankZones)
    , m_logicalZones(logicalZones)
    , m_filtration(filtration)
    , m_prioritizer(prioritizer)
{ }

void ServiceSettingsUpdater::updateSettings(const orvexcore::Device::ID& id, const ServiceSettingsDiffList& differences)
{
    applyDifferences(*m_deviceManager, id, differences, DiffTarget::Service,
                     [this](orvexcore::Device& device, const ServiceSettingsDiff& difference) {
                         updateSettings(device, difference);
                     });
}

void ServiceSettingsUpdater::updateSettings(orvexcore::Device& device, const ServiceSettingsDiff& difference)
{
    const orvexcore::JsonNodePath& path = difference.path;
    // A path without keys names no setting.
    if (path.isEmpty())
        return;
    const QString& area = path.front();
    if (area == SyncTag::camera) {
        if (path.size() != 2)
            return;
        orvexcore::Vizor& camera = device.camera();
        const orvexcore::CameraSettings settings
            = static_cast<const orvexcore::CameraGeneralControl&>(camera).settings();
        if (path[1] == SyncKey::address)
            static_cast<orvexcore::ConnectionControl&>(camera).setAddress(settings.address);
        else if (path[1] == SyncKey::connectionOn)
            static_cast<orvexcore::ConnectionControl&>(camera).setConnected(settings.connectionOn);
        // "position" and other keys: the service takes no camera position from the client.
    } else if (area == SyncTag::classifier) {
        orvexcore::Radar& radar = device.radar();
        radar.setupClassifier(static_cast<const orvexcore::RadarGeneralControl&>(radar).settings().classifierParams);
    } else if (area == SyncTag::blankZones) {
        guardedSend("blank zones", [this] { m_zonesBackend->setupBlankZones(m_blankZones->saveSettingsToJson()); });
    } else if (area == SyncTag::logicalZones) {
        guardedSend("logical zones",
                    [this] { m_zonesBackend->setupLogicalZones(m_logicalZones->saveSettingsToJson()); });
    } else if (area == SyncTag::filtration) {
        m_targetsBackend->setupFiltration(m_filtration->settings());
    } else if (area == SyncTag::prioritizer) {
        guardedSend("prioritizer", [this] { m_targetsBackend->setupPrioritizer(m_prioritizer->settings()); });
    } else if (area == SyncTag::general) {
        if (path.size() != 2 || path[1] != SyncKey::state)
            return;
        switch (device.settings().general().state) {
        case orvexcore::DeviceState::ON:
            m_settingsBackend->switchDeviceOn(device.id());
            break;
        case orvexcore::DeviceState::OFF:
            m_settingsBackend->switchDeviceOff(device.id());
            break;
        default:
            break;
        }
    }
    // "alarm" and any other area: nothing to send.
}

void applySettingsDifferences(const orvexcore::Device::ID& id, ServiceSettingsDiffList differences,
                              ServiceSettingsUpdater& serviceUpdater, ClientSettingsUpdater& clientUpdater)
{
    if (differences.empty())
        return;
    try {
        serviceUpdater.updateSettings(id, differences);
        clientUpdater.updateSettings(id, differences);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to synchronize settings of device " << id << ": " << error.what();
    }
}

void applyDifferences(orvexcore::DeviceManager& deviceManager, const orvexcore::Device::ID& id,
                      const ServiceSettingsDiffList& differences, ServiceSettingsDiff::Target target,
                      const std::function<void(orvexcore::Device&, const ServiceSettingsDiff&)>& apply)
{
    using appkit::logger::SeverityLevel;
    const bool client = target == ServiceSettingsDiff::Target::Client;
    const char* side = client ? "client" : "service";
    const char* other = client ? "service" : "client";
    auto device = deviceManager.find(id);
    if (device == deviceManager.end()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to update " << side << " settings: device " << id << " not found";
        return;
    }
    const auto aimed = [target](const ServiceSettingsDiff& difference) { return difference.target == target; };
    if (std::none_of(differences.begin(), differences.end(), aimed))
        return;
    const QString name = device->name();
    APPKIT_LOG(SeverityLevel::Debug) << "Device " << name << " synchronize " << side << " settings with " << other
                                     << " settings";
    for (const ServiceSettingsDiff& difference : differences) {
        if (!aimed(difference))
            continue;
        APPKIT_LOG(SeverityLevel::Debug) << "Device " << name << " synchronize "
                                         << orvexcore::toLogText(difference.path);
        apply(*device, difference);
    }
    APPKIT_LOG(SeverityLevel::Debug) << "Device " << name << " " << side << " settings are synchronized with " << other
                                     << " settings";
}

} // namespace oculon
