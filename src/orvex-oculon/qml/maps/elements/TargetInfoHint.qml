import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtLocation 5.15

// The information balloon of one target, above and to the right of it, with a callout pointing
// at the target icon. content holds one entry with "text" and "visible" per parameter: a plain
// object, or an object whose text and visible change in place, which redraws only that row.
MapQuickItem {
    id: hint
    property var content: ({})

    readonly property int halfIcon: Math.floor(mainMapControls.targetIconSize / 2)
    readonly property int offset: halfIcon + 10
    readonly property int padding: 10

    // Label, content key: the rows in their order.
    readonly property var rows: [
        [qsTr("Id"), "id"],
        [qsTr("Priority score"), "priorityScore"],
        [qsTr("Latitude"), "latitude"],
        [qsTr("Longitude"), "longitude"],
        [qsTr("Altitude"), "altitude"],
        [qsTr("Average velocity"), "averageVelocity"],
        [qsTr("Current velocity"), "currentVelocity"],
        [qsTr("Amplitude"), "amplitude"],
        [qsTr("Distance"), "distance"],
        [qsTr("Range"), "range"],
        [qsTr("Azimuth"), "azimuth"],
        [qsTr("Elevation"), "elevation"],
        [qsTr("RCS"), "radarCrossSection"],
        [qsTr("Radial velocity"), "radialVelocity"],
        [qsTr("Source"), "source"]
    ]

    function entry(key) {
        return (content && content[key]) ? content[key] : null
    }

    anchorPoint.x: -offset
    anchorPoint.y: offset + balloon.height

    sourceItem: Item {
        width: balloon.width + hint.offset
        height: balloon.height + hint.offset

        // The callout: two lines from the balloon's left edge and its bottom right corner to the
        // icon's top right corner. Thin turned rectangles rather than a painted picture, which
        // would cover the whole balloon with a texture to upload and blend on every frame.
        CalloutLine {
            fromX: 0
            fromY: 10
            tipX: hint.halfIcon - hint.offset
            tipY: balloon.height + 10
        }
        CalloutLine {
            fromX: balloon.width - 10
            fromY: balloon.height
            tipX: hint.halfIcon - hint.offset
            tipY: balloon.height + 10
        }

        Rectangle {
            id: balloon
            objectName: "targetBalloon"
            radius: 10
            opacity: 0.85
            color: Material.backgroundColor
            border.color: Material.foreground
            width: column.width + 2 * hint.padding
            height: column.height + 2 * hint.padding

            Column {
                id: column
                x: hint.padding
                y: hint.padding
                Repeater {
                    model: hint.rows
                    Label {
                        readonly property var item: hint.entry(modelData[1])
                        objectName: "hintRow_" + modelData[1]
                        // Glyphs from the font's own rasteriser: hundreds of overlapping hints
                        // cost a software renderer far less than distance field text does.
                        renderType: Text.NativeRendering
                        visible: item !== null && item.visible === true
                        textFormat: Text.PlainText
                        text: modelData[0] + ": " + (item ? item.text : "")
                    }
                }
            }
        }
    }
}
