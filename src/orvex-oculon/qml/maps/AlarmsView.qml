import QtQuick 2.15
import QtLocation 5.15
import "elements"

// One alarm marker per row of an alarm model. No window places it.
MapItemView {
    incubateDelegates: false
    delegate: AlarmMarker {
        visible: model.visibleByAlarm
        coordinate: model.activeAlarm ? model.activeAlarm.coord : mainMapControls.coordinate
        level: model.activeAlarm ? model.activeAlarm.level : 0
    }
}
