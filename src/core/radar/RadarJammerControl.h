#pragma once

#include "core/radar/RadarJammerSignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// The jammer scan switch; scan results come through the signal holder.
class RadarJammerControl
{
public:
    using JammerSignalsPin = gsl::not_null<const RadarJammerSignals*>;

    virtual ~RadarJammerControl() = default;
    virtual void setScanning(bool scanning) = 0;
    virtual JammerSignalsPin jammerSignals() const = 0;
};

} // namespace orvexcore
