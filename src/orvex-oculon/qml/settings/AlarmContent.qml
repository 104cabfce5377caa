import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../controls"
import "qrc:/Dialogs.js" as Dialogs

// The settings page of the alarm thresholds: each threshold opens a dialog bounded by the other.
Pane {
    id: page
    property int deviceIndex: -1
    property var deviceValue
    property bool isDeviceModifiable: false
    property int maxAllowedHeight: 0
    signal forward(string navigationKey, int index, var value)
    signal back()

    height: parent ? parent.height : implicitHeight

    function formatted(value) {
        return Number(value).toLocaleString(Qt.locale(), "f", 2)
    }

    function openDialog(properties, apply) {
        var dialogParent = typeof mainWindow !== "undefined" && mainWindow ? mainWindow.contentItem : page
        var dialog = Dialogs.createDialog(dialogParent, "qrc:///settings/FloatDialog.qml", properties)
        dialog.accepted.connect(function() { apply(dialog.value) })
        dialog.open()
        return dialog
    }

    ColumnLayout {
        anchors.fill: parent
        Label { id: highLabel; text: qsTr("High level threshold:") }
        PlainButton {
            objectName: "highButton"
            text: page.formatted(alarmSettingsHelper.highThreshold)
            enabled: page.isDeviceModifiable
            onClicked: page.openDialog({ "min": alarmSettingsHelper.mediumThreshold, "max": 100, "stepSize": 0.1,
                                         "value": alarmSettingsHelper.highThreshold, "text": highLabel.text },
                                       function(value) { alarmSettingsHelper.highThreshold = value })
        }
        Label { id: mediumLabel; text: qsTr("Medium level threshold:") }
        PlainButton {
            objectName: "mediumButton"
            text: page.formatted(alarmSettingsHelper.mediumThreshold)
            enabled: page.isDeviceModifiable
            onClicked: page.openDialog({ "min": 0, "max": alarmSettingsHelper.highThreshold, "stepSize": 0.1,
                                         "value": alarmSettingsHelper.mediumThreshold, "text": mediumLabel.text },
                                       function(value) { alarmSettingsHelper.mediumThreshold = value })
        }
        Item { Layout.fillHeight: true }
    }

    // Every threshold change goes to every device service: a device that refuses it for want of a
    // login or a right says so here, or the page would read as if every device took the value.
    OperationResultDialog {
        id: resultDialog
        objectName: "operationResultDialog"
    }

    Connections {
        target: typeof deviceHelper !== "undefined" ? deviceHelper : null
        function onOperationResultReceived(uid, operation, code) { resultDialog.reportResult(uid, code) }
    }
}
