import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtLocation 5.15
import "../maps/primitives"

// One fan per sector around the radar: green when enabled, lighter for the start sector,
// empty when disabled.
PhyzoneMap {
    id: sectorsMap
    property var sectorModel: null

    MapItemView {
        model: sectorsMap.sectorModel
        delegate: SectorPolygon {
            objectName: "sectorFan"
            center: sectorsMap.radarCoordinate
            radius: sectorsMap.sectorModel ? sectorsMap.sectorModel.maxRange : 0
            azimuthLeft: index * 60 - 30 + sectorsMap.radarAzimuth
            azimuthRight: index * 60 + 30 + sectorsMap.radarAzimuth
            color: !model.sectorSelected ? "transparent"
                   : model.isStartSector ? Material.color(Material.Green, Material.Shade300) : Material.color(Material.Green)
            border.color: Material.color(Material.Yellow)
            border.width: 2
            opacity: 0.6
        }
    }
}
