#pragma once

#include "frontend/radar/RadarColorTheme.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QString>

/// How a map is looked at: the persisted view of a map, and one entry of the saved views.
struct MapDisplaySettings
{
    QString name = QStringLiteral("View");
    double bearing = 0;
    double tilt = 0;
    double zoom = 12.0;
    double latitude = 0;
    double longitude = 0;
    bool satelliteEnabled = false;
    bool enabled3D = false;
    int targetIconSize = 18;
    RadarColorTheme::Value radarTheme = RadarColorTheme::DARK;
};

template<>
QJsonValue ToJsonConverter<MapDisplaySettings>::convert(const MapDisplaySettings& settings);
template<>
MapDisplaySettings FromJsonConverter<MapDisplaySettings>::get(const QJsonValue& json);
