import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Defaults.Parameters 1.0
import "../maps"

// The map of both physical zone steps: centred on the radar and turned to its azimuth, zoom
// only (no panning), with the radar kept in the middle of the part the side panel leaves free.
MapWidget {
    id: map
    property var position: null
    readonly property var radarCoordinate: position && position.coord ? position.coord : QtPositioning.coordinate()
    readonly property real radarAzimuth: position ? position.azimuth : 0

    bearing: radarAzimuth
    zoomLevel: PhyzoneWizardParameters.zoomLevel
    minimumZoomLevel: PhyzoneWizardParameters.minimumZoomLevel
    maximumZoomLevel: PhyzoneWizardParameters.maximumZoomLevel
    zoomWidgetEnabled: true
    gesture.acceptedGestures: MapGestureArea.PinchGesture | MapGestureArea.RotationGesture | MapGestureArea.TiltGesture
    mapAlignObject: aligner

    // The align object moves the map from here on; it also follows a new radar coordinate.
    // A zoom step there and back makes the drawn items follow the moved view.
    function realign() {
        alignCenter()
        zoomLevel = zoomLevel + 1
        zoomLevel = zoomLevel - 1
    }
    Component.onCompleted: {
        center = radarCoordinate
        realign()
    }
    onMapReadyChanged: realign()
    onWidthChanged: realign()

    MapAlignObject {
        id: aligner
        source: map
        coordinate: map.radarCoordinate
        point: Qt.point(map.width * 0.3 + map.width * 0.7 / 2, map.height / 2)
    }
}
