import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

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
    standardButtons: Dialog.Ok | Dialog.Cancel

    // The field accepts a number written the locale's way, group separators included ("1,000"), so
    // it is read by the very locale that accepted it: parseInt would stop at the separator.
    function typedValue() {
        return Number.fromLocaleString(Qt.locale(validator.locale), field.text)
    }

    // OK only with a number the field accepts, which is the number OK takes: a text out of range
    // is never taken for the value the dialog had.
    Component.onCompleted: standardButton(Dialog.Ok).enabled = Qt.binding(function() { return field.acceptableInput })
    onAccepted: {
        if (field.acceptableInput)
            value = typedValue()
    }

    ColumnLayout {
        anchors.fill: parent
        Label { objectName: "caption"; text: dialog.text }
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
                validator: IntValidator {
                    id: validator
                    bottom: dialog.min
                    top: dialog.max
                    locale: dialog.locale.name
                }
                onEditingFinished: dialog.value = dialog.typedValue()
            }
        }
    }
}
