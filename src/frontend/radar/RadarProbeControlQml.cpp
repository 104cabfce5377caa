#include "frontend/radar/RadarProbeControlQml.h"

#include "frontend/radar/AdapterSupport.h"

namespace oculon {

using orvexcore::RadarProbeControl;
using orvexcore::RadarProbeSignals;

RadarProbeControlQml::RadarProbeControlQml(std::weak_ptr<RadarProbeControl> control, QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    connectToControl();
}

bool RadarProbeControlQml::powerOn() const
{
    return m_powerOn;
}

Frequency::Value RadarProbeControlQml::frequency() const
{
    return m_frequency;
}

Sensitivity::Value RadarProbeControlQml::sensitivity() const
{
    return m_sensitivity;
}

Extrapolation::Value RadarProbeControlQml::extrapolTime() const
{
    return m_extrapolTime;
}

ThresholdControl::Value RadarProbeControlQml::thresholdControl() const
{
    return m_thresholdControl;
}

AmplitudeThreshold::Value RadarProbeControlQml::amplitudeThreshold() const
{
    return m_amplitudeThreshold;
}

VelocityThreshold::Value RadarProbeControlQml::velocityThreshold() const
{
    return m_velocityThreshold;
}

void RadarProbeControlQml::setPowerOn(bool enabled)
{
    write(enabled, m_powerOn, &RadarProbeControl::setPowerOn, &RadarProbeControl::powerOn,
          "Failed to set powerOn for deleted radar");
}

void RadarProbeControlQml::setFrequency(Frequency::Value frequency)
{
    write(frequency, m_frequency, &RadarProbeControl::setFrequency, &RadarProbeControl::frequency,
          "Failed to set frequency for deleted radar");
}

void RadarProbeControlQml::setSensitivity(Sensitivity::Value sensitivity)
{
    write(sensitivity, m_sensitivity, &RadarProbeControl::setSensitivity, &RadarProbeControl::sensitivity,
          "Failed to set sensitivity for deleted radar");
}

void RadarProbeControlQml::setExtrapolTime(Extrapolation::Value extrapolTime)
{
    write(extrapolTime, m_extrapolTime, &RadarProbeControl::setExtrapolTime, &RadarProbeControl::extrapolTime,
          "Failed to set extrapolation time for deleted radar");
}

void RadarProbeControlQml::setThresholdControl(ThresholdControl::Value thresholdControl)
{
    write(thresholdControl, m_thresholdControl, &RadarProbeControl::setThresholdControl,
          &RadarProbeControl::thresholdControl, "Failed to set threshold control time for deleted radar");
}

void RadarProbeControlQml::setAmplitudeThreshold(AmplitudeThreshold::Value amplitudeThreshold)
{
    write(amplitudeThreshold, m_amplitudeThreshold, &RadarProbeControl::setAmplitudeThreshold,
          &RadarProbeControl::amplitudeThreshold, "Failed to set amplitude threshold time for deleted radar");
}

void RadarProbeControlQml::setVelocityThreshold(VelocityThreshold::Value velocityThreshold)
{
    write(velocityThreshold, m_velocityThreshold, &RadarProbeControl::setVelocityThreshold,
          &RadarProbeControl::velocityThreshold, "Failed to set velocity threshold time for deleted radar");
}

template<typename T>
void RadarProbeControlQml::write(T value, T& cache, void (RadarProbeControl::*setter)(T),
                                 T (RadarProbeControl::*getter)() const, const char* failure)
{
    const auto control = adapter::lockOrLog(m_control, failure);
    if (!control)
        return;
    adapter::guarded("Failed to set probe setting", [&] {
        ((*control).*setter)(value);
        // Only the written setting is read back; the others keep their caches.
        cache = ((*control).*getter)();
    });
}

template<typename T, typename HolderSignal, typename OwnSignal>
void RadarProbeControlQml::follow(const RadarProbeSignals* holder, HolderSignal holderSignal, T& cache,
                                  OwnSignal ownSignal)
{
    connect(holder, holderSignal, this, [this, &cache, ownSignal](const T& value) {
        cache = value;
        emit(this->*ownSignal)(cache);
    });
}

void RadarProbeControlQml::connectToControl()
{
    const auto control = adapter::lockOrLog(m_control, adapter::connectFailure);
    if (!control)
        return;
    m_powerOn = control->powerOn();
    m_frequency = control->frequency();
    m_sensitivity = control->sensitivity();
    m_extrapolTime = control->extrapolTime();
    m_thresholdControl = control->thresholdControl();
    m_amplitudeThreshold = control->amplitudeThreshold();
    m_velocityThreshold = control->velocityThreshold();
    const RadarProbeSignals* holder = control->probeSignals().get();
    follow(holder, &RadarProbeSignals::powerOnChanged, m_powerOn, &RadarProbeControlQml::powerOnChanged);
    follow(holder, &RadarProbeSignals::frequencyChanged, m_frequency, &RadarProbeControlQml::frequencyChanged);
    follow(holder, &RadarProbeSignals::sensitivityChanged, m_sensitivity, &RadarProbeControlQml::sensitivityChanged);
    follow(holder, &RadarProbeSignals::extrapolTimeChanged, m_extrapolTime, &RadarProbeControlQml::extrapolTimeChanged);
    follow(holder, &RadarProbeSignals::thresholdControlChanged, m_thresholdControl,
           &RadarProbeControlQml::thresholdControlChanged);
    follow(holder, &RadarProbeSignals::amplitudeThresholdChanged, m_amplitudeThreshold,
           &RadarProbeControlQml::amplitudeThresholdChanged);
    follow(holder, &RadarProbeSignals::velocityThresholdChanged, m_velocityThreshold,
           &RadarProbeControlQml::velocityThresholdChanged);
}

} // namespace oculon
