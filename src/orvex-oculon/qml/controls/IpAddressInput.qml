import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import Validators 1.0

// A text field for an IPv4 address or mask; leaving it with an unfinished text restores the last
// good one. The last good text is one the field took whole: a text set while the operator is not
// in the field, or the operator's own when leaving it, and only when it is an address (or mask).
// Taking each keystroke's text would make the first character typed into an empty field the text
// that leaving it puts back.
TextField {
    id: input
    property int type: IpAddressValidator.IPv4Address
    property string lastAcceptedValue: ""
    // An empty text is a value of its own (no address given): kept when the field is left.
    property bool emptyAllowed: false
    // Whether the text is a value the field gives: an address (or mask), or empty where allowed.
    readonly property bool acceptable: acceptableInput || (emptyAllowed && text === "")

    // The same, read at the moment: a handler of textChanged may run before the binding above follows.
    function holdsValue() {
        return acceptableInput || (emptyAllowed && text === "")
    }

    validator: IpAddressValidator { type: input.type }
    color: acceptableInput ? Material.foreground : Material.color(Material.Red)

    Component.onCompleted: if (holdsValue()) lastAcceptedValue = text
    onTextChanged: {
        if (!activeFocus && holdsValue())
            lastAcceptedValue = text
    }
    onActiveFocusChanged: {
        if (activeFocus)
            return
        if (holdsValue())
            lastAcceptedValue = text
        else
            text = lastAcceptedValue
    }
}
