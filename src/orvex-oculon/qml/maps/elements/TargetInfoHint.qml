import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtLocation 5.15

// The information balloon of one target, above and to the right of it, with a callout pointing
// at the target icon. content holds one {"text", "visible"} entry per parameter.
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

        Canvas {
            id: callout
            x: -hint.offset
            y: 0
            width: balloon.width + hint.offset
            height: balloon.height + hint.offset
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = "black"
                ctx.lineWidth = 1
                var tipX = hint.halfIcon
                var tipY = balloon.height + 10
                ctx.beginPath()
                ctx.moveTo(hint.offset, 10)
                ctx.lineTo(tipX, tipY)
                ctx.moveTo(hint.offset + balloon.width - 10, balloon.height)
                ctx.lineTo(tipX, tipY)
                ctx.stroke()
            }
            Connections {
                target: balloon
                function onWidthChanged() { callout.requestPaint() }
                function onHeightChanged() { callout.requestPaint() }
            }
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
                        visible: item !== null && item.visible === true
                        text: modelData[0] + ": " + (item ? item.text : "")
                    }
                }
            }
        }
    }
}
