import QtQuick 2.15
import QtQuick.Controls 2.15

// A yes-or-no question; Return and Enter answer yes.
Dialog {
    id: dialog
    property alias question: label.text
    property alias questionFont: label.font

    // Yes and No unless the asker gives others.
    property alias buttons: answers.buttons

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter { id: answers; buttons: Dialog.Yes | Dialog.No }

    Label {
        id: label
        objectName: "question"
        textFormat: Text.PlainText
        anchors.fill: parent
        padding: 0
        font.pixelSize: 16
        font.bold: true
        wrapMode: Text.Wrap
    }
}
