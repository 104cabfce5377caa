import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Style.ToolTip 1.0

// A flat button with its icon and a left-aligned text beside it.
AbstractButton {
    id: control
    property string toolTipText: ""
    property int iconFillMode: Image.PreserveAspectFit

    padding: 2
    hoverEnabled: true

    background: ButtonBackground {
        checked: control.checked
        hovered: control.hovered
        pressed: control.pressed
    }

    contentItem: RowLayout {
        spacing: 6
        Image {
            Layout.preferredWidth: control.icon.width
            Layout.preferredHeight: control.icon.height
            sourceSize: Qt.size(control.icon.width, control.icon.height)
            source: control.icon.source
            fillMode: control.iconFillMode
            opacity: control.enabled ? 1.0 : 0.3
        }
        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: control.text
            font: control.font
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            opacity: control.enabled ? 1.0 : 0.3
        }
    }

    ToolTip.delay: StyleToolTip.delay
    ToolTip.timeout: StyleToolTip.timeout
    ToolTip.visible: hovered && !pressed && toolTipText !== ""
    ToolTip.text: toolTipText
}
