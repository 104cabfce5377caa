import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Window 2.15
import Archive.Types 1.0
import Defaults.Color 1.0
import Settings.Layout 1.0
import "../maps"
import "../actions"
import "../js/WindowUtils.js" as WindowUtils

// The archive player: the map with the broadcast and the found tracks, the track search sidebar,
// the playback bar, and the buttons that open the settings, the display settings and the video.
// It opens each secondary window at most once and remembers its own geometry.
Window {
    id: archiveWindow
    property var windowHelper: archiveWindowsHelper.mainWindowHelper
    property bool restored: false
    readonly property alias playerControl: playerControl
    readonly property alias sidebar: sidebar
    readonly property alias map: map

    title: qsTr("Archive player")
    width: 1024
    height: 768
    minimumWidth: windowHelper.minimumSize.width
    minimumHeight: windowHelper.minimumSize.height
    visible: false
    Material.accent: DefaultsColor.styleGray2

    QtObject {
        id: priv
        property var cameraWindow: null
        property var settingsDialog: null
        property var displaySettingsWindow: null

        function destroySettingsDialog() {
            if (settingsDialog)
                settingsDialog.destroy()
            settingsDialog = null
        }
    }

    function openCameraWindow() {
        if (priv.cameraWindow) {
            priv.cameraWindow.raise()
            return
        }
        var component = Qt.createComponent("qrc:///archive/ArchiveCameraWindow.qml")
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        var window = component.createObject(archiveWindow)
        if (!window) {
            console.log("Error creating object")
            return
        }
        window.closing.connect(function() {
            priv.cameraWindow = null
            window.destroy()
        })
        priv.cameraWindow = window
    }

    function openSettings() {
        var component = Qt.createComponent("qrc:///archive/settings/SettingsWidget.qml")
        var dialog = component.status === Component.Ready ? component.createObject(archiveWindow.contentItem, { "objectName": "archiveSettings" }) : null
        if (!dialog) {
            console.log("Error creating object", component.errorString())
            return
        }
        priv.settingsDialog = dialog
        dialog.closed.connect(priv.destroySettingsDialog)
        dialog.open()
    }

    function openDisplaySettings() {
        if (priv.displaySettingsWindow) {
            priv.displaySettingsWindow.show()
            priv.displaySettingsWindow.requestActivate()
            return
        }
        var component = Qt.createComponent("qrc:///displaySettings/DisplaySettingsWindow.qml")
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        var window = component.createObject(archiveWindow, {
            "title": qsTr("Archive display settings"),
            "enableTracksSources": false,
            "displaySettings": archiveDisplaySettings,
            "mapControls": archiveMapControls,
            "fastActions": archiveFastActionsHelper,
            "targetParams": archiveTargetParamsVisibility,
            "radarLayers": archiveDisplaySettings.radarLayers,
            "tracksDisplay": archiveTracksDisplaySettings
        })
        if (!window) {
            console.log("Error creating archive display settings window")
            return
        }
        // Its right edge stands a margin left of the button.
        window.x = archiveWindow.x + displaySettingsButton.x - window.width - SettingsLayout.sideMargin
        window.y = archiveWindow.y + displaySettingsButton.height + displaySettingsButton.anchors.topMargin
        window.closing.connect(function() {
            priv.displaySettingsWindow = null
            window.destroy()
        })
        priv.displaySettingsWindow = window
        window.show()
    }

    ArchivePlayerMap {
        id: map
        objectName: "archiveMap"
        anchors.fill: parent

        TracksMapView {
            objectName: "broadcastTracksView"
            targetModel: archiveBroadcastTracksModels.targetModel
            trackModel: archiveBroadcastTracksModels.trackModel
            infoModel: archiveBroadcastTracksModels.infoModel
            targetParamsVisibility: archiveTargetParamsVisibility
            onTargetClicked: BroadcastArchiveSelection.showInfoTrack(id)
            onTargetDoubleClicked: BroadcastArchiveSelection.showInfoTrack(id)
        }
        RadarView {
            objectName: "radarView"
            z: 0
            model: typeof deviceModel !== "undefined" ? deviceModel : null
            radarLayers: archiveDisplaySettings.radarLayers
            interactive: false
            forceDisableTraces: true
            bearing: map.bearing
        }
        DeferredTargetView {
            objectName: "selectedTracksView"
            z: 10
            model: archiveFilteredTracksModels.selectedTracksModel
            trackColor: "blue"
            onTargetClicked: FilteredArchiveSelection.showInfoTrack(id)
            onTargetDoubleClicked: FilteredArchiveSelection.showInfoTrack(id)
        }
        TargetInfoView {
            objectName: "selectedTracksInfoView"
            z: 10
            model: archiveFilteredTracksModels.showInfoModel
            targetParamsVisibility: archiveTargetParamsVisibility
        }
    }

    ArchiveTrackSidebar {
        id: sidebar
        objectName: "trackSidebar"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.bottom: sidebarButton.top
        anchors.bottomMargin: 10
        opacity: 0.85
        playerControl: archiveWindow.playerControl
    }

    MapButton {
        id: sidebarButton
        objectName: "sidebarButton"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        icon.source: "qrc:///icons/search.svg"
        toolTipText: qsTr("Track search")
        onClicked: sidebar.visible = !sidebar.visible
    }

    ArchivePlayerControl {
        id: playerControl
        objectName: "playerControl"
        anchors.left: sidebarButton.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: sidebarButton.bottom
    }

    MapButton {
        id: settingsButton
        objectName: "settingsButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 20
        icon.source: "qrc:///icons/settings.svg"
        toolTipText: qsTr("Settings")
        onClicked: archiveWindow.openSettings()
    }

    MapButton {
        id: displaySettingsButton
        objectName: "displaySettingsButton"
        anchors.right: parent.right
        anchors.rightMargin: SettingsLayout.sideMargin
        anchors.top: parent.top
        anchors.topMargin: SettingsLayout.bottomMargin + height + SettingsLayout.sectionMargin
        icon.source: "qrc:///icons/disp_settings.svg"
        toolTipText: qsTr("Archive display settings")
        onClicked: archiveWindow.openDisplaySettings()
    }

    MapButton {
        id: cameraButton
        objectName: "cameraButton"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: displaySettingsButton.bottom
        anchors.topMargin: 30
        icon.source: "qrc:///icons/play.svg"
        toolTipText: qsTr("Camera video player")
        onClicked: archiveWindow.openCameraWindow()
    }

    FastActionPanel {
        objectName: "fastActionPanel"
        anchors.left: parent.left
        anchors.leftMargin: archiveWindow.width - width - 180
        anchors.top: parent.top
        anchors.topMargin: 20
        tracksDisplaySettings: archiveTracksDisplaySettings
        fastActionsHelper: archiveFastActionsHelper
    }

    onScreenChanged: if (restored) windowHelper.screenId = screen ? screen.name : ""
    onVisibilityChanged: if (restored && visibility !== Window.Hidden) windowHelper.visibility = visibility
    onXChanged: if (restored) windowHelper.rect.x = x
    onYChanged: if (restored) windowHelper.rect.y = y
    onWidthChanged: if (restored) windowHelper.rect.width = width
    onHeightChanged: if (restored) windowHelper.rect.height = height

    Component.onCompleted: {
        WindowUtils.restoreWindowState(archiveWindow, windowHelper)
        restored = true
    }

    Component.onDestruction: {
        if (priv.settingsDialog)
            priv.settingsDialog.closed.disconnect(priv.destroySettingsDialog)
    }
}
