#pragma once

#include "core/radar/RadarTelemetrySignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// The latest telemetry of the radar unit.
class RadarTelemetryProvider
{
public:
    using TelemetryData = RadarTelemetryData;
    using TelemetrySignalsPin = gsl::not_null<const RadarTelemetrySignals*>;

    virtual ~RadarTelemetryProvider() = default;
    virtual TelemetryData telemetryData() const = 0;
    virtual TelemetrySignalsPin telemetrySignals() const = 0;
};

} // namespace orvexcore
