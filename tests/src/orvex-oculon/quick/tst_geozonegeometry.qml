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

    function test_nearestBase() {
        // Vertex, midpoint, vertex, midpoint: circular, skipping the given point.
        var flags = [true, false, true, false]
        compare(Geometry.nearestBase(flags, 1, -1, -1), 0)
        compare(Geometry.nearestBase(flags, 1, 1, -1), 2)
        compare(Geometry.nearestBase(flags, 3, 1, -1), 0, "wraps past the end")
        compare(Geometry.nearestBase(flags, 0, -1, -1), 2, "wraps past the start")
        compare(Geometry.nearestBase(flags, 3, 1, 0), 2, "the skipped point is passed over")
        compare(Geometry.nearestBase([false, false], 0, 1, -1), -1)
    }

    function test_outlineEdges() {
        compare(Geometry.outlineEdges([true, false, true, true, false], -1), [[0, 2], [2, 3], [3, 0]])
        compare(Geometry.outlineEdges([true, false, true, true, false], 2), [[0, 3], [3, 0]])
        compare(Geometry.outlineEdges([true, false], -1), [])
    }

    // A square 0-1-2-3 (vertices at even indexes, midpoints between), with one vertex moved.
    function square(moved) {
        var points = [p(0, 0), p(50, 0), p(100, 0), p(100, 50), p(100, 100), p(50, 100), p(0, 100), p(0, 50)]
        if (moved)
            points[4] = moved
        return points
    }
    readonly property var squareFlags: [true, false, true, false, true, false, true, false]

    function test_outlineCrossing_data() {
        return [
            { tag: "square", moved: null, k: 4, ignore: -1, crossing: null },
            { tag: "vertex pulled inside", moved: p(30, 40), k: 4, ignore: -1, crossing: null },
            // Vertex 4 pulled past edge 0-2: its edge 4-6 crosses 0-2.
            { tag: "vertex pulled across", moved: p(50, -50), k: 4, ignore: -1,
              crossing: { "edge": [4, 6], "other": [0, 2] } },
            { tag: "a midpoint has no edge", moved: p(50, -50), k: 3, ignore: -1, crossing: null },
            { tag: "other vertex sees it", moved: p(50, -50), k: 0, ignore: -1,
              crossing: { "edge": [0, 2], "other": [4, 6] } },
            { tag: "the ignored vertex leaves the outline", moved: p(50, -50), k: 2, ignore: 4, crossing: null },
        ]
    }
    function test_outlineCrossing(data) {
        var planar = square(data.moved)
        compare(Geometry.outlineCrossing(planar, squareFlags, data.k, data.ignore), data.crossing)
    }

    function test_outlineCrossingOnRemoval() {
        // Vertex 1 holds the outline clear of edge 3-4; without it, edge 0-2 crosses 3-4.
        var points = [p(0, 0), p(50, -50), p(100, 0), p(100, 100), p(50, -20)]
        var flags = [true, true, true, true, true]
        compare(Geometry.outlineCrossing(points, flags, 0, -1), null)
        compare(Geometry.outlineCrossing(points, flags, 0, 1), { "edge": [0, 2], "other": [3, 4] })
    }

    function test_boundingCentre() {
        compare(Geometry.boundingCentre([p(0, 0), p(100, 20), p(40, 60)]), p(50, 30))
        compare(Geometry.boundingCentre([]), null)
        compare(Geometry.boundingCentre([p(0, 0), p(NaN, NaN)]), null, "a point off the projection")
    }
}
