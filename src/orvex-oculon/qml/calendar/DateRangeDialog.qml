import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import "../controls"
import "DateRange.js" as DateRange

// A modal date/time range picker with presets; its user reads startDate and stopDate on accept.
Dialog {
    id: dialog
    property alias startDate: range.start
    property alias stopDate: range.stop
    property var dayInfo: null
    readonly property alias dateRange: range
    readonly property alias startClock: startClock
    readonly property alias stopClock: stopClock
    readonly property alias startCalendar: startCalendar
    readonly property alias stopCalendar: stopCalendar

    title: qsTr("Select date/time range")
    modal: true
    anchors.centerIn: Overlay.overlay
    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }

    function applyPreset(name) {
        var preset = DateRange.preset(name, new Date())
        range.stop = preset.stop
        range.start = preset.start
    }

    function boundText(date) {
        return DateRange.isDefined(date) ? Qt.formatDate(date, "yyyy-MM-dd") : ""
    }

    QtObject {
        id: range
        property var start: undefined
        property var stop: undefined
        // Set while a clock is being brought to its end of the range, so that it writes nothing back.
        property bool following: false

        function equalStart(date) { return DateRange.equalStart(range, date) }
        function equalStop(date) { return DateRange.equalStop(range, date) }
        function contains(date) { return DateRange.contains(range, date) }
        function pushDate(date) { DateRange.pushDate(range, date, startClock, stopClock) }

        function follow(clock, date) {
            following = true
            clock.fromDate(DateRange.isDefined(date) ? date : new Date())
            following = false
        }

        // A clock change on a defined end gives that end a new date, so that the labels and the
        // calendars show it.
        // While the end is unset the clock keeps the change for the next pick.
        function retimeStart() {
            if (!following && DateRange.isDefined(start))
                start = DateRange.withTime(start, startClock)
        }
        function retimeStop() {
            if (!following && DateRange.isDefined(stop))
                stop = DateRange.withTime(stop, stopClock)
        }

        onStartChanged: follow(startClock, start)
        onStopChanged: follow(stopClock, stop)
    }

    GridLayout {
        columns: 4
        rowSpacing: 6
        columnSpacing: 24

        ColumnLayout {
            Layout.rowSpan: 3
            Layout.alignment: Qt.AlignTop
            spacing: 0
            Repeater {
                model: DateRange.presetNames.length
                PresetButton {
                    preset: DateRange.presetNames[index]
                    onClicked: dialog.applyPreset(preset)
                }
            }
            Delimiter { Layout.fillWidth: true; thickness: 1 }
            PresetButton {
                preset: QT_TRANSLATE_NOOP("DateRangeDialog", "Reset")
                onClicked: dialog.applyPreset(preset)
            }
        }

        Delimiter {
            Layout.rowSpan: 3
            Layout.fillHeight: true
            vertical: true
            thickness: 1
        }

        BoundLabel { objectName: "startLabel"; text: dialog.boundText(range.start) }
        BoundLabel { objectName: "stopLabel"; text: dialog.boundText(range.stop) }

        ClockWidget {
            id: startClock
            Component.onCompleted: range.follow(startClock, range.start)
            onHourChanged: range.retimeStart()
            onMinuteChanged: range.retimeStart()
        }
        ClockWidget {
            id: stopClock
            Component.onCompleted: range.follow(stopClock, range.stop)
            onHourChanged: range.retimeStop()
            onMinuteChanged: range.retimeStop()
        }

        CalendarWidget {
            id: startCalendar
            objectName: "startCalendar"
            Layout.preferredWidth: 300
            dateRange: range
            dayInfo: dialog.dayInfo
            currentDate: {
                if (DateRange.isDefined(range.start))
                    return range.start
                var before = new Date(stopCalendar.currentDate.getTime())
                before.setDate(1)
                before.setMonth(before.getMonth() - 1)
                return before
            }
        }
        CalendarWidget {
            id: stopCalendar
            objectName: "stopCalendar"
            Layout.preferredWidth: 300
            dateRange: range
            dayInfo: dialog.dayInfo
            currentDate: DateRange.isDefined(range.stop) ? range.stop : new Date()
        }
    }
}
