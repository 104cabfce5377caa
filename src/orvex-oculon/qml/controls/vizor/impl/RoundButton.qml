import QtQuick 2.15

// A round button of the steering pad, centred in the pad.
CanvasButton {
    id: button

    property real radius: 20

    visible: radius > 0
    containsMouseFn: function(x, y) {
        var dx = x - width / 2
        var dy = y - height / 2
        return Math.sqrt(dx * dx + dy * dy) < radius
    }
    paintFn: function(ctx) {
        ctx.reset()
        ctx.strokeStyle = currentBorderColor
        ctx.lineWidth = borderWidth
        ctx.fillStyle = currentBackgroundColor
        var side = 2 * radius - 2 * borderWidth
        ctx.beginPath()
        ctx.ellipse(width / 2 - radius + borderWidth, height / 2 - radius + borderWidth, side, side)
        ctx.fill()
        ctx.stroke()
        if (icon != "" && isImageLoaded(icon)) {
            ctx.drawImage(icon, (width - iconSize) / 2, (height - iconSize) / 2, iconSize, iconSize)
        } else if (text !== "") {
            ctx.font = "18px sans-serif"
            ctx.textAlign = "center"
            ctx.strokeText(text, width / 2, height / 2 + 6)
        }
    }

    onRadiusChanged: requestPaint()
}
