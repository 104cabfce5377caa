#include "core/tracks/TrackPoint.h"

#include "core/QtGeoJson.h"

namespace orvexcore {

namespace {

const Qt::DateFormat dateFormat = Qt::ISODateWithMs;

} // namespace

bool operator==(const TrackPoint::Velocity& lhs, const TrackPoint::Velocity& rhs)
{
    return lhs.x == rhs.x && lhs.y == rhs.y && lhs.z == rhs.z && lhs.radial == rhs.radial && lhs.full == rhs.full;
}

bool operator==(const TrackPoint::Geometry& lhs, const TrackPoint::Geometry& rhs)
{
    return lhs.x == rhs.x && lhs.y == rhs.y && lhs.z == rhs.z && lhs.distance == rhs.distance && lhs.range == rhs.range
        && lhs.azimuth == rhs.azimuth && lhs.elevation == rhs.elevation;
}

bool operator==(const TrackPoint::Meter& lhs, const TrackPoint::Meter& rhs)
{
    return lhs.amplitude == rhs.amplitude && lhs.rcs == rhs.rcs;
}

bool operator==(const TrackPoint& lhs, const TrackPoint& rhs)
{
    return lhs.coord == rhs.coord && lhs.velocity == rhs.velocity && lhs.geometry == rhs.geometry && lhs.meter == rhs.meter
        && lhs.timestamp == rhs.timestamp;
}

} // namespace orvexcore

using orvexcore::TrackPoint;

template<>
QJsonValue ToJsonConverter<TrackPoint>::convert(const TrackPoint& point)
{
    QJsonObject object;
    object.insert(QStringLiteral("coord"), json::toValue(point.coord));
    object.insert(QStringLiteral("timestamp"), json::toValueWithFormat(point.timestamp, orvexcore::dateFormat));
    object.insert(QStringLiteral("geometry"), json::toValue(point.geometry));
    object.insert(QStringLiteral("velocity"), json::toValue(point.velocity));
    object.insert(QStringLiteral("meter"), json::toValue(point.meter));
    return object;
}

template<>
TrackPoint FromJsonConverter<TrackPoint>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TrackPoint point;
    point.coord = json::fromObject<QGeoCoordinate>(object, QStringLiteral("coord"));
    point.timestamp = json::fromObjectWithFormat<QDateTime>(object, QStringLiteral("timestamp"), orvexcore::dateFormat);
    point.velocity = json::fromObject<TrackPoint::Velocity>(object, QStringLiteral("velocity"));
    point.geometry = json::fromObject<TrackPoint::Geometry>(object, QStringLiteral("geometry"));
    point.meter = json::fromObject<TrackPoint::Meter>(object, QStringLiteral("meter"));
    return point;
}

template<>
QJsonValue ToJsonConverter<TrackPoint::Velocity>::convert(const TrackPoint::Velocity& velocity)
{
    QJsonObject object;
    object.insert(QStringLiteral("vx"), velocity.x);
    object.insert(QStringLiteral("vy"), velocity.y);
    object.insert(QStringLiteral("vz"), velocity.z);
    object.insert(QStringLiteral("vrad"), velocity.radial);
    object.insert(QStringLiteral("vfull"), velocity.full);
    return object;
}

template<>
TrackPoint::Velocity FromJsonConverter<TrackPoint::Velocity>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TrackPoint::Velocity velocity;
    velocity.x = json::fromObject<double>(object, QStringLiteral("vx"));
    velocity.y = json::fromObject<double>(object, QStringLiteral("vy"));
    velocity.z = json::fromObject<double>(object, QStringLiteral("vz"));
    velocity.radial = json::fromObject<double>(object, QStringLiteral("vrad"));
    velocity.full = json::fromObject<double>(object, QStringLiteral("vfull"));
    return velocity;
}

template<>
QJsonValue ToJsonConverter<TrackPoint::Geometry>::convert(const TrackPoint::Geometry& geometry)
{
    QJsonObject object;
    object.insert(QStringLiteral("x"), geometry.x);
    object.insert(QStringLiteral("y"), geometry.y);
    object.insert(QStringLiteral("z"), geometry.z);
    object.insert(QStringLiteral("distance"), geometry.distance);
    object.insert(QStringLiteral("range"), geometry.range);
    object.insert(QStringLiteral("azimuth"), geometry.azimuth);
    object.insert(QStringLiteral("elevation"), geometry.elevation);
    return object;
}

template<>
TrackPoint::Geometry FromJsonConverter<TrackPoint::Geometry>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TrackPoint::Geometry geometry;
    geometry.x = json::fromObject<double>(object, QStringLiteral("x"));
    geometry.y = json::fromObject<double>(object, QStringLiteral("y"));
    geometry.z = json::fromObject<double>(object, QStringLiteral("z"));
    geometry.distance = json::fromObject<double>(object, QStringLiteral("distance"));
    geometry.range = json::fromObject<double>(object, QStringLiteral("range"));
    geometry.azimuth = json::fromObject<double>(object, QStringLiteral("azimuth"));
    geometry.elevation = json::fromObject<double>(object, QStringLiteral("elevation"));
    return geometry;
}

template<>
QJsonValue ToJsonConverter<TrackPoint::Meter>::convert(const TrackPoint::Meter& meter)
{
    QJsonObject object;
    object.insert(QStringLiteral("amplitude"), meter.amplitude);
    object.insert(QStringLiteral("rcs"), meter.rcs);
    return object;
}

template<>
TrackPoint::Meter FromJsonConverter<TrackPoint::Meter>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TrackPoint::Meter meter;
    meter.rcs = json::fromObject<double>(object, QStringLiteral("rcs"));
    meter.amplitude = json::fromObject<double>(object, QStringLiteral("amplitude"));
    return meter;
}
