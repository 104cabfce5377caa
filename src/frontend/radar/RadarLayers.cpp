#include "RadarLayers.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<RadarLayers>::convert(const RadarLayers& layers)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("sectors"), layers.sectorModel)
                           .add(QStringLiteral("zones"), layers.zoneModel)
                           .add(QStringLiteral("blank_zones"), layers.blankZoneModel)
                           .add(QStringLiteral("logical_zones"), layers.logicalZoneModel)
                           .add(QStringLiteral("grid"), layers.grid)
                           .add(QStringLiteral("sectors_numbers"), layers.sectorNumbers)
                           .add(QStringLiteral("camera_sector"), layers.cameraSector));
}

template<>
RadarLayers FromJsonConverter<RadarLayers>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    RadarLayers layers;
    oculon::fromJson(object, "sectors", layers.sectorModel);
    oculon::fromJson(object, "zones", layers.zoneModel);
    oculon::fromJson(object, "blank_zones", layers.blankZoneModel);
    oculon::fromJson(object, "logical_zones", layers.logicalZoneModel);
    oculon::fromJson(object, "grid", layers.grid);
    oculon::fromJson(object, "sectors_numbers", layers.sectorNumbers);
    oculon::fromJson(object, "camera_sector", layers.cameraSector);
    return layers;
}
