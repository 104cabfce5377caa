import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.String 1.0
import Settings.Layout 1.0
import Settings.Font 1.0
import "../controls"
import "qrc:/Dialogs.js" as Dialog
import "qrc:/Converters.js" as Converter

Label {
    textFormat: Text.PlainText
    font: SettingsFont.sectionName
    Layout.leftMargin: SettingsLayout.sideMargin
    Layout.rightMargin: SettingsLayout.sideMargin
    Layout.topMargin: SettingsLayout.delimiterMargin
    Layout.bottomMargin: SettingsLayout.sectionMargin
}
