import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15

// A filled ring sector: 100 points on the outer arc from azimuthLeft to azimuthRight, then the
// same azimuths back on the inner arc. Drawn only while visible.
MapPolygon {
    id: annulus
    property var center
    property double radiusMin: NaN
    property double radiusMax: NaN
    property double azimuthLeft: NaN
    property double azimuthRight: NaN
    property bool interactive: false
    property bool selected: false

    signal clicked()

    function redraw() {
        if (!visible || !center || !center.isValid || isNaN(radiusMin) || isNaN(radiusMax)
                || isNaN(azimuthLeft) || isNaN(azimuthRight))
            return
        var points = []
        var step = (azimuthRight - azimuthLeft) / 99
        for (var i = 0; i < 100; ++i)
            points.push(center.atDistanceAndAzimuth(radiusMax, azimuthLeft + i * step))
        for (var j = 99; j >= 0; --j)
            points.push(center.atDistanceAndAzimuth(radiusMin, azimuthLeft + j * step))
        path = points
    }

    onVisibleChanged: redraw()
    onCenterChanged: redraw()
    onRadiusMinChanged: redraw()
    onRadiusMaxChanged: redraw()
    onAzimuthLeftChanged: redraw()
    onAzimuthRightChanged: redraw()
    Component.onCompleted: redraw()

    MouseArea {
        anchors.fill: parent
        enabled: annulus.interactive
        onClicked: annulus.clicked()
    }
}
