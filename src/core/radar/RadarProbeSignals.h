#pragma once

#include "core/properties/Frequency.h"
#include "core/properties/Sensitivity.h"
#include "core/properties/ThresholdControl.h"
#include "core/radar/RadarValues.h"

#include <QObject>

namespace orvexcore {

class RadarProbeSignals : public QObject
{
    Q_OBJECT

public:
    explicit RadarProbeSignals(QObject* parent = nullptr);

signals:
    void powerOnChanged(bool enabled);
    void frequencyChanged(const Frequency::Value& frequency);
    void sensitivityChanged(const Sensitivity::Value& sensitivity);
    void extrapolTimeChanged(const Extrapolation::Value& extrapolTime);
    void thresholdControlChanged(const ThresholdControl::Value& thresholdControl);
    void amplitudeThresholdChanged(const AmplitudeThreshold::Value& amplitudeThreshold);
    void velocityThresholdChanged(const VelocityThreshold::Value& velocityThreshold);
};

} // namespace orvexcore
