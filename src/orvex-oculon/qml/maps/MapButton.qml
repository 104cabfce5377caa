import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtGraphicalEffects 1.15
import Defaults.Icon 1.0
import Style.ToolTip 1.0

// An icon button with a translucent background, for maps and camera windows.
AbstractButton {
    id: button
    property alias textColor: label.color
    property alias fillMode: image.fillMode
    property string toolTipText: ""

    readonly property bool active: pressed || checked

    implicitWidth: 40
    implicitHeight: 40
    padding: 6
    hoverEnabled: true

    background: Rectangle {
        opacity: 0.85
        color: button.active ? Material.color(Material.Grey, Material.Shade800) : button.Material.backgroundColor
        border.width: button.active ? 1 : 0
        border.color: button.Material.backgroundColor
    }

    contentItem: Item {
        Image {
            id: image
            anchors.centerIn: parent
            width: parent.width
            height: parent.height
            source: button.icon.source
            sourceSize: DefaultsIcon.largeSize
            fillMode: Image.PreserveAspectFit
            visible: false
        }
        ColorOverlay {
            anchors.fill: image
            source: image
            color: button.active ? button.Material.backgroundColor : button.Material.foreground
            opacity: !button.enabled ? 0.3 : (button.hovered ? 1.0 : 0.5)
        }
        Text {
            id: label
            z: 1
            anchors.fill: parent
            textFormat: Text.PlainText
            text: button.text
            font.bold: true
            font.pixelSize: 24
            minimumPixelSize: 12
            fontSizeMode: Text.HorizontalFit
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignBottom
        }
    }

    ToolTip.delay: StyleToolTip.delay
    ToolTip.timeout: StyleToolTip.timeout
    ToolTip.visible: toolTipText !== "" && hovered && !pressed
    ToolTip.text: toolTipText
}
