import QtQuick 2.15
import QtTest 1.15
import "../../../../src/orvex-oculon/qml/zones/GeoZoneGeometry.js" as Geometry

TestCase {
    name: "GeoZoneGeometry"

    function p(x, y) { return { "x": x, "y": y } }

    function test_hitRadius_data() {
        return [
            { tag: "minimum zoom", zoom: 12.0, radius: 10 },
            { tag: "initial zoom", zoom: 15.2, radius: 7 },
            { tag: "maximum zoom", zoom: 18.4, radius: 4 },
        ]
    }
    function test_hitRadius(data) {
        fuzzyCompare(Geometry.hitRadius(data.zoom, 12.0, 18.4), data.radius, 1e-9)
    }

    function test_pointAt() {
        var points = [p(0, 0), p(100, 100), p(103, 98)]
        compare(Geometry.pointAt(points, p(105, 96), 7), 1, "the first point in list order wins")
        compare(Geometry.pointAt(points, p(109, 100), 10), 1)
        compare(Geometry.pointAt(points, p(109, 100), 7), 2)
        compare(Geometry.pointAt(points, p(50, 50), 10), -1)
        verify(!Geometry.isNear(p(0, 0), p(0, 11), 10), "beyond the radius in y alone")
    }

    function test_segmentsCross_data() {
        return [
            { tag: "x", a: p(0, 0), b: p(10, 10), c: p(0, 10), d: p(10, 0), crosses: true },
            { tag: "boxes apart", a: p(0, 0), b: p(1, 1), c: p(5, 5), d: p(6, 7), crosses: false },
            { tag: "parallel", a: p(0, 0), b: p(10, 0), c: p(0, 5), d: p(10, 5), crosses: false },
            { tag: "collinear overlap", a: p(0, 0), b: p(10, 0), c: p(5, 0), d: p(15, 0), crosses: false },
            { tag: "touching end", a: p(0, 0), b: p(10, 0), c: p(10, 0), d: p(10, 10), crosses: true },
            { tag: "T short", a: p(0, 0), b: p(10, 0), c: p(5, 1), d: p(5, 10), crosses: false },
        ]
    }
    function test_segmentsCross(data) {
        compare(Geometry.segmentsCross(data.a, data.b, data.c, data.d), data.crosses)
    }

    function test_drawingChecks() {
        // A zig-zag 0-1-2-3; a new edge from 3 back across the first edge is refused.
        var open = [p(0, 0), p(100, 0), p(100, 100), p(50, 100)]
        verify(Geometry.newEdgeCrosses(open, p(50, -50)))
        verify(!Geometry.newEdgeCrosses(open, p(0, 100)))
        verify(!Geometry.newEdgeCrosses([p(0, 0), p(10, 0)], p(5, -5)), "two points have no edge to cross")
        // Closing from 3 to the first point's place crosses nothing; closing across edge 1-2 does.
        verify(!Geometry.closingEdgeCrosses(open, p(0, 0)))
        verify(Geometry.closingEdgeCrosses([p(0, 0), p(100, 0), p(100, 100), p(0, 100), p(150, 50)], p(0, 0)))
        // Dragging point 3 of a square past edge 0-1.
        verify(Geometry.draggedPointCrosses([p(0, 0), p(100, 0), p(100, 100), p(50, -50)], 3))
        verify(!Geometry.draggedPointCrosses([p(0, 0), p(100, 0), p(100, 100), p(0, 100)], 3))
    }

    function test_midpoint() {
        var m = Geometry.midpoint({ "latitude": 0, "longitude": 0 }, { "latitude": 0, "longitude": 90 })
        fuzzyCompare(m.latitude, 0, 1e-9)
        fuzzyCompare(m.longitude, 45, 1e-9)
        var n = Geometry.midpoint({ "latitude": 55.0, "longitude": 37.0 }, { "latitude": 56.0, "longitude": 37.0 })
        fuzzyCompare(n.latitude, 55.5, 1e-9)
        fuzzyCompare(n.longitude, 37.0, 1e-9)
        var w = Geometry.midpoint({ "latitude": 0, "longitude": 170 }, { "latitude": 0, "longitude": -170 })
        fuzzyCompare(Math.abs(w.longitude), 180, 1e-9)
    }
}
