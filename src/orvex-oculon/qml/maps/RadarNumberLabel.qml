import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Defaults.Color 1.0
import Defaults.Fonts 1.0

// The number tag of one radar sector: a small ring-sector tag on the arc of radius, with the
// sector's number turned with the radar.
MapItemGroup {
    id: label
    property var center
    property real radius: NaN
    property real azimuth: NaN
    property real baseAzimuth: 0
    property int number: 0
    property bool interactive: false
    property bool selected: false
    property int lineWidth: 1
    property color lineColor: DefaultsColor.radarColors[mainMapControls.radarTheme].line
    property color fillColor: DefaultsColor.radarColors[mainMapControls.radarTheme].label
    property real elementWidth: 60
    property real elementHeight: 6

    readonly property bool defined: center !== undefined && center !== null && center.isValid && !isNaN(radius)
                                    && !isNaN(azimuth)

    function redraw() {
        if (!defined)
            return
        var points = [center.atDistanceAndAzimuth(radius - elementWidth, azimuth)]
        for (var i = 0; i < 16; ++i)
            points.push(center.atDistanceAndAzimuth(radius, azimuth + i * elementHeight / 15))
        tag.path = points
    }

    function textCentre() {
        if (!defined)
            return QtPositioning.coordinate()
        var a = center.atDistanceAndAzimuth(radius - elementWidth, azimuth)
        var b = center.atDistanceAndAzimuth(radius, azimuth)
        var c = center.atDistanceAndAzimuth(radius, azimuth + elementHeight)
        return QtPositioning.coordinate((a.latitude + b.latitude + c.latitude) / 3,
                                        (a.longitude + b.longitude + c.longitude) / 3)
    }

    onCenterChanged: redraw()
    onRadiusChanged: redraw()
    onAzimuthChanged: redraw()
    Component.onCompleted: redraw()

    MapPolygon {
        id: tag
        objectName: "numberTag"
        color: label.fillColor
        border.width: label.lineWidth
        border.color: label.lineColor
    }

    MapQuickItem {
        objectName: "numberText"
        zoomLevel: 15
        coordinate: label.textCentre()
        anchorPoint.x: text.width / 2
        anchorPoint.y: text.height / 2
        sourceItem: Text {
            id: text
            textFormat: Text.PlainText
            text: label.number
            color: "black"
            font: DefaultsFont.radarItem
            rotation: label.baseAzimuth
        }
    }
}
