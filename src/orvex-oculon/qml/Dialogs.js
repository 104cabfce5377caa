// Dialogs opened on demand: each destroys itself once it is closed.

// Creates the document at source under parent with the given initial properties and returns it
// unopened. Throws "Error creating object: " and the component's error text when it cannot be made.
function createDialog(parent, source, properties) {
    var component = Qt.createComponent(source)
    var object = component.status === Component.Ready ? component.createObject(parent, properties || {}) : null
    if (!object)
        throw "Error creating object: " + component.errorString()
    // The object may already be on its way out when it closes, as its parent goes first.
    if (object.closed !== undefined)
        object.closed.connect(function() {
            if (object && typeof object.destroy === "function")
                object.destroy()
        })
    return object
}
