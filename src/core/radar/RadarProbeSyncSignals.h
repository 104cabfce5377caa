#pragma once

#include "core/properties/SynchronizationState.h"

#include <QObject>

namespace orvexcore {

class RadarProbeSyncSignals : public QObject
{
    Q_OBJECT

public:
    explicit RadarProbeSyncSignals(QObject* parent = nullptr);

signals:
    void powerOnStateChanged(orvexcore::SynchronizationState::Value state);
    void frequencyStateChanged(orvexcore::SynchronizationState::Value state);
    void sensitivityStateChanged(orvexcore::SynchronizationState::Value state);
    void extrapolTimeStateChanged(orvexcore::SynchronizationState::Value state);
    void thresholdControlStateChanged(orvexcore::SynchronizationState::Value state);
    void amplitudeThresholdStateChanged(orvexcore::SynchronizationState::Value state);
    void velocityThresholdStateChanged(orvexcore::SynchronizationState::Value state);
};

} // namespace orvexcore
