#pragma once

#include "core/radar/RadarProbeSignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// The seven probe settings of a radar.
class RadarProbeControl
{
public:
    using ProbeSignalsPin = gsl::not_null<const RadarProbeSignals*>;

    virtual ~RadarProbeControl() = default;
    virtual void setPowerOn(bool enabled) = 0;
    virtual void setFrequency(Frequency::Value frequency) = 0;
    virtual void setSensitivity(Sensitivity::Value sensitivity) = 0;
    virtual void setExtrapolTime(Extrapolation::Value extrapolTime) = 0;
    virtual void setThresholdControl(ThresholdControl::Value thresholdControl) = 0;
    virtual void setAmplitudeThreshold(AmplitudeThreshold::Value amplitudeThreshold) = 0;
    virtual void setVelocityThreshold(VelocityThreshold::Value velocityThreshold) = 0;
    virtual bool powerOn() const = 0;
    virtual Frequency::Value frequency() const = 0;
    virtual Sensitivity::Value sensitivity() const = 0;
    virtual Extrapolation::Value extrapolTime() const = 0;
    virtual ThresholdControl::Value thresholdControl() const = 0;
    virtual AmplitudeThreshold::Value amplitudeThreshold() const = 0;
    virtual VelocityThreshold::Value velocityThreshold() const = 0;
    virtual ProbeSignalsPin probeSignals() const = 0;
};

} // namespace orvexcore
