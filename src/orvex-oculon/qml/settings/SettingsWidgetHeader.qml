import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import Oculon.Types 1.0
import Cameras.Cameras 1.0
import Settings.Font 1.0
import "../controls"
import "qrc:/Converters.js" as Converter
import "qrc:/CameraConverters.js" as CameraConverter

// The head of the settings window: back, title and close; the page's icon and texts; the status
// buttons of the page's device.
Pane {
    id: header
    property string primaryText: ""
    property string secondaryText: ""
    property url iconPath
    property int currentDeviceIndex: -1
    property bool topLevel: true
    signal back()
    signal close()

    property int connectionState: DeviceConnectionState.DISCONNECTED
    property int authenticationState: DeviceAuthenticationState.UNDEFINED
    property var radar: null
    property var camera: null
    readonly property bool hasDevice: currentDeviceIndex >= 0
    readonly property int radarStatus: hasDevice ? Converter.radarStatus(radar, connectionState) : RadarStatus.UNAVAILABLE
    readonly property string cameraTip: hasDevice && camera
                                        ? streamName() + ": " + CameraConverter.cameraStreamStatusString(camera, Cameras.defaultStream)
                                        : ""
    readonly property color cameraColor: hasDevice && camera ? CameraConverter.cameraStreamStatusColor(camera, Cameras.defaultStream)
                                                             : "white"

    padding: 0

    function helper() {
        return typeof deviceHelper !== "undefined" ? deviceHelper : null
    }

    function model() {
        return typeof deviceModel !== "undefined" ? deviceModel : null
    }

    function currentUid() {
        var devices = model()
        return devices && currentDeviceIndex >= 0 ? devices.data(devices.index(currentDeviceIndex, 0), 257) : undefined
    }

    // A camera without a stream yet has a blank name.
    function streamName() {
        var streams = camera ? camera.streams : undefined
        return streams && streams.length > 0 && streams[0] ? streams[0].name : ""
    }

    function queryConnectionState() {
        var uid = currentUid()
        if (uid !== undefined && helper())
            connectionState = helper().connectionState(uid)
    }

    function queryAuthenticationState() {
        var uid = currentUid()
        if (uid !== undefined && helper())
            authenticationState = helper().authenticationState(uid)
    }

    function goTo(name) {
        if (typeof mainWindow !== "undefined" && mainWindow)
            mainWindow[name](currentUid())
    }

    // The index itself, here and in currentUid, not hasDevice: that binding may not have followed
    // the change yet when this handler runs, and the device list has no radar for row -1.
    onCurrentDeviceIndexChanged: {
        if (currentDeviceIndex >= 0) {
            queryConnectionState()
            queryAuthenticationState()
            var devices = model()
            radar = devices ? devices.makeRadarAdapter(currentDeviceIndex) : null
            var cameras = typeof camerasHelper !== "undefined" ? camerasHelper : null
            var uid = currentUid()
            camera = cameras && uid !== undefined ? cameras.getCamera(uid) : null
        } else {
            radar = null
            camera = null
        }
    }

    Component.onCompleted: {
        queryConnectionState()
        queryAuthenticationState()
    }

    Connections {
        target: header.helper()
        ignoreUnknownSignals: true
        function onConnectionStateChanged() { header.queryConnectionState() }
        function onAuthenticationStateChanged() { header.queryAuthenticationState() }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            ToolButton {
                objectName: "backButton"
                visible: !header.topLevel
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                Layout.margins: 6
                icon.source: "qrc:///icons/back.svg"
                icon.color: "transparent"
                padding: 0
                onClicked: header.back()
            }
            Label {
                objectName: "titleLabel"
                text: qsTr("Settings")
                font: SettingsFont.headerTitle
                Layout.fillWidth: true
                Layout.margins: 6
                Layout.leftMargin: header.topLevel ? 36 + 3 * 6 : 6
            }
            ToolButton {
                objectName: "closeButton"
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                icon.source: "qrc:///icons/close.svg"
                icon.color: "transparent"
                padding: 0
                onClicked: header.close()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            spacing: 0
            Image {
                objectName: "pageIcon"
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                Layout.leftMargin: 20
                Layout.rightMargin: 10
                sourceSize: Qt.size(48, 48)
                source: header.iconPath
            }
            ColumnLayout {
                spacing: 0
                Label {
                    objectName: "primaryText"
                    textFormat: Text.PlainText
                    text: header.primaryText
                    font: SettingsFont.headerPrimaryText
                }
                Label {
                    objectName: "secondaryText"
                    textFormat: Text.PlainText
                    text: header.secondaryText
                    font: SettingsFont.headerSecondaryText
                    color: Material.color(Material.Grey)
                }
            }
            Item { Layout.fillWidth: true }
            // The buttons overlap; the earlier one lies above, so that each takes the clicks on its icon.
            RadarInfoButton {
                objectName: "cameraStatusButton"
                z: 4
                visible: header.hasDevice
                Layout.leftMargin: -10
                imageSource: "qrc:///icons/camera.svg"
                imageColor: header.cameraColor
                tooltipText: header.cameraTip
                onClicked: header.goTo("goBackToDeviceCameraSettings")
            }
            RadarInfoButton {
                objectName: "radarStatusButton"
                z: 3
                visible: header.hasDevice
                Layout.leftMargin: -20
                imageSource: "qrc:///icons/radar.svg"
                imageColor: Converter.radarStatusColor(header.radarStatus)
                tooltipText: Converter.radarStatusString(header.radarStatus)
                onClicked: header.goTo("goBackToDeviceSettings")
            }
            RadarInfoButton {
                objectName: "authStatusButton"
                z: 2
                visible: header.hasDevice
                Layout.leftMargin: -20
                imageSource: "qrc:///icons/account.svg"
                imageColor: Converter.deviceAuthStateColor(header.authenticationState)
                tooltipText: DeviceAuthenticationState.toDisplayString(header.authenticationState)
                onClicked: header.goTo("goBackToDeviceConnection")
            }
            RadarInfoButton {
                objectName: "connectionStatusButton"
                z: 1
                visible: header.hasDevice
                Layout.leftMargin: -20
                imageSource: "qrc:///icons/network.svg"
                imageColor: Converter.deviceConnectionStateColor(header.connectionState)
                tooltipText: DeviceConnectionState.toDisplayString(header.connectionState)
                onClicked: header.goTo("goBackToDeviceConnection")
            }
        }
    }
}
