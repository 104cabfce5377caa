import QtQuick 2.15
import QtLocation 5.15
import QtGraphicalEffects 1.15

// A tinted icon centred on a place, drawn at its natural size times imageScale.
MapQuickItem {
    id: mapImage
    property url source
    property color color: "black"
    property real imageScale: 0.5

    anchorPoint.x: sourceItem.width / 2
    anchorPoint.y: sourceItem.height / 2

    sourceItem: Item {
        width: image.width
        height: image.height
        // Read for its natural size only.
        Image {
            id: natural
            width: 0
            height: 0
            visible: false
            source: mapImage.source
        }
        Image {
            id: image
            source: mapImage.source
            sourceSize: Qt.size(natural.implicitWidth * mapImage.imageScale,
                                natural.implicitHeight * mapImage.imageScale)
            visible: false
        }
        ColorOverlay {
            anchors.fill: image
            source: image
            color: mapImage.color
        }
    }
}
