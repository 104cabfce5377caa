#include "core/radar/RadarPosition.h"

#include "core/QtGeoJson.h"

namespace {
const QString positionCoordinateKey = QStringLiteral("coordinate");
const QString positionAzimuthKey = QStringLiteral("azimuth");
} // namespace

template<>
QJsonValue ToJsonConverter<oculon::RadarPosition>::convert(const oculon::RadarPosition& position)
{
    json::JsonObjectBuilder builder;
    builder.add(positionCoordinateKey, position.coord).add(positionAzimuthKey, position.azimuth);
    return QJsonValue(builder.m_object);
}

template<>
oculon::RadarPosition FromJsonConverter<oculon::RadarPosition>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    oculon::RadarPosition position;
    position.coord = json::fromObject<QGeoCoordinate>(object, positionCoordinateKey);
    position.azimuth = json::fromObject<double>(object, positionAzimuthKey);
    return position;
}
