import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import "../maps"
import "../calendar"

// The playback bar of the archive window: play and stop, the moment to start from, the playback
// clock and the day's timeline. Playback follows the server's events; the bar only sends commands.
Item {
    id: control
    property var player: archivePlayer.player
    property var video: archivePlayer.video
    readonly property font dateTimeFont: Qt.font({ "pixelSize": 14 })

    // Starts playback at a moment: the map drops the tracks of the previous playback first.
    function play(timestamp) {
        archiveBroadcastTracksModels.reset()
        if (video)
            video.play()
        player.seek(timestamp)
        player.play()
    }

    function playFromInitial() {
        play(getInitialDateTime())
    }

    function pause() {
    }

    function stop() {
        player.stop()
        if (video)
            video.stop()
    }

    function getInitialDateTime() {
        return Date.fromLocaleString(Qt.locale(), dateInput.text + " " + timeInput.text,
                                     dateInput.dateFormat + " " + timeInput.timeFormat)
    }

    function getDeviceId() {
        return ""
    }

    implicitHeight: bar.implicitHeight
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        color: control.Material.background
        opacity: 0.85
    }

    RowLayout {
        id: bar
        anchors.fill: parent
        spacing: 5

        MapButton {
            id: playButton
            objectName: "playButton"
            icon.source: "qrc:///icons/play.svg"
            toolTipText: qsTr("Play")
            onClicked: control.playFromInitial()
        }
        MapButton {
            objectName: "pauseButton"
            visible: false
            icon.source: "qrc:///icons/pause.png"
            toolTipText: qsTr("Pause")
            onClicked: control.pause()
        }
        MapButton {
            id: stopButton
            objectName: "stopButton"
            icon.source: "qrc:///icons/stop.png"
            toolTipText: qsTr("Stop")
            onClicked: control.stop()
        }
        Label {
            text: qsTr("From")
            font: control.dateTimeFont
        }
        DateInput {
            id: dateInput
            objectName: "dateInput"
            font: control.dateTimeFont
            Layout.preferredWidth: contentWidth + leftPadding + rightPadding
            Layout.bottomMargin: stopButton.height - height
            dayInfo: Component {
                SegmentsDayInfo {
                    id: dayInfo
                    segmentsBars: [TypeQt.BROADCAST, TypeQt.VIDEO]
                    segmentBarVisibleFunction: function(type, date) {
                        if (date === undefined || date === null)
                            return false
                        return archivePlayer.segmentsProvider.isExistDate(type, date)
                    }
                    Connections {
                        target: archivePlayer.segmentsProvider
                        function onDatesChanged() { dayInfo.updateSegments() }
                    }
                }
            }
            onPressed: archivePlayer.segmentsProvider.loadDates(control.getDeviceId())
            onDateChanged: timeline.dateTime = dt
        }
        TimeInput {
            id: timeInput
            objectName: "timeInput"
            font: control.dateTimeFont
            Layout.preferredWidth: contentWidth + leftPadding + rightPadding
            Layout.bottomMargin: stopButton.height - height
            Component.onCompleted: selectedDate = dateInput.selectedDate
        }
        Label {
            objectName: "currentTimeLabel"
            // The clock reads nothing until the player has reported a moment.
            textFormat: Text.PlainText
            text: {
                var now = archiveTimeline.currentTimestamp
                return now && !isNaN(now.getTime())
                       ? now.toLocaleString(Qt.locale(), dateInput.dateFormat + "\nhh:mm:ss") : ""
            }
            font: control.dateTimeFont
        }
        ArchiveTimeline {
            id: timeline
            objectName: "archiveTimeline"
            Layout.fillWidth: true
            Layout.fillHeight: true
            onTimeChanged: timeInput.text = dt.toLocaleString(Qt.locale(), "HH:mm")
        }
    }
}
