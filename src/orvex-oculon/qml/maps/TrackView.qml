import QtQuick 2.15
import Oculon.Maps 1.0
import Oculon.Types 1.0

// One track line of width 3 per track row: red while critical, else by the unit type that made it.
// All lines are drawn by one item in map coordinates, so a moving map or a growing track costs no
// re-tessellation of whole lines.
TrackLinesItem {
    id: view

    // Asked by the item for each row as it comes and when its level or unit type changes.
    function trackColor(alarmLevel, unitType) {
        if (alarmLevel === AlarmLevel.CRITICAL)
            return "red"
        if (unitType === DeviceUnitType.CAMERA)
            return "blue"
        if (unitType === DeviceUnitType.COMBINER)
            return "yellow"
        return "green"
    }

    lineWidth: 3
}
