import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Validators 1.0
import "../controls"
import "../js/LocaleNumbers.js" as LocaleNumbers

// A whole number between min and max, by slider or by text, with OK and Cancel.
Dialog {
    id: dialog
    objectName: "integerDialog"
    property int min: 0
    property int value: 0
    property int max: 65535
    property string text: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: dialog.typedAcceptable ? Dialog.NoButton : Dialog.Ok
    }

    // The whole number the field's text is in the dialog's locale (group separators included,
    // "1,000" or "1.000" by the locale), or NaN for a text that locale does not read as a whole
    // number from min to max: OK and Return take that number or nothing.
    function typedValue() {
        return LocaleNumbers.readWhole(dialog.locale, field.text, dialog.min, dialog.max)
    }
    readonly property bool typedAcceptable: field.acceptableInput && !isNaN(typedValue())

    // OK only with a number the field accepts, which is the number OK takes: a text out of range
    // is never taken for the value the dialog had.
    onAccepted: {
        if (typedAcceptable)
            value = typedValue()
    }

    ColumnLayout {
        anchors.fill: parent
        Label { textFormat: Text.PlainText; objectName: "caption"; text: dialog.text }
        RowLayout {
            Slider {
                id: slider
                objectName: "slider"
                Layout.fillWidth: true
                from: dialog.min
                to: dialog.max
                stepSize: 1
                value: dialog.value
                onMoved: dialog.value = value
            }
            TextField {
                id: field
                objectName: "valueField"
                Layout.preferredWidth: 80
                selectByMouse: true
                text: String(dialog.value)
                // The field accepts a text by the dialog's own locale, the one that reads it.
                validator: LocaleIntValidator {
                    bottom: dialog.min
                    top: dialog.max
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
