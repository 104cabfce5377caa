import QtQuick 2.15
import QtQuick.Controls 2.15
import Style.Font 1.0

// A flat button showing its text in capitals.
AbstractButton {
    id: control
    implicitHeight: 80
    implicitWidth: 40
    hoverEnabled: true

    background: ButtonBackground {
        checked: control.checked
        hovered: control.hovered
        pressed: control.pressed
    }

    contentItem: Label {
        textFormat: Text.PlainText
        text: control.text
        font: StyleFont.defaultButton
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1.0 : 0.3
    }
}
