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
        // Read once per change: every read of the role makes a new script object.
        readonly property var item: model.item
        coordinate: model.position
        camera: model.camera
        objectClass: item ? item.objectClass : 255
        alarmLevel: item ? item.alarmLevel : 0
        onClicked: view.targetClicked(item.id)
        onDoubleClicked: view.targetDoubleClicked(item.id)
    }
}
