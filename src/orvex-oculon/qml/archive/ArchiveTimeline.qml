import QtQuick 2.15
import Style.Archive 1.0
import Style.Color 1.0
import Style.Font 1.0
import Oculon.Types 1.0
import "ArchiveViews.js" as ArchiveViews

// A 24-hour strip of one day with its recorded segments; a click picks a time of that day.
Rectangle {
    id: timeline
    readonly property int hoursInDay: 24
    readonly property int minutesInHour: 60
    property date dateTime: {
        var today = new Date()
        today.setHours(0, 0, 0, 0)
        return today
    }
    property var segments: archivePlayer.segmentsProvider ? archivePlayer.segmentsProvider.segments : []

    signal timeChanged(date dt)

    function calcTimeForPos(width, x) {
        return ArchiveViews.timeForPos(dateTime, width, x)
    }

    function getDeviceId() {
        return ""
    }

    color: StyleColor.white
    border.width: 1
    border.color: StyleColor.gray4
    opacity: mouseArea.containsMouse ? 1.0 : (parent ? parent.opacity : 1.0)

    onDateTimeChanged: {
        if (archivePlayer.segmentsProvider)
            archivePlayer.segmentsProvider.loadSegments(dateTime, getDeviceId())
    }

    Repeater {
        objectName: "segmentRepeater"
        model: timeline.segments
        Rectangle {
            x: ArchiveViews.posForTime(modelData.begin, timeline.width)
            width: Math.max(0, ArchiveViews.posForTime(modelData.end, timeline.width) - x)
            height: timeline.height / 4
            y: (modelData.type === TypeQt.BROADCAST ? 1.5 : 2.6) * timeline.height / 4
            color: StyleSegment.segmentColor(modelData.type)
            border.width: 0
        }
    }

    Repeater {
        model: timeline.hoursInDay
        Item {
            x: timeline.width * index / timeline.hoursInDay
            height: timeline.height
            Rectangle {
                width: 1
                height: parent.height
                color: StyleColor.gray4
            }
            Rectangle {
                x: timeline.width / (timeline.hoursInDay * 2)
                width: 1
                height: parent.height * 0.3
                color: StyleColor.gray4
            }
            Text {
                x: 2
                textFormat: Text.PlainText
                text: (index < 10 ? "0" : "") + index
                font: StyleFont.dialogTextSmall
            }
        }
    }

    Rectangle {
        objectName: "cursor"
        visible: mouseArea.containsMouse
        x: mouseArea.mouseX - 1
        width: 3
        height: timeline.height
        color: StyleColor.gray3
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: timeline.timeChanged(timeline.calcTimeForPos(width, mouse.x))
    }
}
