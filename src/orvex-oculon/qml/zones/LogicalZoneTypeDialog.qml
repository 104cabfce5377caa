import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "qrc:/Dialogs.js" as Dialogs
import "../controls"

// One logical zone type: its name and colour. OK only with a name.
Dialog {
    id: dialog
    property alias name: nameField.text
    property color color: "red"
    readonly property bool acceptable: nameField.text.length > 0

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    footer: DialogFooter {
        buttons: Dialog.Ok | Dialog.Cancel
        disabledButtons: dialog.acceptable ? Dialog.NoButton : Dialog.Ok
    }

    function data() {
        return { "name": nameField.text, "color": dialog.color }
    }
    function chooseColor() {
        var chooser = Dialogs.createDialog(dialog.contentItem, "qrc:///zones/GeoZoneColorDialog.qml", { "color": dialog.color })
        chooser.accepted.connect(function() {
            dialog.color = chooser.color
        })
        chooser.open()
        return chooser
    }

    onOpened: nameField.forceActiveFocus()

    GridLayout {
        columns: 2
        Label {
            text: qsTr("Name")
            font.pixelSize: 18
            font.bold: true
        }
        TextField {
            id: nameField
            objectName: "typeNameField"
            Layout.preferredWidth: 200
            KeyNavigation.tab: colorButton
            // Return reaches the field only where the footer's shortcut does not take it;
            // it submits as the footer does.
            onAccepted: dialog.footer.acceptAsOk()
        }
        Label {
            text: qsTr("Color")
            font.pixelSize: 18
            font.bold: true
        }
        Button {
            id: colorButton
            objectName: "typeColorButton"
            KeyNavigation.tab: nameField
            background: Rectangle { color: dialog.color; border.color: "black"; implicitWidth: 60; implicitHeight: 30 }
            onClicked: dialog.chooseColor()
        }
    }
}
