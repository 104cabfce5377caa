import QtQuick 2.15
import QtQuick.Controls 2.15
import Oculon.Models 1.0
import Settings.Font 1.0
import Settings.Layout 1.0
import "qrc:/Dialogs.js" as Dialogs
import "../../controls"

// Renames and deletes saved views: the operator marks names, then renames the one marked or
// deletes every marked view after a confirmation.
Dialog {
    id: dialog
    property var markedNames: []
    property int count: mapDisplaySettingsModel.rowCount()

    function toggle(name) {
        var names = markedNames.slice()
        var index = names.indexOf(name)
        if (index < 0)
            names.push(name)
        else
            names.splice(index, 1)
        markedNames = names
    }

    function renameMarked() {
        var oldName = markedNames[0]
        var nameDialog = Dialogs.createDialog(dialog.parent, "qrc:/maps/mapDisplaySettings/MapDisplaySettingsNameDialog.qml",
                                             { "viewName": oldName })
        nameDialog.accepted.connect(function() {
            var newName = nameDialog.viewName
            mapDisplaySettingsModel.renameView(oldName, newName)
            var names = dialog.markedNames.slice()
            names[names.indexOf(oldName)] = newName
            dialog.markedNames = names
        })
        nameDialog.open()
    }

    function deleteMarked() {
        var question = qsTr("Are you sure you want to delete following views?\n")
        for (var i = 0; i < markedNames.length; ++i)
            question += "'" + markedNames[i] + "'\n"
        var confirmation = Dialogs.createDialog(dialog.parent, "qrc:///controls/ConfirmationDialog.qml",
                                               { "question": question })
        confirmation.accepted.connect(function() {
            var names = dialog.markedNames.slice()
            for (var j = 0; j < names.length; ++j) {
                mapDisplaySettingsModel.deleteView(names[j])
                var left = dialog.markedNames.slice()
                left.splice(left.indexOf(names[j]), 1)
                dialog.markedNames = left
            }
        })
        confirmation.open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 400
    height: SettingsLayout.navigationHeight * (count + 3)
    modal: true
    footer: DialogFooter { buttons: Dialog.Close }

    Connections {
        target: mapDisplaySettingsModel
        function onModelChanged() {
            dialog.count = mapDisplaySettingsModel.rowCount()
            if (dialog.count === 0)
                dialog.close()
        }
    }

    contentItem: Column {
        ListView {
            id: views
            objectName: "editViewList"
            width: parent.width
            height: parent.height - buttons.height
            clip: true
            model: mapDisplaySettingsModel
            delegate: AbstractButton {
                id: row
                // Empty while a removed row's delegate goes.
                readonly property string viewName: model.view ? model.view.name : ""
                objectName: "editRow_" + viewName
                width: views.width
                height: SettingsLayout.navigationHeight
                hoverEnabled: true
                onClicked: dialog.toggle(viewName)
                contentItem: Row {
                    spacing: 10
                    CheckBox {
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: false
                        checked: dialog.markedNames.indexOf(row.viewName) >= 0
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: row.viewName
                        font: SettingsFont.navigation
                    }
                }
            }
        }
        Row {
            id: buttons
            spacing: 10
            Button {
                objectName: "renameButton"
                text: qsTr("Rename")
                enabled: dialog.markedNames.length === 1
                onClicked: dialog.renameMarked()
            }
            Button {
                objectName: "deleteButton"
                text: qsTr("Delete")
                enabled: dialog.markedNames.length > 0
                onClicked: dialog.deleteMarked()
            }
        }
    }
}
