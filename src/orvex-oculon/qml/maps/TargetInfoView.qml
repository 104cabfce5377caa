import QtQuick 2.15
import QtLocation 5.15
import "elements"

// One information hint per information row, its entries shown by the parameter visibility.
MapItemView {
    id: view
    property var targetParamsVisibility: null

    // Every entry is passed, with visible false where its parameter is hidden.
    function content(position, item) {
        var shown = function(name) {
            return targetParamsVisibility ? targetParamsVisibility[name] === true : false
        }
        var entry = function(text, flag) {
            return { "text": text, "visible": shown(flag) }
        }
        var precise = function(value, digits) {
            return Number(value).toPrecision(digits)
        }
        var units = (typeof deviceUnitInfoModel !== "undefined" && deviceUnitInfoModel) ? deviceUnitInfoModel : null
        return {
            "id": entry(item.id.source, "id"),
            "latitude": entry(precise(position.latitude, 10), "coordinate"),
            "longitude": entry(precise(position.longitude, 10), "coordinate"),
            "altitude": entry(Math.round(position.altitude) + qsTr(" m"), "altitude"),
            "averageVelocity": entry(precise(item.averageVelocity, 3) + qsTr(" km/h"), "averageVelocity"),
            "currentVelocity": entry(precise(item.currentVelocity, 3) + qsTr(" km/h"), "currentVelocity"),
            "priorityScore": entry(Number(item.priorityScore).toFixed(2), "priorityScore"),
            "amplitude": entry(precise(item.amplitude, 3), "amplitude"),
            "distance": entry(Math.round(item.distance) + qsTr(" m"), "distance"),
            "range": entry(Math.round(item.range) + qsTr(" m"), "range"),
            "azimuth": entry(precise(item.azimuth, 3) + "°", "azimuth"),
            "elevation": entry(precise(item.elevation, 3) + "°", "elevation"),
            "radarCrossSection": entry(precise(item.radarCrossSection, 3) + qsTr(" m") + "²", "radarCrossSection"),
            "radialVelocity": entry(precise(item.radialVelocity, 3) + qsTr(" km/h"), "radialVelocity"),
            "source": entry(units ? units.description(item.id.unit) : "", "source")
        }
    }

    incubateDelegates: false
    delegate: TargetInfoHint {
        coordinate: model.position
        content: model.item ? view.content(model.position, model.item) : ({})
    }
}
