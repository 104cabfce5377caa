.pragma library

// The keys of a classifier's evaluation units and their display texts. Each key table maps a key
// to itself and gives the order; each display table gives the key's text.

var Params = {
    "amplitude": "amplitude",
    "altitude": "altitude",
    "elevation": "elevation",
    "ground_velocity": "ground_velocity"
}

var params = {
    "amplitude": { "display_name": qsTr("Amplitude") },
    "altitude": { "display_name": qsTr("Altitude") },
    "elevation": { "display_name": qsTr("Elevation") },
    "ground_velocity": { "display_name": qsTr("Ground velocity") }
}

var Types = {
    "linear_weight": "linear_weight",
    "threshold": "threshold"
}

var types = {
    "linear_weight": { "display_name": qsTr("Linear weight") },
    "threshold": { "display_name": qsTr("Threshold") }
}

var Operations = {
    "less": "less",
    "greater": "greater"
}

var operations = {
    "less": { "display_name": qsTr("Less than") },
    "greater": { "display_name": qsTr("Greater than") }
}

// The combo box items of a key table: {"key", "text"} in the table's order.
function items(keys, display) {
    var list = []
    for (var key in keys)
        list.push({ "key": key, "text": display[key].display_name })
    return list
}

// The display text of a key, or the key itself for one outside the table.
function displayName(display, key) {
    return display[key] ? display[key].display_name : (key === undefined ? "" : String(key))
}
