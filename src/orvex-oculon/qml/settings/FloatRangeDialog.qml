import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../controls"

// A range of real numbers between min and max: two slider handles and two fields.
Dialog {
    id: dialog
    property real min: 0
    property real first: 0
    property real second: 0
    property real max: 100
    property real stepSize: 0.1
    property string text: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: firstField.typedAcceptable && secondField.typedAcceptable ? Dialog.NoButton : Dialog.Ok
    }

    function shownText(number) {
        return Number(number).toLocaleString(dialog.locale, "f", 2)
    }

    // OK only with a number from min to max in each field, which is the bound OK takes: a text
    // beyond them, or none, is never taken for the bound the dialog had. A bound shown rounded
    // and left alone stays whole.
    onAccepted: {
        if (firstField.typedAcceptable && firstField.text !== shownText(first))
            first = firstField.typedValue()
        if (secondField.typedAcceptable && secondField.text !== shownText(second))
            second = secondField.typedValue()
    }

    ColumnLayout {
        anchors.fill: parent
        Label { textFormat: Text.PlainText; text: dialog.text }
        RowLayout {
            RangeSlider {
                objectName: "rangeSlider"
                Layout.fillWidth: true
                from: dialog.min
                to: dialog.max
                stepSize: dialog.stepSize
                first.value: dialog.first
                second.value: dialog.second
                first.onMoved: dialog.first = first.value
                second.onMoved: dialog.second = second.value
            }
            ColumnLayout {
                BoundField {
                    id: firstField
                    objectName: "firstField"
                    text: dialog.shownText(dialog.first)
                    onEditingFinished: {
                        if (typedAcceptable)
                            dialog.first = typedValue()
                    }
                }
                BoundField {
                    id: secondField
                    objectName: "secondField"
                    text: dialog.shownText(dialog.second)
                    onEditingFinished: {
                        if (typedAcceptable)
                            dialog.second = typedValue()
                    }
                }
            }
        }
    }
}
