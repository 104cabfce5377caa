import QtQuick 2.15
import QtQuick.Controls 2.15

// Cancel, Previous, Next and Save of a wizard of `steps` pages, with keyboard shortcuts.
DialogButtonBox {
    id: box
    property int pageIndex: 0
    property int steps: 2
    property bool blocked: false
    property bool stepForwardEnabled: true
    property bool stepBackEnabled: true
    signal next()
    signal previous()

    readonly property bool lastPage: pageIndex === steps - 1

    Button {
        id: cancelButton
        objectName: "cancelButton"
        text: qsTr("Cancel")
        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
    }
    Button {
        id: previousButton
        objectName: "previousButton"
        text: qsTr("Previous")
        visible: box.steps > 1
        enabled: box.pageIndex > 0
        DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
        onClicked: {
            box.pageIndex -= 1
            box.previous()
        }
    }
    Button {
        id: nextButton
        objectName: "nextButton"
        text: qsTr("Next")
        visible: box.steps > 1
        enabled: !box.lastPage && !box.blocked
        DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
        onClicked: {
            box.pageIndex += 1
            box.next()
        }
    }
    Button {
        id: saveButton
        objectName: "saveButton"
        text: qsTr("Save")
        enabled: box.lastPage && !box.blocked
        DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
    }

    Shortcut {
        sequences: [StandardKey.InsertParagraphSeparator, StandardKey.Forward, "Return"]
        enabled: box.stepForwardEnabled
        onActivated: {
            if (saveButton.enabled)
                saveButton.clicked()
            else if (nextButton.enabled && nextButton.visible)
                nextButton.clicked()
        }
    }
    Shortcut {
        sequences: [StandardKey.Back]
        enabled: box.stepBackEnabled
        onActivated: {
            if (previousButton.enabled && previousButton.visible)
                previousButton.clicked()
            else
                cancelButton.clicked()
        }
    }
}
