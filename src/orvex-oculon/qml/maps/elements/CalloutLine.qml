import QtQuick 2.15

// A 1 pixel line from (fromX, fromY) to (tipX, tipY), a thin turned rectangle. A document of its
// own rather than an inline component, whose compiled form Qt's disk cache rejects at every start.
Rectangle {
    property real fromX: 0
    property real fromY: 0
    property real tipX: 0
    property real tipY: 0
    readonly property real dx: tipX - fromX
    readonly property real dy: tipY - fromY
    x: fromX
    y: fromY - height / 2
    width: Math.sqrt(dx * dx + dy * dy)
    height: 1
    color: "black"
    antialiasing: true
    transformOrigin: Item.Left
    rotation: Math.atan2(dy, dx) * 180 / Math.PI
}
