import QtQuick 2.15
import QtPositioning 5.15

// Keeps a geographic point at a point of a map's view. alignCenter() moves the map once the map is
// ready; with onlyInit the object aligns on a change of `coordinate` only and otherwise stays put.
QtObject {
    id: aligner
    property var source: null
    property var coordinate: QtPositioning.coordinate()
    property point point: Qt.point(0, 0)
    property bool onlyInit: false

    property bool armed: true
    property bool locked: false
    property var location: coordinate

    function align() {
        if (!armed || !source || !source.mapReady)
            return
        armed = false
        var target = locked ? location : coordinate
        if (target && target.isValid)
            source.alignCoordinateToPoint(target, point)
    }

    function alignCenter() {
        armed = true
        align()
        if (onlyInit)
            locked = true
    }

    onCoordinateChanged: {
        if (onlyInit)
            locked = false
        alignCenter()
        if (onlyInit)
            locked = true
    }

    property Connections mapConnections: Connections {
        target: aligner.source
        ignoreUnknownSignals: true
        function onZoomLevelChanged() {
            aligner.armed = true
        }
        function onCenterChanged() {
            aligner.location = aligner.source.toCoordinate(aligner.point, false)
        }
    }
}
