#pragma once

#include "core/radar/RadarPhysicalZonesSignals.h"
#include "core/zones/GeoZone.h"

#include <gsl/pointers>

namespace orvexcore {

/// The radar's work zone and the global blank zones.
class RadarPhysicalZones
{
public:
    using Workzone = oculon::RadarWorkzone;
    using BlankZones = oculon::BlankZoneList;
    using PhysicalZonesSignalsPin = gsl::not_null<const RadarPhysicalZonesSignals*>;

    virtual ~RadarPhysicalZones() = default;
    virtual void setWorkzone(Workzone workzone) = 0;
    virtual Workzone workzone() const = 0;
    virtual void setGlobalBlankZones(BlankZones zones) = 0;
    virtual PhysicalZonesSignalsPin physicalZonesSignals() const = 0;
};

} // namespace orvexcore
