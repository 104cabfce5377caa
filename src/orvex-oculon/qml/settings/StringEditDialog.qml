import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

// A free text; Return or Enter acts as OK. Given an edit (an address that starts masked), the
// field reports every change and cursor move to it, undo and redo go through it, and OK waits,
// with the reason shown, while it refuses the text.
Dialog {
    id: dialog
    property string name: ""
    property alias text: field.text
    property QtObject edit: null
    readonly property bool acceptable: !edit || edit.refusal === ""
    // The edit hears of the field from the dialog's completion on, when the field holds its text.
    property bool following: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    standardButtons: Dialog.Ok | Dialog.Cancel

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

            function reportCursor() {
                if (dialog.following)
                    dialog.edit.cursorMoved(cursorPosition, selectionStart, selectionEnd)
            }
            onTextChanged: if (dialog.following) dialog.edit.textEdited(text, cursorPosition)
            onCursorPositionChanged: reportCursor()
            onSelectionStartChanged: reportCursor()
            onSelectionEndChanged: reportCursor()
            // The edit keeps what each step left; the field takes it back without reporting it.
            Keys.onPressed: {
                if (!dialog.following || !(event.matches(StandardKey.Undo) || event.matches(StandardKey.Redo)))
                    return
                event.accepted = true
                if (!(event.matches(StandardKey.Undo) ? dialog.edit.undo() : dialog.edit.redo()))
                    return
                dialog.following = false
                text = dialog.edit.text
                cursorPosition = dialog.edit.cursorPosition
                dialog.following = true
                reportCursor()
            }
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
        standardButton(Dialog.Ok).enabled = Qt.binding(function() { return dialog.acceptable })
        if (edit) {
            following = true
            field.reportCursor()
        }
    }
    onOpened: field.forceActiveFocus()
    Shortcut { sequences: ["Return", "Enter"]; enabled: dialog.visible && dialog.acceptable; onActivated: dialog.accept() }
}
