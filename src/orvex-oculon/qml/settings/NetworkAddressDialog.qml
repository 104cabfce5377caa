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
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    SocketAddressEditor {
        id: editor
        anchors.fill: parent
        padding: 0
        title: qsTr("Network address")
    }

}
