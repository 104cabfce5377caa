pragma Singleton
import QtQml 2.15

// The map plug-ins of the program: each map gets a plug-in of its own, so that its tile requests
// go over connections of its own and a server that stalls one map's requests holds no other
// map's tiles. A map gives its plug-in back as it goes, once it has let go of its tiles; the
// plug-in is kept a while longer, so that a tile still asked for comes in and its reply is
// deleted (the plug-in deletes its replies only as they come in, and a plug-in that goes first
// leaves every reply on its way behind for good), and is then destroyed with its connections.
QtObject {
    id: plugins

    // How long a plug-in given back is kept: the one tile its map still asks for comes in well
    // within it, from any server that answers at all.
    property int keptMs: 10000
    // The plug-ins given back, each with the moment it was given back.
    property var retired: []

    function plugin(document) {
        return Qt.createQmlObject(document, plugins, "MapEnginePlugin")
    }

    function release(plugin) {
        if (!plugin)
            return
        retired.push({ "plugin": plugin, "at": Date.now() })
        sweeper.start()
    }

    function sweep() {
        var now = Date.now()
        var kept = []
        for (var i = 0; i < retired.length; ++i) {
            if (now - retired[i].at >= keptMs)
                retired[i].plugin.destroy()
            else
                kept.push(retired[i])
        }
        retired = kept
        if (retired.length === 0)
            sweeper.stop()
    }

    property Timer sweeper: Timer {
        interval: 500
        repeat: true
        onTriggered: plugins.sweep()
    }
}
