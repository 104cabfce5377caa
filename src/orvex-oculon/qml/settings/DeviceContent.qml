import QtQuick 2.15
import QtQuick.Layouts 1.15
import "../controls"
import "qrc:/Dialogs.js" as Dialog

// One device: its controller, radar, camera streams and status pages, and its removal.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight
    // The delete confirmation while it is open.
    property QtObject confirmation: null

    function confirmDelete() {
        var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
        var dialog = Dialog.createDialog(owner, "qrc:///controls/ConfirmationDialog.qml", {
            "question": qsTr("Are you sure you want to delete device '%1'?").arg(page.deviceName())
        })
        dialog.accepted.connect(function() {
            deviceHelper.removeDevice(page.deviceUid())
            page.back()
        })
        confirmation = dialog
        dialog.open()
        return dialog
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0
        Repeater {
            model: ["controllerContent", "radar", "cameraStreams", "status"]
            NavigationItem {
                Layout.fillWidth: true
                key: modelData
                onClicked: page.forward(key, page.deviceIndex, undefined)
            }
        }
        Delimiter { Layout.fillWidth: true }
        NavigationItem {
            Layout.fillWidth: true
            key: "deleteDevice"
            onClicked: page.confirmDelete()
        }
    }
}
