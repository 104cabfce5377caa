import QtQuick 2.15
import QtLocation 5.15
import Defaults.Color 1.0
import "primitives"

// A camera's field of view: a sector of cameraZoom degrees around baseAzimuth + cameraAzimuth
// out to radiusMax, with a line along its axis.
MapItemGroup {
    id: cameraSector
    property var center
    property real radiusMax: 0
    property real baseAzimuth: 0
    property real cameraAzimuth: 0
    property real cameraZoom: 0

    readonly property real axis: baseAzimuth + cameraAzimuth
    readonly property color sectorColor: DefaultsColor.radarColors[mainMapControls.radarTheme].cameraSector

    SectorPolygon {
        objectName: "cameraSectorArea"
        center: cameraSector.center
        radius: cameraSector.radiusMax
        azimuthLeft: cameraSector.axis - cameraSector.cameraZoom / 2
        azimuthRight: cameraSector.axis + cameraSector.cameraZoom / 2
        color: cameraSector.sectorColor
        opacity: 0.3
        border.width: 1
        border.color: cameraSector.sectorColor
    }

    MapPolyline {
        objectName: "cameraSectorAxis"
        line.color: cameraSector.sectorColor
        line.width: 1
        path: cameraSector.center && cameraSector.center.isValid ? [cameraSector.center,
                                     cameraSector.center.atDistanceAndAzimuth(cameraSector.radiusMax, cameraSector.axis)]
                                  : []
    }
}
