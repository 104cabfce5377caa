import QtQuick 2.15

// The zoom in and zoom out buttons of a map.
Column {
    id: widget
    property real step: 0.4

    signal zoomIn(real step)
    signal zoomOut(real step)

    spacing: 0

    MapButton {
        objectName: "zoomInButton"
        icon.source: "qrc:///icons/add.svg"
        toolTipText: qsTr("Zoom in")
        onClicked: widget.zoomIn(widget.step)
    }
    MapButton {
        objectName: "zoomOutButton"
        icon.source: "qrc:///icons/remove.svg"
        toolTipText: qsTr("Zoom out")
        onClicked: widget.zoomOut(widget.step)
    }
}
