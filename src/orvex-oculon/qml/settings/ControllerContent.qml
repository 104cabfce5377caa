import QtQuick 2.15
import QtQuick.Controls 2.15
import "../controls"

// The controller of the page's device: its connection, equipment, status, services, development
// switches (service mode only) and network, one tab each.
ContentTemplate {
    id: page
    implicitHeight: tabs.implicitHeight
    readonly property string controllerUid: deviceUid() || ""
    readonly property alias tabs: tabs

    function applyConnectionEnabled() {
        var enabled = deviceHelper.connectionEnabled(controllerUid)
        for (var i = 1; i < tabs.itemCount; ++i)
            tabs.setTabBarItemEnabled(i, enabled)
    }

    TabbedItem {
        id: tabs
        objectName: "controllerTabs"
        anchors.left: parent.left
        anchors.right: parent.right
        maxAllowedHeight: page.maxAllowedHeight
        tabMinMaxWidthRatio: 0.9
        mousewheelSnapToTabEnds: true
    }

    // The equipment switch goes to the device service: a device that refuses it for want of a
    // login or a right says so here, or the switch would read as if the device took it.
    OperationResultDialog {
        id: resultDialog
        objectName: "operationResultDialog"
    }

    Connections {
        target: deviceHelper
        function onOperationResultReceived(uid, operation, code) { resultDialog.reportResult(uid, code) }
        function onConnectionEnabledChanged(uid, enabled) { page.applyConnectionEnabled() }
        function onDeviceConnectionDisabled(uid) {
            if (uid === page.controllerUid)
                tabs.setCurrentIndex(0)
        }
    }

    Component.onCompleted: {
        var device = { "currentDevice": controllerUid }
        var withoutPreferences = { "currentDevice": controllerUid, "needPreferences": false }
        tabs.addItem("qrc:///controller/ControllerTabConnection.qml", withoutPreferences, qsTr("Connection"),
                     "qrc:///icons/network.svg")
        tabs.addItem("qrc:///controller/ControllerTabEquipment.qml", withoutPreferences, qsTr("Equipment"),
                     "qrc:///icons/controller.svg")
        tabs.addItem("qrc:///controller/ControllerTabStatus.qml", device, qsTr("Status"), "qrc:///icons/info.svg")
        tabs.addItem("qrc:///controller/ControllerTabServices.qml", device, qsTr("Services"), "qrc:///icons/list.svg")
        if (serviceMode === "enabled")
            tabs.addItem("qrc:///controller/ControllerTabDevelopment.qml", device, qsTr("Development"),
                         "qrc:///icons/handyman.svg")
        tabs.addItem("qrc:///controller/ControllerTabNetwork.qml", device, qsTr("Network"), "qrc:///icons/share.svg")
        applyConnectionEnabled()
        tabs.maxAllowedHeight = 600
    }
    // The polling belongs to the page's tabs: it ends with them.
    Component.onDestruction: controllersHelper.stopDataRequest()
}
