#include "frontend/ServiceSettingsDiffDetector.h"

#include "frontend/FilterHelper.h"
#include "frontend/PrioritizerHelper.h"
#include "frontend/alarms/AlarmSettingsHelper.h"
#include "frontend/backend/BackendClient.h"

#include <core/JsonObjectReader.h>
#include <core/JsonSettingsUtility.h>
#include <core/ServiceSettings.h>
#include <core/alarm/AlarmSettings.h>
#include <core/camera/CameraSettings.h>
#include <core/devices/DeviceGeneralSettings.h>

#include <json/JsonParser>
#include <log/Log2>

#include <QPointer>

#include <exception>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;
using SyncTag = orvexcore::ServiceSettings::Tag;
using SyncKey = orvexcore::ServiceSettings::Key;

QString syncKeyText(const char* key)
{
    return QString::fromLatin1(key);
}

void appendClientDiff(ServiceSettingsDiffList& list, orvexcore::JsonNodePath path, std::any value, bool editable = true)
{
    list.push_back(
        ServiceSettingsDiff {std::move(path), ServiceSettingsDiff::Target::Client, std::move(value), editable});
}

/// A section the service left out, or sent as something else than an object, says nothing about
/// the setting: comparing it as an empty object would wipe the client's record and, for the
/// classifier, echo the empty object back to the device.
bool holdsSection(const QJsonObject& settings, const char* key)
{
    return settings.value(syncKeyText(key)).isObject();
}

/// Compares one whole JSON section; a standard exception is logged with \a what and drops the row.
template<typename Compare>
void guardedComparison(const char* what, Compare compare)
{
    try {
        compare();
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to detect " << what << " differences: " << error.what();
    }
}

} // namespace

ServiceSettingsDiffDetector::ServiceSettingsDiffDetector(
    gsl::not_null<orvexcore::DeviceManager*> deviceManager, gsl::not_null<BackendSettingsClient*> settingsBackend,
    gsl::not_null<const orvexcore::JsonSettingsStorable*> blankZones,
    gsl::not_null<const orvexcore::JsonSettingsStorable*> logicalZones, gsl::not_null<const FilterHelper*> filtration,
    gsl::not_null<const PrioritizerHelper*> prioritizer, gsl::not_null<const AlarmSettingsHelper*> alarmSettings,
    QObject* parent)
    : QObject(parent)
    , m_deviceManager(deviceManager)
    , m_settingsBackend(settingsBackend)
    , m_blankZones(blankZones)
    , m_logicalZones(logicalZones)
    , m_filtration(filtration)
    , m_prioritizer(prioritizer)
    , m_alarmSettings(alarmSettings)
{ }

void ServiceSettingsDiffDetector::detectDifferences(const orvexcore::Device::ID& id)
{
    // A reply that comes after the detector is gone finds nobody to tell.
    QPointer<ServiceSettingsDiffDetector> detector(this);
    m_settingsBackend->serviceSettings(id, [detector, id](const QJsonObject& reply) {
        if (!detector)
            return;
        QMetaObject::invokeMethod(detector.data(), "detectDifferences", Qt::AutoConnection,
                                  Q_ARG(orvexcore::Device::ID, id), Q_ARG(QJsonObject, reply));
    });
}

void ServiceSettingsDiffDetector::detectDifferences(const orvexcore::Device::ID& id, const QJsonObject& serviceSettings)
{
    const auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to detect settings differences: device " << id << " not found";
        return;
    }
    const ServiceSettingsDiffList differences = detectDifferences(*device, serviceSettings);
    if (differences.empty()) {
        APPKIT_LOG(SeverityLevel::Debug) << "Device " << device->name()
                                         << " service settings are the same as client settings";
        return;
    }
    APPKIT_LOG(SeverityLevel::Debug) << "Device " << device->name()
                                     << " service settings are different from client settings";
    emit differencesDetected(id, differences);
}

