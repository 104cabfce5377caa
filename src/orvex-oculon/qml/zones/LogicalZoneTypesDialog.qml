import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "qrc:/Dialogs.js" as Dialogs
import "../controls"

// The logical zone types of the edit copy: add, edit and remove (with the type's zones).
Dialog {
    id: dialog
    property var typesModel: logicalZonesHelper.typesModel()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: qsTr("Zones types")
    footer: DialogFooter { buttons: Dialog.Close }

    // The dialogs it opens over itself, while they are open: Return and Enter are theirs then.
    QtObject {
        id: priv
        property int above: 0
        function cover(opened) {
            priv.above += 1
            opened.closed.connect(function() { priv.above -= 1 })
            return opened
        }
    }

    function editType(rowModel) {
        var editor = Dialogs.createDialog(dialog.contentItem, "qrc:///zones/LogicalZoneTypeDialog.qml",
                                          { "name": rowModel.name, "color": rowModel.data.color })
        priv.cover(editor)
        editor.accepted.connect(function() {
            rowModel.data = editor.data()
        })
        editor.open()
        return editor
    }
    function addType() {
        var editor = Dialogs.createDialog(dialog.contentItem, "qrc:///zones/LogicalZoneTypeDialog.qml", {})
        priv.cover(editor)
        editor.accepted.connect(function() {
            dialog.typesModel.appendType(editor.data())
        })
        editor.open()
        return editor
    }
    function askRemove(row, zonesCount) {
        var box = Dialogs.createDialog(dialog.contentItem, "qrc:///controls/ConfirmationDialog.qml", {
            "objectName": "removeTypeBox", "title": qsTr("Remove"),
            "question": qsTr("Remove this type? %1 zones will be removed.").arg(zonesCount)
        })
        priv.cover(box)
        box.accepted.connect(function() {
            dialog.typesModel.removeType(row)
        })
        box.open()
        return box
    }

    ColumnLayout {
        ListView {
            id: types
            objectName: "typesList"
            Layout.preferredWidth: 400
            Layout.preferredHeight: 320
            clip: true
            model: dialog.typesModel
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            delegate: ItemDelegate {
                id: row
                objectName: "typeRow" + index
                width: types.width - 12
                readonly property var rowModel: model
                onDoubleClicked: dialog.editType(row.rowModel)
                contentItem: RowLayout {
                    Rectangle {
                        width: 18
                        height: 18
                        color: row.rowModel.data.color
                        border.color: "black"
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: row.rowModel.name
                        elide: Text.ElideRight
                    }
                    ToolButton {
                        objectName: "editTypeButton"
                        icon.source: "qrc:///icons/settings.svg"
                        onClicked: dialog.editType(row.rowModel)
                    }
                    ToolButton {
                        objectName: "removeTypeButton"
                        icon.source: "qrc:///icons/close.svg"
                        onClicked: dialog.askRemove(index, row.rowModel.zonesCount)
                    }
                }
            }
        }
        Button {
            objectName: "addTypeButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            text: qsTr("Add type")
            onClicked: dialog.addType()
        }
    }

    // Return and Enter close it as its button does, from wherever the focus is in it: a modal
    // dialog takes no focus of its own as it opens, so a shortcut that waited for it never acted.
    // Once for a key held down: its repeats are no new press.
    Shortcut {
        sequences: ["Return", "Enter"]
        autoRepeat: false
        enabled: dialog.opened && priv.above === 0
        onActivated: dialog.close()
        onActivatedAmbiguously: dialog.close()
    }
}
