import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import Validators 1.0

// A text field for an IPv4 address or mask, or for a few addresses separated by a blank each (a
// host's name servers); leaving it with an unfinished text restores the last good one. The last
// good text is one the field took whole: a text set while the operator is not in the field, or
// the operator's own when leaving it, and only when it is a value of the field. Taking each
// keystroke's text would make the first character typed into an empty field the text that
// leaving it puts back. A field the operator only visited keeps what it showed, a value or not:
// a text given from outside that the field cannot take stays until the operator edits it.
TextField {
    id: input
    property int type: IpAddressValidator.IPv4Address
    property string lastAcceptedValue: ""
    // An empty text is a value of its own (no address given): kept when the field is left.
    property bool emptyAllowed: false
    // How many addresses the field takes, each whole, separated by one blank each.
    property int maxAddresses: 1
    // Whether the text is a value the field gives: an address (or mask), or empty where allowed.
    readonly property bool acceptable: acceptableInput || (emptyAllowed && text === "")

    // The same, read at the moment: a handler of textChanged may run before the binding above follows.
    function holdsValue() {
        return acceptableInput || (emptyAllowed && text === "")
    }

    validator: IpAddressValidator { type: input.type; maxAddresses: input.maxAddresses }
    color: acceptableInput ? Material.foreground : Material.color(Material.Red)

    QtObject {
        id: priv
        // What the field showed when the operator went into it.
        property string shownOnEntry: ""
        // The last text set while the operator was not in the field: what an unfinished edit
        // gives way to while the field has taken no value.
        property string given: ""
        property bool taken: false
    }

    function take(value) {
        lastAcceptedValue = value
        priv.taken = true
    }

    Component.onCompleted: {
        priv.given = text
        if (holdsValue())
            take(text)
    }
    onTextChanged: {
        if (activeFocus)
            return
        priv.given = text
        if (holdsValue())
            take(text)
    }
    onActiveFocusChanged: {
        if (activeFocus) {
            priv.shownOnEntry = text
            return
        }
        if (holdsValue())
            take(text)
        else if (text !== priv.shownOnEntry)
            text = priv.taken ? lastAcceptedValue : priv.given
    }
}
