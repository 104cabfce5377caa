#include "MapDisplaySettings.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<MapDisplaySettings>::convert(const MapDisplaySettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("name"), settings.name)
                           .add(QStringLiteral("bearing"), settings.bearing)
                           .add(QStringLiteral("tilt"), settings.tilt)
                           .add(QStringLiteral("zoom"), settings.zoom)
                           .add(QStringLiteral("latitude"), settings.latitude)
                           .add(QStringLiteral("longitude"), settings.longitude)
                           .add(QStringLiteral("satellite"), settings.satelliteEnabled)
                           .add(QStringLiteral("3D"), settings.enabled3D)
                           .add(QStringLiteral("target_icon_size"), settings.targetIconSize)
                           .add(QStringLiteral("radar_theme"), settings.radarTheme));
}

template<>
MapDisplaySettings FromJsonConverter<MapDisplaySettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    MapDisplaySettings settings;
    oculon::fromJson(object, "name", settings.name);
    oculon::fromJson(object, "bearing", settings.bearing);
    oculon::fromJson(object, "tilt", settings.tilt);
    oculon::fromJson(object, "zoom", settings.zoom);
    oculon::fromJson(object, "latitude", settings.latitude);
    oculon::fromJson(object, "longitude", settings.longitude);
    oculon::fromJson(object, "satellite", settings.satelliteEnabled);
    oculon::fromJson(object, "3D", settings.enabled3D);
    oculon::fromJson(object, "target_icon_size", settings.targetIconSize);
    oculon::fromJson(object, "radar_theme", settings.radarTheme);
    return settings;
}
