import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import QtMultimedia 5.15
import Oculon.Types 1.0
import Oculon.Camera.ControlModes 1.0
import Defaults.Color 1.0
import Defaults.Icon 1.0
import Style.Window 1.0

import "../controls"
import "../maps"
import "../js/WindowUtils.js" as WindowUtils
import "../CameraConverters.js" as CameraConverters
import "../Converters.js" as Converters
import "CameraSteering.js" as CameraSteering

// The live picture of one stream of one camera, with the camera's steering: the mouse over the
// picture, the move grid, the mode switch and the next-target button, and the state of the
// video, the tracker link and the login.
Window {
    id: root

    property string uid
    property int streamId: 0
    readonly property var camera: camerasHelper.getCamera(uid)
    readonly property var stream: camera && camera.streams ? (camera.streams[streamId] || null) : null
    // Asked only once the uid is known: the first request makes the helper of that uid.
    readonly property var windowHelper: uid !== "" ? cameraWindowsHelper.cameraWindowHelper(uid) : null
    readonly property var control: camera ? camera.control : null
    readonly property var orientation: control ? control.orientation : null
    readonly property var tracks: control ? control.tracks : null
    readonly property bool isVizorConnected: control !== null && control.connection !== null
                                             && Number(control.connection.connectionState) === ConnectionState.CONNECTED
    readonly property bool isCameraStreamConnected: stream !== null
                                                    && Number(stream.linkState) === StableLinkStateQt.CONNECTED
    readonly property bool isCameraStreamConnecting: stream !== null
                                                     && Number(stream.linkState) === StableLinkStateQt.CONNECTING
    readonly property bool isDeviceModifiable: detector.isConnectedAndAuth && isVizorConnected

    // How long a press must last to start a continuous move, and how often the rate is read.
    property int pressAndHoldInterval: 400
    property int fpsPeriod: 1000

    property int mode: orientation ? Number(orientation.controlMode) : ControlMode.TrackingMode
    property bool pressAndHoldActive: false
    property int fps: 0

    readonly property real wheelZoomStep: 1.0
    readonly property real horizontalSpeed: 30
    readonly property real verticalSpeed: 20
    readonly property real zoomSpeed: 0.2
    readonly property color fpsColor: fps >= 12 ? DefaultsColor.normalColor
                                                : (fps >= 8 ? DefaultsColor.warningColor : DefaultsColor.criticalColor)

    signal openSettings()

    width: 640
    height: 480
    minimumWidth: windowHelper ? windowHelper.minimumSize.width : 0
    minimumHeight: windowHelper ? windowHelper.minimumSize.height : 0
    color: DefaultsColor.styleGray3
    title: (camera ? camera.name : "") + ": " + (stream ? stream.name : "")
    flags: pinButton.checked ? StyleWindow.staysOnTopFlags : StyleWindow.topLevelFlags

    // The horizontal and vertical angles from the picture's centre to the point (x, y).
    function pointAngles(x, y) {
        var zoom = orientation ? orientation.zoom : 0
        var zoomScale = orientation ? orientation.zoomScale : 0
        return {
            "x": CameraSteering.clickAngle(x, video.width, zoom, zoomScale),
            "y": CameraSteering.clickAngle(y, video.height, zoom, zoomScale)
        }
    }

    function toggleMode() {
        if (!orientation)
            return
        orientation.controlMode = mode === ControlMode.ManualMode ? ControlMode.TrackingMode : ControlMode.ManualMode
    }

    function updateDeviceState() {
        detector.updateDeviceConnectionState()
        detector.updateDeviceAuthenticationState()
    }

    function readFps() {
        fps = stream ? stream.fps() : 0
    }

    onIsCameraStreamConnectedChanged: {
        if (isCameraStreamConnected)
            readFps()
        else
            fps = 0
    }

    onScreenChanged: {
        if (windowHelper)
            windowHelper.screenId = screen.name
    }
    onVisibilityChanged: {
        if (windowHelper && visibility !== Window.Hidden)
            windowHelper.visibility = visibility
    }
    onXChanged: if (windowHelper) windowHelper.rect.x = x
    onYChanged: if (windowHelper) windowHelper.rect.y = y
    onWidthChanged: if (windowHelper) windowHelper.rect.width = width
    onHeightChanged: if (windowHelper) windowHelper.rect.height = height

    Component.onCompleted: {
        if (stream) {
            stream.useFullSize = true
            video.source = stream.source()
        }
        updateDeviceState()
        if (windowHelper)
            WindowUtils.restoreWindowState(root, windowHelper)
        else
            visible = true
    }
    Component.onDestruction: {
        if (stream)
            stream.useFullSize = false
    }

    DeviceStateDetector {
        id: detector
        uid: root.uid
    }

    Connections {
        target: typeof deviceHelper !== "undefined" ? deviceHelper : null
        function onConnectionStateChanged() { root.updateDeviceState() }
        function onAuthenticationStateChanged() { root.updateDeviceState() }
    }

    Timer {
        id: fpsTimer
        interval: root.fpsPeriod
        repeat: true
        running: root.isCameraStreamConnected
        onTriggered: root.readFps()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        VideoOutput {
            id: video
            objectName: "video"
            Layout.fillWidth: true
            Layout.fillHeight: true
            fillMode: VideoOutput.Stretch

            PinchArea {
                anchors.fill: parent
                enabled: root.isDeviceModifiable
                onPinchFinished: {
                    if (!root.orientation)
                        return
                    if (pinch.scale < 1.0)
                        root.orientation.zoomIn(root.wheelZoomStep)
                    else if (pinch.scale > 1.0)
                        root.orientation.zoomOut(root.wheelZoomStep)
                }

                MouseArea {
                    id: steering
                    objectName: "steeringArea"
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    enabled: root.isDeviceModifiable
                    pressAndHoldInterval: root.pressAndHoldInterval
                    onDoubleClicked: {
                        var angles = root.pointAngles(mouse.x, mouse.y)
                        root.orientation.relativeMove(angles.x, -angles.y, 0)
                    }
                    onPressAndHold: {
                        var angles = root.pointAngles(mouse.x, mouse.y)
                        root.pressAndHoldActive = true
                        root.orientation.continuousMove(angles.x, -angles.y)
                    }
                    onReleased: {
                        if (!root.pressAndHoldActive)
                            return
                        root.pressAndHoldActive = false
                        root.orientation.stopMove()
                    }
                    onCanceled: {
                        if (!root.pressAndHoldActive)
                            return
                        root.pressAndHoldActive = false
                        root.orientation.stopMove()
                    }
                    // A wheel turned sideways only says nothing about the zoom.
                    onWheel: {
                        if (wheel.angleDelta.y > 0)
                            root.orientation.zoomIn(root.wheelZoomStep)
                        else if (wheel.angleDelta.y < 0)
                            root.orientation.zoomOut(root.wheelZoomStep)
                    }
                }
            }
        }

        RowLayout {
            id: buttonRow
            Layout.fillWidth: true
            Layout.leftMargin: 5
            Layout.rightMargin: 5
            Layout.bottomMargin: 5
            spacing: 0

            RadarInfoButton {
                id: videoIndicator
                objectName: "videoIndicator"
                property color blinkColor: Material.color(Material.DeepOrange)
                visible: !root.isCameraStreamConnected
                imageSource: "qrc:///icons/camera.svg"
                imageSize: Qt.size(DefaultsIcon.large, DefaultsIcon.large)
                imageColor: root.isCameraStreamConnecting ? blinkColor
                                                          : CameraConverters.cameraStreamStatusColor(root.camera, root.streamId)
                tooltipText: CameraConverters.cameraStreamStatusString(root.camera, root.streamId)
                onClicked: mainWindow.openDeviceCameraSettings(root.uid)

                SequentialAnimation on blinkColor {
                    running: root.isCameraStreamConnecting
                    loops: Animation.Infinite
                    ColorAnimation {
                        from: Material.color(Material.DeepOrange)
                        to: Material.color(Material.Yellow)
                        duration: 1000
                    }
                    ColorAnimation {
                        from: Material.color(Material.Yellow)
                        to: Material.color(Material.DeepOrange)
                        duration: 1000
                    }
                }
            }

            RadarInfoButton {
                objectName: "vizorIndicator"
                visible: !root.isVizorConnected
                imageSource: "qrc:///icons/cable.svg"
                imageSize: Qt.size(DefaultsIcon.large, DefaultsIcon.large)
                imageColor: CameraConverters.vizorStatusColor(root.camera, detector.deviceConnectState)
                tooltipText: CameraConverters.vizorStatusString(root.camera, detector.deviceConnectState)
                onClicked: mainWindow.openDeviceConnection(root.uid)
            }

            RadarInfoButton {
                objectName: "loginIndicator"
                visible: !detector.isAuth
                imageSource: "qrc:///icons/account.svg"
                imageSize: Qt.size(DefaultsIcon.large, DefaultsIcon.large)
                imageColor: Converters.deviceAuthStateColor(detector.deviceAuthState)
                tooltipText: DeviceAuthenticationState.toDisplayString(detector.deviceAuthState)
                onClicked: mainWindow.openDeviceConnection(root.uid)
            }

            RadarInfoButton {
                id: statisticsButton
                objectName: "statisticsButton"
                imageSource: "qrc:///icons/info.svg"
                imageSize: Qt.size(DefaultsIcon.large, DefaultsIcon.large)
                imageColor: root.fpsColor
                tooltipText: qsTr("Video statistics")
                ToolTip.delay: 1000
                onClicked: statistics.visible = !statistics.visible
            }

            Label {
                id: statistics
                objectName: "statisticsText"
                visible: false
                textFormat: Text.PlainText
                text: root.fps + " fps"
                color: root.fpsColor
                font.pixelSize: 16
                font.bold: true

                MouseArea {
                    id: statisticsHover
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
                ToolTip.visible: statisticsHover.containsMouse
                ToolTip.delay: 1000
                ToolTip.text: qsTr("Current frame rate")
            }

            Item {
                Layout.fillWidth: true
            }

            RowLayout {
                Layout.alignment: Qt.AlignTop
                spacing: moveControls.rowSpacing

                MapButton {
                    objectName: "nextTargetButton"
                    Layout.alignment: Qt.AlignTop
                    visible: root.mode !== ControlMode.ManualMode
                    enabled: root.isDeviceModifiable
                    icon.source: "qrc:///icons/next_target.svg"
                    toolTipText: qsTr("Next target")
                    onClicked: {
                        if (root.tracks)
                            root.tracks.setNextTrack()
                    }
                }

                CameraMoveControls {
                    id: moveControls
                    objectName: "moveControls"
                    Layout.alignment: Qt.AlignTop
                    visible: root.mode === ControlMode.ManualMode
                    enabled: root.isDeviceModifiable
                    onMoveLeft: root.orientation.moveLeft(root.horizontalSpeed)
                    onMoveRight: root.orientation.moveRight(root.horizontalSpeed)
                    onMoveUp: root.orientation.moveUp(root.verticalSpeed)
                    onMoveDown: root.orientation.moveDown(root.verticalSpeed)
                    onZoomIn: root.orientation.zoomIn(root.zoomSpeed)
                    onZoomOut: root.orientation.zoomOut(root.zoomSpeed)
                }

                MapButton {
                    objectName: "modeButton"
                    Layout.alignment: Qt.AlignTop
                    enabled: root.isDeviceModifiable
                    icon.source: root.mode === ControlMode.ManualMode ? "qrc:///icons/track_changes.svg"
                                                                      : "qrc:///icons/open_with.svg"
                    toolTipText: root.mode === ControlMode.ManualMode ? qsTr("Switch to tracking mode")
                                                                      : qsTr("Switch to manual mode")
                    onClicked: root.toggleMode()
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: moveControls.rowSpacing

                    MapButton {
                        objectName: "settingsButton"
                        icon.source: "qrc:///icons/settings.svg"
                        toolTipText: qsTr("Camera settings")
                        onClicked: root.openSettings()
                    }

                    MapButton {
                        id: pinButton
                        objectName: "pinButton"
                        checkable: true
                        checked: root.windowHelper ? root.windowHelper.staysOnTop : false
                        icon.source: "qrc:///icons/pin.svg"
                        toolTipText: checked ? qsTr("Don't keep the window above the others")
                                             : qsTr("Keep the window above the others")
                        onClicked: {
                            if (root.windowHelper)
                                root.windowHelper.staysOnTop = checked
                        }
                    }
                }
            }
        }
    }
}
