import QtQuick 2.15
import QtQuick.Controls 2.15

// The buttons of a dialog in place of its standardButtons:
//     footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }
// Qt 5.15's button box makes standard buttons from its delegate and never frees them, so every
// dialog destroyed left its buttons behind for the life of the program. Buttons the box holds as
// its own go with it, and are otherwise what the standard ones were: the same texts, laid out by
// their roles in the platform's order, and taken by the dialog as before (OK and Yes accept it,
// Cancel, Close and No reject it).
DialogButtonBox {
    id: footer

    // The standard buttons shown, Dialog.StandardButton flags.
    property int buttons: Dialog.NoButton
    // Those of them shown disabled.
    property int disabledButtons: Dialog.NoButton

    // The button shown for one standard button, null when it is not shown.
    function button(which) {
        for (var i = 0; i < count; ++i) {
            var item = itemAt(i)
            if (item && item.standardButton === which)
                return item
        }
        return null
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
