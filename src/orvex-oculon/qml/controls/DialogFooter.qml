import QtQuick 2.15
import QtQuick.Controls 2.15

// The buttons of a dialog in place of its standardButtons:
//     footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }
// Qt 5.15's button box makes standard buttons from its delegate and never frees them, so every
// dialog destroyed left its buttons behind for the life of the program. Buttons the box holds as
// its own go with it, and are otherwise what the standard ones were: the same texts, laid out by
// their roles in the platform's order, and taken by the dialog as before (OK and Yes accept it,
// Cancel, Close and No reject it).
//
// A dialog is answered once for one opening. Its exit transition keeps it on the screen for a
// moment after the answer, and each answer that reached it then ran its handlers again (a second
// device added, a second source asked for): once a button of the footer accepted or rejected it,
// the footer takes no press until the dialog opens again. Return and Enter do what the accepting
// button (OK or Yes) does, through acceptAsOk(): nothing while that button is disabled, and only
// after the field being edited has given up its focus, as a click on the button takes it, so
// that the dialog takes what the field shows. A dialog that accepts from its own keys or fields
// calls acceptAsOk() too, never its accept().
//
// A key held down answers once: the keyboard's repeats of Return after its delay are no new press.
// Taken as presses, the first answered this dialog and the repeats, once it had gone, answered
// the dialog or wizard below it. The shortcut takes them and does nothing.
DialogButtonBox {
    id: footer

    // The standard buttons shown, Dialog.StandardButton flags.
    property int buttons: Dialog.NoButton
    // Those of them shown disabled.
    property int disabledButtons: Dialog.NoButton
    // Whether a button accepted or rejected the dialog since it last opened.
    readonly property bool answered: priv.answered
    // Whether Return and Enter submit; false while a field of the dialog takes them itself.
    property bool returnSubmits: true

    // The button shown for one standard button, null when it is not shown.
    function button(which) {
        for (var i = 0; i < count; ++i) {
            var item = itemAt(i)
            if (item && item.standardButton === which)
                return item
        }
        return null
    }

    // The button that accepts the dialog, OK or else Yes; null when there is none.
    function acceptingButton() {
        return button(Dialog.Ok) || button(Dialog.Yes)
    }

    // Does what a click on the accepting button does, when it is shown and enabled and the
    // dialog is not answered yet; true when it did.
    function acceptAsOk() {
        var accepting = acceptingButton()
        if (!priv.takes(accepting))
            return false
        // The field being edited gives up its focus, as to a click on the button, and writes its
        // text where it does then; that may change what the dialog accepts.
        accepting.forceActiveFocus(Qt.OtherFocusReason)
        if (!priv.takes(accepting))
            return false
        accepting.clicked()
        return true
    }

    QtObject {
        id: priv
        property bool answered: false
        function takes(button) {
            return !answered && footer.visible && button !== null && button.visible && button.enabled
        }
    }
    onAccepted: priv.answered = true
    onRejected: priv.answered = true
    // Shown again: the dialog opened anew.
    onVisibleChanged: if (visible) priv.answered = false
    enabled: !priv.answered

    Shortcut {
        sequences: ["Return", "Enter"]
        autoRepeat: false
        // Only while there is a button to take it, so that a dialog without one leaves the keys
        // to its fields; a dialog below a modal one gets no shortcut.
        enabled: footer.returnSubmits && footer.visible && !priv.answered && footer.count > 0
                 && footer.acceptingButton() !== null
        onActivated: footer.acceptAsOk()
        onActivatedAmbiguously: footer.acceptAsOk()
    }

    // The standard buttons the program's dialogs give, in Qt's enumeration order, which is the
    // order the box got them in; it sorts them by role.
    readonly property var kinds: [
        { "button": Dialog.Ok, "role": DialogButtonBox.AcceptRole },
        { "button": Dialog.Yes, "role": DialogButtonBox.YesRole },
        { "button": Dialog.No, "role": DialogButtonBox.NoRole },
        { "button": Dialog.Close, "role": DialogButtonBox.RejectRole },
        { "button": Dialog.Cancel, "role": DialogButtonBox.RejectRole }
    ]
    readonly property var shown: kinds.filter(function(kind) { return (buttons & kind.button) !== 0 })
    onButtonsChanged: {
        var known = kinds.reduce(function(all, kind) { return all | kind.button }, 0)
        if ((buttons & ~known) !== 0)
            console.warn("DialogFooter: no button for the standard buttons", buttons & ~known)
    }

    // A dialog's own buttons in the footer come before the standard ones, as the box added those
    // last; the box keeps that order among buttons of one role.
    Component.onCompleted: {
        var own = 0
        for (var i = 0; i < count; ++i) {
            var item = itemAt(i)
            if (item && item.standardButton === undefined)
                moveItem(i, own++)
        }
    }

    // Hidden without buttons, as the style's own footer is.
    visible: count > 0

    Repeater {
        model: footer.shown
        delegate: Button {
            readonly property int standardButton: modelData.button
            // Qt's texts of its standard buttons, without their mnemonic marks; the program
            // installs no translation of Qt's.
            text: {
                switch (standardButton) {
                case Dialog.Ok: return qsTr("OK")
                case Dialog.Yes: return qsTr("Yes")
                case Dialog.No: return qsTr("No")
                case Dialog.Close: return qsTr("Close")
                case Dialog.Cancel: return qsTr("Cancel")
                }
                return ""
            }
            flat: true
            enabled: (footer.disabledButtons & modelData.button) === 0
            DialogButtonBox.buttonRole: modelData.role
        }
    }
}
