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
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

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
                    objectName: "firstField"
                    text: Number(dialog.first).toLocaleString(dialog.locale, "f", 2)
                    onEditingFinished: dialog.first = Number.fromLocaleString(dialog.locale, text)
                }
                BoundField {
                    objectName: "secondField"
                    text: Number(dialog.second).toLocaleString(dialog.locale, "f", 2)
                    onEditingFinished: dialog.second = Number.fromLocaleString(dialog.locale, text)
                }
            }
        }
    }
}
