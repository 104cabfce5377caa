import QtQuick 2.15
import QtLocation 5.15
import Defaults.Color 1.0
import "primitives"

// A camera's field of view: a sector cameraZoom degrees wide around baseAzimuth + cameraAzimuth
// out to radiusMax, with a line along its axis. A zoom of 0 leaves the line alone.
MapItemGroup {
    id: cameraSector
    property var center
    property real radiusMax: 0
    property real baseAzimuth: 0
    property real cameraAzimuth: 0
    property real cameraZoom: 0

    readonly property real zoomCorrection: cameraZoom / 2
    readonly property real realAzimuth: baseAzimuth + cameraAzimuth
    property color color: DefaultsColor.radarColors[mainMapControls.radarTheme].cameraSector

    AnnulusPolygon {
        objectName: "cameraSectorArea"
        center: cameraSector.center
        radiusMin: 0
        radiusMax: cameraSector.radiusMax
        azimuthLeft: cameraSector.realAzimuth - cameraSector.zoomCorrection
        azimuthRight: cameraSector.realAzimuth + cameraSector.zoomCorrection
        color: cameraSector.color
        opacity: 0.3
        border.width: 1
        border.color: cameraSector.color
    }

    MapPolyline {
        objectName: "cameraSectorAxis"
        line.color: cameraSector.color
        line.width: 1
        path: cameraSector.center && cameraSector.center.isValid ? [cameraSector.center,
                                     cameraSector.center.atDistanceAndAzimuth(cameraSector.radiusMax,
                                                                              cameraSector.realAzimuth)]
                                  : []
    }
}
