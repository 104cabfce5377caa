import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../calibration"
import "../controls"

// A bounded decimal text; Return or Enter acts as OK.
Dialog {
    id: dialog
    property string name: ""
    property alias text: input.text
    property alias minValue: input.minValue
    property alias maxValue: input.maxValue
    property alias decimals: input.decimals

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    ColumnLayout {
        anchors.fill: parent
        Label {
            textFormat: Text.PlainText
            text: dialog.name
            font.pixelSize: 16
            font.bold: true
        }
        WorkzoneParameterInput {
            id: input
            objectName: "valueInput"
            Layout.preferredWidth: 250
            focus: true
        }
    }

    onOpened: input.forceActiveFocus()
}
