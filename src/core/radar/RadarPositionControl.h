#pragma once

#include "core/radar/RadarPositionSignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// The radar's geographic position and azimuth.
class RadarPositionControl
{
public:
    using Position = oculon::RadarPosition;
    using PositionSignalsPin = gsl::not_null<const RadarPositionSignals*>;

    virtual ~RadarPositionControl() = default;
    virtual void setPosition(Position position) = 0;
    virtual Position position() const = 0;
    virtual PositionSignalsPin positionSignals() const = 0;
};

} // namespace orvexcore
