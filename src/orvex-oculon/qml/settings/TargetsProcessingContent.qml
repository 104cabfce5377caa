import QtQuick 2.15
import QtQuick.Layouts 1.15
import Oculon.Models 1.0
import "../controls"

// The targets processing menu: priority rules, alarm thresholds, filtration.
ContentTemplate {
    id: page
    implicitHeight: parent ? parent.height : column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: ["priority", "alarm", "targetsFiltration"]
            NavigationItem {
                Layout.fillWidth: true
                key: modelData
                onClicked: page.forward(key, page.deviceIndex, undefined)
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
