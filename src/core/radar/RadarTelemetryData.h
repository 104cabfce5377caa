#pragma once

#include "core/properties/Frequency.h"
#include "core/properties/RadarMode.h"
#include "core/properties/Sensitivity.h"
#include "core/properties/ThresholdControl.h"
#include "core/properties/UnitCondition.h"
#include "core/radar/ProtoFormatsComparison.h"
#include "core/radar/ProtoFormatsJson.h"
#include "core/radar/RadarValues.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <optional>

namespace orvexcore {

/// What a radar unit last reported about itself. Every value is optional: the device service
/// reports them one by one. The conditions are evaluated from the values on demand.
struct RadarTelemetryData
{
    using Mode = std::optional<RadarMode::Value>;
    using Frequency = std::optional<::Frequency::Value>;
    using Sensitivity = std::optional<::Sensitivity::Value>;
    using Extrapolation = std::optional<::Extrapolation::Value>;
    using ThresholdControl = std::optional<::ThresholdControl::Value>;
    using AmplitudeThreshold = std::optional<::AmplitudeThreshold::Value>;
    using VelocityThreshold = std::optional<::VelocityThreshold::Value>;
    using CpuLoad = std::optional<quint32>;
    using Temperature = std::optional<double>;
    using HardwareStatus = std::optional<ProtoFormats::SignalParams::HwStatus>;
    using DeviceStatus = std::optional<ProtoFormats::SignalParams::DeviceStatus>;
    using ClutterLevels = std::optional<ProtoFormats::AllZonesClutterLevel>;
    using UnitCondition = std::optional<orvexcore::UnitCondition::Value>;

    struct Tag
    {
        static const QString mode;
        static const QString frequency;
        static const QString sensitivity;
        static const QString extrapolTime;
        static const QString thresholdControl;
        static const QString amplitudeThreshold;
        static const QString velocityThreshold;
        static const QString cpuLoad;
        static const QString temperature;
        static const QString hardwareStatus;
        static const QString deviceStatus;
        static const QString clutterLevels;
    };

    Mode mode;
    Frequency frequency;
    Sensitivity sensitivity;
    Extrapolation extrapolTime;
    ThresholdControl thresholdControl;
    AmplitudeThreshold amplitudeThreshold;
    VelocityThreshold velocityThreshold;
    CpuLoad cpuLoad;
    Temperature temperature;
    HardwareStatus hardwareStatus;
    DeviceStatus deviceStatus;
    ClutterLevels clutterLevels;

    /// FAILURE when the mode is FAILURE; otherwise the worst of the three partial conditions,
    /// or empty when one of them is empty and none is worse than NORMAL.
    UnitCondition condition() const;
    UnitCondition temperatureCondition() const;
    UnitCondition hardwareCondition() const;
    UnitCondition clutterCondition() const;

    /// Field by field with the status records' own (partial) equality: records that both hold
    /// clutter levels never compare equal.
    bool operator==(const RadarTelemetryData& other) const;
    bool operator!=(const RadarTelemetryData& other) const;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::RadarTelemetryData>::convert(const orvexcore::RadarTelemetryData& data);
template<>
orvexcore::RadarTelemetryData FromJsonConverter<orvexcore::RadarTelemetryData>::get(const QJsonValue& json);
