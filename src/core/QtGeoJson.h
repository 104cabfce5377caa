#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QGeoCoordinate>
#include <QGeoPolygon>

/// A coordinate is {"latitude", "longitude", "altitude"}: latitude and longitude required
/// numbers, an absent or null altitude reads as 0. Out-of-range or non-finite values, and a null
/// latitude or longitude (how an invalid coordinate is written), read as an invalid coordinate
/// without error.
template<>
QJsonValue ToJsonConverter<QGeoCoordinate>::convert(const QGeoCoordinate& coordinate);
template<>
QGeoCoordinate FromJsonConverter<QGeoCoordinate>::get(const QJsonValue& json);

/// A polygon is the array of its outer path's coordinates; holes are not written.
template<>
QJsonValue ToJsonConverter<QGeoPolygon>::convert(const QGeoPolygon& polygon);
template<>
QGeoPolygon FromJsonConverter<QGeoPolygon>::get(const QJsonValue& json);
