import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

// The value button of the settings pages: the value as text, a click opens its editor.
AbstractButton {
    id: control
    property int horizontalAlignment: Text.AlignLeft

    font: SettingsFont.parameterValue
    hoverEnabled: true

    background: Rectangle {
        implicitHeight: SettingsLayout.parameterValueHeight
        implicitWidth: SettingsLayout.parameterValueWidth
        color: DefaultsColor.clickableBackground(control.pressed, control.hovered)
    }

    contentItem: Label {
        width: SettingsLayout.parameterValueWidth
        leftPadding: 2
        textFormat: Text.PlainText
        text: control.text
        font: control.font
        horizontalAlignment: control.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
