import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12
import Oculon.Types 1.0
import "../maps"

// One-click switches over a map that hide or show the tracks of one object class; only the
// actions switched on in the display settings are offered. Starts collapsed.
Pane {
    id: panel
    property var tracksDisplaySettings: mainTracksDisplaySettings
    property var fastActionsHelper: mainFastActionsHelper

    padding: 0

    QtObject {
        id: priv
        property bool opened: false
        property bool droneFilterVisible: false
        property bool carFilterVisible: false
        property bool humanFilterVisible: false
        property bool truckFilterVisible: false
        property bool falseAlarmFilterVisible: false
        property bool undefinedFilterVisible: false

        function updateVisibility() {
            droneFilterVisible = fastActionsHelper.actionVisible("filter.drone")
            carFilterVisible = fastActionsHelper.actionVisible("filter.car")
            humanFilterVisible = fastActionsHelper.actionVisible("filter.human")
            truckFilterVisible = fastActionsHelper.actionVisible("filter.truck")
            falseAlarmFilterVisible = fastActionsHelper.actionVisible("filter.false_alarm")
            undefinedFilterVisible = fastActionsHelper.actionVisible("filter.undefined")
        }
    }

    Component.onCompleted: priv.updateVisibility()
    Connections {
        target: panel.fastActionsHelper
        function onChanged() { priv.updateVisibility() }
    }

    RowLayout {
        spacing: 0
        Row {
            spacing: 0
            padding: 0
            Layout.leftMargin: 2
            FastActionButton {
                opened: priv.opened
                tracksDisplaySettings: panel.tracksDisplaySettings
                objectName: "filter.drone"
                icon.source: "qrc:///icons/filter_drone.svg"
                objectClass: ObjectClass.DRONE
                offered: priv.droneFilterVisible
            }
            FastActionButton {
                opened: priv.opened
                tracksDisplaySettings: panel.tracksDisplaySettings
                objectName: "filter.car"
                icon.source: "qrc:///icons/filter_car.svg"
                objectClass: ObjectClass.CAR
                offered: priv.carFilterVisible
            }
            FastActionButton {
                opened: priv.opened
                tracksDisplaySettings: panel.tracksDisplaySettings
                objectName: "filter.human"
                icon.source: "qrc:///icons/filter_human.svg"
                objectClass: ObjectClass.HUMAN
                offered: priv.humanFilterVisible
            }
            FastActionButton {
                opened: priv.opened
                tracksDisplaySettings: panel.tracksDisplaySettings
                objectName: "filter.truck"
                icon.source: "qrc:///icons/filter_truck.svg"
                objectClass: ObjectClass.TRUCK
                offered: priv.truckFilterVisible
            }
            FastActionButton {
                opened: priv.opened
                tracksDisplaySettings: panel.tracksDisplaySettings
                objectName: "filter.false_alarm"
                icon.source: "qrc:///icons/filter_false_alarm.svg"
                objectClass: ObjectClass.FALSE_ALARM
                offered: priv.falseAlarmFilterVisible
            }
            FastActionButton {
                opened: priv.opened
                tracksDisplaySettings: panel.tracksDisplaySettings
                objectName: "filter.undefined"
                icon.source: "qrc:///icons/filter_undefined.svg"
                objectClass: ObjectClass.UNDEFINED
                offered: priv.undefinedFilterVisible
            }
        }
        MapButton {
            id: expand
            objectName: "expandButton"
            checkable: true
            padding: 0
            implicitWidth: 16
            fillMode: Image.Pad
            icon.source: priv.opened ? "qrc:///icons/chevron_right.svg" : "qrc:///icons/chevron_left.svg"
            onClicked: priv.opened = !priv.opened
            onDoubleClicked: checkable = !priv.opened
        }
    }
}
