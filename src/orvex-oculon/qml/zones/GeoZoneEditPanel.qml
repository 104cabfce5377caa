import QtQuick 2.15
import QtLocation 5.15
import "../maps"

// The remove button beside a grabbed vertex: its centre 80 pixels right of the point.
MapQuickItem {
    id: panel
    signal remove()
    anchorPoint.x: -80 + 15
    anchorPoint.y: 15
    sourceItem: MapButton {
        objectName: "removePointButton"
        width: 30
        height: 30
        icon.source: "qrc:///icons/trash_bin.svg"
        toolTipText: qsTr("Remove point")
        onClicked: panel.remove()
    }
}
