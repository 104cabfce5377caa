import QtQuick 2.15
import QtQuick.Controls 2.15

// Cancel, Previous, Next and Save of a wizard of `steps` pages, with keyboard shortcuts.
//
// A wizard is answered once for one opening. Its exit transition keeps it on the screen for a
// moment after Save or Cancel closed it, and a second Return or click then saved again: once the
// wizard `dialog` starts to close, the box takes no press and no key until it opens again. Return
// and Enter do what the enabled Save or else Next does, nothing while both are disabled, and only
// after the field being edited has given up its focus, as a click on the button takes it: a field
// that writes its model when it is left (a zone's altitude) writes it before the wizard saves.
//
// A key held down answers once: the keyboard's repeats after its delay are no new press. Taken
// as presses, they saved the wizard below a dialog that the first press had answered, or saved
// the wizard after the first press had left its last field. The shortcuts take them and do
// nothing.
DialogButtonBox {
    id: box
    // The wizard the box answers.
    property QtObject dialog: null
    // Whether the wizard closes, answered, since it last opened.
    readonly property bool answered: priv.answered
    property int pageIndex: 0
    property int steps: 2
    property bool blocked: false
    property bool stepForwardEnabled: true
    property bool stepBackEnabled: true
    signal next()
    signal previous()

    readonly property bool lastPage: pageIndex === steps - 1

    QtObject {
        id: priv
        property bool answered: false
        function forward() {
            var button = forwardButton()
            if (!button)
                return
            // The field being edited gives up its focus, as to a click, and writes its text where
            // it does then; that may change what the button does.
            button.forceActiveFocus(Qt.OtherFocusReason)
            if (forwardButton() === button)
                button.clicked()
        }
        // The button that Return presses: Save, else Next; null when neither takes a press.
        function forwardButton() {
            if (answered)
                return null
            if (saveButton.enabled)
                return saveButton
            if (nextButton.enabled && nextButton.visible)
                return nextButton
            return null
        }
        function back() {
            if (answered)
                return
            if (previousButton.enabled && previousButton.visible)
                previousButton.clicked()
            else
                cancelButton.clicked()
        }
    }
    Connections {
        target: box.dialog
        function onAboutToHide() { priv.answered = true }
        function onAboutToShow() { priv.answered = false }
    }
    enabled: !priv.answered

    Button {
        id: cancelButton
        objectName: "cancelButton"
        text: qsTr("Cancel")
        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
    }
    Button {
        id: previousButton
        objectName: "previousButton"
        text: qsTr("Previous")
        visible: box.steps > 1
        enabled: box.pageIndex > 0
        DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
        onClicked: {
            box.pageIndex -= 1
            box.previous()
        }
    }
    Button {
        id: nextButton
        objectName: "nextButton"
        text: qsTr("Next")
        visible: box.steps > 1
        enabled: !box.lastPage && !box.blocked
        DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
        onClicked: {
            box.pageIndex += 1
            box.next()
        }
    }
    Button {
        id: saveButton
        objectName: "saveButton"
        text: qsTr("Save")
        enabled: box.lastPage && !box.blocked
        DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
    }

    // Return and Enter once each: a key given twice, as the paragraph separator's Return and
    // "Return" were, is ambiguous to the shortcut map and did nothing.
    Shortcut {
        sequences: ["Return", "Enter", StandardKey.Forward]
        autoRepeat: false
        enabled: box.stepForwardEnabled && !priv.answered
        onActivated: priv.forward()
        onActivatedAmbiguously: priv.forward()
    }
    Shortcut {
        sequences: [StandardKey.Back]
        autoRepeat: false
        enabled: box.stepBackEnabled && !priv.answered
        onActivated: priv.back()
        onActivatedAmbiguously: priv.back()
    }
}
