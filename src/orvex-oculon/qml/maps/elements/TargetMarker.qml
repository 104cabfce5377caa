import QtQuick 2.15
import QtLocation 5.15
import QtGraphicalEffects 1.15
import Oculon.Types 1.0
import Style.Alarm 1.0
import "../../controls"
import "ObjectClassUtils.js" as ObjectClassUtils

// One target: its class icon, tinted while it has an alarm or is the camera's target. A single
// click is reported once the double-click interval has passed without a second click.
MapQuickItem {
    id: marker
    property bool camera: false
    property int objectClass: ObjectClass.UNDEFINED
    property int alarmLevel: AlarmLevel.NONE

    signal clicked()
    signal doubleClicked()

    readonly property int iconSize: mainMapControls.targetIconSize
    readonly property bool overlayShown: alarmLevel !== AlarmLevel.NONE || camera
    readonly property color overlayColor: alarmLevel === AlarmLevel.NONE ? "#FFBB0000" : StyleAlarm.levelColor(alarmLevel)

    anchorPoint.x: iconSize / 2
    anchorPoint.y: iconSize / 2

    sourceItem: Item {
        width: marker.iconSize
        height: marker.iconSize
        Image {
            id: icon
            anchors.fill: parent
            source: ObjectClassUtils.getIconPath(marker.objectClass)
            sourceSize: Qt.size(marker.iconSize, marker.iconSize)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        ColorOverlay {
            objectName: "targetOverlay"
            anchors.fill: icon
            source: icon
            color: marker.overlayColor
            opacity: 0.5
            visible: marker.overlayShown
        }
        ExplicitMouseArea {
            anchors.fill: parent
            onExplicitClicked: marker.clicked()
            onExplicitDoubleClicked: marker.doubleClicked()
        }
    }
}
