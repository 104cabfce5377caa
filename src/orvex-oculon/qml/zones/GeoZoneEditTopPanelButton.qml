import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A rounded button of the reshaping bar in one Material colour: a gradient from the middle down,
// its stops swapped while pressed.
Button {
    id: button
    property int materialColor: Material.Red
    readonly property color restColor: Material.color(materialColor, hovered ? Material.Shade500 : Material.Shade400)
    readonly property color bottomColor: Material.color(materialColor, Material.Shade600)

    background: Rectangle {
        radius: 8
        gradient: Gradient {
            GradientStop { position: 0.5; color: button.pressed ? button.bottomColor : button.restColor }
            GradientStop { position: 1.0; color: button.pressed ? button.restColor : button.bottomColor }
        }
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: button.text
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
