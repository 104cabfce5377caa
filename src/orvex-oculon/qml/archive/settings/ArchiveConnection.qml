import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Defaults.Icon 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "../../controls"
import "qrc:/Converters.js" as Converter

// The archive server's address and login; nothing typed applies before "Log in".
ContentTemplate {
    id: page
    readonly property var connection: typeof archivePlayer !== "undefined" && archivePlayer ? archivePlayer.connection : null
    // Read once when the page opens; "Log in" sends them back with the edited fields.
    property var auth: ({})
    property var address: ({})
    readonly property bool addressValid: addressField.text.trim() !== ""

    padding: 0
    implicitHeight: column.implicitHeight

    Component.onCompleted: {
        if (connection) {
            auth = connection.auth()
            address = connection.address()
        }
        addressField.text = address.host !== undefined ? address.host : ""
        usernameField.text = auth.login !== undefined ? auth.login : ""
        passwordField.text = auth.password !== undefined ? auth.password : ""
    }

    function logIn() {
        if (!connection || !addressValid)
            return
        var newAuth = Object.assign({}, auth)
        // A blank username is the empty login, never the "not set" text shown for it.
        newAuth.login = usernameField.text.trim()
        newAuth.password = passwordField.text
        auth = newAuth
        connection.setAuth(auth)
        var newAddress = Object.assign({}, address)
        newAddress.host = addressField.text.trim()
        address = newAddress
        connection.setAddress(address)
        connection.reconnect()
        connection.reauth()
    }

    ColumnLayout {
        id: column
        width: page.width
        spacing: 0

        Label {
            text: qsTr("Connection parameters")
            font: SettingsFont.sectionName
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.topMargin: SettingsLayout.delimiterMargin
            Layout.bottomMargin: SettingsLayout.sectionMargin
        }

        GridLayout {
            columns: 3
            rowSpacing: 0
            columnSpacing: 20
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.fillWidth: true

            Label { text: qsTr("Archive address") }
            TextField {
                id: addressField
                objectName: "addressField"
                Layout.fillWidth: true
                selectByMouse: true
                onActiveFocusChanged: if (activeFocus) selectAll()
            }
            StateIcon {
                objectName: "connectionIcon"
                Layout.leftMargin: 0
                source: "qrc:///icons/network.svg"
                color: Converter.connectionStateColor(page.connection ? page.connection.connectionState
                                                                      : ConnectionState.DISCONNECTED)
                toolTipText: ConnectionState.toDisplayString(page.connection ? page.connection.connectionState
                                                                             : ConnectionState.DISCONNECTED)
            }

            Label { text: qsTr("Username") }
            TextField {
                id: usernameField
                objectName: "usernameField"
                Layout.fillWidth: true
                selectByMouse: true
                onActiveFocusChanged: if (activeFocus) selectAll()
            }
            StateIcon {
                objectName: "authenticationIcon"
                Layout.leftMargin: 0
                source: "qrc:///icons/account.svg"
                color: Converter.deviceAuthStateColor(page.connection ? page.connection.authenticationState
                                                                      : DeviceAuthenticationState.UNDEFINED)
                toolTipText: DeviceAuthenticationState.toDisplayString(
                                 page.connection ? page.connection.authenticationState : DeviceAuthenticationState.UNDEFINED)
            }

            Label { text: qsTr("Password") }
            TextField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                selectByMouse: true
                onActiveFocusChanged: if (activeFocus) selectAll()
                // A held Return logs in once: every login drops the connection and builds it anew.
                Keys.onReturnPressed: {
                    if (!event.isAutoRepeat)
                        page.logIn()
                }
            }
            Item { width: 1; height: 1 }
        }

        Button {
            objectName: "logInButton"
            text: qsTr("Log in")
            enabled: page.addressValid
            Layout.preferredHeight: 40
            Layout.preferredWidth: (SettingsLayout.settingsWidgetWidth - 2 * SettingsLayout.sideMargin) / 2 - 4
            Layout.leftMargin: SettingsLayout.sideMargin
            onClicked: page.logIn()
        }

        CheckBox {
            id: startupBox
            objectName: "connectOnStartupBox"
            text: qsTr("Connect on startup")
            Layout.leftMargin: SettingsLayout.sideMargin
            checked: page.connection ? page.connection.connectOnStartup : false
            onToggled: if (page.connection) page.connection.connectOnStartup = checked
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Connect to archive on application startup")
        }

        Item { Layout.preferredHeight: 10 }
    }
}
