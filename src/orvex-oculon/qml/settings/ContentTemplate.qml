import QtQuick 2.15
import QtQuick.Controls 2.15

// The base of every settings page: the device it is about and the navigation signals.
Pane {
    id: page
    property int deviceIndex: -1
    property var deviceValue: undefined
    // Set by the settings window on every load.
    property int maxAllowedHeight: -1
    property bool isDeviceModifiable: false
    signal forward(string navigationKey, var index, var value)
    signal back()

    // The roles of the device list model: "uid" and "name".
    readonly property int uidRole: 257
    readonly property int nameRole: 258

    padding: 0

    function model() {
        return typeof deviceModel !== "undefined" ? deviceModel : null
    }

    function rowData(row, role) {
        var devices = model()
        return devices && row >= 0 ? devices.data(devices.index(row, 0), role) : undefined
    }

    function deviceUid() {
        return rowData(deviceIndex, uidRole)
    }

    function deviceName() {
        return rowData(deviceIndex, nameRole)
    }

    function getRadar(row) {
        var devices = model()
        return devices && row >= 0 ? devices.makeRadarAdapter(row) : null
    }

    function getCurrentRadar() {
        return getRadar(deviceIndex)
    }

    function getCamera(row) {
        var cameras = typeof camerasHelper !== "undefined" ? camerasHelper : null
        var uid = rowData(row, uidRole)
        return cameras && uid !== undefined ? cameras.getCamera(uid) : null
    }

    function getCurrentCamera() {
        return getCamera(deviceIndex)
    }
}
