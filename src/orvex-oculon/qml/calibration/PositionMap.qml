import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15
import "../maps"
import "../maps/elements"
import "../maps/primitives"

// The map on which a radar is placed and turned: the radar stands at the map's centre and faces
// the map's bearing. A click turns the map towards the clicked point; the other radars and this
// radar's own track traces help to line the map up with what the radar sees.
MapWidget {
    id: positionMap
    property string deviceUid: ""
    readonly property real azimuth: bearing
    property real initialAzimuth: 0
    property real radarRange: 0
    readonly property alias turning: turn.running

    zoomLevel: 15.2
    gesture.enabled: !turn.running
    gesture.acceptedGestures: MapGestureArea.PinchGesture | MapGestureArea.PanGesture | MapGestureArea.FlickGesture
                              | MapGestureArea.RotationGesture | MapGestureArea.TiltGesture

    // Turns the map to \a target the shortest way round, then fades the pointer line and marker.
    function setAzimuth(target) {
        turn.stop()
        rotation.to = target
        turn.start()
    }
    function setAzimuthComplete() {
        if (turn.running)
            turn.complete()
    }

    // A click at the screen point p: the line from the radar to p, the marker on p, the turn.
    function pointAt(p) {
        var target = toCoordinate(p, false)
        if (!target.isValid || !center.isValid)
            return
        pointer.path = [center, target]
        pointer.opacity = 0.5
        targetMarker.coordinate = target
        targetMarker.opacity = 1
        setAzimuth(center.azimuthTo(target))
    }

    SequentialAnimation {
        id: turn
        RotationAnimation {
            id: rotation
            target: positionMap
            property: "bearing"
            direction: RotationAnimation.Shortest
            duration: 2000
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: pointer
            property: "opacity"
            to: 0
            duration: 500
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: targetMarker
            property: "opacity"
            to: 0
            duration: 500
            easing.type: Easing.InOutQuad
        }
    }

    // The other radars, without balloons and traces; this one's item draws nothing.
    MapItemView {
        objectName: "otherRadars"
        model: typeof deviceModel !== "undefined" ? deviceModel : null
        incubateDelegates: false
        delegate: RadarItem {
            map: positionMap
            row: model.uid === positionMap.deviceUid ? -1 : index
            uid: model.uid
            radarName: model.name
            interactive: false
            balloonEnabled: false
            tracesEnabled: false
            radarLayers: typeof radarLayersObj !== "undefined" ? radarLayersObj : null
            bearing: positionMap.bearing
        }
    }

    // The traces span an invisible circle of the radar's range.
    CirclePolygon {
        id: rangeCircle
        center: positionMap.center
        radius: positionMap.radarRange
        opacity: 0
    }
    RadarTracksTraces {
        objectName: "ownTraces"
        coordinate: positionMap.center
        deviceId: positionMap.deviceUid
        rangeInMeters: positionMap.radarRange
        rangeInPixels: rangeCircle.width / 2
        maxTracesCount: typeof tracksTracesHelper !== "undefined" && tracksTracesHelper ? tracksTracesHelper.maxCount : 0
        bearing: -positionMap.initialAzimuth
    }

    MapPolyline {
        id: pointer
        objectName: "pointerLine"
        line.width: 3
        line.color: "black"
        opacity: 0
    }
    MapQuickItem {
        id: targetMarker
        objectName: "targetMarker"
        opacity: 0
        anchorPoint.x: targetImage.width / 2
        anchorPoint.y: targetImage.height / 2
        sourceItem: Image {
            id: targetImage
            source: "qrc:///icons/detected.svg"
            width: implicitWidth / 2
            height: implicitHeight / 2
        }
    }
    MapQuickItem {
        objectName: "radarMarker"
        coordinate: positionMap.center
        anchorPoint.x: radarImage.width / 2
        anchorPoint.y: radarImage.height / 2
        sourceItem: Image {
            id: radarImage
            source: "qrc:///icons/location.svg"
            width: implicitWidth / 2
            height: implicitHeight / 2
        }
    }

    // A release near its press is a click; a drag pans the positionMap.
    MouseArea {
        id: clickArea
        objectName: "clickArea"
        anchors.fill: parent
        // Under the map's own buttons.
        z: -1
        enabled: !turn.running
        property point pressPosition
        property point lastPosition
        onPressed: {
            pressPosition = Qt.point(mouse.x, mouse.y)
            lastPosition = pressPosition
        }
        onReleased: {
            if (Math.abs(mouse.x - pressPosition.x) <= 5 && Math.abs(mouse.y - pressPosition.y) <= 5)
                positionMap.pointAt(Qt.point(mouse.x, mouse.y))
        }
        onPositionChanged: {
            if (!pressed)
                return
            positionMap.pan(lastPosition.x - mouse.x, lastPosition.y - mouse.y)
            lastPosition = Qt.point(mouse.x, mouse.y)
        }
    }
}
