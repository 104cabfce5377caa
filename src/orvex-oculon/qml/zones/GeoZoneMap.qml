import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Defaults.Parameters 1.0
import Oculon.Models 1.0
import "../maps"
import "../calibration"
import "GeoZoneGeometry.js" as Geometry

// The map on which the operator draws zones: each click puts a vertex, a click on the first vertex
// closes the shape into a new zone of the editor model; an edge that would cross the shape is
// refused and flashed in red. In the archive variant the new shape replaces the old one.
MapWidget {
    id: map
    property var geoZoneModel: null
    property var initialMapCenter: QtPositioning.coordinate()
    property int selectedGeoZone: -1
    property int editedGeoZone: -1
    property bool isArchiveGeoZone: false
    // Whether clicks draw; the map itself stays movable.
    property bool drawingEnabled: true
    readonly property int minGeoZonePointsQuantity: 3
    // The vertices of the shape being drawn, geographic.
    property var points: []
    signal zoneCoordinatesSaved()

    zoomLevel: GeoZoneWizardParameters.zoomLevel
    minimumZoomLevel: GeoZoneWizardParameters.minimumZoomLevel
    maximumZoomLevel: GeoZoneWizardParameters.maximumZoomLevel
    center: initialMapCenter
    mapAlignObject: aligner

    // Whether accepting the wizard must wait for an answer about a reshaped zone.
    function openSaveAsk() {
        return false
    }
    function openCancelAsk() {
        return false
    }

    function hitRadius() {
        return Geometry.hitRadius(zoomLevel, minimumZoomLevel, maximumZoomLevel)
    }
    function screenPoints() {
        var list = []
        for (var i = 0; i < points.length; ++i)
            list.push(fromCoordinate(points[i], false))
        return list
    }
    function clearShape() {
        points = []
    }
    function flashCrossing(a, b) {
        crossing.path = [toCoordinate(a, false), toCoordinate(b, false)]
        crossingFade.restart()
    }

    function showStatusAt(text, p) {
        zoneStatus.x = p.x
        zoneStatus.y = p.y
        zoneStatus.showStatus(text)
    }

    // A left release at the screen point p near its press: a new vertex, or the closing of the
    // shape when p is on its first vertex.
    function addPoint(p) {
        var screen = screenPoints()
        var closing = screen.length >= minGeoZonePointsQuantity && Geometry.isNear(screen[0], p, hitRadius())
        if (closing) {
            if (Geometry.closingEdgeCrosses(screen, screen[0])) {
                flashCrossing(screen[screen.length - 1], screen[0])
                showStatusAt(qsTr("Intersections not allowed"), p)
                return false
            }
            var path = points.slice()
            clearShape()
            geoZoneModel.addZone(path)
            return true
        }
        if (Geometry.pointAt(screen, p, hitRadius()) >= 0)
            return false
        if (Geometry.newEdgeCrosses(screen, p)) {
            flashCrossing(screen[screen.length - 1], p)
            showStatusAt(qsTr("Intersections not allowed"), p)
            return false
        }
        var next = points.slice()
        next.push(toCoordinate(Qt.point(p.x, p.y), false))
        points = next
        // The archive keeps one area: a new shape replaces it.
        if (isArchiveGeoZone && geoZoneModel.rowCount() === 1)
            geoZoneModel.removeZone(0)
        return true
    }

    // A right release at p: on the last vertex that vertex goes, elsewhere the whole shape.
    function removeAt(p) {
        var index = Geometry.pointAt(screenPoints(), p, hitRadius())
        if (index < 0) {
            clearShape()
        } else if (index === points.length - 1) {
            var next = points.slice()
            next.pop()
            points = next
        }
    }

    onSelectedGeoZoneChanged: {
        if (selectedGeoZone < 0 || !geoZoneModel)
            return
        var path = geoZoneModel.data(geoZoneModel.index(selectedGeoZone, 0), GeoZoneEditorModel.PathRole)
        if (!path || path.length === 0)
            return
        var shape = QtPositioning.polygon(path)
        center = shape.boundingGeoRectangle().center
        zoomLevel = GeoZoneWizardParameters.elementZoomLevel
    }

    MapAlignObject {
        id: aligner
        source: map
        coordinate: map.initialMapCenter
        point: Qt.point(map.width / 2, map.height / 2)
        onlyInit: true
    }

    MapItemView {
        model: map.geoZoneModel
        delegate: MapPolygon {
            objectName: "zonePolygon"
            visible: model.visible === undefined || model.visible
            path: model.path
            color: index === map.editedGeoZone ? "transparent" : model.color
            opacity: index === map.selectedGeoZone ? 0.6 : 0.3
            border.width: index === map.selectedGeoZone ? 3 : 1
            border.color: index === map.selectedGeoZone ? Material.color(Material.Red, Material.Shade500)
                                                        : Material.color(Material.Orange, Material.Shade900)
        }
    }

    MapPolyline {
        objectName: "drawnLine"
        line.width: 1
        line.color: "grey"
        path: map.points
    }
    MapItemView {
        model: map.points
        delegate: Dot {
            objectName: "drawnDot"
            coordinate: modelData
            basePoint: true
        }
    }
    MapPolyline {
        id: crossing
        objectName: "crossingLine"
        line.width: 2
        line.color: "red"
        opacity: 0
        NumberAnimation on opacity {
            id: crossingFade
            running: false
            from: 0.5
            to: 0
            duration: 1000
        }
    }

    StatusMessage {
        id: zoneStatus
        objectName: "zoneStatus"
        z: 10
    }

    MouseArea {
        id: drawArea
        objectName: "drawArea"
        anchors.fill: parent
        // Under the map's own buttons.
        z: -1
        enabled: map.drawingEnabled && map.geoZoneModel !== null
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.CrossCursor
        property point pressPosition
        property point lastPosition
        onPressed: {
            pressPosition = Qt.point(mouse.x, mouse.y)
            lastPosition = pressPosition
        }
        onReleased: {
            var p = Qt.point(mouse.x, mouse.y)
            // A release away from its press is a pan, not a vertex.
            if (!Geometry.isNear(pressPosition, p, map.hitRadius()))
                return
            if (mouse.button === Qt.RightButton)
                map.removeAt(p)
            else
                map.addPoint(p)
        }
        // A drag pans the map.
        onPositionChanged: {
            if (!pressed)
                return
            map.pan(lastPosition.x - mouse.x, lastPosition.y - mouse.y)
            lastPosition = Qt.point(mouse.x, mouse.y)
        }
    }
}
