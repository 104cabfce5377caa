import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Defaults.Parameters 1.0
import Oculon.Models 1.0
import "../maps"
import "../calibration"
import "GeoZoneGeometry.js" as Geometry
import "qrc:/Dialogs.js" as Dialogs

// The map on which the operator draws zones and reshapes them.
// Drawing: each click puts a vertex, a click on the first vertex closes the shape into a new zone
// of the editor model, a vertex of the open shape can be dragged; an edge that would cross the
// shape is refused. In the archive variant the new shape replaces the old one.
// Reshaping (a zone chosen in the panel): the zone's vertices and a midpoint on each edge can be
// dragged, a dragged midpoint becomes a vertex, a grabbed vertex can be removed; a change that
// makes the outline cross itself is undone. The bar at the top applies or drops the changes, and
// the wizard asks here before it saves or cancels.
MapWidget {
    id: map
    property var geoZoneModel: null
    property var initialMapCenter: QtPositioning.coordinate()
    property int selectedGeoZone: -1
    property int editedGeoZone: -1
    property bool isArchiveGeoZone: false
    // Whether the mouse draws and reshapes; the map itself stays movable.
    property bool drawingEnabled: true
    // The wizard's least panel width, to keep the edit bar clear of the panel.
    property int minPanelWidth: 0
    readonly property int minGeoZonePointsQuantity: 3
    // An outline of this many points or fewer is not drawn, and a removal down to it puts one back.
    readonly property int minPoints: 2
    readonly property int deltaOfMoveOperation: 10
    // The points on the map: their coordinates, parallel to their markers.
    property var points: []
    property var dots: []

    // Drawing.
    property int dragIndex: -1
    property bool dragging: false
    property bool zoneToClose: false
    property point pressPosition
    property point dragStart
    property var dragStartCoordinate: QtPositioning.coordinate()

    // Reshaping.
    property bool editing: false
    property bool additing: false
    property int isActiveIndex: -1
    property color outlineColor: "transparent"
    // The altitude of the zone being reshaped, given to the points that the map places.
    property real zoneAltitude: NaN
    property var outlinePath: []
    // The points as they were when a point was last grabbed, and whether they were just put back.
    property var savedPoints: []
    property bool restored: false
    // The wizard waits for the answer to the apply question it raised with Save.
    property bool closeWidgetFlag: false
    property bool cancelDialogOpening: false
    // Once the apply question is answered, go to the zone chosen in the panel.
    property bool goToChosenZone: false
    property var applyQuestion: null
    property var cancelQuestion: null
    // The two crossing edges fade out.
    property real crossingOpacity: 0

    readonly property bool editEnabled: drawingEnabled && geoZoneModel !== null
    // Whether the view is on its way to a chosen zone.
    readonly property bool moving: zoomOut.running || moveCenter.running || moveAligned.running || zoomIn.running

    signal zoneCoordinatesSaved()

    zoomLevel: GeoZoneWizardParameters.zoomLevel
    minimumZoomLevel: GeoZoneWizardParameters.minimumZoomLevel
    maximumZoomLevel: GeoZoneWizardParameters.maximumZoomLevel
    center: initialMapCenter
    mapAlignObject: aligner

    // The wizard's Save: true when a question about a reshaped zone opened and the wizard must
    // wait for zoneCoordinatesSaved.
    function openSaveAsk() {
        if (editedGeoZone < 0 || !isEdited())
            return false
        closeWidgetFlag = true
        askApply(false)
        return true
    }

    // The wizard's Cancel: true when a question about the reshaped zone opened instead. Midpoints
    // count as changes here, so a zone open for reshaping is asked about.
    function openCancelAsk() {
        if (editedGeoZone < 0)
            return false
        cancelDialogOpening = true
        if (!isEdited()) {
            cancelDialogOpening = false
            return false
        }
        askCancel()
        return true
    }

    function hitRadius() {
        return Geometry.hitRadius(zoomLevel, minimumZoomLevel, maximumZoomLevel)
    }
    function screenOf(coordinate) {
        return fromCoordinate(coordinate, false)
    }
    function screenPoints() {
        var list = []
        for (var i = 0; i < points.length; ++i)
            list.push(screenOf(points[i]))
        return list
    }
    // Latitude and longitude as plane coordinates, for the outline checks.
    function planePoints() {
        var list = []
        for (var i = 0; i < points.length; ++i)
            list.push({ "x": points[i].longitude, "y": points[i].latitude })
        return list
    }
    function baseFlags() {
        var flags = []
        for (var i = 0; i < dots.length; ++i)
            flags.push(dots[i].basePoint)
        return flags
    }
    function baseCoordinates() {
        var list = []
        for (var i = 0; i < dots.length; ++i) {
            if (dots[i].basePoint)
                list.push(dots[i].coordinate)
        }
        return list
    }
    function baseCount() {
        return baseCoordinates().length
    }

    // Points and their markers.
    function syncPoints() {
        var list = []
        for (var i = 0; i < dots.length; ++i)
            list.push(dots[i].coordinate)
        points = list
        outlinePath = baseCoordinates()
    }
    function insertPoint(i, coordinate, base) {
        var dot = dotComponent.createObject(map, { "coordinate": coordinate, "basePoint": base })
        addMapItem(dot)
        var list = dots.slice()
        list.splice(i, 0, dot)
        dots = list
        syncPoints()
        return dot
    }
    function removePoint(i) {
        var list = dots.slice()
        var dot = list.splice(i, 1)[0]
        dots = list
        removeMapItem(dot)
        dot.destroy()
        syncPoints()
    }
    function movePoint(i, coordinate) {
        dots[i].coordinate = coordinate
        syncPoints()
    }
    function clearPoints() {
        for (var i = 0; i < dots.length; ++i) {
            removeMapItem(dots[i])
            dots[i].destroy()
        }
        dots = []
        dragIndex = -1
        zoneToClose = false
        syncPoints()
    }
    // A coordinate read from an item follows the item; a copy keeps the value.
    function copyOf(c) {
        return QtPositioning.coordinate(c.latitude, c.longitude, c.altitude)
    }
    // A point that the map places: the zone's altitude, which a zone keeps in its vertices.
    function placed(c) {
        return QtPositioning.coordinate(c.latitude, c.longitude, zoneAltitude)
    }
    function savePoints() {
        var list = []
        for (var i = 0; i < dots.length; ++i)
            list.push({ "coordinate": copyOf(dots[i].coordinate), "basePoint": dots[i].basePoint,
                        "replicated": dots[i].replicated, "moved": dots[i].moved })
        savedPoints = list
    }
    function restorePoints() {
        var saved = savedPoints
        clearPoints()
        for (var i = 0; i < saved.length; ++i) {
            var dot = insertPoint(i, saved[i].coordinate, saved[i].basePoint)
            dot.replicated = saved[i].replicated
            dot.moved = saved[i].moved
        }
        if (isActiveIndex >= 0 && isActiveIndex < dots.length)
            dots[isActiveIndex].isActive = true
        restored = true
    }

    function flashCrossing(a, b) {
        crossing.path = a
        otherCrossing.path = b
        crossingFade.restart()
    }
    function showStatusAt(text, p) {
        zoneStatus.x = p.x
        zoneStatus.y = p.y
        zoneStatus.showStatus(text)
    }

    // Drawing: a left release at the screen point p near its press: a new vertex, or the closing
    // of the shape when p is on its first vertex.
    function addPoint(p) {
        var screen = screenPoints()
        var closing = screen.length >= minGeoZonePointsQuantity && Geometry.isNear(screen[0], p, hitRadius())
        if (closing) {
            if (Geometry.closingEdgeCrosses(screen, p)) {
                flashCrossing([points[points.length - 1], points[0]], [])
                showStatusAt(qsTr("Intersections not allowed"), p)
                return false
            }
            var path = points.slice()
            clearPoints()
            geoZoneModel.addZone(path)
            return true
        }
        if (Geometry.pointAt(screen, p, hitRadius()) >= 0)
            return false
        if (Geometry.newEdgeCrosses(screen, p)) {
            flashCrossing([points[points.length - 1], toCoordinate(p, false)], [])
            showStatusAt(qsTr("Intersections not allowed"), p)
            return false
        }
        insertPoint(points.length, toCoordinate(Qt.point(p.x, p.y), false), true)
        // The archive keeps one area: a new shape replaces it.
        if (isArchiveGeoZone && geoZoneModel.rowCount() === 1)
            geoZoneModel.removeZone(0)
        return true
    }

    // Drawing: a right release at p: on the last vertex that vertex goes, elsewhere the whole shape.
    function removeAt(p) {
        var index = Geometry.pointAt(screenPoints(), p, hitRadius())
        if (index < 0)
            clearPoints()
        else if (index === points.length - 1)
            removePoint(index)
    }

    // Drawing: the end of a drag of vertex dragIndex; an edge of it that crosses the open shape
    // puts it back.
    function finishShapeDrag(p) {
        if (dragIndex >= 0 && Geometry.draggedPointCrosses(screenPoints(), dragIndex)) {
            movePoint(dragIndex, dragStartCoordinate)
            showStatusAt(qsTr("Intersections not allowed"), p)
        }
    }

    // Reshaping: the outline check for point k, the point `ignore` left out. A crossing flashes the
    // two edges, says so at the later end of the edge at k and puts the points back as saved.
    function outlineCrosses(k, ignore) {
        var hit = Geometry.outlineCrossing(planePoints(), baseFlags(), k, ignore)
        if (!hit)
            return false
        flashCrossing([points[hit.edge[0]], points[hit.edge[1]]], [points[hit.other[0]], points[hit.other[1]]])
        showStatusAt(qsTr("Intersections not allowed"), screenOf(points[hit.edge[1]]))
        restorePoints()
        return true
    }

    // Reshaping: puts midpoints on the edges of point k whose both ends are vertices, each only
    // where the outline at the edge's first end does not cross itself. `check` is the outline
    // check to use. Returns the new index of k, or -1 on a crossing at k.
    function replicate(k, check) {
        if (!dots[k].basePoint || check(k))
            return -1
        var inserted = false
        var next = (k + 1) % dots.length
        if (next !== k && dots[next].basePoint) {
            insertPoint(k + 1, points[k], false)
            inserted = true
        }
        var prev = (k - 1 + dots.length) % dots.length
        var prevCrosses = prev !== k && dots[prev].basePoint && check(prev)
        // The points went back as saved: nothing more to do here.
        if (restored)
            return -1
        if (prev !== k && dots[prev].basePoint && !prevCrosses) {
            // Before the first vertex means at the end of the circular list.
            if (k === 0) {
                insertPoint(dots.length, points[k], false)
            } else {
                insertPoint(k, points[k], false)
                k += 1
            }
            inserted = true
        }
        if (inserted)
            dots[k].replicated = true
        return k
    }
    // Each midpoint at the great-circle midpoint of the vertices before and after it.
    function placeMidpoints() {
        var flags = baseFlags()
        for (var i = 0; i < dots.length; ++i) {
            if (flags[i])
                continue
            var a = Geometry.nearestBase(flags, i, -1, -1)
            var b = Geometry.nearestBase(flags, i, 1, -1)
            if (a < 0 || b < 0)
                continue
            var m = Geometry.midpoint(dots[a].coordinate, dots[b].coordinate)
            dots[i].coordinate = placed(m)
        }
        syncPoints()
    }
    function removeMidpoints() {
        var removed = false
        for (var i = dots.length - 1; i >= 0; --i) {
            if (!dots[i].basePoint) {
                removePoint(i)
                removed = true
            }
        }
        if (removed)
            releaseGrab()
    }

    // Opens zone `row` for reshaping: its vertices and a midpoint on each edge.
    function openZone(row) {
        restored = false
        clearPoints()
        releaseGrab()
        var index = geoZoneModel.index(row, 0)
        var path = geoZoneModel.data(index, GeoZoneEditorModel.PathRole) || []
        outlineColor = geoZoneModel.data(index, GeoZoneEditorModel.ColorRole)
        zoneAltitude = path.length > 0 ? path[0].altitude : NaN
        editedGeoZone = row
        for (var v = 0; v < path.length; ++v)
            insertPoint(v, path[v], true)
        // A zone stored crossing itself gets no midpoints at the crossing, and nothing is put back.
        var quiet = function(k) { return Geometry.outlineCrossing(planePoints(), baseFlags(), k, -1) !== null }
        for (var i = 0; i < dots.length; i += 2) {
            if (!dots[i].replicated) {
                var moved = replicate(i, quiet)
                if (moved >= 0)
                    i = moved
            }
        }
        placeMidpoints()
        savePoints()
        editing = true
    }

    // Ends or drops the reshaping: nothing of it stays on the map.
    function endReshaping() {
        editedGeoZone = -1
        editing = false
        additing = false
        dragging = false
        releaseGrab()
        clearPoints()
        savedPoints = []
        dragLine.path = []
    }

    function releaseGrab() {
        for (var i = 0; i < dots.length; ++i)
            dots[i].isActive = false
        isActiveIndex = -1
        editBar.visible = false
        pointBar.visible = false
    }
    function grab(index) {
        releaseGrab()
        isActiveIndex = index
        dots[index].isActive = true
        editBar.visible = true
        if (dots[index].basePoint) {
            pointBar.coordinate = points[index]
            pointBar.visible = true
        }
        savePoints()
        restored = false
        dragging = true
        additing = true
        dragStart = screenOf(points[index])
    }

    // Reshaping: the grabbed point follows the cursor; off the map everything goes back, and the
    // rest of that drag moves nothing.
    function dragTo(p) {
        if (restored)
            return
        var coordinate = toCoordinate(p, true)
        if (!coordinate.isValid) {
            restorePoints()
            dragLine.path = []
            return
        }
        movePoint(isActiveIndex, placed(coordinate))
        if (Math.abs(p.x - dragStart.x) > deltaOfMoveOperation || Math.abs(p.y - dragStart.y) > deltaOfMoveOperation) {
            dots[isActiveIndex].moved = true
            pointBar.visible = false
        }
        var flags = baseFlags()
        var before = Geometry.nearestBase(flags, isActiveIndex, -1, isActiveIndex)
        var after = Geometry.nearestBase(flags, isActiveIndex, 1, isActiveIndex)
        dragLine.path = before >= 0 && after >= 0 ? [points[before], coordinate, points[after]] : []
    }

    // Reshaping: the release after a drag: a moved point gets its midpoints, every midpoint is
    // placed again, and a crossing at the point puts everything back.
    function finishDrag(p) {
        dragging = false
        additing = false
        dragLine.path = []
        if (restored)
            return
        var k = isActiveIndex
        var checked = false
        if (dots[k].moved && !dots[k].replicated) {
            k = replicate(k, function(i) { return outlineCrosses(i, -1) })
            checked = true
        }
        if (restored)
            return
        if (k < 0)
            return
        isActiveIndex = k
        placeMidpoints()
        if (!checked && outlineCrosses(k, -1))
            return
        if (pointBar.visible)
            pointBar.coordinate = points[k]
    }

    // Reshaping: the point bar's remove.
    function removeGrabbed() {
        var k = isActiveIndex
        if (k < 0 || !dots[k].basePoint)
            return
        // The vertex before the grabbed one gets the new edge; its check decides.
        var before = Geometry.nearestBase(baseFlags(), k, -1, k)
        var hit = before >= 0 ? Geometry.outlineCrossing(planePoints(), baseFlags(), before, k) : null
        if (hit) {
            flashCrossing([points[hit.edge[0]], points[hit.edge[1]]], [points[hit.other[0]], points[hit.other[1]]])
            showStatusAt(qsTr("The point cannot be deleted because the points will intersect"), screenOf(points[k]))
            return
        }
        isActiveIndex = -1
        removePoint(k)
        // Back to the vertex before it, taking the midpoints on the way.
        var i = (k - 1 + dots.length) % dots.length
        while (dots.length > 0 && !dots[i].basePoint) {
            removePoint(i)
            placeMidpoints()
            i = (i - 1 + dots.length) % dots.length
        }
        placeMidpoints()
        if (dots.length > 0) {
            dots[i].replicated = false
            releaseGrab()
            isActiveIndex = i
            dots[i].isActive = true
            editBar.visible = true
        }
        if (baseCount() <= minPoints && dots.length > 0) {
            var from = screenOf(points[i])
            var to = screenOf(points[(i + 1) % dots.length])
            insertPoint(i + 1, placed(toCoordinate(Qt.point((from.x + to.x) / 2, (from.y + to.y) / 2), false)), true)
            placeMidpoints()
            showStatusAt(qsTr("You must set 3 point's or more to create a zone"), from)
        }
        pointBar.visible = false
    }

    // Stores the reshaped zone. The bar's apply keeps the zone open; an apply that answers the
    // wizard's Save tells the wizard.
    function applyChanges(fromBar) {
        removeMidpoints()
        if (editedGeoZone >= 0)
            geoZoneModel.changeZone(editedGeoZone, baseCoordinates())
        if (!fromBar)
            endReshaping()
        if (closeWidgetFlag) {
            closeWidgetFlag = false
            zoneCoordinatesSaved()
        }
    }

    // Whether the reshaped zone differs from the model's. The midpoints go first, except while
    // the cancel question is decided.
    function isEdited() {
        if (!cancelDialogOpening)
            removeMidpoints()
        var path = geoZoneModel ? geoZoneModel.data(geoZoneModel.index(editedGeoZone, 0), GeoZoneEditorModel.PathRole) : null
        if (!path || path.length !== points.length)
            return true
        for (var i = 0; i < path.length; ++i) {
            if (!sameNumber(path[i].latitude, points[i].latitude) || !sameNumber(path[i].longitude, points[i].longitude))
                return true
        }
        return false
    }
    function sameNumber(a, b) {
        return a === b || (isNaN(a) && isNaN(b))
    }

    function askApply(thenGoToChosenZone) {
        goToChosenZone = thenGoToChosenZone
        var dialog = Dialogs.createDialog(map, "qrc:///controls/ConfirmationDialog.qml", {
            "objectName": "applyQuestion", "question": qsTr("Do you want to apply the changes?"),
            "buttons": Dialog.Ok | Dialog.Cancel, "closePolicy": Popup.NoAutoClose
        })
        // The answers act here: a dialog may tell that it closed before it tells the answer.
        dialog.accepted.connect(function() {
            map.applyChanges(false)
            map.questionAnswered()
        })
        dialog.rejected.connect(function() {
            map.closeWidgetFlag = false
            map.endReshaping()
            map.questionAnswered()
        })
        dialog.closed.connect(function() {
            if (map.applyQuestion === dialog)
                map.applyQuestion = null
        })
        applyQuestion = dialog
        dialog.open()
    }
    function questionAnswered() {
        applyQuestion = null
        if (goToChosenZone) {
            goToChosenZone = false
            goToZone(selectedGeoZone)
        }
    }

    function askCancel() {
        var dialog = Dialogs.createDialog(map, "qrc:///controls/ConfirmationDialog.qml", {
            "objectName": "cancelQuestion", "question": qsTr("Do you want to cancel the changes?"),
            "buttons": Dialog.Ok | Dialog.Cancel, "closePolicy": Popup.NoAutoClose
        })
        dialog.accepted.connect(function() {
            var row = map.editedGeoZone
            map.cancelDialogOpening = false
            map.endReshaping()
            map.openZone(row)
        })
        dialog.closed.connect(function() {
            map.cancelDialogOpening = false
            map.cancelQuestion = null
        })
        cancelQuestion = dialog
        dialog.open()
    }

    // Opens zone `row` and brings it into view: zoom 15.2, its centre moved to the aligned point,
    // then zoom 16.2.
    function goToZone(row) {
        zoomOut.stop()
        moveCenter.stop()
        moveAligned.stop()
        zoomIn.stop()
        if (row < 0 || !geoZoneModel || row >= geoZoneModel.rowCount())
            return
        openZone(row)
        if (Math.abs(zoomLevel - GeoZoneWizardParameters.zoomLevel) > 1e-9) {
            zoomOut.from = zoomLevel
            zoomOut.start()
        } else {
            moveToZone()
        }
    }
    function moveToZone() {
        var screen = []
        var path = baseCoordinates()
        for (var i = 0; i < path.length; ++i)
            screen.push(screenOf(path[i]))
        var centre = Geometry.boundingCentre(screen)
        var target = centre ? toCoordinate(Qt.point(centre.x, centre.y), false) : null
        if (!target || !target.isValid) {
            centerStep.from = center
            centerStep.to = initialMapCenter
            moveCenter.start()
        } else {
            alignedStep.from = toCoordinate(aligner.point, false)
            alignedStep.to = target
            moveAligned.start()
        }
    }

    onSelectedGeoZoneChanged: {
        // The same zone under a new row number after a row above it went.
        if (editing && selectedGeoZone === editedGeoZone)
            return
        if (applyQuestion)
            return
        if (editing) {
            if (isEdited()) {
                askApply(true)
                return
            }
            endReshaping()
        }
        goToZone(selectedGeoZone)
    }

    // The alignment holds through every zoom change; the markers follow the map by themselves.
    onZoomLevelChanged: aligner.alignCenter()
    onWidthChanged: placeEditBar()

    Connections {
        target: map.geoZoneModel
        ignoreUnknownSignals: true
        function onRemovedZone(index) {
            if (index < map.editedGeoZone) {
                map.editedGeoZone -= 1
            } else if (index === map.editedGeoZone) {
                map.endReshaping()
                // The question about the zone has nothing left to decide.
                if (map.applyQuestion) {
                    var question = map.applyQuestion
                    map.applyQuestion = null
                    map.goToChosenZone = false
                    map.closeWidgetFlag = false
                    question.close()
                }
                map.goToZone(map.selectedGeoZone)
            }
        }
    }

    NumberAnimation {
        id: zoomOut
        target: map
        property: "zoomLevel"
        to: GeoZoneWizardParameters.zoomLevel
        duration: 500
        onFinished: map.moveToZone()
    }
    // In groups for their finished signal, which the coordinate animation's own import lacks.
    SequentialAnimation {
        id: moveCenter
        CoordinateAnimation {
            id: centerStep
            target: map
            property: "center"
            duration: 1000
        }
        onFinished: zoomIn.start()
    }
    SequentialAnimation {
        id: moveAligned
        CoordinateAnimation {
            id: alignedStep
            target: aligner
            property: "coordinate"
            duration: 1000
        }
        onFinished: zoomIn.start()
    }
    NumberAnimation {
        id: zoomIn
        target: map
        property: "zoomLevel"
        to: GeoZoneWizardParameters.elementZoomLevel
        duration: 500
    }

    // The middle of the map part right of the zone panel (taken as 30% of the width). The map
    // starts centred on initialMapCenter: only a zone's centre is aligned here.
    MapAlignObject {
        id: aligner
        source: map
        point: Qt.point(map.width * 0.65, map.height * 0.5)
        onlyInit: true
    }

    Component {
        id: dotComponent
        Dot {
            objectName: "zoneDot"
        }
    }

    MapItemView {
        model: map.geoZoneModel
        delegate: MapPolygon {
            objectName: "zonePolygon"
            visible: model.visible === undefined || model.visible
            path: model.path
            // A delegate on its way out after a reset reads no colour.
            color: index === map.editedGeoZone || model.color === undefined ? "transparent" : model.color
            opacity: index === map.selectedGeoZone ? 0.6 : 0.3
            border.width: index === map.selectedGeoZone ? 3 : 1
            border.color: index === map.selectedGeoZone ? Material.color(Material.Red, Material.Shade500)
                                                        : Material.color(Material.Orange, Material.Shade900)
        }
    }

    MapPolygon {
        id: outline
        objectName: "reshapedOutline"
        visible: map.editing && map.outlinePath.length > map.minPoints
        path: map.outlinePath
        color: map.outlineColor
        border.width: 3
        border.color: map.outlineColor
        opacity: map.isActiveIndex >= 0 ? 0.15 : 0.6
    }
    MapPolyline {
        objectName: "drawnLine"
        visible: !outline.visible
        line.width: 1
        line.color: "grey"
        path: map.points
    }
    MapPolyline {
        id: dragLine
        objectName: "dragLine"
        visible: map.editing && map.dragging
        line.width: 2
        line.color: "grey"
    }
    MapPolyline {
        id: crossing
        objectName: "crossingLine"
        line.width: 2
        line.color: "red"
        opacity: map.crossingOpacity
    }
    MapPolyline {
        id: otherCrossing
        objectName: "otherCrossingLine"
        line.width: 2
        line.color: "red"
        opacity: map.crossingOpacity
    }
    NumberAnimation {
        id: crossingFade
        target: map
        property: "crossingOpacity"
        from: 0.5
        to: 0
        duration: 1000
    }

    GeoZoneEditPanel {
        id: pointBar
        objectName: "pointBar"
        visible: false
        onRemove: map.removeGrabbed()
    }

    function placeEditBar() {
        var helperWidth = typeof mainWindowHelper !== "undefined" && mainWindowHelper
                          ? mainWindowHelper.getWizardPanelWidth(width) : 0
        editBar.x = Math.max(width / 2 - editBar.width / 2, 5 + Math.max(helperWidth, minPanelWidth))
    }
    GeoZoneEditTopPanel {
        id: editBar
        objectName: "editBar"
        z: 2
        y: 10
        visible: false
        onWidthChanged: map.placeEditBar()
        onVisibleChanged: map.placeEditBar()
        onCancel: {
            var row = map.editedGeoZone
            map.endReshaping()
            map.openZone(row)
        }
        onApply: {
            var row = map.editedGeoZone
            map.applyChanges(true)
            map.openZone(row)
            editBar.visible = false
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
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        // A dragged point keeps the map's gestures from taking the drag over.
        preventStealing: map.dragging
        cursorShape: {
            if (!map.editEnabled)
                return Qt.ForbiddenCursor
            if (map.dragging)
                return Qt.ClosedHandCursor
            if (map.zoneToClose)
                return Qt.SizeAllCursor
            if (map.dragIndex >= 0)
                return Qt.PointingHandCursor
            return map.editing ? Qt.ArrowCursor : Qt.CrossCursor
        }
        property point lastPosition

        function hover(p) {
            map.dragIndex = Geometry.pointAt(map.screenPoints(), p, map.hitRadius())
            if (map.editing) {
                for (var i = 0; i < map.dots.length; ++i)
                    map.dots[i].hover = i === map.dragIndex
            } else {
                map.zoneToClose = map.points.length >= map.minGeoZonePointsQuantity && map.dragIndex === 0
            }
        }

        onPressed: {
            var p = Qt.point(mouse.x, mouse.y)
            map.pressPosition = p
            lastPosition = p
            if (!map.editEnabled || mouse.button !== Qt.LeftButton)
                return
            hover(p)
            var index = Geometry.pointAt(map.screenPoints(), p, map.hitRadius())
            if (map.editing) {
                if (index >= 0)
                    map.grab(index)
                else
                    map.releaseGrab()
            } else if (index >= 0 && !map.zoneToClose) {
                map.dragIndex = index
                map.dragStart = map.screenOf(map.points[index])
                map.dragStartCoordinate = map.copyOf(map.points[index])
                map.dragging = true
            }
        }
        onReleased: {
            var p = Qt.point(mouse.x, mouse.y)
            if (!map.editEnabled)
                return
            if (mouse.button === Qt.LeftButton && map.dragging) {
                if (map.editing)
                    map.finishDrag(p)
                else
                    map.finishShapeDrag(p)
                map.dragging = false
                hover(p)
                return
            }
            // A release away from its press is a pan, not a vertex.
            if (!Geometry.isNear(map.pressPosition, p, map.hitRadius()))
                return
            // While a zone is reshaped, a right click changes nothing.
            if (map.editing)
                return
            if (mouse.button === Qt.RightButton)
                map.removeAt(p)
            else
                map.addPoint(p)
            hover(p)
        }
        onPositionChanged: {
            var p = Qt.point(mouse.x, mouse.y)
            if (!pressed) {
                if (map.editEnabled)
                    hover(p)
                return
            }
            if (map.dragging) {
                if (map.editing)
                    map.dragTo(p)
                else
                    map.movePoint(map.dragIndex, map.toCoordinate(p, false))
                return
            }
            // A drag elsewhere pans the map.
            map.pan(lastPosition.x - mouse.x, lastPosition.y - mouse.y)
            lastPosition = p
        }
    }
}
