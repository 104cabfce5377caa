import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Style.Color 1.0
import "qrc:/calendar"
import "qrc:/calendar/DateRange.js" as DateRange
import "../../../support/qml/WindowLayout.js" as WindowLayout

Item {
    id: root
    width: 1000
    height: 800

    Component {
        id: dayInfoComponent
        Rectangle {
            property var date
            height: 3
            color: "steelblue"
        }
    }

    Component { id: rangeDialog; DateRangeDialog { dayInfo: dayInfoComponent } }
    Component { id: dateInput; DateInput { x: 50; y: 400; width: 200 } }
    Component { id: timeInput; TimeInput { x: 50; y: 400; width: 200 } }
    Component { id: calendarComponent; CalendarWidget { width: 300; height: 300; dayInfo: dayInfoComponent } }

    SignalSpy { id: spy }

    TestCase {
        id: testCase
        name: "Calendar"
        when: windowShown

        // A click where the operator sees the item: a page, a month or a dialog just shown is
        // placed only when the window next lays out.
        function click(item, x, y) {
            WindowLayout.waitForLayout(testCase, root)
            mouseClick(item, x, y)
        }

        function type(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function clock(hour, minute) { return {"hour": hour, "minute": minute} }

        function compareDate(actual, expected, what) {
            verify(DateRange.isDefined(actual), what + ": defined")
            compare(actual.getTime(), expected.getTime(), what + ": " + actual + " against " + expected)
        }

        // The day cells of a calendar's grid, each with its cellDate.
        function cells(calendar) {
            var grid = findChild(calendar, "monthGrid")
            var result = []
            var children = grid.contentItem.children
            for (var i = 0; i < children.length; ++i) {
                if (children[i].cellDate !== undefined)
                    result.push(children[i])
            }
            return result
        }

        function cellOf(calendar, year, month, day) {
            var all = cells(calendar)
            for (var i = 0; i < all.length; ++i) {
                var d = all[i].cellDate
                if (d.getFullYear() === year && d.getMonth() === month && d.getDate() === day)
                    return all[i]
            }
            return null
        }

        function test_pushDate() {
            var range = {"start": undefined, "stop": undefined}
            var left = clock(8, 15)
            var right = clock(20, 45)
            DateRange.pushDate(range, new Date(2024, 2, 10), left, right)
            compareDate(range.start, new Date(2024, 2, 10, 8, 15), "first pick starts")
            verify(!DateRange.isDefined(range.stop))
            // A second day before the first starts the range anew from it.
            DateRange.pushDate(range, new Date(2024, 2, 5), left, right)
            compareDate(range.start, new Date(2024, 2, 5, 8, 15), "earlier pick restarts")
            verify(!DateRange.isDefined(range.stop))
            DateRange.pushDate(range, new Date(2024, 2, 10), left, right)
            compareDate(range.start, new Date(2024, 2, 5, 8, 15), "start kept")
            compareDate(range.stop, new Date(2024, 2, 10, 20, 45), "second pick ends")
            verify(DateRange.contains(range, new Date(2024, 2, 5)))
            verify(DateRange.contains(range, new Date(2024, 2, 10, 23, 59)))
            verify(!DateRange.contains(range, new Date(2024, 2, 11)))
            verify(DateRange.equalStart(range, new Date(2024, 2, 5, 23)))
            verify(DateRange.equalStop(range, new Date(2024, 2, 10)))
            verify(!DateRange.equalStop(range, undefined))
            // A third pick starts a new range.
            DateRange.pushDate(range, new Date(2024, 2, 20), left, right)
            compareDate(range.start, new Date(2024, 2, 20, 8, 15), "third pick starts anew")
            verify(!DateRange.isDefined(range.stop))
            // The same day with a stop time before the start's: the range starts anew on it.
            DateRange.pushDate(range, new Date(2024, 2, 20), clock(0, 0), clock(0, 0))
            compareDate(range.start, new Date(2024, 2, 20, 0, 0), "same day, earlier time restarts")
            verify(!DateRange.isDefined(range.stop))
            DateRange.pushDate(range, new Date(2024, 2, 20), left, right)
            compareDate(range.stop, new Date(2024, 2, 20, 20, 45), "same day, later time ends")
            range = {"start": new Date(NaN), "stop": undefined}
            DateRange.pushDate(range, new Date(2024, 2, 1), left, right)
            compareDate(range.start, new Date(2024, 2, 1, 8, 15), "an invalid start counts as unset")
        }

        function test_dayCompare() {
            verify(DateRange.dayLess(new Date(2024, 2, 5, 23), new Date(2024, 2, 5, 1)))
            verify(DateRange.dayLess(new Date(2023, 11, 31), new Date(2024, 0, 1)))
            verify(!DateRange.dayLess(new Date(2024, 1, 1), new Date(2024, 0, 31)))
            verify(DateRange.dayEqual(new Date(2024, 2, 5, 1), new Date(2024, 2, 5, 23)))
            verify(!DateRange.dayEqual(new Date(2024, 2, 5), new Date(2024, 3, 5)))
        }

        function test_presets_data() {
            // Friday 15 March 2024, 14:25:36.789.
            var friday = new Date(2024, 2, 15, 14, 25, 36, 789)
            var sunday = new Date(2024, 2, 17, 9, 0, 0, 5)
            var january = new Date(2024, 0, 10, 12, 0, 0, 0)
            return [
                {tag: "Today", now: friday, start: new Date(2024, 2, 15, 0, 0, 0, 789), stop: friday},
                {tag: "Yesterday", now: friday, start: new Date(2024, 2, 14, 0, 0, 0, 789),
                 stop: new Date(2024, 2, 14, 23, 59, 59, 789)},
                {tag: "Current week", now: friday, start: new Date(2024, 2, 10, 0, 0, 0, 789), stop: friday},
                {tag: "Current week on Sunday", preset: "Current week", now: sunday,
                 start: new Date(2024, 2, 17, 0, 0, 0, 5), stop: sunday},
                {tag: "Current month", now: friday, start: new Date(2024, 2, 1, 0, 0, 0, 789), stop: friday},
                {tag: "Last month", now: friday, start: new Date(2024, 1, 1, 0, 0, 0, 789),
                 stop: new Date(2024, 1, 29, 23, 59, 59, 789)},
                {tag: "Last month in January", preset: "Last month", now: january,
                 start: new Date(2023, 11, 1, 0, 0, 0, 0), stop: new Date(2023, 11, 31, 23, 59, 59, 0)},
                {tag: "Last 24 hours", now: friday, start: new Date(friday.getTime() - 24 * 3600 * 1000), stop: friday},
                {tag: "Last 2 days", now: friday, start: new Date(2024, 2, 14, 0, 0, 0, 789), stop: friday},
                {tag: "Last 7 days", now: friday, start: new Date(2024, 2, 9, 0, 0, 0, 789), stop: friday},
                {tag: "Last 30 days", now: friday, start: new Date(2024, 1, 14, 0, 0, 0, 789), stop: friday},
                {tag: "Reset", now: friday, start: undefined, stop: undefined}
            ]
        }

        function test_presets(data) {
            var range = DateRange.preset(data.preset !== undefined ? data.preset : data.tag, data.now)
            if (data.start === undefined) {
                verify(!DateRange.isDefined(range.start))
                verify(!DateRange.isDefined(range.stop))
                return
            }
            compareDate(range.start, data.start, "start")
            compareDate(range.stop, data.stop, "stop")
            verify(range.stop !== data.now, "the stop is a copy of now")
        }

        function test_rangeDialogPicks() {
            var dialog = createTemporaryObject(rangeDialog, root, {"stopDate": new Date(2024, 2, 1, 12, 0)})
            dialog.stopDate = undefined
            dialog.open()
            tryCompare(dialog, "opened", true)
            var calendar = dialog.stopCalendar
            // Without a stop the right calendar shows the month of now; take March 2024 instead.
            calendar.currentDate = new Date(2024, 2, 1)
            tryCompare(calendar, "month", 2)
            dialog.startClock.hour = 7
            dialog.startClock.minute = 0
            click(cellOf(calendar, 2024, 2, 10))
            click(cellOf(calendar, 2024, 2, 5))
            compareDate(dialog.startDate, new Date(2024, 2, 5, 7, 0), "the earlier day starts anew")
            verify(!DateRange.isDefined(dialog.stopDate))
            compare(findChild(dialog.contentItem, "startLabel").text, "2024-03-05")
            compare(findChild(dialog.contentItem, "stopLabel").text, "")
            click(cellOf(calendar, 2024, 2, 10))
            calendar.currentDate = new Date(2024, 2, 1)
            tryCompare(calendar, "month", 2)
            compare(Qt.colorEqual(cellOf(calendar, 2024, 2, 5).baseColor, StyleColor.orange1), true)
            compare(Qt.colorEqual(cellOf(calendar, 2024, 2, 10).baseColor, StyleColor.orange2), true)
            for (var day = 6; day <= 9; ++day)
                verify(Qt.colorEqual(cellOf(calendar, 2024, 2, day).baseColor, StyleColor.gray1), "day " + day)
            verify(Qt.colorEqual(cellOf(calendar, 2024, 2, 11).baseColor, StyleColor.white))
            // Days of the neighbouring months do not react.
            var february = cellOf(calendar, 2024, 1, 29)
            verify(february !== null)
            compare(february.opacity, 0.3)
            click(february)
            compareDate(dialog.startDate, new Date(2024, 2, 5, 7, 0), "neighbouring day ignored")
            // A third pick starts a new range.
            click(cellOf(calendar, 2024, 2, 20))
            compare(dialog.startDate.getDate(), 20)
            verify(!DateRange.isDefined(dialog.stopDate))
            dialog.close()
        }

        function test_rangeDialogClocks() {
            var dialog = createTemporaryObject(rangeDialog, root, {"startDate": new Date(2024, 2, 5, 8, 15),
                                                                   "stopDate": new Date(2024, 2, 10, 20, 45)})
            compare(dialog.startClock.hour, 8)
            compare(dialog.startClock.minute, 15)
            compare(dialog.stopClock.hour, 20)
            compare(dialog.startCalendar.month, 2)
            compare(dialog.stopCalendar.month, 2)
            // A clock change on a defined end assigns a new date, so the users of the range see it.
            spy.target = null
            spy.clear()
            spy.signalName = "startDateChanged"
            spy.target = dialog
            dialog.startClock.hour = 11
            compare(spy.count, 1)
            compareDate(dialog.startDate, new Date(2024, 2, 5, 11, 15), "new start time")
            dialog.stopClock.minute = 5
            compareDate(dialog.stopDate, new Date(2024, 2, 10, 20, 5), "new stop time")
            // Reset empties both ends; the clocks go to now.
            dialog.open()
            tryCompare(dialog, "opened", true)
            click(findChild(dialog.contentItem, "preset Reset"))
            verify(!DateRange.isDefined(dialog.startDate))
            verify(!DateRange.isDefined(dialog.stopDate))
            compare(findChild(dialog.contentItem, "startLabel").text, "")
            compare(findChild(dialog.contentItem, "stopLabel").text, "")
            var now = new Date()
            verify(Math.abs(dialog.startClock.hour * 60 + dialog.startClock.minute - now.getHours() * 60
                            - now.getMinutes()) <= 1)
            // A clock change on an unset end stays in the clock until the next pick.
            dialog.startClock.hour = 3
            verify(!DateRange.isDefined(dialog.startDate))
            click(findChild(dialog.contentItem, "preset Last 7 days"))
            compare(dialog.startDate.getHours(), 0)
            verify(DateRange.isDefined(dialog.stopDate))
            dialog.close()
        }

        function test_dayInfoFollowsMonth() {
            var calendar = createTemporaryObject(calendarComponent, root, {"currentDate": new Date(2024, 2, 15)})
            var first = cells(calendar)
            verify(first.length >= 28)
            for (var i = 0; i < first.length; ++i)
                verify(DateRange.dayEqual(first[i].info.date, first[i].cellDate))
            var oldInfo = cellOf(calendar, 2024, 2, 15).info
            click(findChild(calendar, "nextMonth"))
            tryCompare(calendar, "month", 3)
            var april = cellOf(calendar, 2024, 3, 15)
            verify(april !== null)
            verify(april.info !== oldInfo, "the information items are made again")
            var all = cells(calendar)
            for (i = 0; i < all.length; ++i)
                verify(DateRange.dayEqual(all[i].info.date, all[i].cellDate))
            // Without a range a click picks the day.
            spy.target = null
            spy.clear()
            spy.signalName = "clicked"
            spy.target = calendar
            click(april)
            compare(spy.count, 1)
            verify(DateRange.dayEqual(calendar.currentDate, new Date(2024, 3, 15)))
            verify(Qt.colorEqual(april.baseColor, StyleColor.orange1))
        }

        function test_dateInput() {
            var input = createTemporaryObject(dateInput, root)
            var initial = input.text
            compare(input.oldText, initial)
            spy.target = null
            spy.clear()
            spy.signalName = "dateChanged"
            spy.target = input
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_Delete)
            type("31-02-2024")
            keyClick(Qt.Key_Return)
            compare(input.text, initial)
            input.selectAll()
            keyClick(Qt.Key_Delete)
            type("05-03-2024")
            verify(!input.popupOpened)
            keyClick(Qt.Key_Return)
            compare(input.text, "05-03-2024")
            verify(DateRange.dayEqual(input.selectedDate, new Date(2024, 2, 5)))
            compare(input.oldText, initial, "a typed date is no fallback")
            compare(spy.count, 0)
            // A day picked in the pop-up becomes the text, the fallback, and is announced.
            mousePress(input)
            mouseRelease(input)
            tryCompare(input, "popupOpened", true)
            var calendar = findChild(input, "monthGrid").parent
            click(cellOf(calendar, 2024, 2, 12))
            compare(spy.count, 1)
            compare(input.text, "12-03-2024")
            compare(input.oldText, "12-03-2024")
            tryCompare(input, "popupOpened", false)
        }

        function test_timeInput() {
            var input = createTemporaryObject(timeInput, root, {"selectedDate": new Date(2024, 2, 5, 9, 41)})
            compare(input.text, "09:41")
            compare(input.entries.count, 48)
            compare(input.entryText(47), "23:30")
            compare(input.entryText(19), "09:30")
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_Delete)
            type("25:99")
            keyClick(Qt.Key_Return)
            compare(input.text, "09:41")
            input.selectAll()
            keyClick(Qt.Key_Delete)
            type("10:07")
            keyClick(Qt.Key_Return)
            compare(input.text, "10:07")
            compare(input.oldText, "09:41")
            compare(input.selectedDate.getMinutes(), 41)
        }
    }
}
