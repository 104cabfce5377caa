import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Defaults.Color 1.0
import Defaults.Fonts 1.0

// One azimuth line from a radar, with its angle written beyond its end. azimuth is relative to
// the radar's orientation baseAzimuth.
MapItemGroup {
    id: degrees
    property var center
    property real baseAzimuth: 0
    property real azimuth: 0
    property int radius: 0
    property color textColor: DefaultsColor.radarColors[mainMapControls.radarTheme].text
    property color lineColor: DefaultsColor.radarColors[mainMapControls.radarTheme].line
    property bool layerVisible: true
    property bool lineVisible: true
    property real lineOpacity: 0.15
    property real delta: 70

    readonly property bool shown: lineVisible || layerVisible
    readonly property real direction: baseAzimuth + azimuth

    MapPolyline {
        objectName: "degreesLine"
        visible: degrees.shown
        line.color: degrees.lineColor
        line.width: 1
        opacity: degrees.lineOpacity
        path: degrees.center ? [degrees.center, degrees.center.atDistanceAndAzimuth(degrees.radius, degrees.direction)] : []
    }

    MapQuickItem {
        objectName: "degreesLabel"
        visible: degrees.shown
        zoomLevel: 15
        coordinate: degrees.center ? degrees.center.atDistanceAndAzimuth(degrees.radius + degrees.delta, degrees.direction)
                                   : QtPositioning.coordinate()
        anchorPoint.x: label.width / 2
        anchorPoint.y: label.height / 2
        sourceItem: Text {
            id: label
            textFormat: Text.PlainText
            text: degrees.azimuth + "°"
            font: DefaultsFont.radarItem
            color: degrees.textColor
            rotation: degrees.baseAzimuth
        }
    }
}
