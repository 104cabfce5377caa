// Texts, colours and icons of device and radar states, shared by every window.
.import Oculon.Types 1.0 as Types
.import Defaults.Color 1.0 as DefaultsColorModule
.import Defaults.String 1.0 as DefaultsStringModule

function colors() {
    return DefaultsColorModule.DefaultsColor
}

function strings() {
    return DefaultsStringModule.DefaultsString
}

function optionalToString(value, converter) {
    if (value === undefined)
        return strings().noData
    if (arguments.length < 2)
        return String(value)
    return converter(value)
}

function optionalToColor(value, converter) {
    if (value === undefined)
        return colors().undefinedColor
    if (arguments.length < 2)
        return colors().textColor
    return converter(value)
}

function optionalMapToVar(map, key) {
    return map === undefined ? undefined : map[key]
}

function optionalListToVar(list, index) {
    return list === undefined ? undefined : list[index]
}

// The status of a radar adapter given its device's connection state.
function radarStatus(radar, deviceConnectionState) {
    var RadarStatus = Types.RadarStatus
    if (Number(deviceConnectionState) !== Types.DeviceConnectionState.CONNECTED)
        return RadarStatus.UNAVAILABLE
    // A device without a radar adapter yet counts as one whose radar is not connected.
    if (!radar || !radar.connection || Number(radar.connection.connectionState) !== Types.ConnectionState.CONNECTED)
        return RadarStatus.DISCONNECTED
    var condition = radar.telemetry ? radar.telemetry.condition : undefined
    if (condition === undefined)
        return RadarStatus.ACTIVE
    switch (Number(condition)) {
    case Types.UnitCondition.NORMAL: return RadarStatus.NORMAL
    case Types.UnitCondition.INTERFERENCE: return RadarStatus.INTERFERENCE
    case Types.UnitCondition.CRITICAL: return RadarStatus.CRITICAL
    case Types.UnitCondition.FAILURE: return RadarStatus.FAILURE
    }
    return RadarStatus.UNAVAILABLE
}

function statusIcon(status) {
    var RadarStatus = Types.RadarStatus
    switch (Number(status)) {
    case RadarStatus.ACTIVE:
    case RadarStatus.NORMAL:
        return "qrc:///icons/fine.svg"
    case RadarStatus.INTERFERENCE:
    case RadarStatus.CRITICAL:
    case RadarStatus.FAILURE:
        return "qrc:///icons/warning.svg"
    }
    return "qrc:///icons/missing.svg"
}

function radarStatusString(status) {
    var RadarStatus = Types.RadarStatus
    switch (Number(status)) {
    case RadarStatus.ACTIVE: return qsTr("Active")
    case RadarStatus.NORMAL: return qsTr("Normal")
    case RadarStatus.INTERFERENCE: return qsTr("Interference")
    case RadarStatus.CRITICAL: return qsTr("Critical")
    case RadarStatus.FAILURE: return qsTr("Failure")
    case RadarStatus.DISCONNECTED: return qsTr("Disconnected")
    }
    return strings().unavailable
}

function radarStatusColor(status) {
    var RadarStatus = Types.RadarStatus
    switch (Number(status)) {
    case RadarStatus.ACTIVE:
    case RadarStatus.NORMAL:
        return colors().normalColor
    case RadarStatus.INTERFERENCE:
        return colors().warningColor
    case RadarStatus.CRITICAL:
    case RadarStatus.FAILURE:
        return colors().criticalColor
    }
    return colors().inactiveColor
}

function radarModeString(mode) {
    var RadarMode = Types.RadarMode
    switch (Number(mode)) {
    case RadarMode.OFF: return qsTr("Standby")
    case RadarMode.ON: return qsTr("Readiness")
    case RadarMode.PROBE: return qsTr("Monitoring")
    case RadarMode.IMITATION: return qsTr("Imitation")
    case RadarMode.SCAN: return qsTr("F-Scanning")
    case RadarMode.FAILURE: return qsTr("Failure")
    }
    return qsTr("Undefined")
}

function radarModeColor(mode) {
    var RadarMode = Types.RadarMode
    switch (Number(mode)) {
    case RadarMode.ON:
        return colors().warningColor
    case RadarMode.PROBE:
    case RadarMode.IMITATION:
    case RadarMode.SCAN:
        return colors().normalColor
    case RadarMode.FAILURE:
        return colors().criticalColor
    }
    return colors().inactiveColor
}

function connectionStateColor(state) {
    switch (Number(state)) {
    case Types.ConnectionState.CONNECTED: return colors().normalColor
    case Types.ConnectionState.CONNECTING: return colors().warningColor
    }
    return colors().inactiveColor
}

function deviceAuthStateColor(state) {
    var State = Types.DeviceAuthenticationState
    switch (Number(state)) {
    case State.SUCCESS: return colors().normalColor
    case State.PROGRESS: return colors().warningColor
    case State.FAILURE: return colors().criticalColor
    }
    return colors().inactiveColor
}

function deviceConnectionStateColor(state) {
    var State = Types.DeviceConnectionState
    switch (Number(state)) {
    case State.CONNECTED: return colors().normalColor
    case State.CONNECTING: return colors().warningColor
    }
    return colors().inactiveColor
}

function unitConditionString(condition) {
    return Types.UnitCondition.toDisplayString(condition)
}

function unitConditionColor(condition) {
    switch (Number(condition)) {
    case Types.UnitCondition.NORMAL: return colors().normalColor
    case Types.UnitCondition.INTERFERENCE: return colors().warningColor
    }
    return colors().criticalColor
}

function jammerLevelString(level) {
    return level === true ? qsTr("Permissible") : qsTr("Unacceptable")
}

function jammerLevelColor(level) {
    return level === true ? colors().normalColor : colors().criticalColor
}

function cpuLoadString(load) {
    return qsTr("%1%").arg(load)
}

function cpuLoadColor(load) {
    if (load < 50)
        return colors().normalColor
    if (load < 80)
        return colors().warningColor
    return colors().criticalColor
}

function temperatureString(t) {
    return qsTr("%1\u00B0").arg(Math.round(t))
}

function operableString(flag) {
    return flag ? qsTr("OK") : qsTr("Fault")
}

function operableColor(flag) {
    return flag ? colors().normalColor : colors().criticalColor
}

function emissionString(isOn) {
    return isOn ? qsTr("Active") : qsTr("No emission")
}

// Rich text: each item's number, counted from 1, in the colour the converter gives it.
function statusListToString(list, converter) {
    if (list === undefined)
        return strings().noData
    var text = ""
    for (var i = 0; i < list.length; ++i)
        text += "<font color=\"" + converter(list[i]) + "\">" + (i + 1) + "</font> "
    return text
}

function networkAddressString(address) {
    if (address === undefined || address === null || !(address.port > 0) || !address.host)
        return strings().notSet
    return address.host + ":" + address.port
}

function radarModelString(model) {
    switch (Number(model)) {
    case Types.Model.TQ_210: return "TQ-210"
    case Types.Model.TQ_340: return "TQ-340"
    }
    return strings().unknown
}
