import QtQuick 2.15
import QtQuick.Controls 2.15
import QtLocation 5.15
import QtPositioning 5.15
import QtTest 1.15
import Defaults.Color 1.0
import "qrc:/calibration"
import "qrc:/zones" as Zones

Item {
    id: root
    width: 800
    height: 600

    CoordinateInputWidget {
        id: latitude
        width: 300
        name: "Latitude"
        bottomValue: -90
        topValue: 90
        validator: RegularExpressionValidator { regularExpression: /-?[0-9]*\.?[0-9]*/ }
    }
    CoordinateInputWidget {
        id: orientation
        y: 50
        width: 300
        name: "Orientation"
        bottomValue: 0
        topValue: 360
        validator: RegularExpressionValidator { regularExpression: /-?[0-9]*\.?[0-9]*/ }
    }
    // Accepts a degree and minute form besides plain numbers.
    CoordinateInputWidget {
        id: degrees
        y: 100
        width: 300
        bottomValue: -90
        topValue: 90
        validator: RegularExpressionValidator { regularExpression: /-?[0-9]*\.?[0-9]*(°[0-9]*'?)?/ }
    }
    SignalSpy { id: finishedSpy; target: latitude; signalName: "editingFinished" }

    RadarComboBox {
        id: radars
        y: 150
        width: 200
        prefix: "Radar "
        postfix: " *"
        textRole: "name"
        model: [{ "name": "North" }, { "name": "East" }]
    }

    // A map stand-in that records what the align object asks of it.
    QtObject {
        id: fakeMap
        property bool mapReady: false
        property real zoomLevel: 10
        property var center: QtPositioning.coordinate(50, 10)
        property int moves: 0
        property var lastCoordinate: QtPositioning.coordinate()
        property point lastPoint
        function alignCoordinateToPoint(coordinate, point) {
            ++moves
            lastCoordinate = coordinate
            lastPoint = point
        }
        function toCoordinate(point, clip) {
            return QtPositioning.coordinate(center.latitude + 1, center.longitude + 1)
        }
    }
    MapAlignObject { id: fakeAligner; source: fakeMap; point: Qt.point(100, 50) }

    // Made once the window is shown: a map created outside a window warns.
    Component {
        id: mapComponent
        Map {
            id: mapItem
            x: 320
            width: 400
            height: 300
            plugin: Plugin { name: "itemsoverlay" }
            zoomLevel: 12
            center: QtPositioning.coordinate(55.75, 37.6)
            property alias dot: dot
            property alias aligner: initAligner
            Dot { id: dot; coordinate: QtPositioning.coordinate(55.75, 37.6) }
            MapAlignObject {
                id: initAligner
                source: mapItem
                point: Qt.point(100, 100)
                onlyInit: true
            }
        }
    }

    Zones.GeoZoneEditTopPanel { id: editBar; y: 400; width: 300 }
    SignalSpy { id: cancelSpy; target: editBar; signalName: "cancel" }
    SignalSpy { id: applySpy; target: editBar; signalName: "apply" }

    TestCase {
        name: "WizardMapControls"
        when: windowShown

        function editor(widget) {
            return findChild(widget, "editor")
        }

        function type(widget, text) {
            var input = editor(widget)
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_Backspace)
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }

        function test_coordinateTyping_data() {
            return [
                { tag: "above the top", widget: latitude, typed: "95", shown: "90" },
                { tag: "below the bottom", widget: latitude, typed: "-95.5", shown: "-90" },
                { tag: "leading point", widget: latitude, typed: ".5", shown: "0.5" },
                { tag: "trailing point waits", widget: latitude, typed: "12.", shown: "12." },
                { tag: "precision kept", widget: latitude, typed: "12.3456", shown: "12.3456" },
                { tag: "trailing zero kept", widget: latitude, typed: "12.30", shown: "12.30" },
                { tag: "orientation top", widget: orientation, typed: "400", shown: "360" },
                { tag: "orientation inside", widget: orientation, typed: "359.9", shown: "359.9" },
                { tag: "degrees stay as typed", widget: degrees, typed: "45°30'", shown: "45°30'" },
                { tag: "degrees above the top", widget: degrees, typed: "95", shown: "90" },
            ]
        }

        function test_coordinateTyping(data) {
            type(data.widget, data.typed)
            compare(data.widget.text, data.shown)
        }

        function test_coordinateSuccessfulAndColours() {
            latitude.successful = false
            compare(editor(latitude).color, "#ff0000")
            type(latitude, "1")
            verify(latitude.successful, "a number typed makes the value successful again")
            verify(editor(latitude).color !== "#ff0000")
            latitude.successful = false
            latitude.text = "7"
            verify(!latitude.successful, "only an edit by the user clears the error")
            latitude.successful = true
        }

        function test_coordinateFocusAndFinish() {
            latitude.forceActiveFocus()
            verify(latitude.hasFocus, "the widget hands its focus to the editor")
            type(latitude, "10")
            finishedSpy.clear()
            keyClick(Qt.Key_Return)
            compare(finishedSpy.count, 1)
            orientation.forceActiveFocus()
            compare(finishedSpy.count, 2, "losing the focus finishes the edit too")
        }

        function test_coordinateCopyPaste() {
            latitude.text = "12.5"
            findChild(latitude, "copyItem").triggered()
            compare(clipboardHelper.text, "12.5")
            clipboardHelper.text = "33.25"
            orientation.forceActiveFocus()
            findChild(latitude, "pasteItem").triggered()
            compare(latitude.text, "33.25")
            verify(latitude.hasFocus)
        }

        function test_radarComboBox() {
            radars.currentIndex = 1
            compare(findChild(radars, "shownText").text, "Radar East *")
            radars.currentIndex = -1
            compare(findChild(radars, "shownText").text, "undefined")
        }

        function test_alignWaitsForTheMap() {
            fakeMap.moves = 0
            fakeAligner.coordinate = QtPositioning.coordinate(51, 11)
            fakeAligner.alignCenter()
            compare(fakeMap.moves, 0, "a map that is not ready is not moved")
            verify(fakeAligner.armed)
            fakeMap.mapReady = true
            fakeAligner.alignCenter()
            compare(fakeMap.moves, 1)
            compare(fakeMap.lastCoordinate, QtPositioning.coordinate(51, 11))
            compare(fakeMap.lastPoint, Qt.point(100, 50))
            verify(!fakeAligner.armed)
            fakeAligner.coordinate = QtPositioning.coordinate()
            compare(fakeMap.moves, 1, "an invalid coordinate never moves the map")
            fakeAligner.alignCenter()
            compare(fakeMap.moves, 1)
            fakeMap.zoomLevel = 11
            verify(fakeAligner.armed, "a zoom change arms the alignment")
            fakeMap.mapReady = false
        }

        function test_alignOnlyInit() {
            var map = createTemporaryObject(mapComponent, root)
            var initAligner = map.aligner
            tryVerify(function() { return map.mapReady }, 5000)
            var target = QtPositioning.coordinate(55.8, 37.7)
            initAligner.coordinate = target
            var under = map.toCoordinate(Qt.point(100, 100), false)
            fuzzyCompare(under.latitude, target.latitude, 1e-4)
            fuzzyCompare(under.longitude, target.longitude, 1e-4)
            verify(initAligner.locked)
            // The operator pans: alignCenter keeps the place under the point, not the coordinate.
            map.pan(50, 30)
            var panned = map.toCoordinate(Qt.point(100, 100), false)
            initAligner.alignCenter()
            under = map.toCoordinate(Qt.point(100, 100), false)
            fuzzyCompare(under.latitude, panned.latitude, 1e-4)
            fuzzyCompare(under.longitude, panned.longitude, 1e-4)
            // A new coordinate aligns again.
            var next = QtPositioning.coordinate(55.7, 37.5)
            initAligner.coordinate = next
            under = map.toCoordinate(Qt.point(100, 100), false)
            fuzzyCompare(under.latitude, next.latitude, 1e-4)
            fuzzyCompare(under.longitude, next.longitude, 1e-4)
        }

        function test_editBar() {
            compare(editBar.height, 40)
            mouseClick(findChild(editBar, "cancelChangesButton"))
            compare(cancelSpy.count, 1)
            compare(applySpy.count, 0)
            mouseClick(findChild(editBar, "applyChangesButton"))
            compare(applySpy.count, 1)
        }

        function test_dot() {
            var dot = createTemporaryObject(mapComponent, root).dot
            compare(dot.sourceItem.width, 13)
            compare(dot.anchorPoint, Qt.point(5, 5))
            var glow = findChild(dot.sourceItem, "glow")
            verify(!glow.visible)
            dot.hover = true
            verify(glow.visible)
            compare(glow.spread, 0.3)
            compare(glow.color, DefaultsColor.dotImaginaryColor)
            dot.isActive = true
            compare(glow.spread, 0.4)
            dot.moved = true
            verify(dot.basePoint, "a moved dot becomes a base point")
            compare(dot.sourceItem.width, 15)
            compare(glow.color, DefaultsColor.dotColor)
            dot.replicated = true
            compare(dot.sourceItem.width, 15)
        }
    }
}
