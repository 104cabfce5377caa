import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15

// A filled circle sector: the centre and 16 points on the arc from azimuthLeft to azimuthRight.
MapPolygon {
    id: sector
    property var center
    property real radius: NaN
    property real azimuthLeft: NaN
    property real azimuthRight: NaN
    property bool interactive: false

    signal clicked()

    function redraw() {
        if (!center || !center.isValid || isNaN(radius) || isNaN(azimuthLeft) || isNaN(azimuthRight))
            return
        var points = [center]
        var step = (azimuthRight - azimuthLeft) / 15
        for (var i = 0; i < 16; ++i)
            points.push(center.atDistanceAndAzimuth(radius, azimuthLeft + i * step))
        path = points
    }

    onCenterChanged: redraw()
    onRadiusChanged: redraw()
    onAzimuthLeftChanged: redraw()
    onAzimuthRightChanged: redraw()
    Component.onCompleted: redraw()

    MouseArea {
        anchors.fill: parent
        enabled: sector.interactive
        onClicked: sector.clicked()
    }
}
