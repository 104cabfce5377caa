import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Window 2.15
import QtLocation 5.15
import QtPositioning 5.15

import Defaults.Color 1.0
import Settings.Layout 1.0
import Oculon.Types 1.0

import "maps"
import "alarms"
import "actions"

// The operator's screen: a full-window map with radars, zones and live targets, the map buttons
// that open the other windows, and the alarm events. It opens each secondary window at most once
// and remembers its own geometry. Closing it ends the program.
ApplicationWindow {
    id: mainWindow

    readonly property color accentColor: DefaultsColor.styleGray2

    signal openDevStatus(string deviceUid)
    signal openDevSettings(string deviceUid)
    signal openDevCameraSettings(string deviceUid)
    signal openDevConnection(string deviceUid)
    signal goBackToDevConnection(string deviceUid)
    signal goBackToDevSettings(string deviceUid)
    signal goBackToDevCameraSettings(string deviceUid)

    objectName: priv.generateName()
    title: qsTr("Oculon") + " " + revision
    // Shown once completed, at the stored rectangle (see Component.onCompleted).
    visible: false
    width: 1280
    height: 800
    minimumWidth: mainWindowHelper.minimumSize.width
    minimumHeight: mainWindowHelper.minimumSize.height
    Material.accent: accentColor

    QtObject {
        id: priv

        property bool init: true
        property int width: 360

        function generateName() {
            return "mainWindow:" + appWindowsController.generateUuid()
        }
    }

    QtObject {
        id: archiveWindowPriv
        property var archiveWindow: null
    }

    QtObject {
        id: cameraWindowPriv
        property var camerasWindow: null
        property var cameraWindows: ({})
        property var cameraSettingsWindows: ({})
    }

    QtObject {
        id: settings

        property var dialogWindow: null

        function createWindow() {
            var component = Qt.createComponent("qrc:///settings/SettingsWidget.qml")
            var dialog = component.status === Component.Ready ? component.createObject(mainWindow) : null
            if (!dialog) {
                console.log("Error creating object", component.errorString())
                return
            }
            dialogWindow = dialog
            dialog.closed.connect(destroyWindow)
            dialog.open()
        }

        function recreateWindow() {
            if (dialogWindow) {
                cleanup()
                destroyWindow()
            }
            createWindow()
        }

        function destroyWindow() {
            if (dialogWindow)
                dialogWindow.destroy()
            dialogWindow = null
        }

        function cleanup() {
            if (dialogWindow)
                dialogWindow.closed.disconnect(destroyWindow)
        }
    }

    QtObject {
        id: displaySettingsPriv
        property var displaySettingsWindow: null
    }

    // Device pages of the settings dialog, asked for by the map's radar hints, the camera windows
    // and the operation result dialog.
    function openDeviceStatus(uid) {
        settings.recreateWindow()
        openDevStatus(uid)
        mainWindow.raise()
    }
    function openDeviceSettings(uid) {
        settings.recreateWindow()
        openDevSettings(uid)
        mainWindow.raise()
    }
    function openDeviceCameraSettings(uid) {
        settings.recreateWindow()
        openDevCameraSettings(uid)
        mainWindow.raise()
    }
    function openDeviceConnection(uid) {
        settings.recreateWindow()
        openDevConnection(uid)
        mainWindow.raise()
    }
    function goBackToDeviceConnection(uid) {
        goBackToDevConnection(uid)
        mainWindow.raise()
    }
    function goBackToDeviceSettings(uid) {
        goBackToDevSettings(uid)
        mainWindow.raise()
    }
    function goBackToDeviceCameraSettings(uid) {
        goBackToDevCameraSettings(uid)
        mainWindow.raise()
    }

    function openDisplaySettings() {
        if (displaySettingsPriv.displaySettingsWindow) {
            displaySettingsPriv.displaySettingsWindow.show()
            displaySettingsPriv.displaySettingsWindow.requestActivate()
            return
        }
        var component = Qt.createComponent("qrc:///displaySettings/DisplaySettingsWindow.qml")
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        var window = component.createObject(mainWindow, {
            "title": qsTr("Display settings"),
            "displaySettings": mainDisplaySettings,
            "mapControls": mainMapControls,
            "fastActions": mainFastActionsHelper,
            "targetParams": mainTargetParamsVisibility,
            "tracksDisplay": mainTracksDisplaySettings
        })
        if (!window) {
            console.log("Error creating display settings window")
            return
        }
        // A first opening has no stored rectangle: the window keeps the size of its pages.
        var rect = radarDisplaySettingsWindowHelper.rect
        if (rect.width > 0 && rect.height > 0) {
            window.x = rect.x
            window.y = rect.y
            window.width = rect.width
            window.height = rect.height
        }
        window.closing.connect(function() {
            displaySettingsPriv.displaySettingsWindow = null
            window.destroy()
        })
        displaySettingsPriv.displaySettingsWindow = window
    }

    function openArchiveWindow() {
        if (!archiveWindowPriv.archiveWindow) {
            var component = Qt.createComponent("qrc:///archive/ArchivePlayerWindow.qml")
            if (component.status !== Component.Ready)
                console.log(component.errorString())
            var window = component.createObject(null)
            if (!window) {
                console.log("Error creating object")
                return
            }
            window.closing.connect(function() {
                archiveWindowPriv.archiveWindow = null
                window.destroy()
            })
            archiveWindowPriv.archiveWindow = window
        }
        archiveWindowPriv.archiveWindow.raise()
        archiveWindowPriv.archiveWindow.requestActivate()
    }

    function openCamerasWindow() {
        if (cameraWindowPriv.camerasWindow) {
            cameraWindowPriv.camerasWindow.raise()
            return
        }
        var component = Qt.createComponent("qrc:///cameras/CamerasWindow.qml")
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        var window = component.createObject(null)
        if (!window) {
            console.log("Error creating object")
            return
        }
        window.closing.connect(function() {
            cameraWindowPriv.camerasWindow = null
            window.destroy()
        })
        window.cameraSelected.connect(openCameraWindow)
        cameraWindowPriv.camerasWindow = window
    }

    function openCameraWindow(uid, streamId) {
        if (!uid) {
            openCamerasWindow()
            return
        }
        var key = uid + streamId
        var existing = cameraWindowPriv.cameraWindows[key]
        if (existing) {
            existing.raise()
            return
        }
        var component = Qt.createComponent("qrc:///cameras/CameraWindow.qml")
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        var window = component.createObject(null, { "uid": uid, "streamId": streamId })
        if (!window) {
            console.log("Error creating object")
            return
        }
        window.closing.connect(function() {
            delete cameraWindowPriv.cameraWindows[key]
            window.destroy()
        })
        window.openSettings.connect(function() { openCameraSettingsWindow(uid) })
        cameraWindowPriv.cameraWindows[key] = window
    }

    function openCameraSettingsWindow(uid) {
        if (!uid)
            return
        var existing = cameraWindowPriv.cameraSettingsWindows[uid]
        if (existing) {
            existing.raise()
            return
        }
        var component = Qt.createComponent("qrc:///cameras/CameraSettingsAdv.qml")
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        var window = component.createObject(null, { "uid": uid })
        if (!window) {
            console.log("Error creating object")
            return
        }
        window.closing.connect(function() {
            delete cameraWindowPriv.cameraSettingsWindows[uid]
            window.destroy()
        })
        cameraWindowPriv.cameraSettingsWindows[uid] = window
    }

    function openCamerasMenu() {
        var component = Qt.createComponent("qrc:///cameras/CamerasMenu.qml")
        var menu = component.status === Component.Ready ? component.createObject(mainWindow) : null
        if (!menu) {
            console.log("Error creating object", component.errorString())
            return
        }
        menu.closed.connect(function() { menu.destroy() })
        menu.cameraSelected.connect(openCameraWindow)
        menu.popup()
    }

    MapWidget {
        id: map
        objectName: "mainMap"
        anchors.fill: parent
        nearButtonEnabled: true
        switch3dButtonEnabled: true
        switchRadarZonesEnabled: true
        zoomLevel: mainMapControls.zoom
        bearing: mainMapControls.bearing
        tilt: mainMapControls.tilt
        center: mainMapControls.coordinate

        // The map's own moves go back into the map controls, so the view survives.
        Connections {
            target: map
            function onZoomLevelChanged() { mainMapControls.zoom = map.zoomLevel }
            function onBearingChanged() { mainMapControls.bearing = map.bearing }
            function onTiltChanged() { mainMapControls.tilt = map.tilt }
            function onCenterChanged() { mainMapControls.coordinate = map.center }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: map.hideDisplaySettings()
            onDoubleClicked: mainWindow.turnFirstCamera(map.toCoordinate(Qt.point(mouse.x, mouse.y)))
        }

        RadarView {
            objectName: "radarView"
            z: 0
            model: typeof deviceModel !== "undefined" ? deviceModel : null
            radarLayers: mainDisplaySettings.radarLayers
            bearing: map.bearing
        }

        TracksMapView {
            objectName: "tracksView"
            targetModel: mainTracksModels.targetModel
            trackModel: mainTracksModels.trackModel
            infoModel: mainTracksModels.infoModel
            targetParamsVisibility: mainTargetParamsVisibility
            onTargetClicked: TargetSelection.selectTarget(id, false)
            onTargetDoubleClicked: TargetSelection.selectTarget(id, true)
        }

        DeferredTargetView {
            objectName: "deferredView"
            z: 10
            model: mainTracksModels.cachedModel
        }
    }

    // Turns the camera of the first device toward a point of the map.
    function turnFirstCamera(coordinate) {
        if (!deviceModel || !camerasHelper || deviceModel.rowCount() === 0)
            return
        var radar = deviceModel.makeRadarAdapter(0)
        var camera = camerasHelper.getCamera(deviceModel.data(deviceModel.index(0, 0), 257))
        if (!radar || !camera)
            return
        var origin = radar.position.coord
        camera.control.orientation.geoMove(origin.azimuthTo(coordinate) - radar.position.azimuth,
                                           origin.distanceTo(coordinate))
    }

    MapButton {
        id: settingsButton
        objectName: "settingsButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 20
        width: 40
        height: 40
        enabled: !settings.dialogWindow
        icon.source: "qrc:///icons/settings.svg"
        toolTipText: qsTr("Settings")
        onClicked: settings.createWindow()
    }
    MapButton {
        id: displaySettingsButton
        objectName: "displaySettingsButton"
        anchors.right: parent.right
        anchors.rightMargin: SettingsLayout.sideMargin
        anchors.top: settingsButton.bottom
        anchors.topMargin: SettingsLayout.sectionMargin
        width: 40
        height: 40
        icon.source: "qrc:///icons/disp_settings.svg"
        toolTipText: qsTr("Display settings")
        onClicked: mainWindow.openDisplaySettings()
    }
    MapButton {
        id: archiveButton
        objectName: "archiveButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: displaySettingsButton.bottom
        anchors.topMargin: 30
        width: 40
        height: 40
        icon.source: "qrc:///icons/archive_play.svg"
        toolTipText: qsTr("Archive player")
        onClicked: mainWindow.openArchiveWindow()
    }
    MapButton {
        id: camerasButton
        objectName: "camerasButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: archiveButton.bottom
        anchors.topMargin: 5
        width: 40
        height: 40
        icon.source: "qrc:///icons/play.svg"
        toolTipText: qsTr("Cameras")
        onClicked: mainWindow.openCamerasMenu()
    }
    MapButton {
        id: manualModeButton
        objectName: "manualModeButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: camerasButton.bottom
        anchors.topMargin: 5
        width: 40
        height: 40
        checkable: true
        checked: TargetSelection.manualMode
        icon.source: "qrc:///icons/active_mode.svg"
        toolTipText: checked ? qsTr("Switch to active target mode") : qsTr("Switch to manual mode")
        onToggled: {
            TargetSelection.manualMode = checked
            checked = Qt.binding(function() { return TargetSelection.manualMode })
        }
    }

    FastActionPanel {
        id: fastActionPanel
        objectName: "fastActionPanel"
        anchors.left: map.left
        anchors.leftMargin: mainWindow.width - width - 180
        anchors.top: parent.top
        anchors.topMargin: 20
        tracksDisplaySettings: mainTracksDisplaySettings
        fastActionsHelper: mainFastActionsHelper
    }

    MapButton {
        id: alarmButton
        objectName: "alarmButton"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        visible: !alarmEvents.visible
        icon.source: "qrc:///icons/alert.svg"
        text: Alarm.unreadCount > 0 ? Alarm.unreadCount : ""
        textColor: "red"
        toolTipText: qsTr("Alarm events")
        onClicked: alarmEvents.visible = true
    }

    AlarmEventsWidget {
        id: alarmEvents
        objectName: "alarmEvents"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        opacity: 0.6
        visible: false
        onAlarmDoubleClicked: {
            mainWindow.openArchiveWindow()
            if (trackArchiveProvider)
                trackArchiveProvider.getTrack(alarm.id)
        }
    }

    Connections {
        target: Alarm.model
        function onRowsInserted() { alarmEvents.visible = true }
    }

    Pane {
        id: leftPanel
        objectName: "leftPanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 0
        visible: width > 0
        padding: 0

        Behavior on width {
            SmoothedAnimation {
                duration: 300
            }
        }

        function toggle() {
            width = priv.width - width
        }

        // The stack view and its events page are made the first time the panel opens: the
        // window starts with it closed, and its first frame need not wait for them.
        Loader {
            id: leftPanelPages
            anchors.fill: parent
            active: false
            sourceComponent: Component {
                StackView {
                    initialItem: "qrc:///EventsWidget.qml"
                }
            }
        }
        onVisibleChanged: if (visible) leftPanelPages.active = true
    }

    onXChanged: if (!priv.init) mainWindowHelper.rect.x = x
    onYChanged: if (!priv.init) mainWindowHelper.rect.y = y
    onWidthChanged: if (!priv.init) mainWindowHelper.rect.width = width
    onHeightChanged: if (!priv.init) mainWindowHelper.rect.height = height
    onVisibilityChanged: {
        if (priv.init || visibility === Window.Hidden)
            return
        mainWindowHelper.visibility = visibility
        mainWindowHelper.screenId = screen ? screen.name : ""
    }

    onClosing: Qt.quit()

    Component.onCompleted: {
        objectName = priv.generateName()
        // The stored rectangle is applied before the window is shown, so the window system makes
        // the window there. Moved once shown, the window would stay at its default geometry until
        // the window system answered, and a change made meanwhile back to a part of that geometry
        // (a height of 800, say) would never be reported as a change, nor reach the record.
        // A minimised window starts windowed; a maximised or full-screen one keeps no rectangle.
        var saved = mainWindowHelper.visibility
        var windowed = saved !== Window.Hidden && saved !== Window.Maximized && saved !== Window.FullScreen
        // A record never written holds a null rectangle: the window keeps its default size then.
        var rect = mainWindowHelper.rect
        if (windowed && rect.width > 0 && rect.height > 0) {
            x = rect.x
            y = rect.y
            width = rect.width
            height = rect.height
        }
        visible = true
        if (saved !== Window.Minimized)
            visibility = saved
        priv.init = false
        // The windows and fonts sized from the stored rectangle need it from the first run on,
        // before the window has ever been moved or resized.
        mainWindowHelper.rect = Qt.rect(x, y, width, height)
    }

    Component.onDestruction: settings.cleanup()
}
