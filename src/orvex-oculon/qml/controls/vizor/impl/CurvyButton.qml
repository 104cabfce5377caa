import QtQuick 2.15

// A ring-sector button of the steering pad: between minRadius and maxRadius around the pad's
// centre, counterclockwise from beginAngle to endAngle (degrees, 0 to the right, y up).
CanvasButton {
    id: button

    property real minRadius: 10
    property real maxRadius: 20
    property real beginAngle: -30
    property real endAngle: 30

    // Into (-180, 180].
    function normalized(angle) {
        var a = angle % 360
        if (a <= -180)
            a += 360
        if (a > 180)
            a -= 360
        return a
    }

    // Whether the sector from begin to end (normalised, counterclockwise) holds the angle phi.
    function sectorContains(begin, end, phi) {
        var b = normalized(begin)
        var e = normalized(end)
        return b < e ? (b <= phi && phi <= e) : (phi >= b || phi <= e)
    }

    function middleAngle() {
        var b = normalized(beginAngle)
        var e = normalized(endAngle)
        var mean = (b + e) / 2
        if (Math.abs(b - e) > 180)
            mean += mean < 0 ? 180 : -180
        return mean
    }

    visible: minRadius !== maxRadius && beginAngle !== endAngle
    containsMouseFn: function(x, y) {
        var dx = x - width / 2
        var dy = height / 2 - y
        var r = Math.sqrt(dx * dx + dy * dy)
        if (r < minRadius || r > maxRadius)
            return false
        return sectorContains(beginAngle, endAngle, Math.atan2(dy, dx) * 180 / Math.PI)
    }
    paintFn: function(ctx) {
        ctx.reset()
        ctx.clearRect(0, 0, width, height)
        ctx.strokeStyle = currentBorderColor
        ctx.lineWidth = borderWidth
        ctx.fillStyle = currentBackgroundColor
        var cx = width / 2
        var cy = height / 2
        // The canvas's y points down: angles turn clockwise there.
        var b = -normalized(beginAngle) * Math.PI / 180
        var e = -normalized(endAngle) * Math.PI / 180
        var inner = minRadius - borderWidth
        ctx.beginPath()
        ctx.moveTo(cx + inner * Math.cos(e), cy + inner * Math.sin(e))
        ctx.arc(cx, cy, maxRadius - borderWidth / 2, e, b, false)
        ctx.arc(cx, cy, minRadius - borderWidth / 2, b, e, true)
        ctx.closePath()
        ctx.fill()
        ctx.stroke()
        if (icon != "" && isImageLoaded(icon)) {
            var middle = middleAngle() * Math.PI / 180
            var radius = (minRadius + maxRadius) / 2
            var mx = cx + radius * Math.cos(middle)
            var my = cy - radius * Math.sin(middle)
            ctx.drawImage(icon, mx - iconSize / 2, my - iconSize / 2, iconSize, iconSize)
        }
    }

    onMinRadiusChanged: requestPaint()
    onMaxRadiusChanged: requestPaint()
    onBeginAngleChanged: requestPaint()
    onEndAngleChanged: requestPaint()
}
