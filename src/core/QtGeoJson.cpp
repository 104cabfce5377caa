#include "core/QtGeoJson.h"

#include <QList>
#include <QtNumeric>

namespace {

/// Reads a latitude or longitude. The writer gives an invalid coordinate's not-a-number
/// components, which JSON holds as null: null reads back as not-a-number, so that what was
/// written reads back as the same invalid coordinate instead of refusing the whole file.
double readDegrees(const QJsonObject& object, const QString& key)
{
    if (object.value(key).isNull())
        return qQNaN();
    return json::fromObject<double>(object, key);
}

} // namespace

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
    const double latitude = readDegrees(object, QStringLiteral("latitude"));
    const double longitude = readDegrees(object, QStringLiteral("longitude"));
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
