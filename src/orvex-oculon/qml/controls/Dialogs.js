.pragma library

// Creates the document at url under parent with the given properties; the object is destroyed
// when it closes. Throws when it cannot be created.
function createDialog(parent, url, properties) {
    var component = Qt.createComponent(url)
    var object = component.status === Component.Ready ? component.createObject(parent, properties || {}) : null
    if (!object)
        throw "Error creating object: " + component.errorString()
    if (object.closed !== undefined)
        object.closed.connect(function() { object.destroy() })
    return object
}
