import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtLocation 5.15
import "../maps/primitives"

// One ring segment per zone of the enabled sectors; a click makes it the current zone.
PhyzoneMap {
    id: workzoneMap
    property var zoneModel: null

    MapItemView {
        model: workzoneMap.zoneModel
        delegate: AnnulusPolygon {
            readonly property int sector: Math.floor(index / 4)
            objectName: "zoneSegment"
            visible: model.inEnabledSector
            center: workzoneMap.radarCoordinate
            radiusMin: model.minRadius
            radiusMax: model.maxRadius
            azimuthLeft: sector * 60 + model.minAzimuth + workzoneMap.radarAzimuth
            azimuthRight: sector * 60 + model.maxAzimuth + workzoneMap.radarAzimuth
            interactive: true
            selected: model.zoneSelected
            color: model.zoneSelected ? Material.color(Material.Yellow) : Material.color(Material.Green)
            opacity: model.zoneEnabled ? 0.6 : 0.3
            border.color: Material.color(Material.Yellow)
            border.width: 2
            onClicked: model.zoneSelected = true
        }
    }
}
