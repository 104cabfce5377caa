import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.String 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "qrc:/Dialogs.js" as Dialog

// The network settings of the controller's host.
ControllerTab {
    id: tab
    name: "network"
    implicitHeight: column.implicitHeight
    readonly property var network: modelHelper.controller["network"] || ({})
    readonly property bool settingsAvailable: network["address"] !== undefined
    // The settings dialog while it is open.
    property QtObject settingsDialog: null

    function setButtonsEnabled(enabled) {
        updateButton.enabled = enabled
        setButton.enabled = enabled
    }

    function startDataRequest() {
        controllersHelper.startNetworkDataRequest(currentDevice)
    }

    function plain(value) {
        return (typeof value === "string" && value !== "") ? value : DefaultsString.notSet
    }

    function onOff(value, onValue) {
        if (typeof value !== "string" || value === "")
            return DefaultsString.notSet
        return value === onValue ? qsTr("On") : qsTr("Off")
    }

    function openSettingsDialog() {
        var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : tab
        var dialog = Dialog.createDialog(owner, "qrc:///controller/ControllerNetworkSettingsDialog.qml",
                                         { "params": Object.assign({}, network) })
        dialog.accepted.connect(function() {
            tab.runCommand(qsTr("Configuring network..."))
            controllersHelper.configureNetwork(tab.currentDevice, dialog.params)
        })
        settingsDialog = dialog
        dialog.open()
        return dialog
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: SettingsLayout.sectionMargin

        Label {
            text: qsTr("Network")
            font: SettingsFont.sectionName
            Layout.topMargin: SettingsLayout.topMargin
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        Label {
            objectName: "notAvailable"
            visible: !tab.settingsAvailable
            text: qsTr("Network settings are not available")
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        GridLayout {
            objectName: "networkGrid"
            visible: tab.settingsAvailable
            columns: 2
            Layout.leftMargin: SettingsLayout.sideMargin
            Label { text: qsTr("Use DHCP: ") }
            Label { textFormat: Text.PlainText; objectName: "dhcpValue"; text: tab.onOff(tab.network["use_dhcp"], "true") }
            Label { text: qsTr("IP address: ") }
            Label { objectName: "addressValue"; textFormat: Text.PlainText; text: tab.plain(tab.network["address"]) }
            Label { text: qsTr("Mask: ") }
            Label { textFormat: Text.PlainText; text: tab.plain(tab.network["netmask"]) }
            Label { text: qsTr("Gateway: ") }
            Label { textFormat: Text.PlainText; text: tab.plain(tab.network["gateway"]) }
            Label { text: qsTr("Use DNS\nfrom DHCP: ") }
            Label { textFormat: Text.PlainText; objectName: "dnsModeValue"; text: tab.onOff(tab.network["dns_mode"], "dhcp") }
            Label { text: qsTr("DNS: ") }
            Label { textFormat: Text.PlainText; text: tab.plain(tab.network["dns_nameservers"]) }
        }
        RowLayout {
            spacing: 8
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin
            Button {
                id: updateButton
                objectName: "updateButton"
                text: qsTr("Update")
                Layout.preferredHeight: 40
                onClicked: controllersHelper.getNetworkSettings(tab.currentDevice)
            }
            Button {
                id: setButton
                objectName: "setButton"
                text: qsTr("Set")
                Layout.preferredHeight: 40
                onClicked: tab.openSettingsDialog()
            }
        }
    }
}
