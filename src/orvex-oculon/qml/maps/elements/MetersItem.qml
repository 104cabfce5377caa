import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Defaults.Color 1.0
import Defaults.Fonts 1.0
import "../primitives"

// One range ring around a radar, with its radius in metres written on the ring in direction
// azimuth.
MapItemGroup {
    id: ring
    property var center
    property real radius: 0
    property real azimuth: 0
    property color textColor: DefaultsColor.radarColors[mainMapControls.radarTheme].text
    property color lineColor: DefaultsColor.radarColors[mainMapControls.radarTheme].line2

    CirclePolygon {
        objectName: "ringCircle"
        center: ring.center
        radius: ring.radius
        line.color: ring.lineColor
        line.width: 1
        opacity: 0.1
    }

    MapQuickItem {
        objectName: "ringLabel"
        zoomLevel: 15
        coordinate: ring.center ? ring.center.atDistanceAndAzimuth(ring.radius, ring.azimuth) : QtPositioning.coordinate()
        anchorPoint.x: label.width / 2
        anchorPoint.y: label.height / 2
        sourceItem: Text {
            id: label
            textFormat: Text.PlainText
            text: ring.radius + "m"
            font: DefaultsFont.radarItem
            color: ring.textColor
            rotation: ring.azimuth
        }
    }
}
