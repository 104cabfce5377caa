import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A free text; Return or Enter acts as OK.
Dialog {
    id: dialog
    property string name: ""
    property alias text: field.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    ColumnLayout {
        anchors.fill: parent
        Label {
            text: dialog.name
            font.pixelSize: 16
            font.bold: true
        }
        TextField {
            id: field
            objectName: "textField"
            Layout.preferredWidth: 250
            selectByMouse: true
            focus: true
        }
    }

    onOpened: field.forceActiveFocus()
    Shortcut { sequences: ["Return", "Enter"]; enabled: dialog.visible; onActivated: dialog.accept() }
}
