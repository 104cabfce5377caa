import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import "../controls"

// A free text; Return or Enter acts as OK. Given an edit (an address that starts masked), the
// field tells it each text it holds, and OK waits, with the reason shown, while it refuses the text.
Dialog {
    id: dialog
    property string name: ""
    property alias text: field.text
    property QtObject edit: null
    readonly property bool acceptable: !edit || edit.refusal === ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: dialog.acceptable ? Dialog.NoButton : Dialog.Ok
    }

    ColumnLayout {
        anchors.fill: parent
        Label {
            textFormat: Text.PlainText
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

            onTextChanged: if (dialog.edit) dialog.edit.textEdited(text)
        }
        Label {
            objectName: "refusal"
            visible: !dialog.acceptable
            textFormat: Text.PlainText
            text: dialog.edit ? dialog.edit.refusal : ""
            color: DefaultsColor.criticalColor
            wrapMode: Text.Wrap
            Layout.preferredWidth: 250
        }
    }

    Component.onCompleted: {
        if (edit)
            edit.textEdited(field.text)
    }
    onOpened: field.forceActiveFocus()
}
