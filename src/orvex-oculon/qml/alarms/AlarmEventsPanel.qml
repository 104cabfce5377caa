import QtQuick 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Style.Alarm 1.0
import "../controls"

// The alarm list's filter bar: class and level toggles, and the actions on all rows.
//
// Each group of toggles shows what the list shows of that group. An empty stored list takes
// every value, so a group whose stored list is empty starts with every toggle on, and every
// toggle on gives the empty list again; otherwise the toggles of the stored values are on. The
// last toggle on of a group stays on when clicked: the list has no "none" to show, and an empty
// list would show every value under a bar that shows none. Opening the bar writes nothing, so
// the stored choices stay as they are until the operator changes one.
Item {
    id: panel
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    readonly property var params: Alarm.displayParams()
    readonly property var classButtons: [carButton, droneButton, falseAlarmButton, humanButton, truckButton, undefinedButton]
    readonly property var levelButtons: [incidentButton, alertButton, warningButton]

    function storedHas(list, value) {
        for (var i = 0; i < list.length; ++i) {
            if (Number(list[i]) === value)
                return true
        }
        return false
    }

    function showStored(buttons, stored) {
        for (var i = 0; i < buttons.length; ++i)
            buttons[i].checked = stored.length === 0 || storedHas(stored, buttons[i].value)
    }

    // The list a group's toggles ask for: the checked values in the bar's order, or the empty
    // list (every value) when all are checked.
    function shownValues(buttons) {
        var values = []
        for (var i = 0; i < buttons.length; ++i) {
            if (buttons[i].checked)
                values.push(buttons[i].value)
        }
        return values.length === buttons.length ? [] : values
    }

    // After the operator toggled \a button of \a buttons: keeps the group's last toggle on, or
    // returns the group's new list.
    function toggled(buttons, button) {
        for (var i = 0; i < buttons.length; ++i) {
            if (buttons[i].checked)
                return shownValues(buttons)
        }
        button.checked = true
        return null
    }

    function classToggled(button) {
        var values = toggled(classButtons, button)
        if (values !== null)
            params.objectClasses = values
    }
    function levelToggled(button) {
        var values = toggled(levelButtons, button)
        if (values !== null)
            params.levels = values
    }

    Component.onCompleted: {
        showStored(classButtons, params.objectClasses)
        showStored(levelButtons, params.levels)
    }

    RowLayout {
        id: row
        spacing: 8

        RowLayout {
            spacing: 2
            Layout.alignment: Qt.AlignLeft
            AlarmFilterButton { id: carButton; objectName: "filterCar"; value: ObjectClass.CAR; icon.source: "qrc:///icons/filter_car.svg"; toolTipText: qsTr("Filter cars"); onToggled: panel.classToggled(carButton) }
            AlarmFilterButton { id: droneButton; objectName: "filterDrone"; value: ObjectClass.DRONE; padding: 3; icon.source: "qrc:///icons/filter_drone.svg"; toolTipText: qsTr("Filter drones"); onToggled: panel.classToggled(droneButton) }
            AlarmFilterButton { id: falseAlarmButton; objectName: "filterFalseAlarm"; value: ObjectClass.FALSE_ALARM; icon.source: "qrc:///icons/filter_false_alarm.svg"; toolTipText: qsTr("Filter false alarms"); onToggled: panel.classToggled(falseAlarmButton) }
            AlarmFilterButton { id: humanButton; objectName: "filterHuman"; value: ObjectClass.HUMAN; icon.source: "qrc:///icons/filter_human.svg"; toolTipText: qsTr("Filter humans"); onToggled: panel.classToggled(humanButton) }
            AlarmFilterButton { id: truckButton; objectName: "filterTruck"; value: ObjectClass.TRUCK; icon.source: "qrc:///icons/filter_truck.svg"; toolTipText: qsTr("Filter trucks"); onToggled: panel.classToggled(truckButton) }
            AlarmFilterButton { id: undefinedButton; objectName: "filterUndefined"; value: ObjectClass.UNDEFINED; icon.source: "qrc:///icons/filter_undefined.svg"; toolTipText: qsTr("Filter undefined"); onToggled: panel.classToggled(undefinedButton) }
        }
        RowLayout {
            spacing: 2
            AlarmFilterButton { id: incidentButton; objectName: "filterIncident"; value: AlarmLevel.CRITICAL; icon.source: StyleAlarm.levelIcon(AlarmLevel.CRITICAL); toolTipText: qsTr("Filter incidents"); onToggled: panel.levelToggled(incidentButton) }
            AlarmFilterButton { id: alertButton; objectName: "filterAlert"; value: AlarmLevel.HIGH; icon.source: StyleAlarm.levelIcon(AlarmLevel.HIGH); toolTipText: qsTr("Filter alerts"); onToggled: panel.levelToggled(alertButton) }
            AlarmFilterButton { id: warningButton; objectName: "filterWarning"; value: AlarmLevel.MEDIUM; icon.source: StyleAlarm.levelIcon(AlarmLevel.MEDIUM); toolTipText: qsTr("Filter warnings"); onToggled: panel.levelToggled(warningButton) }
        }
        RowLayout {
            spacing: 2
            FlatIconButton { objectName: "markAllRead"; implicitWidth: 24; implicitHeight: 24; padding: 2; icon.source: "qrc:///icons/visibility_on.svg"; toolTipText: qsTr("Mark all events as read"); onClicked: Alarm.markAllRead() }
            FlatIconButton { objectName: "unselectAll"; implicitWidth: 24; implicitHeight: 24; padding: 2; icon.source: "qrc:///icons/clear.svg"; toolTipText: qsTr("Unselect all events"); onClicked: Alarm.unselectAll() }
        }
    }
}
