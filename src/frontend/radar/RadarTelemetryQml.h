#pragma once

#include "core/radar/RadarTelemetryProvider.h"

#include <QObject>
#include <QVariant>

namespace oculon {

/// QML view of a radar's telemetry: fifteen read-only variants, each invalid (undefined in QML)
/// while its value is absent. Holds no reference to the radar: it reads the record once while
/// it is built, then lives on the signals it receives, and keeps its last values when the radar
/// goes. Every signal is passed on, equal or not.
class RadarTelemetryQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QVariant frequency READ frequency NOTIFY frequencyChanged)
    Q_PROPERTY(QVariant sensitivity READ sensitivity NOTIFY sensitivityChanged)
    Q_PROPERTY(QVariant extrapolTime READ extrapolTime NOTIFY extrapolTimeChanged)
    Q_PROPERTY(QVariant thresholdControl READ thresholdControl NOTIFY thresholdControlChanged)
    Q_PROPERTY(QVariant amplitudeThreshold READ amplitudeThreshold NOTIFY amplitudeThresholdChanged)
    Q_PROPERTY(QVariant velocityThreshold READ velocityThreshold NOTIFY velocityThresholdChanged)
    Q_PROPERTY(QVariant cpuLoad READ cpuLoad NOTIFY cpuLoadChanged)
    Q_PROPERTY(QVariant temperature READ temperature NOTIFY temperatureChanged)
    Q_PROPERTY(QVariant hardwareStatus READ hardwareStatus NOTIFY hardwareStatusChanged)
    Q_PROPERTY(QVariant deviceStatus READ deviceStatus NOTIFY deviceStatusChanged)
    Q_PROPERTY(QVariant condition READ condition NOTIFY conditionChanged)
    Q_PROPERTY(QVariant temperatureCondition READ temperatureCondition NOTIFY temperatureConditionChanged)
    Q_PROPERTY(QVariant hardwareCondition READ hardwareCondition NOTIFY hardwareConditionChanged)
    Q_PROPERTY(QVariant clutterCondition READ clutterCondition NOTIFY clutterConditionChanged)

public:
    /// \a provider is used during construction only.
    RadarTelemetryQml(const orvexcore::RadarTelemetryProvider& provider, QObject* parent);

    QVariant mode() const;
    QVariant frequency() const;
    QVariant sensitivity() const;
    QVariant extrapolTime() const;
    QVariant thresholdControl() const;
    QVariant amplitudeThreshold() const;
    QVariant velocityThreshold() const;
    QVariant cpuLoad() const;
    QVariant temperature() const;
    /// {"transmitter", "analogReceiver", "digitalReceiver", "totalJammer", "emission": bool,
    /// "sectorJammer": QList<bool> of six}.
    QVariant hardwareStatus() const;
    /// {"sectorAntenna": QList<bool> of six}.
    QVariant deviceStatus() const;
    QVariant condition() const;
    QVariant temperatureCondition() const;
    QVariant hardwareCondition() const;
    QVariant clutterCondition() const;

signals:
    void modeChanged(const QVariant& mode);
    void frequencyChanged(const QVariant& frequency);
    void sensitivityChanged(const QVariant& sensitivity);
    void extrapolTimeChanged(const QVariant& extrapolTime);
    void thresholdControlChanged(const QVariant& thresholdControl);
    void amplitudeThresholdChanged(const QVariant& amplitudeThreshold);
    void velocityThresholdChanged(const QVariant& velocityThreshold);
    void cpuLoadChanged(const QVariant& cpuLoad);
    void temperatureChanged(const QVariant& temperature);
    void hardwareStatusChanged(const QVariant& hardwareStatus);
    void deviceStatusChanged(const QVariant& deviceStatus);
    void conditionChanged(const QVariant& condition);
    void temperatureConditionChanged(const QVariant& condition);
    void hardwareConditionChanged(const QVariant& condition);
    void clutterConditionChanged(const QVariant& condition);

private:
    void connectToProvider(const orvexcore::RadarTelemetryProvider& provider);
    template<typename Optional, typename Convert>
    void follow(const orvexcore::RadarTelemetrySignals* holder,
                void (orvexcore::RadarTelemetrySignals::*holderSignal)(const Optional&), QVariant& cache,
                void (RadarTelemetryQml::*ownSignal)(const QVariant&), Convert convert);

    QVariant m_mode;
    QVariant m_frequency;
    QVariant m_sensitivity;
    QVariant m_extrapolTime;
    QVariant m_thresholdControl;
    QVariant m_amplitudeThreshold;
    QVariant m_velocityThreshold;
    QVariant m_cpuLoad;
    QVariant m_temperature;
    QVariant m_hardwareStatus;
    QVariant m_deviceStatus;
    QVariant m_condition;
    QVariant m_temperatureCondition;
    QVariant m_hardwareCondition;
    QVariant m_clutterCondition;
};

} // namespace oculon
