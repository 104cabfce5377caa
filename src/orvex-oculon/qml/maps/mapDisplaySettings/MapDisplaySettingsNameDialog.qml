import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../controls"

// Asks for the name of a view; Return and Enter accept.
Dialog {
    id: dialog
    property alias viewName: field.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 400
    modal: true
    focus: true
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    Column {
        width: parent.width
        spacing: 10
        Label {
            text: qsTr("Name of new view:")
            font.bold: true
            font.pixelSize: 16
        }
        TextField {
            id: field
            objectName: "viewNameField"
            width: parent.width
            focus: true
            selectByMouse: true
            // Return reaches the field only where the footer's shortcut does not take it;
            // it submits as the footer does.
            Keys.onReturnPressed: dialog.footer.acceptAsOk()
            Keys.onEnterPressed: dialog.footer.acceptAsOk()
        }
    }
}
