import QtQuick 2.15
import QtLocation 5.15
import Style.Alarm 1.0

// The alarm style's icon of one alarm level at a place.
MapQuickItem {
    id: marker
    property int level: 0

    readonly property int iconSize: mainMapControls.targetIconSize

    anchorPoint.x: iconSize / 2
    anchorPoint.y: iconSize / 2

    sourceItem: Image {
        width: marker.iconSize
        height: marker.iconSize
        source: StyleAlarm.levelIcon(marker.level)
        sourceSize: Qt.size(marker.iconSize, marker.iconSize)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
