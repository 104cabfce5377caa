#pragma once

#include "core/radar/RadarProbeSyncSignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// Whether each probe setting is in step with the radar unit. Reached by a dynamic cast of the
/// radar, whose implementation provides it too.
class RadarProbeSyncState
{
public:
    using ProbeSyncSignalsPin = gsl::not_null<const RadarProbeSyncSignals*>;

    virtual ~RadarProbeSyncState() = default;
    virtual SynchronizationState::Value powerOnState() const = 0;
    virtual SynchronizationState::Value frequencyState() const = 0;
    virtual SynchronizationState::Value sensitivityState() const = 0;
    virtual SynchronizationState::Value extrapolTimeState() const = 0;
    virtual SynchronizationState::Value thresholdControlState() const = 0;
    virtual SynchronizationState::Value amplitudeThresholdState() const = 0;
    virtual SynchronizationState::Value velocityThresholdState() const = 0;
    virtual ProbeSyncSignalsPin probeSyncSignals() const = 0;
};

} // namespace orvexcore
