import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.String 1.0
import "../controls"

// A range of dates and times typed as "dd/MM/yyyy hh:mm:ss"; an empty or unfinished field gives
// the invalid date and time.
Dialog {
    id: dialog
    property var from
    property var to
    readonly property string format: "dd/MM/yyyy hh:mm:ss"
    readonly property string mask: "99/99/9999 99:99:99;_"

    function invalid() {
        return typeof invalidDateTime !== "undefined" ? invalidDateTime : new Date(NaN)
    }

    function shown(value) {
        return value && !isNaN(value.getTime()) ? value.toLocaleString(Qt.locale(), format) : ""
    }

    // Whether a field holds what OK takes: nothing (no time set) or a whole date and time; a
    // date begun, or one that is none (31/02), is never taken for no time.
    function holds(field) {
        return field.blank || (field.acceptableInput && !isNaN(parsed(field).getTime()))
    }

    function parsed(field) {
        return field.acceptableInput && field.text !== "" ? Date.fromLocaleString(Qt.locale(), field.text, format)
                                                          : invalid()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: dialog.holds(fromField) && dialog.holds(toField) ? Dialog.NoButton : Dialog.Ok
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        Label { Layout.columnSpan: 2; text: qsTr("Select date/time range") }
        Label { text: qsTr("From") + ": " }
        DateField {
            id: fromField
            objectName: "fromField"
            Component.onCompleted: text = dialog.shown(dialog.from)
            onTextChanged: dialog.from = dialog.parsed(fromField)
        }
        Label { text: qsTr("To") + ": " }
        DateField {
            id: toField
            objectName: "toField"
            Component.onCompleted: text = dialog.shown(dialog.to)
            onTextChanged: dialog.to = dialog.parsed(toField)
        }
    }
}
