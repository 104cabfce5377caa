#pragma once

#include "core/radar/RadarProbeSyncState.h"

#include <QObject>

#include <memory>

namespace oculon {

/// QML view of whether each of a radar's seven probe settings is in step with the radar: the
/// read-only twin of RadarProbeControlQml, with the same property names.
class RadarProbeSyncStateQml : public QObject
{
    Q_OBJECT

public:
    using SyncValue = orvexcore::SynchronizationState::Value;

private:
    Q_PROPERTY(orvexcore::SynchronizationState::Value powerOn READ powerOn NOTIFY powerOnChanged)
    Q_PROPERTY(orvexcore::SynchronizationState::Value frequency READ frequency NOTIFY frequencyChanged)
    Q_PROPERTY(orvexcore::SynchronizationState::Value sensitivity READ sensitivity NOTIFY sensitivityChanged)
    Q_PROPERTY(orvexcore::SynchronizationState::Value extrapolTime READ extrapolTime NOTIFY extrapolTimeChanged)
    Q_PROPERTY(
        orvexcore::SynchronizationState::Value thresholdControl READ thresholdControl NOTIFY thresholdControlChanged)
    Q_PROPERTY(orvexcore::SynchronizationState::Value amplitudeThreshold READ amplitudeThreshold NOTIFY
                   amplitudeThresholdChanged)
    Q_PROPERTY(
        orvexcore::SynchronizationState::Value velocityThreshold READ velocityThreshold NOTIFY velocityThresholdChanged)

public:
    /// An empty reference (a radar without synchronisation states) is logged like a gone radar.
    RadarProbeSyncStateQml(std::weak_ptr<orvexcore::RadarProbeSyncState> syncState, QObject* parent);

    SyncValue powerOn() const;
    SyncValue frequency() const;
    SyncValue sensitivity() const;
    SyncValue extrapolTime() const;
    SyncValue thresholdControl() const;
    SyncValue amplitudeThreshold() const;
    SyncValue velocityThreshold() const;

signals:
    void powerOnChanged(orvexcore::SynchronizationState::Value state);
    void frequencyChanged(orvexcore::SynchronizationState::Value state);
    void sensitivityChanged(orvexcore::SynchronizationState::Value state);
    void extrapolTimeChanged(orvexcore::SynchronizationState::Value state);
    void thresholdControlChanged(orvexcore::SynchronizationState::Value state);
    void amplitudeThresholdChanged(orvexcore::SynchronizationState::Value state);
    void velocityThresholdChanged(orvexcore::SynchronizationState::Value state);

private:
    void connectToSyncState();

    const std::weak_ptr<orvexcore::RadarProbeSyncState> m_syncState;
    SyncValue m_powerOn = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue m_frequency = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue m_sensitivity = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue m_extrapolTime = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue m_thresholdControl = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue m_amplitudeThreshold = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue m_velocityThreshold = orvexcore::SynchronizationState::UNKNOWN;
};

} // namespace oculon
