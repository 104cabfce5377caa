import QtQuick 2.15
import Oculon.Types 1.0
import "../calendar"

// The time range of the archive search; each day is marked with its recorded tracks and video.
DateRangeDialog {
    id: dialog

    dayInfo: Component {
        SegmentsDayInfo {
            id: dayInfo
            segmentsBars: [TypeQt.TRACKS, TypeQt.VIDEO]
            segmentBarVisibleFunction: function(type, date) {
                if (date === undefined || date === null)
                    return false
                switch (type) {
                case TypeQt.TRACKS:
                    return trackArchiveProvider.isExistDate(date)
                case TypeQt.BROADCAST:
                case TypeQt.VIDEO:
                    return archivePlayer.segmentsProvider.isExistDate(type, date)
                default:
                    return false
                }
            }
            Connections {
                target: trackArchiveProvider
                function onTrackDatesChanged() { dayInfo.updateSegments() }
            }
            Connections {
                target: archivePlayer.segmentsProvider
                function onDatesChanged() { dayInfo.updateSegments() }
            }
        }
    }
}
