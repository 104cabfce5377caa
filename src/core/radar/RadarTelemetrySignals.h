#pragma once

#include "core/radar/RadarTelemetryData.h"

#include <QObject>

namespace orvexcore {

class RadarTelemetrySignals : public QObject
{
    Q_OBJECT

public:
    using Data = RadarTelemetryData;

    explicit RadarTelemetrySignals(QObject* parent = nullptr);

signals:
    void modeChanged(const Data::Mode& mode);
    void frequencyChanged(const Data::Frequency& frequency);
    void sensitivityChanged(const Data::Sensitivity& sensitivity);
    void extrapolTimeChanged(const Data::Extrapolation& extrapolTime);
    void thresholdControlChanged(const Data::ThresholdControl& thresholdControl);
    void amplitudeThresholdChanged(const Data::AmplitudeThreshold& amplitudeThreshold);
    void velocityThresholdChanged(const Data::VelocityThreshold& velocityThreshold);
    void cpuLoadChanged(const Data::CpuLoad& cpuLoad);
    void temperatureChanged(const Data::Temperature& temperature);
    void hardwareStatusChanged(const Data::HardwareStatus& hardwareStatus);
    void deviceStatusChanged(const Data::DeviceStatus& deviceStatus);
    void clutterLevelsChanged(const Data::ClutterLevels& clutterLevels);
    void conditionChanged(const Data::UnitCondition& condition);
    void temperatureConditionChanged(const Data::UnitCondition& condition);
    void hardwareConditionChanged(const Data::UnitCondition& condition);
    void clutterConditionChanged(const Data::UnitCondition& condition);
};

} // namespace orvexcore
