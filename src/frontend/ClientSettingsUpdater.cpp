#include "frontend/ClientSettingsUpdater.h"

#include "frontend/FilterHelper.h"
#include "frontend/PrioritizerHelper.h"
#include "frontend/alarms/AlarmSettingsHelper.h"

#include <core/ServiceSettings.h>
#include <core/alarm/AlarmSettings.h>
#include <core/devices/DeviceGeneralSettings.h>
#include <core/radar/RadarWorkzone.h>
#include <core/zones/GeoZoneStorage.h>
#include <core/zones/LogicalZoneList.h>

#include <log/Log2>

#include <exception>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;
using SyncTag = orvexcore::ServiceSettings::Tag;
using SyncKey = orvexcore::ServiceSettings::Key;
using DiffTarget = ServiceSettingsDiff::Target;

template<typename T>
T castTo(const ServiceSettingsDiff& difference)
{
    return std::any_cast<T>(difference.serviceValue);
}

void logSyncWarning(const QString& area, const QString& error)
{
    APPKIT_LOG(SeverityLevel::Warning) << "Unable to set client '" << area << "' setting: " << error;
}

template<typename List>
void updateClientZones(const ServiceSettingsDiff& difference, GeoZoneProvider& provider, const QString& area)
{
    try {
        SharedGeoZones zones = makeSharedGeoZones<List>();
        zones->readFromJson(castTo<QJsonObject>(difference));
        provider.setZones(std::move(zones));
    } catch (const std::exception& error) {
        logSyncWarning(area, QString::fromUtf8(error.what()));
    }
}

void updateClientRadar(orvexcore::Radar& radar, const QString& key, const ServiceSettingsDiff& difference)
{
    if (key == SyncKey::model)
        radar.setModel(std::any_cast<Model::Value>(difference.serviceValue));
    else if (key == SyncKey::address)
        static_cast<orvexcore::ConnectionControl&>(radar).setAddress(castTo<orvexcore::NetworkAddress>(difference));
    else if (key == SyncKey::connectionOn)
        static_cast<orvexcore::ConnectionControl&>(radar).setConnected(castTo<bool>(difference));
    else if (key == SyncKey::monitoringMode)
        radar.setMonitoringMode(castTo<bool>(difference));
    else if (key == SyncKey::powerOn)
        radar.setPowerOn(castTo<bool>(difference));
    else if (key == SyncKey::position)
        radar.setPosition(castTo<RadarPosition>(difference));
    else if (key == SyncKey::workzone)
        radar.setWorkzone(std::any_cast<RadarWorkzone>(difference.serviceValue));
    else if (key == SyncKey::frequency)
        radar.setFrequency(std::any_cast<Frequency::Value>(difference.serviceValue));
    else if (key == SyncKey::sensitivity)
        radar.setSensitivity(std::any_cast<Sensitivity::Value>(difference.serviceValue));
    else if (key == SyncKey::extrapolTime)
        radar.setExtrapolTime(castTo<unsigned int>(difference));
    else if (key == SyncKey::thresholdControl)
        radar.setThresholdControl(std::any_cast<ThresholdControl::Value>(difference.serviceValue));
    else if (key == SyncKey::amplitudeThreshold)
        radar.setAmplitudeThreshold(castTo<unsigned int>(difference));
    else if (key == SyncKey::velocityThreshold)
        radar.setVelocityThreshold(castTo<unsigned int>(difference));
    // "player_source" and any other key: nothing to set.
}

void updateClientCamera(orvexcore::Device& device, const QString& key, const ServiceSettingsDiff& difference)
{
    auto& connection = static_cast<orvexcore::ConnectionControl&>(device.camera());
    if (key == SyncKey::address) {
        connection.setAddress(castTo<orvexcore::NetworkAddress>(difference));
    } else if (key == SyncKey::connectionOn) {
        connection.setConnected(castTo<bool>(difference));
    } else if (key == SyncKey::position) {
        orvexcore::CameraSettings camera = device.settings().camera();
        camera.position = castTo<RadarPosition>(difference);
        device.settings().setCamera(camera);
    }
}

} // namespace

ClientSettingsUpdater::ClientSettingsUpdater(gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                                             gsl::not_null<GeoZoneProvider*> blankZoneProvider,
                                             gsl::not_null<GeoZoneProvider*> logicalZoneProvider,
                                             gsl::not_null<FilterHelper*> filtration,
                                             gsl::not_null<PrioritizerHelper*> prioritizer,
                                             gsl::not_null<AlarmSettingsHelper*> alarmSettings)
    : m_deviceManager(deviceManager)
    , m_blankZoneProvider(blankZoneProvider)
    , m_logicalZoneProvider(logicalZoneProvider)
    , m_filtration(filtration)
    , m_prioritizer(prioritizer)
    , m_alarmSettings(alarmSettings)
{ }

void ClientSettingsUpdater::updateSettings(const orvexcore::Device::ID& id, const ServiceSettingsDiffList& differences)
{
    applyDifferences(*m_deviceManager, id, differences, DiffTarget::Client,
                     [this](orvexcore::Device& device, const ServiceSettingsDiff& difference) {
                         updateSettings(device, difference);
                     });
}

void ClientSettingsUpdater::updateSettings(orvexcore::Device& device, const ServiceSettingsDiff& difference)
{
    const orvexcore::JsonNodePath& path = difference.path;
    // A path without keys names no setting.
    if (path.isEmpty())
        return;
    const QString& area = path.front();
    const bool pair = path.size() == 2;
    if (area == SyncTag::radar) {
        if (pair)
            updateClientRadar(device.radar(), path[1], difference);
    } else if (area == SyncTag::camera) {
        if (pair)
            updateClientCamera(device, path[1], difference);
    } else if (area == SyncTag::classifier) {
        device.radar().setupClassifier(castTo<QJsonObject>(difference));
    } else if (area == SyncTag::blankZones) {
        updateClientZones<BlankZoneList>(difference, *m_blankZoneProvider, QStringLiteral("blank zones"));
    } else if (area == SyncTag::logicalZones) {
        updateClientZones<LogicalZoneList>(difference, *m_logicalZoneProvider, QStringLiteral("logical zones"));
    } else if (area == SyncTag::filtration) {
        m_filtration->setup(std::any_cast<orvexcore::FiltrationSettings>(difference.serviceValue));
    } else if (area == SyncTag::prioritizer) {
        m_prioritizer->setup(castTo<QJsonObject>(difference));
    } else if (area == SyncTag::general) {
        if (pair && path[1] == SyncKey::state) {
            orvexcore::DeviceGeneralSettings general = device.settings().general();
            general.state = std::any_cast<orvexcore::DeviceState::Value>(difference.serviceValue);
            device.settings().setGeneral(general);
        }
    } else if (area == SyncTag::alarm) {
        m_alarmSettings->setSettings(std::any_cast<orvexcore::AlarmSettings>(difference.serviceValue));
    }
}

} // namespace oculon
