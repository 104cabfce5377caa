import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtGraphicalEffects 1.15
import Defaults.Icon 1.0

// An icon button that reports left and right clicks with the mouse event.
Control {
    id: button
    property url iconSource
    property bool isPressed: false

    signal pressed(var mouse)
    signal released(var mouse)
    signal clicked(var mouse)

    implicitWidth: 40
    implicitHeight: 40
    padding: 6
    hoverEnabled: true

    background: Rectangle {
        opacity: 0.85
        color: button.isPressed ? Material.color(Material.Grey, Material.Shade800) : button.Material.backgroundColor
        border.width: button.isPressed ? 1 : 0
        border.color: button.Material.backgroundColor
    }

    contentItem: Item {
        Image {
            id: image
            anchors.fill: parent
            source: button.iconSource
            sourceSize: DefaultsIcon.largeSize
            fillMode: Image.PreserveAspectFit
            visible: false
        }
        ColorOverlay {
            anchors.fill: image
            source: image
            color: button.isPressed ? button.Material.backgroundColor : button.Material.foreground
            opacity: button.hovered ? 1.0 : 0.5
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: {
            button.isPressed = true
            button.pressed(mouse)
        }
        onReleased: {
            button.isPressed = false
            button.released(mouse)
        }
        onCanceled: button.isPressed = false
        onClicked: button.clicked(mouse)
    }
}
