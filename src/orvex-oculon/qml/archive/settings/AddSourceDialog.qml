import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../../controls"

// A new archive data source: its address and login.
Dialog {
    id: dialog
    property string dialogTitle: ""
    property var defaultSettings: ({})
    property var auth: ({})

    width: parent ? parent.width : implicitWidth
    height: parent ? parent.height : implicitHeight
    modal: true
    // OK, and with it Return and Enter, only with an address.
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: addressField.text.trim() !== "" ? Dialog.NoButton : Dialog.Ok
    }

    function getAuth() { return auth }
    function getArchiveHost() { return addressField.text }

    Component.onCompleted: {
        var helper = typeof deviceHelper !== "undefined" ? deviceHelper : null
        defaultSettings = helper ? helper.defaultSettings() : ({})
        addressField.text = defaultSettings.restApiHost !== undefined ? defaultSettings.restApiHost : ""
        auth = {"login": defaultSettings.restApiLogin !== undefined ? defaultSettings.restApiLogin : "", "password": ""}
        usernameField.text = auth.login
    }

    // A blank username is the empty login, never the "not set" text shown for it.
    onAccepted: auth = {"login": usernameField.text.trim(), "password": passwordField.text}
    onVisibleChanged: if (visible) addressField.forceActiveFocus()

    GridLayout {
        anchors.fill: parent
        columns: 2
        rowSpacing: 5
        columnSpacing: 50

        Label {
            Layout.columnSpan: 2
            bottomPadding: 10
            textFormat: Text.PlainText
            text: dialog.dialogTitle
            font.pixelSize: 16
            font.bold: true
        }
        Label { text: qsTr("Source address") }
        TextField {
            id: addressField
            objectName: "sourceAddressField"
            Layout.fillWidth: true
            onActiveFocusChanged: if (activeFocus) selectAll()
        }
        Label { text: qsTr("Username") }
        TextField {
            id: usernameField
            objectName: "sourceUsernameField"
            Layout.fillWidth: true
            onActiveFocusChanged: if (activeFocus) selectAll()
        }
        Label { text: qsTr("Password") }
        TextField {
            id: passwordField
            objectName: "sourcePasswordField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            onActiveFocusChanged: if (activeFocus) selectAll()
            // Return reaches the field only where the footer's shortcut does not take it;
            // it submits as the footer does.
            Keys.onReturnPressed: dialog.footer.acceptAsOk()
        }
        Item { Layout.fillHeight: true }
    }
}
