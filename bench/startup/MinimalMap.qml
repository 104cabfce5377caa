import QtQuick 2.15
import QtQuick.Controls 2.15
import QtLocation 5.15
import QtPositioning 5.15

// The empty window with a map filling it, on the client's default tile plug-in and its one
// parameter, the tile cache directory.
ApplicationWindow {
    title: "minimal map"
    width: 1280
    height: 800
    visible: true

    Map {
        anchors.fill: parent
        zoomLevel: 10
        center: QtPositioning.coordinate(55.75, 37.62)
        plugin: Plugin {
            name: "osm"
            PluginParameter {
                name: "osm.mapping.cache.directory"
                value: mapCacheDirectory
            }
        }
    }
}
