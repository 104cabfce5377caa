import QtQuick 2.15
import QtLocation 5.15
import QtGraphicalEffects 1.15
import Defaults.Color 1.0

// The marker of one polygon vertex on a map; a base point is larger and opaque.
MapQuickItem {
    id: dot
    property bool isActive: false
    property bool hover: false
    // A flag for the dot's owner; the drawing ignores it.
    property bool replicated: false
    property bool moved: false
    property bool basePoint: false
    property size sizePoint: basePoint ? Qt.size(15, 15) : Qt.size(13, 13)

    onMovedChanged: {
        if (moved)
            basePoint = true
    }

    anchorPoint.x: 5
    anchorPoint.y: 5

    sourceItem: Item {
        width: dot.sizePoint.width
        height: dot.sizePoint.height

        Image {
            id: ring
            anchors.fill: parent
            source: "qrc:///icons/record.svg"
            sourceSize: dot.sizePoint
        }
        Image {
            id: fill
            anchors.fill: parent
            source: "qrc:///icons/recordfill.svg"
            sourceSize: dot.sizePoint
            visible: false
        }
        ColorOverlay {
            id: tintedFill
            anchors.fill: parent
            source: fill
            color: "#00ffffff"
            visible: false
        }
        Blend {
            id: blend
            anchors.fill: parent
            source: ring
            foregroundSource: tintedFill
            mode: "normal"
            opacity: dot.basePoint ? 1.0 : 0.5
        }
        Glow {
            objectName: "glow"
            anchors.fill: parent
            source: blend
            visible: dot.hover || dot.isActive
            radius: 8
            samples: 17
            spread: dot.isActive ? 0.4 : 0.3
            color: dot.basePoint ? DefaultsColor.dotColor : DefaultsColor.dotImaginaryColor
        }
    }
}
