import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A number between min and max, by slider or by text in the dialog's locale, with OK and Cancel.
Dialog {
    id: dialog
    property real min: 0
    property real value: 0
    property real max: 100
    property real stepSize: 0.1
    property string text: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    ColumnLayout {
        anchors.fill: parent
        Label { text: dialog.text }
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
                text: Number(dialog.value).toLocaleString(dialog.locale, "f", 2)
                validator: DoubleValidator {
                    bottom: dialog.min
                    top: dialog.max
                    decimals: 2
                    notation: DoubleValidator.StandardNotation
                    locale: dialog.locale.name
                }
                onEditingFinished: dialog.value = Number.fromLocaleString(dialog.locale, text)
            }
        }
    }
}
