import QtQml 2.15
import Oculon.Types 1.0

// The connection and login state of one device, refreshed when the user calls the two updates.
QtObject {
    property var uid: undefined
    property int deviceConnectState: DeviceConnectionState.DISCONNECTED
    property int deviceAuthState: DeviceAuthenticationState.UNDEFINED
    readonly property bool isConnected: deviceConnectState === DeviceConnectionState.CONNECTED
    readonly property bool isAuth: deviceAuthState === DeviceAuthenticationState.SUCCESS
    readonly property bool isConnectedAndAuth: isConnected && isAuth

    function helper() {
        return typeof deviceHelper !== "undefined" ? deviceHelper : null
    }

    function updateDeviceConnectionState() {
        var known = uid !== undefined && uid !== null && uid !== "" && helper()
        deviceConnectState = known ? helper().connectionState(uid) : DeviceConnectionState.DISCONNECTED
    }

    function updateDeviceAuthenticationState() {
        var known = uid !== undefined && uid !== null && uid !== "" && helper()
        deviceAuthState = known ? helper().authenticationState(uid) : DeviceAuthenticationState.UNDEFINED
    }
}
