#pragma once

#include "frontend/ServiceSettingsDiff.h"

#include <core/devices/DeviceManager.h>
#include <core/zones/JsonSettingsStorable.h>

#include <gsl/pointers>

#include <QJsonObject>
#include <QObject>

class AlarmSettingsHelper;
class FilterHelper;
class PrioritizerHelper;

namespace oculon {

class BackendSettingsClient;

/// Asks a device service for its settings, compares them with the client's records and reports
/// the differences of that device; changes nothing itself. Keeps nothing between checks. Lives
/// on the GUI thread, where the device service client calls it back; the collaborators must
/// outlive it and it must outlive every check it started.
class ServiceSettingsDiffDetector : public QObject
{
    Q_OBJECT

public:
    ServiceSettingsDiffDetector(gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                                gsl::not_null<BackendSettingsClient*> settingsBackend,
                                gsl::not_null<const orvexcore::JsonSettingsStorable*> blankZones,
                                gsl::not_null<const orvexcore::JsonSettingsStorable*> logicalZones,
                                gsl::not_null<const FilterHelper*> filtration,
                                gsl::not_null<const PrioritizerHelper*> prioritizer,
                                gsl::not_null<const AlarmSettingsHelper*> alarmSettings, QObject* parent = nullptr);

    /// Starts one check of the device; sends nothing unless the device is connected.
    void detectDifferences(const orvexcore::Device::ID& id);

signals:
    /// Only with a non-empty list; connect directly.
    void differencesDetected(const orvexcore::Device::ID& id, const oculon::ServiceSettingsDiffList& differences);

protected:
    /// Handles the service's reply for the device.
    Q_INVOKABLE void detectDifferences(const orvexcore::Device::ID& id, const QJsonObject& serviceSettings);
    /// The comparison of the service's settings with the client's records, in a fixed order;
    /// every difference is aimed at the client.
    ServiceSettingsDiffList detectDifferences(const orvexcore::Device& device, const QJsonObject& serviceSettings);

private:
    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    gsl::not_null<BackendSettingsClient*> m_settingsBackend;
    gsl::not_null<const orvexcore::JsonSettingsStorable*> m_blankZones;
    gsl::not_null<const orvexcore::JsonSettingsStorable*> m_logicalZones;
    gsl::not_null<const FilterHelper*> m_filtration;
    gsl::not_null<const PrioritizerHelper*> m_prioritizer;
    gsl::not_null<const AlarmSettingsHelper*> m_alarmSettings;
};

} // namespace oculon
