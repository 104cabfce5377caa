#pragma once

#include "core/radar/RadarProbeControl.h"

#include <QObject>

#include <memory>

namespace oculon {

/// QML view of a radar's seven probe settings. A write goes to the radar whatever the cache
/// holds and reads the value back silently; change signals come only from the radar's own
/// probe signals, each passed on without comparison.
class RadarProbeControlQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool powerOn READ powerOn WRITE setPowerOn NOTIFY powerOnChanged)
    Q_PROPERTY(Frequency::Value frequency READ frequency WRITE setFrequency NOTIFY frequencyChanged)
    Q_PROPERTY(Sensitivity::Value sensitivity READ sensitivity WRITE setSensitivity NOTIFY sensitivityChanged)
    Q_PROPERTY(int extrapolTime READ extrapolTime WRITE setExtrapolTime NOTIFY extrapolTimeChanged)
    Q_PROPERTY(ThresholdControl::Value thresholdControl READ thresholdControl WRITE setThresholdControl NOTIFY
                   thresholdControlChanged)
    Q_PROPERTY(
        int amplitudeThreshold READ amplitudeThreshold WRITE setAmplitudeThreshold NOTIFY amplitudeThresholdChanged)
    Q_PROPERTY(int velocityThreshold READ velocityThreshold WRITE setVelocityThreshold NOTIFY velocityThresholdChanged)

public:
    RadarProbeControlQml(std::weak_ptr<orvexcore::RadarProbeControl> control, QObject* parent);

    bool powerOn() const;
    Frequency::Value frequency() const;
    Sensitivity::Value sensitivity() const;
    Extrapolation::Value extrapolTime() const;
    ThresholdControl::Value thresholdControl() const;
    AmplitudeThreshold::Value amplitudeThreshold() const;
    VelocityThreshold::Value velocityThreshold() const;

    void setPowerOn(bool enabled);
    void setFrequency(Frequency::Value frequency);
    void setSensitivity(Sensitivity::Value sensitivity);
    void setExtrapolTime(Extrapolation::Value extrapolTime);
    void setThresholdControl(ThresholdControl::Value thresholdControl);
    void setAmplitudeThreshold(AmplitudeThreshold::Value amplitudeThreshold);
    void setVelocityThreshold(VelocityThreshold::Value velocityThreshold);

signals:
    void powerOnChanged(bool enabled);
    void frequencyChanged(Frequency::Value frequency);
    void sensitivityChanged(Sensitivity::Value sensitivity);
    void extrapolTimeChanged(Extrapolation::Value extrapolTime);
    void thresholdControlChanged(ThresholdControl::Value thresholdControl);
    void amplitudeThresholdChanged(AmplitudeThreshold::Value amplitudeThreshold);
    void velocityThresholdChanged(VelocityThreshold::Value velocityThreshold);

private:
    void connectToControl();
    template<typename T, typename HolderSignal, typename OwnSignal>
    void follow(const orvexcore::RadarProbeSignals* holder, HolderSignal holderSignal, T& cache, OwnSignal ownSignal);
    template<typename T>
    void write(T value, T& cache, void (orvexcore::RadarProbeControl::*setter)(T),
               T (orvexcore::RadarProbeControl::*getter)() const, const char* failure);

    const std::weak_ptr<orvexcore::RadarProbeControl> m_control;
    // Defaults for an adapter whose radar was gone when it was built.
    bool m_powerOn = false;
    Frequency::Value m_frequency = Frequency::FREQ_5640;
    Sensitivity::Value m_sensitivity = Sensitivity::LEVEL_0;
    Extrapolation::Value m_extrapolTime = 0;
    ThresholdControl::Value m_thresholdControl = ThresholdControl::AUTO;
    AmplitudeThreshold::Value m_amplitudeThreshold = 0;
    VelocityThreshold::Value m_velocityThreshold = 0;
};

} // namespace oculon
