import QtQuick 2.15
import QtLocation 5.15
import Oculon.Types 1.0
import "elements"

// One track line per track row: red while critical, else by the unit type that made it.
MapItemView {
    id: view

    function trackColor(alarmLevel, unitType) {
        if (alarmLevel === AlarmLevel.CRITICAL)
            return "red"
        if (unitType === DeviceUnitType.CAMERA)
            return "blue"
        if (unitType === DeviceUnitType.COMBINER)
            return "yellow"
        return "green"
    }

    incubateDelegates: false
    delegate: TrackLine {
        // Read once: each read of a role goes through the proxies and makes a new script value.
        points: {
            const path = model.trackPath
            return path !== undefined ? path : model.track
        }
        line.color: view.trackColor(model.alarmLevel, model.deviceUnitType)
    }
}
