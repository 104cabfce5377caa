import QtQuick 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Maps.Plugins 1.0

// The map itself: its tile plug-in, made from the plug-in description map when the map is
// completed and given back to the program's plug-ins (MapPlugins) when it goes, and the choice
// between the plug-in's street and satellite map types.
Map {
    id: engine

    // {"current": name, "attributes": {...}, "parameters": {...}, optional "next"}.
    property var pluginData: ({})
    readonly property bool hasSatellite: Number(attribute("satelliteIndex", -1)) >= 0
    readonly property bool has3d: attribute("has3d", false) === true
    // Recorded only: nothing is drawn differently in 3D.
    property bool enabled3d: false

    // Emitted once the plug-in offers its map types, so that extensions act on a map that has them.
    signal pluginCreated()

    function attribute(name, fallback) {
        var attributes = pluginData ? pluginData.attributes : undefined
        return (attributes && attributes[name] !== undefined) ? attributes[name] : fallback
    }

    function setSatellite(enabled) {
        var index = Number(enabled ? attribute("satelliteIndex", -1) : attribute("streetIndex", 0))
        if (index >= 0 && index < supportedMapTypes.length)
            activeMapType = supportedMapTypes[index]
    }

    function set3d(enabled) {
        enabled3d = enabled
    }

    // The plug-in reads its name and parameters only while it is completed, so it is made from
    // a document of its own. Values are written as JSON string literals, which QML reads as is.
    function pluginDocument() {
        var name = (pluginData && pluginData.current !== undefined) ? String(pluginData.current) : ""
        var parameters = (pluginData && pluginData.parameters) ? pluginData.parameters : {}
        var text = "import QtLocation 5.15\nPlugin {\n    name: " + JSON.stringify(name) + "\n"
        for (var key in parameters)
            text += "    PluginParameter { name: " + JSON.stringify(String(key)) + "; value: "
                    + JSON.stringify(String(parameters[key])) + " }\n"
        return text + "}\n"
    }

    // Map items placed on the map recompute their screen positions on a zoom change.
    onHeightChanged: {
        zoomLevel = zoomLevel + 1
        zoomLevel = zoomLevel - 1
    }

    property bool pluginReady: false

    // Some plug-ins list their map types only once they have started.
    function finishPlugin() {
        if (pluginReady || supportedMapTypes.length === 0)
            return
        pluginReady = true
        pluginCreated()
    }

    onSupportedMapTypesChanged: finishPlugin()

    Component.onCompleted: {
        plugin = MapPlugins.plugin(pluginDocument())
        if (!plugin.supportsMapping())
            throw new Error("Please instal plugin qtlocation")
        finishPlugin()
    }

    // A map that goes keeps asking for every tile it had asked: only the tiles a map stops
    // showing are called off, their replies ended and their connections closed. So it first
    // shrinks to one pixel, which shows one tile, and then gives its plug-in back.
    Component.onDestruction: {
        anchors.fill = undefined
        anchors.centerIn = undefined
        width = 1
        height = 1
        MapPlugins.release(plugin)
    }
}
