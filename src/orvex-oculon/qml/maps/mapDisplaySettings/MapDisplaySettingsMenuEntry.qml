import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Color 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

// One flat row of the saved-view menu and list.
AbstractButton {
    id: entry
    width: SettingsLayout.displaySettingsMenuWidth
    height: SettingsLayout.displaySettingsMenuItemHeight
    hoverEnabled: true

    background: Rectangle {
        color: DefaultsColor.clickableBackground(entry.pressed, entry.hovered)
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: entry.text
        font: SettingsFont.navigation
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
