#include "core/radar/RadarTelemetryData.h"

#include <algorithm>

namespace orvexcore {

const QString RadarTelemetryData::Tag::mode = QStringLiteral("mode");
const QString RadarTelemetryData::Tag::frequency = QStringLiteral("frequency");
const QString RadarTelemetryData::Tag::sensitivity = QStringLiteral("sensitivity");
const QString RadarTelemetryData::Tag::extrapolTime = QStringLiteral("extrapol_time");
const QString RadarTelemetryData::Tag::thresholdControl = QStringLiteral("threshold_control");
const QString RadarTelemetryData::Tag::amplitudeThreshold = QStringLiteral("amplitude_threshold");
const QString RadarTelemetryData::Tag::velocityThreshold = QStringLiteral("velocity_threshold");
const QString RadarTelemetryData::Tag::cpuLoad = QStringLiteral("cpu_load");
const QString RadarTelemetryData::Tag::temperature = QStringLiteral("temperature");
const QString RadarTelemetryData::Tag::hardwareStatus = QStringLiteral("hardware_status");
const QString RadarTelemetryData::Tag::deviceStatus = QStringLiteral("device_status");
const QString RadarTelemetryData::Tag::clutterLevels = QStringLiteral("clutter_levels");

namespace {

const double temperatureCriticalLow = -30.0;
const double temperatureCriticalHigh = 60.0;
const double temperatureInterferenceLow = -20.0;
const double temperatureInterferenceHigh = 50.0;
const qint32 clutterInterferenceLevel = 50;
const qint32 clutterCriticalLevel = 80;

} // namespace

RadarTelemetryData::UnitCondition RadarTelemetryData::temperatureCondition() const
{
    if (!temperature)
        return std::nullopt;
    const double value = *temperature;
    if (value < temperatureCriticalLow || value > temperatureCriticalHigh)
        return orvexcore::UnitCondition::CRITICAL;
    if (value < temperatureInterferenceLow || value > temperatureInterferenceHigh)
        return orvexcore::UnitCondition::INTERFERENCE;
    return orvexcore::UnitCondition::NORMAL;
}

RadarTelemetryData::UnitCondition RadarTelemetryData::hardwareCondition() const
{
    if (!deviceStatus)
        return std::nullopt;
    const auto& device = *deviceStatus;
    const bool flags[] = {device.transmitterOk,    device.receiverOk,        device.antennaOk, device.hasEmission,
                          device.analogReceiverOk, device.digitalReceiverOk, device.cpuLoadOk};
    if (std::find(std::begin(flags), std::end(flags), false) != std::end(flags))
        return orvexcore::UnitCondition::CRITICAL;
    if (std::find(std::begin(device.sectorAntennaOk), std::end(device.sectorAntennaOk), false)
        != std::end(device.sectorAntennaOk))
        return orvexcore::UnitCondition::CRITICAL;
    if (!hardwareStatus)
        return std::nullopt;
    const auto& jammers = hardwareStatus->jammerNormSec;
    const auto jammed = std::count(std::begin(jammers), std::end(jammers), 0);
    if (jammed == 6)
        return orvexcore::UnitCondition::CRITICAL;
    if (jammed > 0)
        return orvexcore::UnitCondition::INTERFERENCE;
    return device.trajectoriesPresence ? orvexcore::UnitCondition::NORMAL : orvexcore::UnitCondition::INTERFERENCE;
}

RadarTelemetryData::UnitCondition RadarTelemetryData::clutterCondition() const
{
    if (!clutterLevels)
        return std::nullopt;
    bool allBelowInterference = true;
    bool allCritical = true;
    for (const auto& sector : clutterLevels->level) {
        const qint32 highest = std::max<qint32>(0, *std::max_element(std::begin(sector), std::end(sector)));
        allBelowInterference = allBelowInterference && highest < clutterInterferenceLevel;
        allCritical = allCritical && highest >= clutterCriticalLevel;
    }
    if (allBelowInterference)
        return orvexcore::UnitCondition::NORMAL;
    if (allCritical)
        return orvexcore::UnitCondition::CRITICAL;
    return orvexcore::UnitCondition::INTERFERENCE;
}

RadarTelemetryData::UnitCondition RadarTelemetryData::condition() const
{
    if (mode && *mode == RadarMode::FAILURE)
        return orvexcore::UnitCondition::FAILURE;
    const UnitCondition parts[] = {temperatureCondition(), hardwareCondition(), clutterCondition()};
    for (const auto worst : {orvexcore::UnitCondition::CRITICAL, orvexcore::UnitCondition::INTERFERENCE}) {
        if (std::find(std::begin(parts), std::end(parts), UnitCondition(worst)) != std::end(parts))
            return worst;
    }
    if (std::find(std::begin(parts), std::end(parts), std::nullopt) != std::end(parts))
        return std::nullopt;
    return orvexcore::UnitCondition::NORMAL;
}

bool RadarTelemetryData::operator==(const RadarTelemetryData& other) const
{
    return mode == other.mode && frequency == other.frequency && sensitivity == other.sensitivity
           && extrapolTime == other.extrapolTime && thresholdControl == other.thresholdControl
           && amplitudeThreshold == other.amplitudeThreshold && velocityThreshold == other.velocityThreshold
           && cpuLoad == other.cpuLoad && temperature == other.temperature && hardwareStatus == other.hardwareStatus
           && deviceStatus == other.deviceStatus && clutterLevels == other.clutterLevels;
}

bool RadarTelemetryData::operator!=(const RadarTelemetryData& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

using orvexcore::RadarTelemetryData;

template<>
QJsonValue ToJsonConverter<RadarTelemetryData>::convert(const RadarTelemetryData& data)
{
    using Tag = RadarTelemetryData::Tag;
    json::JsonObjectBuilder builder;
    builder.add(Tag::mode, data.mode)
        .add(Tag::frequency, data.frequency)
        .add(Tag::sensitivity, data.sensitivity)
        .add(Tag::extrapolTime, data.extrapolTime)
        .add(Tag::thresholdControl, data.thresholdControl)
        .add(Tag::amplitudeThreshold, data.amplitudeThreshold)
        .add(Tag::velocityThreshold, data.velocityThreshold)
        .add(Tag::cpuLoad, data.cpuLoad)
        .add(Tag::temperature, data.temperature)
        .add(Tag::hardwareStatus, data.hardwareStatus)
        .add(Tag::deviceStatus, data.deviceStatus)
        .add(Tag::clutterLevels, data.clutterLevels);
    return QJsonValue(builder.m_object);
}

template<>
RadarTelemetryData FromJsonConverter<RadarTelemetryData>::get(const QJsonValue& json)
{
    using Tag = RadarTelemetryData::Tag;
    using Data = RadarTelemetryData;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    Data data;
    data.mode = json::fromObject<Data::Mode>(object, Tag::mode);
    data.frequency = json::fromObject<Data::Frequency>(object, Tag::frequency);
    data.sensitivity = json::fromObject<Data::Sensitivity>(object, Tag::sensitivity);
    data.extrapolTime = json::fromObject<Data::Extrapolation>(object, Tag::extrapolTime);
    data.thresholdControl = json::fromObject<Data::ThresholdControl>(object, Tag::thresholdControl);
    data.amplitudeThreshold = json::fromObject<Data::AmplitudeThreshold>(object, Tag::amplitudeThreshold);
    data.velocityThreshold = json::fromObject<Data::VelocityThreshold>(object, Tag::velocityThreshold);
    data.cpuLoad = json::fromObject<Data::CpuLoad>(object, Tag::cpuLoad);
    data.temperature = json::fromObject<Data::Temperature>(object, Tag::temperature);
    data.hardwareStatus = json::fromObject<Data::HardwareStatus>(object, Tag::hardwareStatus);
    data.deviceStatus = json::fromObject<Data::DeviceStatus>(object, Tag::deviceStatus);
    data.clutterLevels = json::fromObject<Data::ClutterLevels>(object, Tag::clutterLevels);
    return data;
}
