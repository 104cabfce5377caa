.pragma library

// The archive settings pages by key: [page document, title, icon, hint]. "addSource" only labels
// the add row of the sources page.
var topLevel = "top"

var map = {
    "top": ["qrc:///archive/settings/TopLevelContent.qml", qsTr("Main menu"), "qrc:///icons/radar.svg", qsTr("Select item")],
    "connection": ["qrc:///archive/settings/ArchiveConnection.qml", qsTr("Connection"), "qrc:///icons/network.svg",
                   qsTr("Archive server")],
    "sources": ["qrc:///archive/settings/SourcesListContent.qml", qsTr("Data sources"), "qrc:///icons/device.svg",
                qsTr("Select source")],
    "addSource": ["", qsTr("New source"), "qrc:///icons/add.svg"],
    "controllerContent": ["qrc:///archive/settings/ControllerContent.qml", qsTr("Controller"),
                          "qrc:///icons/controller.svg", qsTr("Archive server")]
}

// The field of a key's entry, or an empty text when the entry has none.
function entry(key, field) {
    var row = map[key]
    return row && field < row.length ? row[field] : ""
}
