import QtQuick 2.15

// A busy indicator: an arc turning round a circle, one turn in p_max ticks of p_interval ms.
Item {
    id: item
    property int p_min: 0
    property int p_max: 100
    property int p_cur: 0
    property int p_interval: 20

    onP_curChanged: canvas.requestPaint()

    Timer {
        interval: item.p_interval
        repeat: true
        running: true
        onTriggered: {
            if (item.p_cur === item.p_max)
                item.p_cur = item.p_min
            item.p_cur += 1
        }
    }

    Canvas {
        id: canvas
        anchors.fill: parent
        rotation: 270
        antialiasing: true
        onPaint: {
            var ctx = getContext("2d")
            var h = height
            ctx.reset()
            ctx.lineWidth = 0.15 * h
            ctx.strokeStyle = "#26A69A"
            ctx.beginPath()
            ctx.arc(h / 2, h / 2, 0.35 * h, 0, 2 * Math.PI)
            ctx.stroke()
            var start = 2 * Math.PI * item.p_cur / item.p_max
            ctx.strokeStyle = "#1DE9B6"
            ctx.beginPath()
            ctx.arc(h / 2, h / 2, 0.35 * h, start, start + 0.4 * Math.PI)
            ctx.stroke()
        }
    }
}
