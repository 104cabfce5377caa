import QtQuick 2.15
import QtQuick.Layouts 1.15
import Style.Archive 1.0

// Coloured marks under a calendar day, one bar per kind of recording the day holds.
ColumnLayout {
    id: info
    property var date
    property var segmentsBars: []
    // function(type, date): whether the day holds that kind of recording.
    property var segmentBarVisibleFunction: null
    property bool segmentsVisible: true

    // Rebuilds every bar, which asks the visibility function again.
    function updateSegments() {
        segmentsVisible = false
        segmentsVisible = true
    }

    spacing: 1

    Repeater {
        model: info.segmentsVisible ? info.segmentsBars : []
        Rectangle {
            objectName: "segmentBar"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            Layout.preferredHeight: 3
            border.width: 0
            color: info.segmentBarVisibleFunction && info.segmentBarVisibleFunction(modelData, info.date)
                   ? StyleSegment.segmentColor(modelData) : "transparent"
        }
    }
}