ServiceSettingsDiffList ServiceSettingsDiffDetector::detectDifferences(const orvexcore::Device& device,
                                                                       const QJsonObject& serviceSettings)
{
    ServiceSettingsDiffList list;
    const orvexcore::JsonObjectReader reader(serviceSettings);

    if (holdsSection(serviceSettings, SyncTag::classifier)) {
        const QJsonObject service = reader[syncKeyText(SyncTag::classifier)];
        const auto& radar = static_cast<const orvexcore::RadarGeneralControl&>(device.radar());
        if (radar.settings().classifierParams != service)
            appendClientDiff(list, {syncKeyText(SyncTag::classifier)}, service);
    }
    const auto compareZones = [&](const char* tag, const orvexcore::JsonSettingsStorable& storage) {
        if (!holdsSection(serviceSettings, tag))
            return;
        const QJsonObject service = reader[syncKeyText(tag)];
        if (storage.saveSettingsToJson() != service)
            appendClientDiff(list, {syncKeyText(tag)}, service);
    };
    guardedComparison("blank zones", [&] { compareZones(SyncTag::blankZones, *m_blankZones); });
    guardedComparison("logical zones", [&] { compareZones(SyncTag::logicalZones, *m_logicalZones); });
    guardedComparison("filtration", [&] {
        const auto service
            = FromJsonConverter<orvexcore::FiltrationSettings>::get(reader[syncKeyText(SyncTag::filtration)]);
        if (m_filtration->settings() != service)
            appendClientDiff(list, {syncKeyText(SyncTag::filtration)}, service);
    });
    guardedComparison("prioritizer", [&] {
        if (!holdsSection(serviceSettings, SyncTag::prioritizer))
            return;
        const QJsonObject service = reader[syncKeyText(SyncTag::prioritizer)];
        if (m_prioritizer->settings() != service)
            appendClientDiff(list, {syncKeyText(SyncTag::prioritizer)}, service);
    });

    const auto client = static_cast<const orvexcore::CameraGeneralControl&>(device.camera()).settings();
    const QJsonObject cameraObject = reader[syncKeyText(SyncTag::camera)];
    if (const auto camera
        = orvexcore::safeFromJson<orvexcore::CameraSettings>(syncKeyText(SyncTag::camera), cameraObject)) {
        if (camera->address != client.address)
            appendClientDiff(list, {syncKeyText(SyncTag::camera), syncKeyText(SyncKey::address)}, camera->address,
                             false);
        // Without "position" the record reads as a default position, which is no report of where
        // the camera stands.
        const bool positionGiven = cameraObject.contains(syncKeyText(SyncKey::position));
        if (positionGiven
            && (camera->position.coord != client.position.coord || camera->position.azimuth != client.position.azimuth))
            appendClientDiff(list, {syncKeyText(SyncTag::camera), syncKeyText(SyncKey::position)}, camera->position);
        if (camera->connectionOn != client.connectionOn)
            appendClientDiff(list, {syncKeyText(SyncTag::camera), syncKeyText(SyncKey::connectionOn)},
                             camera->connectionOn);
    }

    if (const auto general = orvexcore::safeFromJson<orvexcore::DeviceGeneralSettings>(
            syncKeyText(SyncTag::general), reader[syncKeyText(SyncTag::general)])) {
        if (general->state != device.settings().general().state)
            appendClientDiff(list, {syncKeyText(SyncTag::general), syncKeyText(SyncKey::state)}, general->state);
    }

    if (const auto alarm = orvexcore::safeFromJson<orvexcore::AlarmSettings>(syncKeyText(SyncTag::alarm),
                                                                             reader[syncKeyText(SyncTag::alarm)])) {
        if (*alarm != m_alarmSettings->settings())
            appendClientDiff(list, {syncKeyText(SyncTag::alarm)}, *alarm);
    }
    return list;
}

} // namespace oculon
