import QtQuick 2.15
import QtLocation 5.15
import "elements"

// One target marker per target row.
MapItemView {
    id: view
    signal targetClicked(var id)
    signal targetDoubleClicked(var id)

    incubateDelegates: false
    delegate: TargetMarker {
        coordinate: model.position
        camera: model.camera
        objectClass: model.item ? model.item.objectClass : 255
        alarmLevel: model.item ? model.item.alarmLevel : 0
        onClicked: view.targetClicked(model.item.id)
        onDoubleClicked: view.targetDoubleClicked(model.item.id)
    }
}
