import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

// A row of the settings menus: an icon and a text.
Button {
    id: button
    property url buttonIcon
    property string buttonText

    implicitHeight: SettingsLayout.navigationHeight
    hoverEnabled: true
    padding: 0

    background: Rectangle {
        color: DefaultsColor.clickableBackground(button.pressed, button.hovered)
    }

    contentItem: RowLayout {
        spacing: 0
        Image {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            Layout.leftMargin: 20
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            sourceSize: Qt.size(36, 36)
            source: button.buttonIcon
            opacity: button.enabled ? 1.0 : 0.3
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            textFormat: Text.PlainText
            text: button.buttonText
            font: SettingsFont.navigation
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            opacity: button.enabled ? 1.0 : 0.3
        }
    }
}
