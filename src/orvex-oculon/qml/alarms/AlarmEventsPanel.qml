import QtQuick 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Style.Alarm 1.0
import "../controls"

// The alarm list's filter bar: class and level toggles, and the actions on all rows. The toggles
// start from the stored display parameters.
Item {
    id: panel
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    readonly property var params: Alarm.displayParams()

    function checkedValues(buttons) {
        var values = []
        for (var i = 0; i < buttons.length; ++i) {
            if (buttons[i].checked)
                values.push(buttons[i].value)
        }
        return values
    }

    function storedHas(list, value) {
        for (var i = 0; i < list.length; ++i) {
            if (Number(list[i]) === value)
                return true
        }
        return false
    }

    property bool ready: false
    readonly property var classButtons: [carButton, droneButton, falseAlarmButton, humanButton, truckButton, undefinedButton]
    readonly property var levelButtons: [incidentButton, alertButton, warningButton]

    function applyClasses() {
        if (ready)
            params.objectClasses = checkedValues(classButtons)
    }
    function applyLevels() {
        if (ready)
            params.levels = checkedValues(levelButtons)
    }

    Component.onCompleted: {
        var classes = params.objectClasses
        for (var i = 0; i < classButtons.length; ++i)
            classButtons[i].checked = storedHas(classes, classButtons[i].value)
        var levels = params.levels
        for (var j = 0; j < levelButtons.length; ++j)
            levelButtons[j].checked = storedHas(levels, levelButtons[j].value)
        ready = true
    }

    RowLayout {
        id: row
        spacing: 8

        RowLayout {
            spacing: 2
            Layout.alignment: Qt.AlignLeft
            AlarmFilterButton { id: carButton; objectName: "filterCar"; value: ObjectClass.CAR; icon.source: "qrc:///icons/filter_car.svg"; toolTipText: qsTr("Filter cars"); onCheckedChanged: panel.applyClasses() }
            AlarmFilterButton { id: droneButton; objectName: "filterDrone"; value: ObjectClass.DRONE; padding: 3; icon.source: "qrc:///icons/filter_drone.svg"; toolTipText: qsTr("Filter drones"); onCheckedChanged: panel.applyClasses() }
            AlarmFilterButton { id: falseAlarmButton; objectName: "filterFalseAlarm"; value: ObjectClass.FALSE_ALARM; icon.source: "qrc:///icons/filter_false_alarm.svg"; toolTipText: qsTr("Filter false alarms"); onCheckedChanged: panel.applyClasses() }
            AlarmFilterButton { id: humanButton; objectName: "filterHuman"; value: ObjectClass.HUMAN; icon.source: "qrc:///icons/filter_human.svg"; toolTipText: qsTr("Filter humans"); onCheckedChanged: panel.applyClasses() }
            AlarmFilterButton { id: truckButton; objectName: "filterTruck"; value: ObjectClass.TRUCK; icon.source: "qrc:///icons/filter_truck.svg"; toolTipText: qsTr("Filter trucks"); onCheckedChanged: panel.applyClasses() }
            AlarmFilterButton { id: undefinedButton; objectName: "filterUndefined"; value: ObjectClass.UNDEFINED; icon.source: "qrc:///icons/filter_undefined.svg"; toolTipText: qsTr("Filter undefined"); onCheckedChanged: panel.applyClasses() }
        }
        RowLayout {
            spacing: 2
            AlarmFilterButton { id: incidentButton; objectName: "filterIncident"; value: AlarmLevel.CRITICAL; icon.source: StyleAlarm.levelIcon(AlarmLevel.CRITICAL); toolTipText: qsTr("Filter incidents"); onCheckedChanged: panel.applyLevels() }
            AlarmFilterButton { id: alertButton; objectName: "filterAlert"; value: AlarmLevel.HIGH; icon.source: StyleAlarm.levelIcon(AlarmLevel.HIGH); toolTipText: qsTr("Filter alerts"); onCheckedChanged: panel.applyLevels() }
            AlarmFilterButton { id: warningButton; objectName: "filterWarning"; value: AlarmLevel.MEDIUM; icon.source: StyleAlarm.levelIcon(AlarmLevel.MEDIUM); toolTipText: qsTr("Filter warnings"); onCheckedChanged: panel.applyLevels() }
        }
        RowLayout {
            spacing: 2
            FlatIconButton { objectName: "markAllRead"; implicitWidth: 24; implicitHeight: 24; padding: 2; icon.source: "qrc:///icons/visibility_on.svg"; toolTipText: qsTr("Mark all events as read"); onClicked: Alarm.markAllRead() }
            FlatIconButton { objectName: "unselectAll"; implicitWidth: 24; implicitHeight: 24; padding: 2; icon.source: "qrc:///icons/clear.svg"; toolTipText: qsTr("Unselect all events"); onClicked: Alarm.unselectAll() }
        }
    }
}
