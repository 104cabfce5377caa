import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

Label {
    property bool acceptable: true
    textFormat: Text.PlainText
    font: SettingsFont.parameterName
    color: acceptable ? palette.windowText : "red"
}
