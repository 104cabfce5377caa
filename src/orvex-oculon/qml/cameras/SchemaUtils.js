// Reading the detector parameter schema: choice lists and ranges by their key paths.
.pragma library

function at(schema, path) {
    var node = schema
    for (var i = 0; i < path.length; ++i) {
        if (node === undefined || node === null || typeof node !== "object")
            return undefined
        node = node[path[i]]
    }
    return node
}

// The entries of the choice list at path, or an empty list.
function list(schema, path) {
    var node = at(schema, path)
    return node && Array.isArray(node["enum"]) ? node["enum"] : []
}

// {"minimum", "maximum"} of the range at path with the smaller number first, or null.
function range(schema, path) {
    var node = at(schema, path)
    if (!node || typeof node.minimum !== "number" || typeof node.maximum !== "number")
        return null
    return { "minimum": Math.min(node.minimum, node.maximum), "maximum": Math.max(node.minimum, node.maximum) }
}
