import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Validators 1.0
import "../controls"
import "../js/LocaleNumbers.js" as LocaleNumbers

// A number between min and max, by slider or by text in the dialog's locale, with OK and Cancel.
Dialog {
    id: dialog
    objectName: "floatDialog"
    property real min: 0
    property real value: 0
    property real max: 100
    property real stepSize: 0.1
    property string text: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: dialog.typedAcceptable ? Dialog.NoButton : Dialog.Ok
    }

    function shownText(number) {
        return Number(number).toLocaleString(dialog.locale, "f", 2)
    }

    // The number the field's text is in the dialog's locale, or NaN for a text that locale does not
    // read as a number from min to max: OK and Return take that number or nothing.
    function typedValue() {
        return LocaleNumbers.readWithin(dialog.locale, field.text, dialog.min, dialog.max)
    }
    readonly property bool typedAcceptable: field.acceptableInput && !isNaN(typedValue())

    // OK only with a number the field accepts, which is the number OK takes: a text out of range
    // is never taken for the value the dialog had. A value shown rounded and left alone stays whole.
    onAccepted: {
        if (typedAcceptable && field.text !== shownText(value))
            value = typedValue()
    }

    ColumnLayout {
        anchors.fill: parent
        Label { textFormat: Text.PlainText; text: dialog.text }
        RowLayout {
            Slider {
                id: slider
                objectName: "slider"
                Layout.fillWidth: true
                from: dialog.min
                to: dialog.max
                stepSize: dialog.stepSize
                value: dialog.value
                onMoved: dialog.value = value
            }
            TextField {
                id: field
                objectName: "valueField"
                Layout.preferredWidth: 80
                selectByMouse: true
                text: dialog.shownText(dialog.value)
                // The field accepts a text by the dialog's own locale, the one that shows and reads it.
                validator: LocaleDoubleValidator {
                    bottom: dialog.min
                    top: dialog.max
                    decimals: 2
                    notation: DoubleValidator.StandardNotation
                    locale: dialog.locale
                }
                onEditingFinished: {
                    if (dialog.typedAcceptable)
                        dialog.value = dialog.typedValue()
                }
            }
        }
    }
}
