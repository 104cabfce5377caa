import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../controls"

// The controller of the archive server: its status, services and, in service mode, development
// switches without the video ones.
// A content page of the archive settings window.
Pane {
    id: page
    property int maxAllowedHeight: -1
    signal forward(string navigationKey)
    signal back()
    padding: 0
    implicitHeight: tabs.implicitHeight
    readonly property string deviceUid: "orvex-archive"
    readonly property alias tabs: tabs

    TabbedItem {
        id: tabs
        objectName: "controllerTabs"
        anchors.left: parent.left
        anchors.right: parent.right
        maxAllowedHeight: page.maxAllowedHeight
        tabMinMaxWidthRatio: 0.9
        mousewheelSnapToTabEnds: true
    }

    Component.onCompleted: {
        var device = { "currentDevice": deviceUid }
        tabs.addItem("qrc:///controller/ControllerTabStatus.qml", device, qsTr("Status"), "qrc:///icons/info.svg")
        tabs.addItem("qrc:///controller/ControllerTabServices.qml", device, qsTr("Services"), "qrc:///icons/list.svg")
        if (serviceMode === "enabled")
            tabs.addItem("qrc:///controller/ControllerTabDevelopment.qml",
                         { "currentDevice": deviceUid, "videoSettingsVisible": false }, qsTr("Development"),
                         "qrc:///icons/handyman.svg")
        tabs.maxAllowedHeight = 600
    }
    Component.onDestruction: controllersHelper.stopDataRequest()
}
