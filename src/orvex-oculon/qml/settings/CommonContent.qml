import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/Dialogs.js" as Dialog

// The settings of no device: the main map's plug-in for the next start, the radar colour theme
// and the manual mode timeout. Every choice is written through at once.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight
    // The plug-in dialog while it is open.
    property QtObject pluginDialog: null

    // The plug-in chosen for the next start, marked with "*", or the running one.
    function pluginText(plugin) {
        if (!plugin)
            return ""
        return plugin["next"] !== undefined ? plugin["next"] + "*" : (plugin["current"] || "")
    }

    function timeoutName(seconds) {
        if (seconds < 0)
            return qsTr("Disabled")
        if (seconds >= 60 && seconds % 60 === 0)
            return (seconds / 60) + " " + qsTr("min")
        return seconds + " " + qsTr("sec")
    }

    function openPluginDialog() {
        var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
        var dialog = Dialog.createDialog(owner, "qrc:///settings/MapPluginDialog.qml",
                                         { "plugin": mainMapControls.plugin })
        dialog.accepted.connect(function() { mainMapControls.plugin = dialog.plugin })
        pluginDialog = dialog
        dialog.open()
        return dialog
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        SectionLabel {
            text: qsTr("Map plugin:")
            Layout.topMargin: SettingsLayout.topMargin
        }
        SettingsButton {
            objectName: "pluginButton"
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.delimiterMargin
            text: page.pluginText(mainMapControls.plugin)
            onClicked: page.openPluginDialog()
        }

        SectionLabel { text: qsTr("Radar color theme:") }
        SettingsComboBox {
            id: themeBox
            objectName: "themeBox"
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.delimiterMargin
            Layout.preferredWidth: SettingsLayout.parameterValueWidth
            model: ListModel {
                id: themes
                Component.onCompleted: {
                    append({ "name": mainMapControls.radarThemeToString(RadarColorTheme.DARK), "value": RadarColorTheme.DARK })
                    append({ "name": mainMapControls.radarThemeToString(RadarColorTheme.LIGHT), "value": RadarColorTheme.LIGHT })
                    themeBox.setValue(mainMapControls.radarTheme)
                }
            }
            onActivated: mainMapControls.radarTheme = index
        }

        SectionLabel { text: qsTr("Manual mode timeout:") }
        SettingsComboBox {
            id: timeoutBox
            objectName: "timeoutBox"
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin
            Layout.preferredWidth: SettingsLayout.parameterValueWidth
            model: ListModel {
                id: timeouts
                // A stored timeout that the list lacks shows as an entry of its own, in order.
                Component.onCompleted: {
                    var values = [-1, 15, 30, 60, 120, 300, 600, 900, 1800]
                    var stored = CommonSettings.manualModeTimeout
                    if (stored >= 0 && values.indexOf(stored) < 0) {
                        values.push(stored)
                        values.sort(function(a, b) { return a - b })
                    }
                    for (var i = 0; i < values.length; ++i)
                        append({ "name": page.timeoutName(values[i]), "value": values[i] })
                    timeoutBox.setValue(stored < 0 ? -1 : stored)
                }
            }
            onActivated: CommonSettings.manualModeTimeout = timeouts.get(index).value
        }
    }
}
