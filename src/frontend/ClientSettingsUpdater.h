#pragma once

#include "frontend/ServiceSettingsDiff.h"

#include <core/devices/DeviceManager.h>

#include <gsl/pointers>

class AlarmSettingsHelper;
class FilterHelper;
class PrioritizerHelper;

namespace oculon {

class GeoZoneProvider;

/// Replaces the client's records of a device with the service's values of the differences aimed
/// at the client. Sends nothing itself; several setters it calls send their value on. A value
/// of another type than its path's escapes as std::bad_any_cast (the zone areas excepted), so
/// the caller decides what becomes of the rest of the list. Collaborators must outlive it.
class ClientSettingsUpdater
{
public:
    ClientSettingsUpdater(gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                          gsl::not_null<GeoZoneProvider*> blankZoneProvider,
                          gsl::not_null<GeoZoneProvider*> logicalZoneProvider, gsl::not_null<FilterHelper*> filtration,
                          gsl::not_null<PrioritizerHelper*> prioritizer,
                          gsl::not_null<AlarmSettingsHelper*> alarmSettings);

    void updateSettings(const orvexcore::Device::ID& id, const ServiceSettingsDiffList& differences);

private:
    void updateSettings(orvexcore::Device& device, const ServiceSettingsDiff& difference);

    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    gsl::not_null<GeoZoneProvider*> m_blankZoneProvider;
    gsl::not_null<GeoZoneProvider*> m_logicalZoneProvider;
    gsl::not_null<FilterHelper*> m_filtration;
    gsl::not_null<PrioritizerHelper*> m_prioritizer;
    gsl::not_null<AlarmSettingsHelper*> m_alarmSettings;
};

} // namespace oculon
