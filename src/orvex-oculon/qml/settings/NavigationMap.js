.pragma library

// The settings pages by key: [page document, title, icon, hint]. Keys without a document only
// label a button.
var map = {
    "top": ["qrc:///settings/TopLevelContent.qml", qsTr("Main menu"), "qrc:///icons/radar.svg", qsTr("Select item")],
    "devices": ["qrc:///settings/DevicesListContent.qml", qsTr("Devices"), "qrc:///icons/device.svg", qsTr("Select device")],
    "zones": ["qrc:///settings/ZonesListContent.qml", qsTr("Zones"), "qrc:///icons/sector.svg", qsTr("Select zone")],
    "priority": ["qrc:///settings/PriorityContent.qml", qsTr("Priority"), "qrc:///icons/priority.svg", qsTr("Select option")],
    "alarm": ["qrc:///settings/AlarmContent.qml", qsTr("Alarm"), "qrc:///icons/alert.svg", qsTr("Select option")],
    "targetsProcessing": ["qrc:///settings/TargetsProcessingContent.qml", qsTr("Targets"), "qrc:///icons/target.svg",
                          qsTr("Targets Processing")],
    "targetsFiltration": ["qrc:///settings/TargetsFiltrationContent.qml", qsTr("Filtration"),
                          "qrc:///icons/target_param.svg", qsTr("Targets Filtration")],
    "common": ["qrc:///settings/CommonContent.qml", qsTr("Common"), "qrc:///icons/settings.svg", qsTr("Select option")],
    "about": ["qrc:///settings/AboutContent.qml", qsTr("About"), "qrc:///icons/info.svg"],
    "device": ["qrc:///settings/DeviceContent.qml", qsTr("Device"), "qrc:///icons/device.svg"],
    "status": ["qrc:///settings/StatusContent.qml", qsTr("Status"), "qrc:///icons/info.svg"],
    "controllerContent": ["qrc:///settings/ControllerContent.qml", qsTr("Controller"), "qrc:///icons/controller.svg",
                          qsTr("Select option")],
    "radar": ["qrc:///settings/RadarContent.qml", qsTr("Radar"), "qrc:///icons/radar.svg"],
    "cameraStreams": ["qrc:///settings/CameraStreamsListContent.qml", qsTr("Camera"), "qrc:///icons/camera.svg",
                      qsTr("Select camera stream")],
    "cameraStream": ["qrc:///settings/CameraStreamContent.qml", qsTr("Stream"), "qrc:///icons/camera.svg"],
    "newDevice": ["", qsTr("New device"), "qrc:///icons/add.svg"],
    "deleteDevice": ["", qsTr("Delete device"), "qrc:///icons/delete.svg"],
    "blankZones": ["", qsTr("Blank zones"), "qrc:///icons/sector.svg"],
    "logicalZones": ["", qsTr("Logical zones"), "qrc:///icons/sector.svg"],
    "newStream": ["", qsTr("New stream"), "qrc:///icons/add.svg"],
    "deleteStream": ["", qsTr("Delete stream"), "qrc:///icons/delete.svg"]
}

var topLevel = "top"

// Entry i of a key, or an empty text for a missing key or entry.
function entry(key, i) {
    var row = map[key]
    return row && row.length > i ? row[i] : ""
}
