import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Settings.Font 1.0

// A labelled one-line number editor. What the user types is clamped to bottomValue .. topValue as
// soon as it reads as a plain number beyond them; a number within them, and a text the validator
// accepts in another form (degrees and minutes), is left as typed.
Item {
    id: widget
    property bool successful: true
    property alias name: label.text
    property alias text: editor.text
    property alias maximumLength: editor.maximumLength
    property real bottomValue: -Infinity
    property real topValue: Infinity
    property alias validator: editor.validator
    readonly property alias hasFocus: editor.activeFocus
    signal editingFinished()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    onActiveFocusChanged: {
        if (activeFocus)
            editor.forceActiveFocus()
    }

    // Applies the clamping rules to a text the user left by an edit; returns the text to show.
    function corrected(text) {
        if (text.length === 0)
            return text
        var value = text.charAt(0) === "." ? "0" + text : text
        if (!acceptable(value) || value.charAt(value.length - 1) === ".")
            return value
        var point = value.indexOf(".")
        var precision = point >= 0 ? Math.max(1, value.length - point - 1) : 0
        var number = Number(value)
        // A degree and minute form, say, is not a plain number: it stays as typed.
        if (value.trim() === "" || isNaN(number))
            return value
        number = Number(number.toFixed(precision))
        successful = true
        var clamped = Math.min(Math.max(number, bottomValue), topValue)
        // A number within the bounds keeps the text typed: written anew, "-0" became "0" and the
        // sign typed before a zero ("-0.5", "-0 30.5") was lost at the next key.
        if (clamped === number)
            return value
        if (clamped === bottomValue || clamped === topValue)
            return String(clamped)
        return clamped.toFixed(precision)
    }

    function acceptable(value) {
        if (!editor.validator)
            return true
        // The editor's own check covers only its current text; a hidden input asks the same
        // validator about another one.
        probe.validator = editor.validator
        probe.text = value
        return probe.acceptableInput
    }

    RowLayout {
        id: row
        anchors.fill: parent
        Label {
            textFormat: Text.PlainText
            id: label
            Layout.preferredWidth: 150
            horizontalAlignment: Text.AlignLeft
            color: widget.successful ? palette.windowText : "red"
            font: SettingsFont.parameterName
        }
        TextField {
            id: editor
            objectName: "editor"
            Layout.fillWidth: true
            horizontalAlignment: TextInput.AlignRight
            text: "0.0"
            maximumLength: 15
            selectByMouse: true
            selectionColor: "pink"
            color: widget.successful ? palette.text : "red"
            font: SettingsFont.parameterValue

            onTextEdited: {
                var next = widget.corrected(text)
                if (next !== text)
                    text = next
            }
            onEditingFinished: widget.editingFinished()
        }
    }

    TextInput {
        id: probe
        visible: false
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: menu.popup()
    }
    Menu {
        id: menu
        MenuItem {
            objectName: "copyItem"
            text: "Copy"
            onTriggered: clipboardHelper.text = editor.text
        }
        MenuItem {
            objectName: "pasteItem"
            text: "Paste"
            onTriggered: {
                editor.text = clipboardHelper.text
                widget.forceActiveFocus()
            }
        }
    }
}
