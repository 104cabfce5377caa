import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtGraphicalEffects 1.15
import Oculon.Types 1.0
import Oculon.Models 1.0
import Style.Alarm 1.0
import "../controls"
import Defaults.Fonts 1.0
import Defaults.Icon 1.0

// The alarm journal's rows, newest at the top.
ListView {
    id: view
    property bool extended: false
    property bool autoscroll: true
    signal alarmDoubleClicked(var alarm)

    spacing: 5
    verticalLayoutDirection: ListView.BottomToTop
    model: Alarm.model
    ScrollBar.vertical: ScrollBar {}

    // Rounds halves up: 2500 ms give three cycles, 1500 ms two.
    function highlightCycles() {
        return Math.floor(Alarm.displayParams().highlightDuration / 1000 + 0.5)
    }

    Timer {
        id: scrollTimer
        interval: 200
        repeat: false
        onTriggered: view.positionViewAtEnd()
    }
    Connections {
        target: Alarm.model
        function onRowsInserted() { if (view.autoscroll) scrollTimer.restart() }
        function onModelReset() { if (view.autoscroll) scrollTimer.restart() }
    }
    onCountChanged: {
        if (autoscroll && count > 0) {
            currentIndex = count - 1
            scrollTimer.restart()
        }
    }

    delegate: Item {
        id: row
        width: view.width - 10
        height: 48
        readonly property var alarmData: model.alarm
        readonly property int level: alarmData.level
        property color background: StyleAlarm.levelColor(level)
        readonly property font mainFont: Qt.font({ "pixelSize": 14, "bold": model.unread })

        Rectangle {
            anchors.fill: parent
            opacity: 0.5
            color: row.background
        }
        Rectangle {
            objectName: "selectionFrame"
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: "black"
            visible: model.selected
        }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ColumnLayout {
                Layout.margins: 4
                Layout.preferredWidth: 120
                Layout.alignment: Qt.AlignLeft
                spacing: 0
                Label { textFormat: Text.PlainText; text: qsTr("Id") + ": " + row.alarmData.id.source; font: row.mainFont }
                Label { textFormat: Text.PlainText; text: row.alarmData.timestamp; font.pixelSize: 12 }
            }
            Label {
                visible: view.extended
                textFormat: Text.PlainText
                text: {
                    var coordinate = row.alarmData.coordinate
                    var comma = coordinate.lastIndexOf(",")
                    return comma < 0 ? coordinate : coordinate.substring(0, comma)
                }
                font: row.mainFont
                Layout.preferredWidth: 240
                Layout.alignment: Qt.AlignLeft
            }
            Label {
                visible: view.extended
                textFormat: Text.PlainText
                text: {
                    if (typeof deviceModel === "undefined" || !deviceModel)
                        return ""
                    var name = deviceModel.data(deviceModel.index(deviceModel.deviceIndexByUid(row.alarmData.id.device), 0),
                                                DeviceModel.NameRole)
                    return name ? name : ""
                }
                font: row.mainFont
                Layout.preferredWidth: 160
                Layout.alignment: Qt.AlignLeft
            }
            Label {
                textFormat: Text.PlainText
                text: objectClass.toDisplayString(row.alarmData.objectClass)
                font: row.mainFont
                Layout.preferredWidth: view.extended ? 160 : 80
                Layout.alignment: Qt.AlignLeft
            }
            Item {
                Layout.preferredWidth: view.extended ? 160 : 40
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignLeft
                Image {
                    id: levelIcon
                    anchors.centerIn: parent
                    source: StyleAlarm.levelIcon(row.level)
                    sourceSize.width: DefaultsIcon.medium
                    sourceSize.height: DefaultsIcon.medium
                    opacity: StyleAlarm.levelOpacity(row.level)
                    visible: false
                }
                ColorOverlay {
                    anchors.fill: levelIcon
                    source: levelIcon
                    color: StyleAlarm.levelColor(row.level)
                    opacity: StyleAlarm.levelOpacity(row.level)
                }
            }
        }
        ExplicitMouseArea {
            objectName: "rowArea"
            anchors.fill: parent
            onExplicitClicked: {
                model.unread = false
                model.selected = !model.selected
            }
            onExplicitDoubleClicked: view.alarmDoubleClicked(row.alarmData)
        }
        SequentialAnimation {
            id: highlight
            objectName: "highlight"
            loops: view.highlightCycles()
            running: loops > 0
            ColorAnimation { target: row; property: "background"; to: StyleAlarm.levelHighlightColor(row.level); duration: 500 }
            ColorAnimation { target: row; property: "background"; to: StyleAlarm.levelColor(row.level); duration: 500 }
        }
    }
}
