// Texts and colours of a camera stream's link state.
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
