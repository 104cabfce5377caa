#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDateTime>
#include <QGeoCoordinate>

namespace orvexcore {

/// One measurement of a tracked target. The numbers carry no units of their own; they are shown
/// as received. A point made without values has zero numbers, an invalid coordinate and a null
/// timestamp.
struct TrackPoint
{
    struct Velocity
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double radial = 0.0;
        double full = 0.0;
    };

    struct Geometry
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double distance = 0.0;
        double range = 0.0;
        double azimuth = 0.0;
        double elevation = 0.0;
    };

    struct Meter
    {
        double amplitude = 0.0;
        double rcs = 0.0;
    };

    QGeoCoordinate coord;
    QDateTime timestamp;
    Velocity velocity;
    Geometry geometry;
    Meter meter;
};

// Numbers compare exactly (NaN never equals); coordinates by QGeoCoordinate's own equality.
bool operator==(const TrackPoint::Velocity& lhs, const TrackPoint::Velocity& rhs);
bool operator==(const TrackPoint::Geometry& lhs, const TrackPoint::Geometry& rhs);
bool operator==(const TrackPoint::Meter& lhs, const TrackPoint::Meter& rhs);
bool operator==(const TrackPoint& lhs, const TrackPoint& rhs);

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::TrackPoint>::convert(const orvexcore::TrackPoint& point);
template<>
orvexcore::TrackPoint FromJsonConverter<orvexcore::TrackPoint>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<orvexcore::TrackPoint::Velocity>::convert(const orvexcore::TrackPoint::Velocity& velocity);
template<>
orvexcore::TrackPoint::Velocity FromJsonConverter<orvexcore::TrackPoint::Velocity>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<orvexcore::TrackPoint::Geometry>::convert(const orvexcore::TrackPoint::Geometry& geometry);
template<>
orvexcore::TrackPoint::Geometry FromJsonConverter<orvexcore::TrackPoint::Geometry>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<orvexcore::TrackPoint::Meter>::convert(const orvexcore::TrackPoint::Meter& meter);
template<>
orvexcore::TrackPoint::Meter FromJsonConverter<orvexcore::TrackPoint::Meter>::get(const QJsonValue& json);
