import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15

// A circle line of radius metres around center: 96 points, the first and the last on north.
MapPolyline {
    id: circle
    property var center
    property real radius: NaN

    function redraw() {
        if (!center || !center.isValid || isNaN(radius))
            return
        var points = []
        for (var i = 0; i < 96; ++i)
            points.push(center.atDistanceAndAzimuth(radius, i * 360 / 95))
        path = points
    }

    onCenterChanged: redraw()
    onRadiusChanged: redraw()
    Component.onCompleted: redraw()
}
