import QtQuick 2.15

// Tells single from double clicks: a click takes effect 300 ms later unless a double click comes
// first and cancels it, so the first click of a double click is never reported.
MouseArea {
    id: area
    property var currentMouseEvent: null
    signal explicitClicked(var mouse)
    signal explicitDoubleClicked(var mouse)

    onClicked: {
        // The event object lives only during the handler: keep a copy.
        currentMouseEvent = { "x": mouse.x, "y": mouse.y, "button": mouse.button, "buttons": mouse.buttons,
                              "modifiers": mouse.modifiers }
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
        onTriggered: area.explicitClicked(area.currentMouseEvent)
    }
}
