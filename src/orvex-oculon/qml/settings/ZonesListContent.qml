import QtQuick 2.15
import QtQuick.Layouts 1.15
import "../controls"
import "qrc:/Dialogs.js" as Dialogs

// The settings page "Zones": the entries that open the blank and the logical zone wizard, and the
// authentication and permission failures the devices report for what the wizards sent.
ContentTemplate {
    id: page
    implicitHeight: column.implicitHeight

    function openWizard(source) {
        var owner = typeof mainWindow !== "undefined" && mainWindow ? mainWindow : page
        var wizard = Dialogs.createDialog(owner.contentItem ? owner.contentItem : owner, source,
                                          { "isDeviceModifiable": page.isDeviceModifiable })
        wizard.open()
        return wizard
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0
        NavigationItem {
            Layout.fillWidth: true
            key: "blankZones"
            onClicked: page.openWizard("qrc:///zones/BlankZoneWizard.qml")
        }
        NavigationItem {
            Layout.fillWidth: true
            key: "logicalZones"
            onClicked: page.openWizard("qrc:///zones/LogicalZoneWizard.qml")
        }
    }

    OperationResultDialog { id: resultDialog }

    Connections {
        target: typeof deviceHelper !== "undefined" ? deviceHelper : null
        ignoreUnknownSignals: true
        function onOperationResultReceived(uid, operation, code) {
            resultDialog.reportResult(uid, code)
        }
    }
}
