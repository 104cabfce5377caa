import QtQuick 2.15

// A painted button of the round steering pad. It has no mouse area of its own: the pad's shared
// area tells it where the pointer is, and containsMouseFn says whether a point lies on it.
Canvas {
    id: button

    property var paintFn: function(ctx) { console.log("Canvas error: Paint is not implemented") }
    property var containsMouseFn: function(x, y) { return false }
    property MouseArea ma: null
    property color backgroundColor: "white"
    readonly property color currentBackgroundColor: pressed ? Qt.darker(backgroundColor, 1.3) : backgroundColor
    property color borderColor: "black"
    property color borderColorSelected: "red"
    readonly property color currentBorderColor: hovered ? borderColorSelected : borderColor
    property int borderWidth: 2
    property string text: ""
    property font font
    property url icon
    property int iconSize: 24

    readonly property bool hovered: visible && enabled && ma !== null && ma.containsMouse
                                    && containsMouseFn(ma.mouseX, ma.mouseY)
    readonly property bool pressed: hovered && ma.pressed && (ma.pressedButtons & Qt.LeftButton)

    signal clicked()

    z: hovered ? 1 : 0

    onIconChanged: {
        if (icon != "")
            loadImage(icon)
    }
    onImageLoaded: requestPaint()
    onHoveredChanged: requestPaint()
    onPressedChanged: requestPaint()
    onTextChanged: requestPaint()
    onPaint: {
        var ctx = getContext("2d")
        paintFn(ctx)
    }
    Component.onCompleted: {
        if (icon != "")
            loadImage(icon)
    }
}
