#include "frontend/radar/RadarProbeSyncStateQml.h"

#include "frontend/radar/AdapterSupport.h"

namespace oculon {

using orvexcore::RadarProbeSyncSignals;

RadarProbeSyncStateQml::RadarProbeSyncStateQml(std::weak_ptr<orvexcore::RadarProbeSyncState> syncState, QObject* parent)
    : QObject(parent)
    , m_syncState(std::move(syncState))
{
    connectToSyncState();
}

RadarProbeSyncStateQml::SyncValue RadarProbeSyncStateQml::powerOn() const
{
    return m_powerOn;
}

RadarProbeSyncStateQml::SyncValue RadarProbeSyncStateQml::frequency() const
{
    return m_frequency;
}

RadarProbeSyncStateQml::SyncValue RadarProbeSyncStateQml::sensitivity() const
{
    return m_sensitivity;
}

RadarProbeSyncStateQml::SyncValue RadarProbeSyncStateQml::extrapolTime() const
{
    return m_extrapolTime;
}

RadarProbeSyncStateQml::SyncValue RadarProbeSyncStateQml::thresholdControl() const
{
    return m_thresholdControl;
}

RadarProbeSyncStateQml::SyncValue RadarProbeSyncStateQml::amplitudeThreshold() const
{
    return m_amplitudeThreshold;
}

RadarProbeSyncStateQml::SyncValue RadarProbeSyncStateQml::velocityThreshold() const
{
    return m_velocityThreshold;
}

void RadarProbeSyncStateQml::connectToSyncState()
{
    const auto syncState = adapter::lockOrLog(m_syncState, adapter::connectFailure);
    if (!syncState)
        return;
    m_powerOn = syncState->powerOnState();
    m_frequency = syncState->frequencyState();
    m_sensitivity = syncState->sensitivityState();
    m_extrapolTime = syncState->extrapolTimeState();
    m_thresholdControl = syncState->thresholdControlState();
    m_amplitudeThreshold = syncState->amplitudeThresholdState();
    m_velocityThreshold = syncState->velocityThresholdState();

    using OwnSignal = void (RadarProbeSyncStateQml::*)(SyncValue);
    const RadarProbeSyncSignals* holder = syncState->probeSyncSignals().get();
    const auto follow = [this, holder](void (RadarProbeSyncSignals::*holderSignal)(SyncValue), SyncValue& cache,
                                       OwnSignal ownSignal) {
        connect(holder, holderSignal, this, [this, &cache, ownSignal](SyncValue state) {
            cache = state;
            emit(this->*ownSignal)(cache);
        });
    };
    follow(&RadarProbeSyncSignals::powerOnStateChanged, m_powerOn, &RadarProbeSyncStateQml::powerOnChanged);
    follow(&RadarProbeSyncSignals::frequencyStateChanged, m_frequency, &RadarProbeSyncStateQml::frequencyChanged);
    follow(&RadarProbeSyncSignals::sensitivityStateChanged, m_sensitivity, &RadarProbeSyncStateQml::sensitivityChanged);
    follow(&RadarProbeSyncSignals::extrapolTimeStateChanged, m_extrapolTime,
           &RadarProbeSyncStateQml::extrapolTimeChanged);
    follow(&RadarProbeSyncSignals::thresholdControlStateChanged, m_thresholdControl,
           &RadarProbeSyncStateQml::thresholdControlChanged);
    follow(&RadarProbeSyncSignals::amplitudeThresholdStateChanged, m_amplitudeThreshold,
           &RadarProbeSyncStateQml::amplitudeThresholdChanged);
    follow(&RadarProbeSyncSignals::velocityThresholdStateChanged, m_velocityThreshold,
           &RadarProbeSyncStateQml::velocityThresholdChanged);
}

} // namespace oculon
