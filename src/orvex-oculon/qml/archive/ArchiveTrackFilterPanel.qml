import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Oculon.Types 1.0
import Oculon.Models 1.0
import Defaults.Icon 1.0
import Defaults.String 1.0
import Settings.Font 1.0
import Style.Alarm 1.0
import "../controls"
import "../settings"
import "ArchiveViews.js" as ArchiveViews
import "qrc:/Dialogs.js" as Dialogs

// The filters of the archive track search: time, target classes, alarm levels and count, area,
// devices and priority score. Every value is written straight into trackArchiveProvider, which
// keeps it; the panel keeps only the state of its controls and of its one open dialog.
GridLayout {
    id: panel
    property var dialog: null
    readonly property var classOrder: [ObjectClass.CAR, ObjectClass.DRONE, ObjectClass.FALSE_ALARM, ObjectClass.HUMAN,
                                       ObjectClass.TRUCK, ObjectClass.UNDEFINED]
    readonly property var levelOrder: [AlarmLevel.CRITICAL, AlarmLevel.HIGH, AlarmLevel.MEDIUM, AlarmLevel.NONE]

    function closeAllFilters() {
        deviceBox.popup.close()
        closeDialog()
    }

    function isZoneExist() {
        return archiveGeoZoneModel.rowCount() !== 0
    }

    function getDeviceId() {
        return ""
    }

    function dateTimeRangeText(from, to) {
        return ArchiveViews.rangeText(from, to, Qt.locale(), DefaultsString.anyNeuter)
    }

    function listHasElement(list, item) {
        return ArchiveViews.listHasElement(list, item)
    }

    function classIcon(value) {
        switch (value) {
        case ObjectClass.CAR: return "qrc:///icons/filter_car.svg"
        case ObjectClass.DRONE: return "qrc:///icons/filter_drone.svg"
        case ObjectClass.FALSE_ALARM: return "qrc:///icons/filter_false_alarm.svg"
        case ObjectClass.HUMAN: return "qrc:///icons/filter_human.svg"
        case ObjectClass.TRUCK: return "qrc:///icons/filter_truck.svg"
        case ObjectClass.UNDEFINED: return "qrc:///icons/filter_undefined.svg"
        default: return ""
        }
    }

    function closeDialog() {
        if (dialog) {
            var previous = dialog
            dialog = null
            previous.close()
            previous.destroy()
        }
    }

    // One dialog at a time: the open one goes first. A dialog that cannot be made throws.
    function openDialog(source, properties) {
        closeDialog()
        var host = Window.window ? Window.window.contentItem : panel
        var created = Dialogs.createDialog(host, source, properties)
        created.closed.connect(function() {
            if (panel.dialog === created)
                panel.dialog = null
        })
        dialog = created
        created.open()
        return created
    }

    // The checked values of a group of toggle buttons, in the given order, as their texts.
    function checkedValues(buttons, order, toText) {
        var values = []
        for (var i = 0; i < order.length; ++i) {
            for (var j = 0; j < buttons.count; ++j) {
                var button = buttons.itemAt(j)
                if (button && button.value === order[i] && button.checked)
                    values.push(toText(order[i]))
            }
        }
        return values
    }

    function writeClasses() {
        trackArchiveProvider.objectClasses = checkedValues(classButtons, classOrder, function(value) { return ObjectClass.toQString(value) })
    }

    function writeLevels() {
        trackArchiveProvider.alarmLevels = checkedValues(levelButtons, levelOrder, function(value) { return AlarmLevel.toQString(value) })
    }

    function openTimeDialog() {
        trackArchiveProvider.loadTrackDates(getDeviceId())
        archivePlayer.segmentsProvider.loadDates(getDeviceId())
        var created = openDialog("qrc:///archive/ArchiveDateRangeDialog.qml", {
            "startDate": trackArchiveProvider.minDateTime,
            "stopDate": trackArchiveProvider.maxDateTime
        })
        created.accepted.connect(function() {
            trackArchiveProvider.minDateTime = ArchiveViews.isDefined(created.startDate) ? created.startDate
                                                                                         : invalidDateTime
            trackArchiveProvider.maxDateTime = ArchiveViews.isDefined(created.stopDate) ? created.stopDate
                                                                                        : invalidDateTime
        })
        return created
    }

    function openCountDialog() {
        var created = openDialog("qrc:///settings/IntegerDialog.qml", {
            "min": 0, "max": 100, "value": trackArchiveProvider.minAlarmEventsCount,
            "text": qsTr("Alarm events count")
        })
        created.accepted.connect(function() { trackArchiveProvider.minAlarmEventsCount = created.value })
        return created
    }

    function openAreaDialog() {
        var created = openDialog("qrc:///archive/ArchiveGeoZoneWizard.qml", {})
        created.accepted.connect(function() { areaButton.text = panel.areaText() })
        return created
    }

    function openPriorityDialog() {
        var created = openDialog("qrc:///settings/FloatRangeDialog.qml", {
            "min": 0, "max": 999.9, "stepSize": 0.1,
            "first": trackArchiveProvider.minPriorityScore, "second": trackArchiveProvider.maxPriorityScore,
            "text": qsTr("Priority score")
        })
        created.accepted.connect(function() {
            trackArchiveProvider.minPriorityScore = created.first
            trackArchiveProvider.maxPriorityScore = created.second
        })
        return created
    }

    function areaText() {
        return isZoneExist() ? qsTr("Selected") : DefaultsString.anyFemale
    }

    columns: 2
    columnSpacing: 10

    Caption { iconSource: "qrc:///icons/time.svg"; text: qsTr("Time") }
    SettingsButton {
        id: timeButton
        objectName: "timeButton"
        Layout.fillWidth: true
        text: panel.dateTimeRangeText(trackArchiveProvider.minDateTime, trackArchiveProvider.maxDateTime)
        onClicked: panel.openTimeDialog()
    }

    HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }
    HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }

    Caption { iconSource: "qrc:///icons/target.svg"; text: qsTr("Target") }
    GridLayout {
        Layout.fillWidth: true
        columns: 2
        Repeater {
            id: classButtons
            model: [ObjectClass.DRONE, ObjectClass.HUMAN, ObjectClass.CAR, ObjectClass.UNDEFINED, ObjectClass.TRUCK,
                    ObjectClass.FALSE_ALARM]
            ToggleButton {
                objectName: "classButton_" + ObjectClass.toQString(modelData)
                value: modelData
                text: ObjectClass.toDisplayString(modelData)
                icon.source: panel.classIcon(modelData)
                onToggled: panel.writeClasses()
            }
        }
    }

    HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }
    HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }

    Caption { iconSource: "qrc:///icons/alert.svg"; text: qsTr("Alarm") }
    ColumnLayout {
        Layout.fillWidth: true
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            Repeater {
                id: levelButtons
                model: [AlarmLevel.CRITICAL, AlarmLevel.MEDIUM, AlarmLevel.HIGH, AlarmLevel.NONE]
                ToggleButton {
                    objectName: "levelButton_" + AlarmLevel.toQString(modelData)
                    value: modelData
                    text: StyleAlarm.eventName(modelData)
                    icon.source: StyleAlarm.levelIcon(modelData)
                    onToggled: panel.writeLevels()
                }
            }
        }
        RowLayout {
            Label {
                text: qsTr("Count:")
                font: SettingsFont.parameterValue
            }
            SettingsButton {
                objectName: "countButton"
                Layout.fillWidth: true
                text: trackArchiveProvider.minAlarmEventsCount
                onClicked: panel.openCountDialog()
            }
        }
    }

    HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }
    HorizontalSeparator { Layout.fillWidth: true; opacity: 0.5; implicitWidth: 1; implicitHeight: 2 }

    Caption { iconSource: "qrc:///icons/map_plan.svg"; text: qsTr("Area") }
    SettingsButton {
        id: areaButton
        objectName: "areaButton"
        Layout.fillWidth: true
        onClicked: panel.openAreaDialog()
    }

    Caption { iconSource: "qrc:///icons/device.svg"; text: qsTr("Device") }
    SettingsComboBoxWithCheckBox {
        id: deviceBox
        objectName: "deviceBox"
        Layout.fillWidth: true
        model: ListModel { id: deviceList }
        onSelectionChanged: trackArchiveProvider.devices = getSelectedKeys()
    }

    Caption { iconSource: "qrc:///icons/priority.svg"; text: qsTr("Priority") }
    SettingsButton {
        id: priorityButton
        objectName: "priorityButton"
        Layout.fillWidth: true
        text: Number(trackArchiveProvider.minPriorityScore).toLocaleString(locale, "f", 2) + " - "
              + Number(trackArchiveProvider.maxPriorityScore).toLocaleString(locale, "f", 2)
        onClicked: panel.openPriorityDialog()
    }

    Component.onCompleted: {
        for (var i = 0; i < classButtons.count; ++i) {
            var classButton = classButtons.itemAt(i)
            classButton.checked = listHasElement(trackArchiveProvider.objectClasses,
                                                 ObjectClass.toQString(classButton.value))
        }
        for (var j = 0; j < levelButtons.count; ++j) {
            var levelButton = levelButtons.itemAt(j)
            levelButton.checked = listHasElement(trackArchiveProvider.alarmLevels,
                                                 AlarmLevel.toQString(levelButton.value))
        }
        // The devices known now; the list is made once, when the window opens.
        var devices = trackArchiveProvider.devices
        var devicesKnown = typeof deviceModel !== "undefined" && deviceModel
        for (var row = 0; devicesKnown && row < deviceModel.rowCount(); ++row) {
            var index = deviceModel.index(row, 0)
            var key = deviceModel.data(index, DeviceModel.UidRole)
            deviceList.append({ "name": deviceModel.data(index, DeviceModel.NameRole), "key": key,
                                "ischecked": listHasElement(devices, key) })
        }
        deviceBox.refresh()
        areaButton.text = areaText()
    }
}
