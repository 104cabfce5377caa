#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

/// Which layers the map draws around each radar.
struct RadarLayers
{
    bool sectorModel = false;
    bool zoneModel = true;
    bool blankZoneModel = true;
    bool logicalZoneModel = true;
    bool grid = true;
    bool sectorNumbers = true;
    bool cameraSector = true;
};

template<>
QJsonValue ToJsonConverter<RadarLayers>::convert(const RadarLayers& layers);
template<>
RadarLayers FromJsonConverter<RadarLayers>::get(const QJsonValue& json);
