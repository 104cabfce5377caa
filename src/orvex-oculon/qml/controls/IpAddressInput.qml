import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import Validators 1.0

// A text field for an IPv4 address or mask; leaving it with an unfinished text restores the last good one.
TextField {
    id: input
    property int type: IpAddressValidator.IPv4Address
    property string lastAcceptedValue: ""

    validator: IpAddressValidator { type: input.type }
    color: acceptableInput ? Material.foreground : Material.color(Material.Red)

    onTextChanged: {
        if (lastAcceptedValue === "" && text !== "")
            lastAcceptedValue = text
    }
    onActiveFocusChanged: {
        if (activeFocus)
            return
        if (acceptableInput)
            lastAcceptedValue = text
        else
            text = lastAcceptedValue
    }
}
