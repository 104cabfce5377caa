.pragma library

// Plane geometry of the zone map editor: the vertex hit radius, the edge crossing test and the
// checks built on it, and the great-circle midpoint of two vertices. Points are {x, y} objects
// (screen pixels, or longitude and latitude taken as plane coordinates).

var minActRad = 4   // hit radius at the maximum zoom, pixels
var maxActRad = 10  // hit radius at the minimum zoom, pixels

// The hit radius at zoom z of the range [zmin, zmax]: 10 at the minimum, 4 at the maximum.
function hitRadius(z, zmin, zmax) {
    if (zmax <= zmin)
        return maxActRad
    return maxActRad - (maxActRad - minActRad) * (z - zmin) / (zmax - zmin)
}

// Whether a and b are within r of each other in x and in y.
function isNear(a, b, r) {
    return Math.abs(a.x - b.x) <= r && Math.abs(a.y - b.y) <= r
}

// The first point of the list within r of p, or -1.
function pointAt(points, p, r) {
    for (var i = 0; i < points.length; ++i) {
        if (isNear(points[i], p, r))
            return i
    }
    return -1
}

// Whether segments p1p2 and q1q2 cross: not when their boxes are apart or they are parallel.
function segmentsCross(p1, p2, q1, q2) {
    if (Math.max(p1.x, p2.x) < Math.min(q1.x, q2.x) || Math.max(q1.x, q2.x) < Math.min(p1.x, p2.x)
            || Math.max(p1.y, p2.y) < Math.min(q1.y, q2.y) || Math.max(q1.y, q2.y) < Math.min(p1.y, p2.y))
        return false
    var d1 = { "x": p2.x - p1.x, "y": p2.y - p1.y }
    var d2 = { "x": q2.x - q1.x, "y": q2.y - q1.y }
    var den = d2.y * d1.x - d2.x * d1.y
    if (den === 0)
        return false
    var e = { "x": p1.x - q1.x, "y": p1.y - q1.y }
    var t = (d2.x * e.y - d2.y * e.x) / den
    var u = (d1.x * e.y - d1.y * e.x) / den
    return t >= 0 && t <= 1 && u >= 0 && u <= 1
}

// Drawing: whether the new edge from the last of n points to p crosses an edge (i, i + 1),
// i = 0 .. n - 3 (the edge ending at the last point shares it and is not tested).
function newEdgeCrosses(points, p) {
    var n = points.length
    if (n <= 2)
        return false
    for (var i = 0; i <= n - 3; ++i) {
        if (segmentsCross(points[n - 1], p, points[i], points[i + 1]))
            return true
    }
    return false
}

// Drawing: whether the closing edge from the last of n points to p crosses an edge (i, i + 1),
// i = 1 .. n - 3 (the first edge shares the first point and is skipped).
function closingEdgeCrosses(points, p) {
    var n = points.length
    for (var i = 1; i <= n - 3; ++i) {
        if (segmentsCross(points[n - 1], p, points[i], points[i + 1]))
            return true
    }
    return false
}

// Drawing: whether an edge at point k of the open shape crosses an edge that shares no point
// with it.
function draggedPointCrosses(points, k) {
    var n = points.length
    var edges = []
    if (k > 0)
        edges.push([k - 1, k])
    if (k < n - 1)
        edges.push([k, k + 1])
    for (var e = 0; e < edges.length; ++e) {
        for (var i = 0; i + 1 < n; ++i) {
            var a = edges[e][0], b = edges[e][1]
            if (i === a || i === b || i + 1 === a || i + 1 === b)
                continue
            if (segmentsCross(points[a], points[b], points[i], points[i + 1]))
                return true
        }
    }
    return false
}

// The great-circle midpoint of two coordinates {latitude, longitude}, in degrees.
function midpoint(a, b) {
    var rad = Math.PI / 180
    var lat1 = a.latitude * rad, lon1 = a.longitude * rad
    var lat2 = b.latitude * rad
    var dLon = (b.longitude - a.longitude) * rad
    var bx = Math.cos(lat2) * Math.cos(dLon)
    var by = Math.cos(lat2) * Math.sin(dLon)
    var lat = Math.atan2(Math.sin(lat1) + Math.sin(lat2), Math.sqrt((Math.cos(lat1) + bx) * (Math.cos(lat1) + bx) + by * by))
    var lon = lon1 + Math.atan2(by, Math.cos(lat1) + bx)
    var longitude = lon / rad
    if (longitude > 180)
        longitude -= 360
    else if (longitude < -180)
        longitude += 360
    return { "latitude": lat / rad, "longitude": longitude }
}

// Reshaping: the nearest base point from index i in the direction step (1 or -1), the list being
// circular; the point `skip` and i itself are passed over. -1 when there is none.
function nearestBase(isBase, i, step, skip) {
    var n = isBase.length
    for (var s = 1; s < n; ++s) {
        var j = ((i + step * s) % n + n) % n
        if (j !== skip && isBase[j])
            return j
    }
    return -1
}

// Reshaping: the outline's edges, each base point joined to the next base point in circular
// order, midpoints and the point `ignore` skipped. Edges are [from, to] index pairs.
function outlineEdges(isBase, ignore) {
    var bases = []
    for (var i = 0; i < isBase.length; ++i) {
        if (isBase[i] && i !== ignore)
            bases.push(i)
    }
    var edges = []
    if (bases.length < 2)
        return edges
    for (var b = 0; b < bases.length; ++b)
        edges.push([bases[b], bases[(b + 1) % bases.length]])
    return edges
}

// Reshaping: the first crossing of an outline edge that has point k at one end with another
// edge that shares no end point with it, as { "edge": [from, to] (the edge at k), "other": [from,
// to] }, or null. Points are plane {x, y}; isBase marks the vertices; ignore is left out.
function outlineCrossing(points, isBase, k, ignore) {
    var edges = outlineEdges(isBase, ignore)
    for (var e = 0; e < edges.length; ++e) {
        var edge = edges[e]
        if (edge[0] !== k && edge[1] !== k)
            continue
        for (var o = 0; o < edges.length; ++o) {
            var other = edges[o]
            if (o === e || other[0] === edge[0] || other[0] === edge[1] || other[1] === edge[0] || other[1] === edge[1])
                continue
            if (segmentsCross(points[edge[0]], points[edge[1]], points[other[0]], points[other[1]]))
                return { "edge": edge, "other": other }
        }
    }
    return null
}

// The centre of the bounding box of screen points, or null when there are none or one of them
// has no place on the screen projection.
function boundingCentre(points) {
    if (points.length === 0)
        return null
    var left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity
    for (var i = 0; i < points.length; ++i) {
        var p = points[i]
        if (!isFinite(p.x) || !isFinite(p.y))
            return null
        left = Math.min(left, p.x)
        right = Math.max(right, p.x)
        top = Math.min(top, p.y)
        bottom = Math.max(bottom, p.y)
    }
    return { "x": (left + right) / 2, "y": (top + bottom) / 2 }
}
