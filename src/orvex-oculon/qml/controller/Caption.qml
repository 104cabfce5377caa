import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Defaults.String 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"

Label {
    textFormat: Text.PlainText
    font: SettingsFont.parameterName
    Layout.preferredWidth: SettingsLayout.parameterNameWidth - 40
    Layout.alignment: Qt.AlignTop
}
