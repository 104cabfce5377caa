import QtQuick 2.15

import "../maps"

// The move and zoom buttons of a camera window; each repeats while held.
Grid {
    id: grid

    signal moveLeft()
    signal moveRight()
    signal moveUp()
    signal moveDown()
    signal zoomOut()
    signal zoomIn()

    columns: 3
    rows: 2
    spacing: 5

    MapButton {
        objectName: "zoomOutButton"
        width: 40
        height: 40
        autoRepeat: true
        icon.source: "qrc:///icons/remove.svg"
        toolTipText: qsTr("Zoom out")
        onClicked: grid.zoomOut()
    }
    MapButton {
        objectName: "moveUpButton"
        width: 40
        height: 40
        autoRepeat: true
        icon.source: "qrc:///icons/arrow_up.svg"
        onClicked: grid.moveUp()
    }
    MapButton {
        objectName: "zoomInButton"
        width: 40
        height: 40
        autoRepeat: true
        icon.source: "qrc:///icons/add.svg"
        toolTipText: qsTr("Zoom in")
        onClicked: grid.zoomIn()
    }
    MapButton {
        objectName: "moveLeftButton"
        width: 40
        height: 40
        autoRepeat: true
        icon.source: "qrc:///icons/arrow_left.svg"
        onClicked: grid.moveLeft()
    }
    MapButton {
        objectName: "moveDownButton"
        width: 40
        height: 40
        autoRepeat: true
        icon.source: "qrc:///icons/arrow_down.svg"
        onClicked: grid.moveDown()
    }
    MapButton {
        objectName: "moveRightButton"
        width: 40
        height: 40
        autoRepeat: true
        icon.source: "qrc:///icons/arrow_right.svg"
        onClicked: grid.moveRight()
    }
}
