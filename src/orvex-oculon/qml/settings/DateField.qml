import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.String 1.0

TextField {
    Layout.minimumWidth: 160
    placeholderText: DefaultsString.notSet
    selectByMouse: true
    // Only a field with text has a mask, so that it can be cleared.
    inputMask: text.length > 0 && text !== "//  ::" ? dialog.mask : ""
}
