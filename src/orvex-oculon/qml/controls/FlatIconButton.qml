import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Icon 1.0
import Style.ToolTip 1.0

// A flat button that shows its icon; checked, hovered and pressed states show in its background.
AbstractButton {
    id: control
    property string toolTipText: ""
    property int fillMode: Image.PreserveAspectFit

    implicitWidth: 40
    implicitHeight: 40
    padding: 6
    hoverEnabled: true

    background: ButtonBackground {
        checked: control.checked
        hovered: control.hovered
        pressed: control.pressed
    }

    contentItem: Item {
        Image {
            anchors.centerIn: parent
            // Drawn at the large icon size, smaller only where the button leaves less room.
            width: Math.min(DefaultsIcon.large, parent.width)
            height: Math.min(DefaultsIcon.large, parent.height)
            sourceSize: Qt.size(DefaultsIcon.large, DefaultsIcon.large)
            source: control.icon.source
            fillMode: control.fillMode
            opacity: control.enabled ? 1.0 : 0.3
        }
    }

    ToolTip.delay: StyleToolTip.delay
    ToolTip.timeout: StyleToolTip.timeout
    ToolTip.visible: hovered && !pressed && toolTipText !== ""
    ToolTip.text: toolTipText
}
