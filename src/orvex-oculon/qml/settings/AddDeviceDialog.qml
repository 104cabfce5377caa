import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Settings.Font 1.0
import "../controls"

// A new device's name, service address and credentials; the port and the camera paths are the
// deployment's defaults.
Dialog {
    id: dialog
    property string dialogTitle: qsTr("Device")
    property var defaultSettings: ({})
    property var network: ({})
    property var auth: ({})

    width: parent ? parent.width : implicitWidth
    // A page may be shorter than the fields: never smaller than they need.
    height: parent ? Math.max(parent.height, implicitHeight) : implicitHeight
    modal: true
    // OK, and with it Return and Enter, only with a name and an address.
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: nameField.text.trim() !== "" && addressField.text.trim() !== "" ? Dialog.NoButton : Dialog.Ok
    }

    // The first "Device-n", n from 1, that no configured device is named.
    function nextDefaultName() {
        var devices = typeof deviceModel !== "undefined" ? deviceModel : null
        var count = devices ? devices.rowCount() : 0
        var n = 1
        for (var row = 0; row < count; ++row) {
            if (devices.data(devices.index(row, 0), 258) === "Device-" + n) {
                ++n
                row = -1
            }
        }
        return "Device-" + n
    }

    // The login stays empty for a blank user name: a camera URL then carries no user part.
    function copyFields() {
        auth = { "login": userField.text.trim(), "password": passwordField.text }
        network = { "host": addressField.text.trim(), "port": defaultSettings["restApiPort"] }
    }

    // Login and password are percent-encoded so that ":", "@" or "/" in them stay theirs.
    function streamUrl(port, path) {
        var user = ""
        if (auth.login)
            user = encodeURIComponent(auth.login) + ":" + encodeURIComponent(auth.password || "") + "@"
        return "rtsp://" + user + network.host + ":" + port + "/" + path
    }

    function getDeviceName() { return nameField.text }
    function getDeviceType() { return Model.UNKNOWN }
    function getDeviceNetwork() { return network }
    function getAuth() { return auth }
    function getCameraUrl() { return streamUrl(defaultSettings["rtspPort"], defaultSettings["rtspPath"]) }
    function getCameraPreviewUrl() {
        return streamUrl(defaultSettings["previewRtspPort"], defaultSettings["previewRtspPath"])
    }

    Component.onCompleted: {
        defaultSettings = typeof deviceHelper !== "undefined" && deviceHelper ? deviceHelper.defaultSettings() : {}
        network = { "host": defaultSettings["restApiHost"], "port": defaultSettings["restApiPort"] }
        auth = { "login": defaultSettings["restApiLogin"], "password": "" }
    }
    onVisibleChanged: if (visible) nameField.forceActiveFocus()
    // Connected first, so the fields are copied before the device list's handler runs.
    onAccepted: copyFields()

    GridLayout {
        width: parent.width
        columns: 2
        rowSpacing: 5
        columnSpacing: 50
        Label {
            objectName: "dialogTitle"
            Layout.columnSpan: 2
            textFormat: Text.PlainText
            text: dialog.dialogTitle
            font.pixelSize: 16
            font.bold: true
            bottomPadding: 10
        }
        FieldLabel { text: qsTr("Device name") }
        TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            maximumLength: 10
            text: dialog.nextDefaultName()
            selectByMouse: true
            onActiveFocusChanged: if (activeFocus) selectAll()
        }
        FieldLabel { text: qsTr("Device address") }
        TextField {
            id: addressField
            objectName: "addressField"
            Layout.fillWidth: true
            text: dialog.defaultSettings["restApiHost"] || ""
            selectByMouse: true
            onActiveFocusChanged: if (activeFocus) selectAll()
        }
        FieldLabel { text: qsTr("Username") }
        TextField {
            id: userField
            objectName: "userField"
            Layout.fillWidth: true
            text: dialog.defaultSettings["restApiLogin"] || ""
            selectByMouse: true
            onActiveFocusChanged: if (activeFocus) selectAll()
        }
        FieldLabel { text: qsTr("Password") }
        TextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            selectByMouse: true
            onActiveFocusChanged: if (activeFocus) selectAll()
            // Return reaches the field only where the footer's shortcut does not take it;
            // it submits as the footer does.
            onAccepted: dialog.footer.acceptAsOk()
        }
    }
}
