#include "core/QtGeoJson.h"

#include <QList>

template<>
QJsonValue ToJsonConverter<QGeoCoordinate>::convert(const QGeoCoordinate& coordinate)
{
    QJsonObject object;
    object.insert(QStringLiteral("latitude"), coordinate.latitude());
    object.insert(QStringLiteral("longitude"), coordinate.longitude());
    object.insert(QStringLiteral("altitude"), coordinate.altitude());
    return object;
}

template<>
QGeoCoordinate FromJsonConverter<QGeoCoordinate>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    const double latitude = json::fromObject<double>(object, QStringLiteral("latitude"));
    const double longitude = json::fromObject<double>(object, QStringLiteral("longitude"));
    const double altitude = json::fromObjectWithDefault<double>(object, QStringLiteral("altitude"), 0.0);
    return QGeoCoordinate(latitude, longitude, altitude);
}

template<>
QJsonValue ToJsonConverter<QGeoPolygon>::convert(const QGeoPolygon& polygon)
{
    return json::toValue(polygon.path());
}

template<>
QGeoPolygon FromJsonConverter<QGeoPolygon>::get(const QJsonValue& json)
{
    return QGeoPolygon(json::fromValue<QList<QGeoCoordinate>>(json));
}
