#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QGeoCoordinate>

namespace oculon {

/// Where a radar or camera stands and which way it faces: the azimuth is the bearing of the
/// centre of its sector 0. No range is enforced.
struct RadarPosition
{
    using Coordinate = QGeoCoordinate;
    using Azimuth = double;

    Coordinate coord;
    Azimuth azimuth = 0;

    bool operator==(const RadarPosition& other) const { return coord == other.coord && azimuth == other.azimuth; }
    bool operator!=(const RadarPosition& other) const { return !(*this == other); }
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::RadarPosition>::convert(const oculon::RadarPosition& position);
template<>
oculon::RadarPosition FromJsonConverter<oculon::RadarPosition>::get(const QJsonValue& json);
