pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property real zoomLevel: 15.2
    readonly property real elementZoomLevel: zoomLevel + 1
    readonly property real minimumZoomLevel: 12.0
    readonly property real maximumZoomLevel: 18.4
}
