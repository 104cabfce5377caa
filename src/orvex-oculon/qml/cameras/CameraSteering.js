// How a point on the camera picture turns into an angle for the camera to turn by.
.pragma library

// The angle in degrees from the picture's centre to position p along one axis of length size,
// for a camera whose field of view is zoom degrees and whose picture is shifted by zoomScale
// (0.5 puts every point on the centre).
function clickAngle(p, size, zoom, zoomScale) {
    var d = p - size / 2
    var shifted = d - 2 * d * zoomScale
    if (shifted * d < 0)
        shifted = -shifted
    var halfZoom = zoom / 2 * Math.PI / 180
    return Math.atan(Math.tan(halfZoom) * 2 * shifted / size) * 180 / Math.PI
}
