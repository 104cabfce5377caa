import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../controls"

// The host of a server; Return or Enter acts as OK.
Dialog {
    id: dialog
    property alias host: field.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    ColumnLayout {
        anchors.fill: parent
        Label {
            text: qsTr("Server address")
            font.pixelSize: 16
            font.bold: true
        }
        TextField {
            id: field
            objectName: "hostField"
            Layout.fillWidth: true
            selectByMouse: true
        }
    }

}
