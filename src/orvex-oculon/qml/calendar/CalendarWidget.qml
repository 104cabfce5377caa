import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.calendar 1.0
import Style.Color 1.0
import "../controls"
import "DateRange.js" as DateRange

// A month calendar. With a range it shows and edits the range, else it picks one day; a user's
// day information component is shown at the bottom of every day cell with that cell's date.
ColumnLayout {
    id: calendar
    property var dateRange: undefined
    property var currentDate: new Date()
    property var dayInfo: null
    readonly property alias month: grid.month
    readonly property alias year: grid.year

    signal clicked(date date)

    spacing: 0

    function moveMonth(step) {
        var next = new Date(currentDate.getTime())
        next.setDate(1)
        next.setMonth(next.getMonth() + step)
        currentDate = next
    }

    function dayColor(date) {
        if (dateRange) {
            if (dateRange.equalStart(date))
                return StyleColor.orange1
            if (dateRange.equalStop(date))
                return StyleColor.orange2
            if (dateRange.contains(date))
                return StyleColor.gray1
            return StyleColor.white
        }
        return DateRange.isDefined(currentDate) && DateRange.dayEqual(currentDate, date) ? StyleColor.orange1
                                                                                          : StyleColor.white
    }

    function pick(date) {
        if (dateRange) {
            dateRange.pushDate(date)
        } else {
            currentDate = date
            clicked(date)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        FlatIconButton {
            objectName: "previousMonth"
            implicitWidth: 30
            implicitHeight: 30
            padding: 2
            icon.source: "qrc:///icons/chevron_left.svg"
            onClicked: calendar.moveMonth(-1)
        }
        Label {
            objectName: "monthTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: grid.title
        }
        FlatIconButton {
            objectName: "nextMonth"
            implicitWidth: 30
            implicitHeight: 30
            padding: 2
            icon.source: "qrc:///icons/chevron_right.svg"
            onClicked: calendar.moveMonth(1)
        }
    }

    DayOfWeekRow {
        Layout.fillWidth: true
        locale: grid.locale
    }

    MonthGrid {
        id: grid
        objectName: "monthGrid"
        Layout.fillWidth: true
        month: DateRange.isDefined(calendar.currentDate) ? calendar.currentDate.getMonth() : new Date().getMonth()
        year: DateRange.isDefined(calendar.currentDate) ? calendar.currentDate.getFullYear() : new Date().getFullYear()

        delegate: Rectangle {
            id: cell
            // The cell's own local midnight, whatever the grid's date conversion does.
            readonly property var cellDate: new Date(model.year, model.month, model.day)
            readonly property bool inMonth: model.month === grid.month
            readonly property alias info: infoLoader.item
            readonly property color baseColor: {
                // Depend on the range's ends so that the cell repaints when they change.
                var range = calendar.dateRange
                var ends = range ? [range.start, range.stop] : calendar.currentDate
                return calendar.dayColor(cellDate)
            }

            implicitWidth: 30
            implicitHeight: 30
            opacity: inMonth ? 1 : 0.3
            border.width: inMonth ? 1 : 0
            border.color: StyleColor.gray1
            color: Qt.tint(baseColor, mouse.pressed ? "#20000000" : mouse.containsMouse ? "#10000000" : "#00000000")

            Label {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: model.day
            }

            MouseArea {
                id: mouse
                anchors.fill: parent
                enabled: cell.inMonth
                hoverEnabled: true
                onClicked: calendar.pick(cell.cellDate)
            }

            Loader {
                id: infoLoader
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                onLoaded: item.date = Qt.binding(function() { return cell.cellDate })
                Component.onCompleted: sourceComponent = calendar.dayInfo
            }

            // The information items are made again for the days of each shown month.
            Connections {
                target: grid
                function onMonthChanged() { cell.reloadInfo() }
                function onYearChanged() { cell.reloadInfo() }
            }

            function reloadInfo() {
                infoLoader.sourceComponent = null
                infoLoader.sourceComponent = calendar.dayInfo
            }
        }
    }
}
