import QtQuick 2.15
import QtQuick.Controls 2.15

// A message over the window's overlay with an OK button; it goes once closed. The message is
// shown as it is: it names files and repeats what devices and agents answered, which may look
// like markup.
Dialog {
    id: box
    property alias text: message.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 40, 400) : 400
    modal: true
    footer: DialogFooter { buttons: Dialog.Ok }

    Label {
        id: message
        objectName: "messageText"
        textFormat: Text.PlainText
        width: box.availableWidth
        wrapMode: Text.Wrap
    }

    onClosed: destroy()
}
