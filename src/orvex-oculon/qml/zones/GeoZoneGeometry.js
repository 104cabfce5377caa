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
