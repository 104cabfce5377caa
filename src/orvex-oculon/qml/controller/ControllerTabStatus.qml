import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Defaults.String 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"

// The agent's version and the host's state, with the host operations.
ControllerTab {
    id: tab
    name: "status"
    implicitHeight: column.implicitHeight
    readonly property var record: modelHelper.controller
    readonly property real buttonWidth: SettingsLayout.settingsWidgetWidth / 2 - 4
    readonly property var buttons: [upgradeButton, passwordButton, rebootButton, shutdownButton, updateButton,
                                    infoButton]

    function setButtonsEnabled(enabled) {
        for (var i = 0; i < buttons.length; ++i)
            buttons[i].enabled = enabled
    }

    function startDataRequest() {
        controllersHelper.startStatusDataRequest(currentDevice)
    }

    function pair(first, second, pattern) {
        var a = getStringValueText(first)
        var b = getStringValueText(second)
        if (a === DefaultsString.unavailable && b === DefaultsString.unavailable)
            return DefaultsString.unavailable
        return pattern.arg(a).arg(b)
    }

    function part(map, key) {
        return getStringValueText(map ? map[key] : undefined)
    }

    function serviceLines() {
        var versions = record["serviceVersions"] || {}
        var lines = []
        for (var service in versions)
            lines.push(service + ": " + versions[service])
        return lines.join("\n")
    }

    Connections {
        target: controllersHelper
        function onReadyForDeviceInfoDownload(id, fileName, fileSize) {
            if (id !== tab.currentDevice)
                return
            tab.modelHelper.deviceInfoFileName = fileName
            tab.modelHelper.deviceInfoFileSize = fileSize
            tab.openDialog(folderDialogComponent, qsTr("Select folder to save ") + fileName)
        }
        function onDeviceInfoDownloadPercentUpdated(id, value) {
            if (id === tab.currentDevice)
                tab.commandStatusDialog.setPercent(qsTr("Receiving device info file: "), value)
        }
    }

    // File dialogs are made when needed, as popups above the page.
    Component {
        id: folderDialogComponent
        FileChooserDialog {
            objectName: "deviceInfoFolderDialog"
            selectFolder: true
            nameFilters: [qsTr(".gz archives (*.gz)")]
            onAccepted: controllersHelper.downloadDeviceInfo(tab.currentDevice, fileUrl, tab.modelHelper.deviceInfoFileName,
                                                             tab.modelHelper.deviceInfoFileSize)
            onRejected: tab.commandStatusDialog.reject()
        }
    }

    Dialog {
        id: passwordDialog
        objectName: "passwordDialog"
        title: qsTr("New password")
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }
        TextField {
            id: passwordField
            objectName: "newPasswordField"
            echoMode: TextInput.Password
            width: 200
            // Return reaches the field only where the footer's shortcut does not take it;
            // it submits as the footer does.
            onAccepted: passwordDialog.footer.acceptAsOk()
        }
        onAccepted: {
            tab.runCommand(qsTr("Changing admin password..."))
            controllersHelper.changeAdminPassword(tab.currentDevice, passwordField.text)
            passwordField.text = ""
        }
        onRejected: passwordField.text = ""
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: SettingsLayout.sectionMargin

        Label {
            text: qsTr("Device")
            font: SettingsFont.sectionName
            Layout.topMargin: SettingsLayout.topMargin
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        GridLayout {
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            Layout.leftMargin: SettingsLayout.sideMargin
            Button {
                id: upgradeButton
                objectName: "upgradeButton"
                text: qsTr("Upgrade")
                Layout.preferredHeight: 40
                Layout.preferredWidth: tab.buttonWidth
                onClicked: {
                    tab.runCommand(qsTr("Upgrading controller..."))
                    controllersHelper.upgradeController(tab.currentDevice)
                }
            }
            Button {
                id: passwordButton
                objectName: "passwordButton"
                text: qsTr("Reset password")
                Layout.preferredHeight: 40
                Layout.preferredWidth: tab.buttonWidth
                onClicked: passwordDialog.open()
            }
            Button {
                id: rebootButton
                objectName: "rebootButton"
                text: qsTr("Reboot")
                Layout.preferredHeight: 40
                Layout.preferredWidth: tab.buttonWidth
                onClicked: {
                    tab.runCommand(qsTr("Rebooting device..."))
                    controllersHelper.reboot(tab.currentDevice)
                }
            }
            Button {
                id: shutdownButton
                objectName: "shutdownButton"
                text: qsTr("Shutdown")
                Layout.preferredHeight: 40
                Layout.preferredWidth: tab.buttonWidth
                onClicked: {
                    tab.runCommand(qsTr("About to shutdown device..."))
                    controllersHelper.shutdown(tab.currentDevice)
                }
            }
        }
        Delimiter { Layout.fillWidth: true; Layout.topMargin: SettingsLayout.delimiterMargin }
        Label {
            text: qsTr("System")
            font: SettingsFont.sectionName
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        GridLayout {
            columns: 2
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.fillWidth: true
            Caption { text: qsTr("Version:") }
            ValueLabel { objectName: "versionValue"; text: tab.pair(tab.record["version"], tab.record["revision"], "%1-%2") }
            Caption { text: qsTr("Services:") }
            ValueLabel { objectName: "servicesValue"; text: tab.serviceLines() }
            Caption { text: qsTr("System status:") }
            ValueLabel { objectName: "systemValue"; text: tab.getStringValueText(tab.record["system"]) }
            Caption { text: qsTr("Disk status:") }
            ValueLabel {
                objectName: "diskValue"
                readonly property var disk: tab.record["disk"]
                text: qsTr("size: %1").arg(tab.part(disk, "size")) + "\n" + qsTr("used: ")
                      + tab.pair(disk ? disk["used"] : undefined, disk ? disk["percent"] : undefined, "%1 (%2)") + "\n"
                      + qsTr("available: %1").arg(tab.part(disk, "available"))
            }
            Caption { text: qsTr("Memory status:") }
            ValueLabel {
                objectName: "memoryValue"
                readonly property var memory: tab.record["memory"]
                text: [qsTr("total: %1").arg(tab.part(memory, "total")), qsTr("used: %1").arg(tab.part(memory, "used")),
                       qsTr("free: %1").arg(tab.part(memory, "free")), qsTr("shared: %1").arg(tab.part(memory, "shared")),
                       qsTr("cache: %1").arg(tab.part(memory, "cache")),
                       qsTr("available: %1").arg(tab.part(memory, "available"))].join("\n")
            }
            Caption { text: qsTr("Swap status:") }
            ValueLabel {
                objectName: "swapValue"
                readonly property var memory: tab.record["memory"]
                text: [qsTr("total: %1").arg(tab.part(memory, "swapTotal")), qsTr("used: %1").arg(tab.part(memory, "swapUsed")),
                       qsTr("free: %1").arg(tab.part(memory, "swapFree"))].join("\n")
            }
            Caption { text: qsTr("CPU load:") }
            ValueLabel { objectName: "cpuValue"; text: tab.getStringValueText(tab.record["cpu_load"]) }
        }
        RowLayout {
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin
            spacing: 8
            Button {
                id: updateButton
                objectName: "updateButton"
                text: qsTr("Update")
                Layout.preferredHeight: 40
                onClicked: {
                    var id = tab.currentDevice
                    controllersHelper.getDiskState(id)
                    controllersHelper.getSystemState(id)
                    controllersHelper.getMemoryState(id)
                    controllersHelper.getCpuLoad(id)
                    controllersHelper.getInfo(id)
                    controllersHelper.getServiceVersion(id)
                }
            }
            Button {
                id: infoButton
                objectName: "deviceInfoButton"
                text: qsTr("Device info")
                Layout.preferredHeight: 40
                onClicked: {
                    tab.runCommand(qsTr("Requesting device info.\n\n")
                                   + qsTr("This may take a long time: several minutes or hours.\n") + qsTr("Please wait..."))
                    controllersHelper.requestDeviceInfo(tab.currentDevice)
                }
            }
        }
    }

}
