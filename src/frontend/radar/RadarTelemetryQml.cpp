#include "frontend/radar/RadarTelemetryQml.h"

#include "frontend/radar/AdapterSupport.h"

#include <QList>
#include <QVariantMap>

#include <cstring>

namespace oculon {

using orvexcore::RadarTelemetrySignals;
using Data = orvexcore::RadarTelemetryData;

namespace {

template<typename T>
QVariant optionalToVariant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

/// Six flags of a status record. The records arrive as raw bytes, so a flag is read as its byte:
/// any non-zero byte is true, also in the fields declared bool.
template<typename Field>
QList<bool> sectorFlagsToList(const Field (&flags)[6])
{
    static_assert(sizeof(Field) == 1, "a sector flag is one byte");
    QList<bool> list;
    for (const Field& flag : flags) {
        quint8 byte = 0;
        std::memcpy(&byte, &flag, 1);
        list.append(byte != 0);
    }
    return list;
}

QVariant hardwareStatusToVariant(const Data::HardwareStatus& status)
{
    if (!status)
        return {};
    return QVariantMap {
        {QStringLiteral("transmitter"), status->trmOk != 0},
        {QStringLiteral("analogReceiver"), status->arcvOk != 0},
        {QStringLiteral("digitalReceiver"), status->drcvOk != 0},
        {QStringLiteral("totalJammer"), status->jammerNorm != 0},
        {QStringLiteral("emission"), status->trmOn != 0},
        {QStringLiteral("sectorJammer"), QVariant::fromValue(sectorFlagsToList(status->jammerNormSec))},
    };
}

QVariant deviceStatusToVariant(const Data::DeviceStatus& status)
{
    if (!status)
        return {};
    return QVariantMap {
        {QStringLiteral("sectorAntenna"), QVariant::fromValue(sectorFlagsToList(status->sectorAntennaOk))}};
}

} // namespace

RadarTelemetryQml::RadarTelemetryQml(const orvexcore::RadarTelemetryProvider& provider, QObject* parent)
    : QObject(parent)
{
    connectToProvider(provider);
}

QVariant RadarTelemetryQml::mode() const
{
    return m_mode;
}

QVariant RadarTelemetryQml::frequency() const
{
    return m_frequency;
}

QVariant RadarTelemetryQml::sensitivity() const
{
    return m_sensitivity;
}

QVariant RadarTelemetryQml::extrapolTime() const
{
    return m_extrapolTime;
}

QVariant RadarTelemetryQml::thresholdControl() const
{
    return m_thresholdControl;
}

QVariant RadarTelemetryQml::amplitudeThreshold() const
{
    return m_amplitudeThreshold;
}

QVariant RadarTelemetryQml::velocityThreshold() const
{
    return m_velocityThreshold;
}

QVariant RadarTelemetryQml::cpuLoad() const
{
    return m_cpuLoad;
}

QVariant RadarTelemetryQml::temperature() const
{
    return m_temperature;
}

QVariant RadarTelemetryQml::hardwareStatus() const
{
    return m_hardwareStatus;
}

QVariant RadarTelemetryQml::deviceStatus() const
{
    return m_deviceStatus;
}

QVariant RadarTelemetryQml::condition() const
{
    return m_condition;
}

QVariant RadarTelemetryQml::temperatureCondition() const
{
    return m_temperatureCondition;
}

QVariant RadarTelemetryQml::hardwareCondition() const
{
    return m_hardwareCondition;
}

QVariant RadarTelemetryQml::clutterCondition() const
{
    return m_clutterCondition;
}

template<typename Optional, typename Convert>
void RadarTelemetryQml::follow(const RadarTelemetrySignals* holder,
                               void (RadarTelemetrySignals::*holderSignal)(const Optional&), QVariant& cache,
                               void (RadarTelemetryQml::*ownSignal)(const QVariant&), Convert convert)
{
    connect(holder, holderSignal, this, [this, &cache, ownSignal, convert](const Optional& value) {
        adapter::guarded("Failed to show radar telemetry", [&] {
            cache = convert(value);
            emit(this->*ownSignal)(cache);
        });
    });
}

void RadarTelemetryQml::connectToProvider(const orvexcore::RadarTelemetryProvider& provider)
{
    const Data data = provider.telemetryData();
    m_mode = optionalToVariant(data.mode);
    m_frequency = optionalToVariant(data.frequency);
    m_sensitivity = optionalToVariant(data.sensitivity);
    m_extrapolTime = optionalToVariant(data.extrapolTime);
    m_thresholdControl = optionalToVariant(data.thresholdControl);
    m_amplitudeThreshold = optionalToVariant(data.amplitudeThreshold);
    m_velocityThreshold = optionalToVariant(data.velocityThreshold);
    m_cpuLoad = optionalToVariant(data.cpuLoad);
    m_temperature = optionalToVariant(data.temperature);
    m_hardwareStatus = hardwareStatusToVariant(data.hardwareStatus);
    m_deviceStatus = deviceStatusToVariant(data.deviceStatus);
    m_condition = optionalToVariant(data.condition());
    m_temperatureCondition = optionalToVariant(data.temperatureCondition());
    m_hardwareCondition = optionalToVariant(data.hardwareCondition());
    m_clutterCondition = optionalToVariant(data.clutterCondition());

    const RadarTelemetrySignals* holder = provider.telemetrySignals().get();
    using S = RadarTelemetrySignals;
    using Q = RadarTelemetryQml;
    follow(holder, &S::modeChanged, m_mode, &Q::modeChanged, &optionalToVariant<RadarMode::Value>);
    follow(holder, &S::frequencyChanged, m_frequency, &Q::frequencyChanged, &optionalToVariant<Frequency::Value>);
    follow(holder, &S::sensitivityChanged, m_sensitivity, &Q::sensitivityChanged,
           &optionalToVariant<Sensitivity::Value>);
    follow(holder, &S::extrapolTimeChanged, m_extrapolTime, &Q::extrapolTimeChanged,
           &optionalToVariant<Extrapolation::Value>);
    follow(holder, &S::thresholdControlChanged, m_thresholdControl, &Q::thresholdControlChanged,
           &optionalToVariant<ThresholdControl::Value>);
    follow(holder, &S::amplitudeThresholdChanged, m_amplitudeThreshold, &Q::amplitudeThresholdChanged,
           &optionalToVariant<AmplitudeThreshold::Value>);
    follow(holder, &S::velocityThresholdChanged, m_velocityThreshold, &Q::velocityThresholdChanged,
           &optionalToVariant<VelocityThreshold::Value>);
    follow(holder, &S::cpuLoadChanged, m_cpuLoad, &Q::cpuLoadChanged, &optionalToVariant<quint32>);
    follow(holder, &S::temperatureChanged, m_temperature, &Q::temperatureChanged, &optionalToVariant<double>);
    follow(holder, &S::hardwareStatusChanged, m_hardwareStatus, &Q::hardwareStatusChanged, &hardwareStatusToVariant);
    follow(holder, &S::deviceStatusChanged, m_deviceStatus, &Q::deviceStatusChanged, &deviceStatusToVariant);
    using Condition = orvexcore::UnitCondition::Value;
    follow(holder, &S::conditionChanged, m_condition, &Q::conditionChanged, &optionalToVariant<Condition>);
    follow(holder, &S::temperatureConditionChanged, m_temperatureCondition, &Q::temperatureConditionChanged,
           &optionalToVariant<Condition>);
    follow(holder, &S::hardwareConditionChanged, m_hardwareCondition, &Q::hardwareConditionChanged,
           &optionalToVariant<Condition>);
    follow(holder, &S::clutterConditionChanged, m_clutterCondition, &Q::clutterConditionChanged,
           &optionalToVariant<Condition>);
}

} // namespace oculon
