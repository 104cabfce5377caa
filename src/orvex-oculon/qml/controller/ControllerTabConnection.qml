import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import Defaults.Icon 1.0
import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/Converters.js" as Converter

// The device's connection switch, address and login.
ControllerTab {
    id: tab
    name: "connection"
    implicitHeight: column.implicitHeight
    property bool creating: true
    property bool addressValid: true
    property var addressMap: deviceHelper.address(currentDevice)
    property var authMap: deviceHelper.auth(currentDevice)
    property int authState: deviceHelper.authenticationState(currentDevice)
    property int connectionState: deviceHelper.connectionState(currentDevice)

    function logIn() {
        if (addressField.text !== addressMap["host"]) {
            var address = addressMap
            address["host"] = addressField.text
            addressMap = address
            deviceHelper.setAddress(currentDevice, address)
        }
        var login = authMap
        login["login"] = userField.text
        login["password"] = passwordField.text
        authMap = login
        deviceHelper.setAuth(currentDevice, login)
        deviceHelper.reconnect(currentDevice)
        deviceHelper.reauth(currentDevice)
    }

    Connections {
        target: deviceHelper
        function onAuthenticationStateChanged(uid, state) { tab.authState = deviceHelper.authenticationState(tab.currentDevice) }
        function onConnectionStateChanged(uid, state) {
            tab.connectionState = deviceHelper.connectionState(tab.currentDevice)
        }
        function onDeviceConnectionDisabled(uid) {
            if (uid !== tab.currentDevice)
                return
            enabledSwitch.checked = deviceHelper.connectionEnabled(tab.currentDevice)
            tab.addressMap = deviceHelper.address(tab.currentDevice)
            tab.addressValid = String(tab.addressMap["host"] || "").trim() !== ""
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: SettingsLayout.sectionMargin

        Label {
            text: qsTr("Enabled:")
            font: SettingsFont.sectionName
            Layout.topMargin: SettingsLayout.topMargin
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        Switch {
            id: enabledSwitch
            objectName: "connectionSwitch"
            enabled: tab.addressValid
            checked: deviceHelper.connectionEnabled(tab.currentDevice)
            Layout.leftMargin: SettingsLayout.sideMargin
            onCheckedChanged: {
                if (!tab.creating)
                    deviceHelper.setConnectionEnabled(tab.currentDevice, checked)
            }
        }
        Rectangle {
            objectName: "addressWarning"
            visible: !tab.addressValid
            color: Qt.rgba(0, 0, 0, 0)
            Layout.fillWidth: true
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            implicitHeight: warningRow.implicitHeight + 10
            Rectangle {
                anchors.fill: parent
                color: DefaultsColor.warningColor
                opacity: 0.4
            }
            RowLayout {
                id: warningRow
                anchors.fill: parent
                anchors.margins: 5
                ColoredIcon {
                    source: "qrc:///icons/warning.svg"
                    Layout.preferredWidth: DefaultsIcon.medium
                    Layout.preferredHeight: DefaultsIcon.medium
                    sourceSize: DefaultsIcon.mediumSize
                }
                Label {
                    text: qsTr("You have to set an IP address")
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        Delimiter { Layout.fillWidth: true; Layout.topMargin: SettingsLayout.delimiterMargin }
        Label {
            text: qsTr("Connection parameters")
            font: SettingsFont.sectionName
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        GridLayout {
            columns: 3
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Label { text: qsTr("Device address") }
            TextField {
                id: addressField
                objectName: "addressField"
                Layout.fillWidth: true
                onTextChanged: {
                    var trimmed = text.trim()
                    tab.addressValid = trimmed !== ""
                    if (trimmed !== text)
                        text = trimmed
                }
            }
            ColoredIcon {
                objectName: "connectionStateIcon"
                source: "qrc:///icons/network.svg"
                sourceSize: DefaultsIcon.mediumSize
                color: Converter.deviceConnectionStateColor(tab.connectionState)
                toolTipText: DeviceConnectionState.toDisplayString(tab.connectionState)
            }
            Label { text: qsTr("Username") }
            TextField {
                id: userField
                objectName: "userField"
                text: tab.authMap["login"] || ""
                Layout.fillWidth: true
                onActiveFocusChanged: if (activeFocus) selectAll()
            }
            ColoredIcon {
                id: authIcon
                objectName: "authStateIcon"
                source: "qrc:///icons/account.svg"
                sourceSize: DefaultsIcon.mediumSize
                color: Converter.deviceAuthStateColor(tab.authState)
                toolTipText: DeviceAuthenticationState.toDisplayString(tab.authState)
                property bool flash: false
                // Only over the shown tab: a hidden tab must not leave its tool tip on another.
                ToolTip.visible: tab.shown && (flash || toolTipText !== "" && hoverArea.containsMouse)
                onToolTipTextChanged: {
                    if (tab.creating)
                        return
                    flash = true
                    flashTimer.restart()
                }
                Timer { id: flashTimer; interval: 2000; onTriggered: authIcon.flash = false }
                MouseArea { id: hoverArea; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
            }
            Label { text: qsTr("Password") }
            TextField {
                id: passwordField
                objectName: "passwordField"
                echoMode: TextInput.Password
                text: tab.authMap["password"] || ""
                Layout.fillWidth: true
                onActiveFocusChanged: if (activeFocus) selectAll()
                // A held Return logs in once: every login tears the connection down anew.
                Keys.onReturnPressed: {
                    if (!event.isAutoRepeat)
                        tab.logIn()
                }
                Keys.onEnterPressed: {
                    if (!event.isAutoRepeat)
                        tab.logIn()
                }
            }
            Item { width: 1; height: 1 }
        }
        Button {
            objectName: "logInButton"
            text: qsTr("Log in")
            Layout.preferredHeight: 40
            Layout.preferredWidth: SettingsLayout.settingsWidgetWidth / 2 - 4
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.bottomMargin
            onClicked: tab.logIn()
        }
    }

    Component.onCompleted: {
        addressField.text = addressMap["host"] || ""
        creating = false
    }
}
