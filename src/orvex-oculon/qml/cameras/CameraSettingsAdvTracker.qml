import QtQuick 2.15
import QtQuick.Controls 2.15
import Defaults.Icon 1.0

import "../controls"

// The tracker's common settings and those of each object class, in tabs of their own.
Pane {
    id: page

    property var cameraPropExchange: null
    property var bar
    property int tabIndex

    padding: 0
    implicitWidth: tabs.contentWidthNeeded
    implicitHeight: tabs.contentHeightNeeded + tabs.headerAreaHeight

    TabbedItem {
        id: tabs
        objectName: "trackerTabs"
        property real contentWidthNeeded: 0
        property real contentHeightNeeded: 0
        anchors.fill: parent
        iconSize: DefaultsIcon.medium
        tabMinMaxWidthRatio: 0.9
        mousewheelSnapToTabEnds: true
        stretchPanesToFillHeight: true
    }

    Component.onCompleted: {
        tabs.addItem("qrc:///cameras/CameraSettingsAdvTrackerCommon.qml", { "cameraPropExchange": cameraPropExchange },
                     qsTr("Common"), "qrc:///icons/grading.svg")
        var classes = [["drone", qsTr("Drone")], ["human", qsTr("Human")], ["car", qsTr("Car")], ["truck", qsTr("Truck")]]
        for (var i = 0; i < classes.length; ++i)
            tabs.addItem("qrc:///cameras/CameraSettingsAdvTrackerTypes.qml",
                         { "objectType": classes[i][0], "cameraPropExchange": cameraPropExchange },
                         classes[i][1], "qrc:///icons/filter_" + classes[i][0] + ".svg")
        var maxWidth = 0
        var maxHeight = 0
        for (var j = 0; j < tabs.itemCount; ++j) {
            maxWidth = Math.max(maxWidth, tabs.itemAt(j).implicitWidth)
            maxHeight = Math.max(maxHeight, tabs.itemAt(j).implicitHeight)
        }
        tabs.contentWidthNeeded = maxWidth
        tabs.contentHeightNeeded = maxHeight
    }
}
