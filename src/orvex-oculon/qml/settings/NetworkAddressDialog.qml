import QtQuick 2.15
import QtQuick.Controls 2.15
import "../controls"

// Host and port of a server; Return or Enter acts as OK.
Dialog {
    id: dialog
    property alias host: editor.host
    property alias port: editor.port
    readonly property string address: host + ":" + port

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // OK only with a whole port: the address is the port shown, never a half-typed one.
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: editor.portAcceptable ? Dialog.NoButton : Dialog.Ok
    }

    SocketAddressEditor {
        id: editor
        anchors.fill: parent
        padding: 0
        title: qsTr("Network address")
    }

}
