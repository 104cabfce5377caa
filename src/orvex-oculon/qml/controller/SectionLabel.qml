import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Fonts 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "qrc:/Dialogs.js" as Dialog

Label {
    textFormat: Text.PlainText
    font: SettingsFont.sectionName
    Layout.leftMargin: SettingsLayout.sideMargin
    Layout.topMargin: SettingsLayout.topMargin
}
