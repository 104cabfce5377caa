// Texts and colours of a camera's control link and of its streams' video links.
.import Oculon.Types 1.0 as Types
.import Defaults.Color 1.0 as DefaultsColorModule
.import Defaults.String 1.0 as DefaultsStringModule

function linkState(camera, streamId) {
    if (!camera || !camera.streams)
        return undefined
    var stream = camera.streams[streamId]
    return stream ? Number(stream.linkState) : undefined
}

function cameraStreamStatusString(camera, streamId) {
    var State = Types.StableLinkStateQt
    switch (linkState(camera, streamId)) {
    case State.CONNECTED: return qsTr("Video is playing")
    case State.CONNECTING: return qsTr("Connecting to video...")
    case State.DISCONNECTED: return qsTr("Video is missing")
    case State.OFFLINE: return qsTr("Video is off")
    }
    return DefaultsStringModule.DefaultsString.unavailable
}

function cameraStreamStatusColor(camera, streamId) {
    var State = Types.StableLinkStateQt
    var colors = DefaultsColorModule.DefaultsColor
    switch (linkState(camera, streamId)) {
    case State.CONNECTED: return colors.normalColor
    case State.CONNECTING: return colors.warningColor
    case State.DISCONNECTED: return colors.criticalColor
    }
    return colors.inactiveColor
}

// The camera control link's state, or undefined while the camera or its connection adapter is missing.
function controlState(camera) {
    if (!camera || !camera.control || !camera.control.connection)
        return undefined
    return Number(camera.control.connection.connectionState)
}

function vizorStatusString(camera, deviceConnectionState) {
    if (Number(deviceConnectionState) !== Number(Types.DeviceConnectionState.CONNECTED))
        return DefaultsStringModule.DefaultsString.unavailable
    if (controlState(camera) !== Number(Types.ConnectionState.CONNECTED))
        return qsTr("Disconnected")
    return qsTr("Connected")
}

function vizorStatusColor(camera, deviceConnectionState) {
    var colors = DefaultsColorModule.DefaultsColor
    if (Number(deviceConnectionState) !== Number(Types.DeviceConnectionState.CONNECTED))
        return colors.criticalColor
    if (controlState(camera) !== Number(Types.ConnectionState.CONNECTED))
        return colors.inactiveColor
    return colors.normalColor
}
