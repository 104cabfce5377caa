#pragma once

#include "core/ID.h"
#include "core/NetworkAddress.h"
#include "core/radar/RadarPosition.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QString>

#include <vector>

namespace orvexcore {

/// The camera unit of one device: its video streams, where the device service reaches it,
/// whether it is to connect, where it stands, its model and identifier.
struct CameraSettings
{
    struct Stream
    {
        struct Tag
        {
            static const QString name;
            static const QString fullSizeUrl;
            static const QString previewUrl;
        };

        QString name;
        QString fullSizeUrl;
        QString previewUrl;

        bool operator==(const Stream& other) const;
        bool operator!=(const Stream& other) const;
    };

    using Streams = std::vector<Stream>;

    struct Tag
    {
        static const QString streams;
        static const QString address;
        static const QString connectionOn;
        static const QString position;
        static const QString model;
        static const QString id;
    };

    Streams streams;
    NetworkAddress address{QStringLiteral("127.0.0.1"), 0};
    bool connectionOn = false;
    /// Unlike a bare position, a new camera stands at the valid coordinate (0, 0, 0).
    oculon::RadarPosition position{QGeoCoordinate(0, 0, 0), 0};
    QString model;
    ID id;

    bool operator==(const CameraSettings& other) const;
    bool operator!=(const CameraSettings& other) const;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::CameraSettings::Stream>::convert(const orvexcore::CameraSettings::Stream& stream);
template<>
orvexcore::CameraSettings::Stream FromJsonConverter<orvexcore::CameraSettings::Stream>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<orvexcore::CameraSettings>::convert(const orvexcore::CameraSettings& settings);
template<>
orvexcore::CameraSettings FromJsonConverter<orvexcore::CameraSettings>::get(const QJsonValue& json);
