pragma Singleton
import QtQml 2.15

// The map plug-ins of the program: one for each plug-in document, shared by every map made from
// it and kept until the program ends. A plug-in deletes its tile replies as they come in, and a
// plug-in that went with its map while tiles were on their way left their replies behind for good;
// kept, it takes them in, and the next map of the same place finds the tiles in its cache.
QtObject {
    id: plugins

    property var made: ({})

    function plugin(document) {
        var found = made[document]
        if (!found) {
            found = Qt.createQmlObject(document, plugins, "MapEnginePlugin")
            made[document] = found
        }
        return found
    }
}
