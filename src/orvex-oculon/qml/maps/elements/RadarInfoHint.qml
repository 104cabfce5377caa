import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtLocation 5.15
import Oculon.Types 1.0
import Cameras.Cameras 1.0
import Defaults.Color 1.0
import Defaults.Icon 1.0
import Defaults.String 1.0
import "../../controls"
import "qrc:/Converters.js" as Converter
import "qrc:/CameraConverters.js" as CameraConverters

// The balloon of one radar: its name, status buttons and telemetry, above and to the right of
// the radar. A click on it hides it.
MapQuickItem {
    id: hint
    property string uid
    property var telemetry: null
    property string radarName
    property var camera: null
    property int radarStatus: RadarStatus.UNAVAILABLE
    property int deviceAuthState: DeviceAuthenticationState.UNDEFINED
    property int deviceConnectionState: DeviceConnectionState.UNDEFINED

    readonly property string balloonState: radarStatus === RadarStatus.UNAVAILABLE ? "Unavailable"
                                    : radarStatus === RadarStatus.DISCONNECTED ? "RadarAvailable"
                                    : "TelemetryAvailable"

    function openIn(method) {
        if (typeof mainWindow !== "undefined" && mainWindow && mainWindow[method])
            mainWindow[method](uid)
    }

    // Text and colour of one telemetry row in the current state.
    function telemetryValue(row) {
        if (balloonState !== "TelemetryAvailable" || !telemetry)
            return { "text": DefaultsString.unavailable, "color": DefaultsColor.unavailableColor }
        switch (row) {
        case "frequency":
            return { "text": Converter.optionalToString(telemetry.frequency, propertiesHelper.frequencyToString),
                     "color": Converter.optionalToColor(telemetry.frequency) }
        case "jammer":
            var jammer = Converter.optionalMapToVar(telemetry.hardwareStatus, "totalJammer")
            return { "text": Converter.optionalToString(jammer, Converter.jammerLevelString),
                     "color": Converter.optionalToColor(jammer, Converter.jammerLevelColor) }
        case "sensitivity":
            return { "text": Converter.optionalToString(telemetry.sensitivity, propertiesHelper.sensitivityToString),
                     "color": Converter.optionalToColor(telemetry.sensitivity) }
        case "cpuLoad":
            return { "text": Converter.optionalToString(telemetry.cpuLoad, Converter.cpuLoadString),
                     "color": Converter.optionalToColor(telemetry.cpuLoad, Converter.cpuLoadColor) }
        default:
            return { "text": Converter.optionalToString(telemetry.temperature, Converter.temperatureString),
                     "color": Converter.optionalToColor(telemetry.temperatureCondition, Converter.unitConditionColor) }
        }
    }

    readonly property var statusValue: balloonState === "Unavailable"
                                       ? { "text": DefaultsString.unavailable, "color": DefaultsColor.unavailableColor }
                                       : { "text": Converter.radarStatusString(radarStatus),
                                           "color": Converter.radarStatusColor(radarStatus) }

    anchorPoint.x: -10
    anchorPoint.y: balloon.height + 10

    sourceItem: Rectangle {
        id: balloon
        objectName: "radarBalloon"
        radius: 10
        opacity: 0.7
        color: Material.backgroundColor
        border.color: Material.foreground
        width: grid.implicitWidth + 40
        height: grid.implicitHeight + 40

        MouseArea {
            anchors.fill: parent
            onClicked: hint.visible = false
        }

        GridLayout {
            id: grid
            objectName: "radarBalloonGrid"
            // The value rows follow these states through hint.telemetryValue().
            states: [
                State { name: "RadarAvailable" },
                State { name: "TelemetryAvailable" },
                State { name: "Unavailable" }
            ]
            state: hint.balloonState
            anchors.centerIn: parent
            columns: 2
            columnSpacing: 20

            RowLayout {
                Label {
                    objectName: "radarNameLabel"
                    textFormat: Text.PlainText
                    text: hint.radarName !== "" ? hint.radarName : DefaultsString.notSet
                    font.bold: true
                }
                RadarInfoButton {
                    imageSource: "qrc:/icons/info.svg"
                    imageSize: DefaultsIcon.mediumSmallSize
                    tooltipText: qsTr("Status")
                    onClicked: hint.openIn("openDeviceStatus")
                }
            }
            RowLayout {
                RadarInfoButton {
                    objectName: "cameraStatusButton"
                    imageSource: "qrc:///icons/camera.svg"
                    imageSize: DefaultsIcon.mediumSmallSize
                    imageColor: CameraConverters.cameraStreamStatusColor(hint.camera, Cameras.defaultStream)
                    tooltipText: CameraConverters.cameraStreamStatusString(hint.camera, Cameras.defaultStream)
                    onClicked: hint.openIn("openDeviceCameraSettings")
                }
                RadarInfoButton {
                    objectName: "radarStatusButton"
                    imageSource: "qrc:///icons/radar.svg"
                    imageSize: DefaultsIcon.mediumSmallSize
                    imageColor: Converter.radarStatusColor(hint.radarStatus)
                    tooltipText: Converter.radarStatusString(hint.radarStatus)
                    onClicked: hint.openIn("openDeviceSettings")
                }
                RadarInfoButton {
                    objectName: "authStatusButton"
                    imageSource: "qrc:///icons/account.svg"
                    imageSize: DefaultsIcon.mediumSmallSize
                    imageColor: Converter.deviceAuthStateColor(hint.deviceAuthState)
                    tooltipText: DeviceAuthenticationState.toDisplayString(hint.deviceAuthState)
                    onClicked: hint.openIn("openDeviceConnection")
                }
                RadarInfoButton {
                    objectName: "connectionStatusButton"
                    imageSource: "qrc:///icons/network.svg"
                    imageSize: DefaultsIcon.mediumSmallSize
                    imageColor: Converter.deviceConnectionStateColor(hint.deviceConnectionState)
                    tooltipText: DeviceConnectionState.toDisplayString(hint.deviceConnectionState)
                    onClicked: hint.openIn("openDeviceConnection")
                }
            }

            Label { text: qsTr("Radar status") }
            Label {
                objectName: "radarStatusValue"
                textFormat: Text.PlainText
                text: hint.statusValue.text
                color: hint.statusValue.color
            }
            Label { text: qsTr("Frequency") }
            Label {
                objectName: "frequencyValue"
                textFormat: Text.PlainText
                text: hint.telemetryValue("frequency").text
                color: hint.telemetryValue("frequency").color
            }
            Label { text: qsTr("Jammer level") }
            Label {
                objectName: "jammerValue"
                textFormat: Text.PlainText
                text: hint.telemetryValue("jammer").text
                color: hint.telemetryValue("jammer").color
            }
            Label { text: qsTr("Sensitivity") }
            Label {
                objectName: "sensitivityValue"
                textFormat: Text.PlainText
                text: hint.telemetryValue("sensitivity").text
                color: hint.telemetryValue("sensitivity").color
            }
            Label { text: qsTr("CPU load") }
            Label {
                objectName: "cpuLoadValue"
                textFormat: Text.PlainText
                text: hint.telemetryValue("cpuLoad").text
                color: hint.telemetryValue("cpuLoad").color
            }
            Label { text: qsTr("CPU temperature") }
            Label {
                objectName: "temperatureValue"
                textFormat: Text.PlainText
                text: hint.telemetryValue("temperature").text
                color: hint.telemetryValue("temperature").color
            }
        }
    }
}
