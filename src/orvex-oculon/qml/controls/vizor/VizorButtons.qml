import QtQuick 2.15

import "impl"

// A round camera steering pad: the mode switch in the middle, the four directions around it and
// an outer ring of zoom, settings, radar and target. It keeps only its own mode; the buttons
// report their clicks on the console.
Item {
    id: pad

    property bool manualMode: false

    readonly property real r1: 20
    readonly property real r2: 40
    readonly property real r3: 45
    readonly property real r4: 70
    readonly property color buttonColor: "#E0E0E0"
    readonly property int buttonBorder: 2
    readonly property var buttons: [modeSwitch, left, up, right, down, settings, zoomIn, radar, target, zoomOut]

    // The buttons that the point (in the pad's coordinates) lies on, visible and enabled ones only.
    function buttonsAt(x, y) {
        var found = []
        for (var i = 0; i < buttons.length; ++i) {
            var b = buttons[i]
            if (b.visible && b.enabled && b.containsMouseFn(x, y))
                found.push(b)
        }
        return found
    }

    width: 140
    height: 140

    MouseArea {
        id: area
        objectName: "padArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            var hit = pad.buttonsAt(mouse.x, mouse.y)
            for (var i = 0; i < hit.length; ++i)
                hit[i].clicked()
        }
    }

    RoundButton {
        id: modeSwitch
        objectName: "modeSwitch"
        anchors.fill: parent
        ma: area
        radius: pad.r1
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        text: pad.manualMode ? "A" : "M"
        onClicked: pad.manualMode = !pad.manualMode
    }
    CurvyButton {
        id: left
        objectName: "leftButton"
        anchors.fill: parent
        ma: area
        minRadius: pad.r1
        maxRadius: pad.manualMode ? pad.r2 : pad.r1
        beginAngle: 135
        endAngle: 225
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/arrow_left.svg"
        onClicked: console.log("Left button clicked")
    }
    CurvyButton {
        id: up
        objectName: "upButton"
        anchors.fill: parent
        ma: area
        enabled: pad.manualMode
        minRadius: pad.r1
        maxRadius: pad.manualMode ? pad.r2 : pad.r1
        beginAngle: 45
        endAngle: 135
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/arrow_up.svg"
        onClicked: console.log("Up button clicked")
    }
    CurvyButton {
        id: right
        objectName: "rightButton"
        anchors.fill: parent
        ma: area
        enabled: pad.manualMode
        minRadius: pad.r1
        maxRadius: pad.manualMode ? pad.r2 : pad.r1
        beginAngle: -45
        endAngle: 45
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/arrow_right.svg"
        onClicked: console.log("Right button clicked")
    }
    CurvyButton {
        id: down
        objectName: "downButton"
        anchors.fill: parent
        ma: area
        enabled: pad.manualMode
        minRadius: pad.r1
        maxRadius: pad.manualMode ? pad.r2 : pad.r1
        beginAngle: 225
        endAngle: 315
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/arrow_down.svg"
        onClicked: console.log("Down button clicked")
    }
    CurvyButton {
        id: settings
        objectName: "settingsButton"
        anchors.fill: parent
        ma: area
        minRadius: pad.manualMode ? pad.r3 : pad.r1
        maxRadius: pad.manualMode ? pad.r4 : pad.r3
        beginAngle: pad.manualMode ? 145 : 100
        endAngle: pad.manualMode ? -155 : -100
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/settings.svg"
        iconSize: 20
        onClicked: console.log("Settings button clicked")
    }
    CurvyButton {
        id: zoomIn
        objectName: "zoomInButton"
        anchors.fill: parent
        ma: area
        minRadius: pad.r3
        maxRadius: pad.r4
        beginAngle: pad.manualMode ? 55 : 90
        endAngle: pad.manualMode ? 125 : 90
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/add.svg"
        onClicked: console.log("Zoom in button clicked")
    }
    CurvyButton {
        id: radar
        objectName: "radarButton"
        anchors.fill: parent
        ma: area
        minRadius: pad.manualMode ? pad.r3 : pad.r1
        maxRadius: pad.manualMode ? pad.r4 : pad.r3
        beginAngle: pad.manualMode ? -40 : -80
        endAngle: pad.manualMode ? -5 : -10
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/radar.svg"
        iconSize: 20
        onClicked: console.log("aaa button clicked")
    }
    CurvyButton {
        id: target
        objectName: "targetButton"
        anchors.fill: parent
        ma: area
        minRadius: pad.manualMode ? pad.r3 : pad.r1
        maxRadius: pad.manualMode ? pad.r4 : pad.r3
        beginAngle: pad.manualMode ? 5 : 10
        endAngle: pad.manualMode ? 40 : 80
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/target.svg"
        iconSize: 18
        onClicked: console.log("bbb button clicked")
    }
    CurvyButton {
        id: zoomOut
        objectName: "zoomOutButton"
        anchors.fill: parent
        ma: area
        enabled: pad.manualMode
        minRadius: pad.r3
        maxRadius: pad.r4
        beginAngle: pad.manualMode ? -125 : -90
        endAngle: pad.manualMode ? -55 : -90
        backgroundColor: pad.buttonColor
        borderWidth: pad.buttonBorder
        icon: "qrc:///icons/remove.svg"
        onClicked: console.log("Zoom out button clicked")
    }
}
