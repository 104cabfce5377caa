import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../controls"

// Login and password. OK, and with it Return and Enter, works only while both hold more than blanks.
Dialog {
    id: dialog
    property alias login: loginField.text
    property alias password: passwordField.text
    property bool ready: false

    function okButton() {
        return footer.button(Dialog.Ok)
    }

    function updateOk() {
        if (!ready)
            return
        footer.disabledButtons = login.trim() !== "" && password.trim() !== "" ? Dialog.NoButton : Dialog.Ok
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    GridLayout {
        anchors.fill: parent
        columns: 2
        Label { text: "Login"; font.pixelSize: 12; font.bold: true }
        TextField {
            id: loginField
            objectName: "loginField"
            Layout.fillWidth: true
            selectByMouse: true
            onTextChanged: dialog.updateOk()
        }
        Label { text: "Password"; font.pixelSize: 12; font.bold: true }
        TextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            selectByMouse: true
            onTextChanged: dialog.updateOk()
        }
    }

    Component.onCompleted: {
        ready = true
        updateOk()
    }
    onAboutToShow: updateOk()
}
