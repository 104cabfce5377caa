import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.String 1.0

TextField {
    // Whether the field holds nothing: no text, or only the mask's separators.
    property bool blank: true

    Layout.minimumWidth: 160
    placeholderText: DefaultsString.notSet
    selectByMouse: true
    // Only a field with text has a mask, so that it can be cleared. The mask is put on and off
    // here rather than bound to the text, which the mask itself changes: bound, each change of
    // the text that took the mask on or off came back to the binding as a loop.
    function updateMask() {
        var now = text.length === 0 || text === "//  ::"
        if (now === blank && inputMask === (now ? "" : dialog.mask))
            return
        blank = now
        inputMask = now ? "" : dialog.mask
    }
    onTextChanged: updateMask()
    Component.onCompleted: updateMask()
}
