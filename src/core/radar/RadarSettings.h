#pragma once

#include "core/ID.h"
#include "core/NetworkAddress.h"
#include "core/properties/Frequency.h"
#include "core/properties/Model.h"
#include "core/properties/Sensitivity.h"
#include "core/properties/ThresholdControl.h"
#include "core/radar/RadarPosition.h"
#include "core/radar/RadarValues.h"
#include "core/radar/RadarWorkzone.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QJsonObject>
#include <QUrl>

namespace orvexcore {

/// Everything the client keeps about the radar unit of one device.
struct RadarSettings
{
    struct Tag
    {
        static const QString model;
        static const QString id;
        static const QString workzone;
        static const QString position;
        static const QString monitoringMode;
        static const QString address;
        static const QString connectionOn;
        static const QString powerOn;
        static const QString frequency;
        static const QString sensitivity;
        static const QString extrapolTime;
        static const QString thresholdControl;
        static const QString amplitudeThreshold;
        static const QString velocityThreshold;
        static const QString classifierParams;
        static const QString playerSource;
    };

    /// The defaults of a new radar of \a model: an empty all-round work zone, the zero position,
    /// the address 127.0.0.1:0 and everything switched off.
    explicit RadarSettings(Model::Value model);

    Model::Value model;
    ID id;
    oculon::RadarWorkzone workzone;
    oculon::RadarPosition position;
    bool monitoringMode = false;
    NetworkAddress address;
    bool connectionOn = false;
    bool powerOn = false;
    Frequency::Value frequency = Frequency::FREQ_5640;
    Sensitivity::Value sensitivity = Sensitivity::LEVEL_0;
    Extrapolation::Value extrapolTime = 0;
    ThresholdControl::Value thresholdControl = ThresholdControl::AUTO;
    AmplitudeThreshold::Value amplitudeThreshold = 0;
    VelocityThreshold::Value velocityThreshold = 0;
    QJsonObject classifierParams;
    QUrl playerSource;

    bool operator==(const RadarSettings& other) const;
    bool operator!=(const RadarSettings& other) const;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::RadarSettings>::convert(const orvexcore::RadarSettings& settings);
template<>
orvexcore::RadarSettings FromJsonConverter<orvexcore::RadarSettings>::get(const QJsonValue& json);
