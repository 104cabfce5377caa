import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Settings.Font 1.0
import Settings.Layout 1.0
import "../controls"
import "qrc:/Dialogs.js" as Dialogs

// The priority rules page: its one button opens the prioritizer dialog.
ContentTemplate {
    id: page
    implicitHeight: parent ? parent.height : column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0
        Label {
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.topMargin: SettingsLayout.topMargin
            Layout.bottomMargin: SettingsLayout.sectionMargin
            font: SettingsFont.sectionName
            text: qsTr("Priority rules")
        }
        SettingsButton {
            objectName: "setupButton"
            Layout.fillWidth: true
            Layout.leftMargin: SettingsLayout.sideMargin
            Layout.rightMargin: SettingsLayout.sideMargin
            Layout.bottomMargin: SettingsLayout.delimiterMargin
            text: qsTr("Setup")
            onClicked: {
                var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
                Dialogs.createDialog(owner, "qrc:///prioritizer/PrioritizerMainDialog.qml",
                                     { "isDeviceModifiable": page.isDeviceModifiable }).open()
            }
        }
        Item { Layout.fillHeight: true }
    }

    OperationResultDialog { id: operationResult }

    Connections {
        target: deviceHelper
        function onOperationResultReceived(uid, operation, code) { operationResult.reportResult(uid, code) }
    }
}
