import QtQuick 2.15
import QtQuick.Layouts 1.15
import "../controls"
import "qrc:/Dialogs.js" as Dialog

// The main menu of the settings window.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0
        Repeater {
            model: ["devices", "zones", "targetsProcessing", "common"]
            NavigationItem {
                Layout.fillWidth: true
                key: modelData
                onClicked: page.forward(key, -1, undefined)
            }
        }
        Delimiter { Layout.fillWidth: true }
        NavigationItem {
            Layout.fillWidth: true
            key: "about"
            onClicked: {
                var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
                Dialog.createDialog(owner, "qrc:///SplashPopup.qml", {}).open()
            }
        }
    }
}
