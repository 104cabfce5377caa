import QtQuick 2.15
import QtLocation 5.15

// A radar's track traces from the "tracksTraces" image provider, refreshed every second. The
// picture spans the range on each side of the radar; the provider caps its size, so it is
// scaled by its own width to 2 * rangeInPixels on the map.
MapQuickItem {
    id: traces
    property string deviceId
    property real rangeInPixels: 0
    property int rangeInMeters: 0
    property int maxTracesCount: 0
    property int bearing: 0
    property int timerHelperValue: 0

    readonly property string baseSource: "image://tracksTraces/" + encodeURIComponent(deviceId) + "/" + rangeInMeters
                                         + "/" + maxTracesCount
    readonly property real pictureScale: (rangeInMeters > 0 && image.implicitWidth > 0)
                                         ? 2 * rangeInPixels / image.implicitWidth : 1.0

    anchorPoint.x: pictureScale * image.width * 0.5
    anchorPoint.y: pictureScale * image.height * 0.5

    sourceItem: Image {
        id: image
        objectName: "tracesImage"
        opacity: 0.6
        cache: false
        source: traces.baseSource
        transformOrigin: Item.TopLeft
        transform: [
            Scale {
                xScale: traces.pictureScale
                yScale: traces.pictureScale
            },
            Rotation {
                origin.x: traces.anchorPoint.x
                origin.y: traces.anchorPoint.y
                angle: traces.bearing
            }
        ]
    }

    Timer {
        objectName: "tracesTimer"
        interval: 1000
        repeat: true
        running: traces.visible && traces.rangeInMeters > 0
        onTriggered: {
            image.source = traces.baseSource + "/" + traces.timerHelperValue
            traces.timerHelperValue = traces.timerHelperValue + 1
        }
    }
}
