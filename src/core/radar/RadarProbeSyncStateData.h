#pragma once

#include "core/properties/SynchronizationState.h"

#include <gsl/pointers>

namespace orvexcore {

/// The synchronisation state of each probe setting.
struct RadarProbeSyncStateData
{
    RadarProbeSyncStateData() = default;
    explicit RadarProbeSyncStateData(SynchronizationState::Value state)
        : powerOn(state)
        , frequency(state)
        , sensitivity(state)
        , extrapolTime(state)
        , thresholdControl(state)
        , amplitudeThreshold(state)
        , velocityThreshold(state)
    { }

    SynchronizationState::Value powerOn = SynchronizationState::UNKNOWN;
    SynchronizationState::Value frequency = SynchronizationState::UNKNOWN;
    SynchronizationState::Value sensitivity = SynchronizationState::UNKNOWN;
    SynchronizationState::Value extrapolTime = SynchronizationState::UNKNOWN;
    SynchronizationState::Value thresholdControl = SynchronizationState::UNKNOWN;
    SynchronizationState::Value amplitudeThreshold = SynchronizationState::UNKNOWN;
    SynchronizationState::Value velocityThreshold = SynchronizationState::UNKNOWN;
};

} // namespace orvexcore
