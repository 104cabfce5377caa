import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtLocation 5.15

// One polygon per zone of a zone display model.
MapItemView {
    id: view
    property var zoneModel: null

    model: zoneModel
    incubateDelegates: false
    delegate: MapPolygon {
        visible: model.visible
        path: model.path
        color: model.color
        opacity: 0.3
        border.width: 1
        border.color: Material.color(Material.Orange, Material.Shade900)
    }
}
