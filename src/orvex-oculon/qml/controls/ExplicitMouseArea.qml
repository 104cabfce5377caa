import QtQuick 2.15

// A click takes effect 300 ms later unless a double click comes first and cancels it.
MouseArea {
    id: area
    signal explicitClicked(var mouse)
    signal explicitDoubleClicked(var mouse)

    property var pendingMouse: null

    onClicked: {
        pendingMouse = { "x": mouse.x, "y": mouse.y, "button": mouse.button, "modifiers": mouse.modifiers }
        clickTimer.restart()
    }
    onDoubleClicked: {
        clickTimer.stop()
        explicitDoubleClicked(mouse)
    }

    Timer {
        id: clickTimer
        interval: 300
        repeat: false
        onTriggered: area.explicitClicked(area.pendingMouse)
    }
}
