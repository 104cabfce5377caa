import QtQuick 2.15
import QtLocation 5.15
import "elements"

// One information hint per information row, its entries shown by the parameter visibility.
MapItemView {
    id: view
    property var targetParamsVisibility: null

    function shown(name) {
        return targetParamsVisibility ? targetParamsVisibility[name] === true : false
    }

    incubateDelegates: false
    delegate: TargetInfoHint {
        id: hint
        readonly property var position: model.position
        // The item describes the target at its current point, but the store announces it again
        // only when the class or the alarm level changes: it is read again on every move, once
        // (every read of the role makes a new script object).
        readonly property var item: (position, model.item)
        // The last value written into each entry: an unchanged number is not formatted again.
        property var written: ({})

        function write(entry, key, value, format) {
            if (written[key] === value)
                return
            written[key] = value
            entry.text = format(value)
        }
        function round(value) {
            return Math.round(value) + qsTr(" m")
        }
        function velocity(value) {
            return Number(value).toPrecision(3) + qsTr(" km/h")
        }
        function threeDigits(value) {
            return Number(value).toPrecision(3)
        }
        function degrees(value) {
            return Number(value).toPrecision(3) + "°"
        }
        function refresh() {
            if (!item || !position) {
                written = ({})
                for (var key in content)
                    content[key].text = ""
                return
            }
            write(idEntry, "id", item.id.source, String)
            write(latitudeEntry, "latitude", position.latitude, function(value) {
                return Number(value).toPrecision(10)
            })
            write(longitudeEntry, "longitude", position.longitude, function(value) {
                return Number(value).toPrecision(10)
            })
            write(altitudeEntry, "altitude", position.altitude, round)
            write(averageVelocityEntry, "averageVelocity", item.averageVelocity, velocity)
            write(currentVelocityEntry, "currentVelocity", item.currentVelocity, velocity)
            write(priorityScoreEntry, "priorityScore", item.priorityScore, function(value) {
                return Number(value).toFixed(2)
            })
            write(amplitudeEntry, "amplitude", item.amplitude, threeDigits)
            write(distanceEntry, "distance", item.distance, round)
            write(rangeEntry, "range", item.range, round)
            write(azimuthEntry, "azimuth", item.azimuth, degrees)
            write(elevationEntry, "elevation", item.elevation, degrees)
            write(radarCrossSectionEntry, "radarCrossSection", item.radarCrossSection, function(value) {
                return Number(value).toPrecision(3) + qsTr(" m") + "²"
            })
            write(radialVelocityEntry, "radialVelocity", item.radialVelocity, velocity)
            write(sourceEntry, "source", item.id.unit, function(unit) {
                var units = (typeof deviceUnitInfoModel !== "undefined" && deviceUnitInfoModel)
                        ? deviceUnitInfoModel : null
                return units ? units.description(unit) : ""
            })
        }

        coordinate: position
        onItemChanged: refresh()
        Component.onCompleted: refresh()

        // One entry per row of the hint's content. The entries are made once per hint and written
        // only where their text changed: a move of every target then redraws the values that
        // moved instead of rebuilding every hint's content.
        TargetInfoEntry { id: idEntry; visible: view.shown("id") }
        TargetInfoEntry { id: latitudeEntry; visible: view.shown("coordinate") }
        TargetInfoEntry { id: longitudeEntry; visible: view.shown("coordinate") }
        TargetInfoEntry { id: altitudeEntry; visible: view.shown("altitude") }
        TargetInfoEntry { id: averageVelocityEntry; visible: view.shown("averageVelocity") }
        TargetInfoEntry { id: currentVelocityEntry; visible: view.shown("currentVelocity") }
        TargetInfoEntry { id: priorityScoreEntry; visible: view.shown("priorityScore") }
        TargetInfoEntry { id: amplitudeEntry; visible: view.shown("amplitude") }
        TargetInfoEntry { id: distanceEntry; visible: view.shown("distance") }
        TargetInfoEntry { id: rangeEntry; visible: view.shown("range") }
        TargetInfoEntry { id: azimuthEntry; visible: view.shown("azimuth") }
        TargetInfoEntry { id: elevationEntry; visible: view.shown("elevation") }
        TargetInfoEntry { id: radarCrossSectionEntry; visible: view.shown("radarCrossSection") }
        TargetInfoEntry { id: radialVelocityEntry; visible: view.shown("radialVelocity") }
        TargetInfoEntry { id: sourceEntry; visible: view.shown("source") }

        // Every entry is passed, with visible false where its parameter is hidden.
        content: ({
            "id": idEntry,
            "latitude": latitudeEntry,
            "longitude": longitudeEntry,
            "altitude": altitudeEntry,
            "averageVelocity": averageVelocityEntry,
            "currentVelocity": currentVelocityEntry,
            "priorityScore": priorityScoreEntry,
            "amplitude": amplitudeEntry,
            "distance": distanceEntry,
            "range": rangeEntry,
            "azimuth": azimuthEntry,
            "elevation": elevationEntry,
            "radarCrossSection": radarCrossSectionEntry,
            "radialVelocity": radialVelocityEntry,
            "source": sourceEntry
        })
    }
}
