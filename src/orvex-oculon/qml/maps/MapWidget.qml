import QtQuick 2.15
import QtQuick.Controls 2.15
import QtLocation 5.15
import QtPositioning 5.15
import Oculon.Models 1.0
import Style.ToolTip 1.0
import "mapDisplaySettings"
import "qrc:/Dialogs.js" as Dialogs

// The map of a window with its buttons: zoom, the satellite switch and, on the main map, the
// saved views ("Restore/save view"), their menu, list and dialogs, and a status message.
MapEngine {
    id: widget

    property var mapControls: mainMapControls
    property bool screenshotButtonEnabled: false
    property bool switchLayerButtonEnabled: true
    property bool zoomWidgetEnabled: true
    property bool nearButtonEnabled: false
    // Accepted from the embedding windows; no control reads them.
    property bool switch3dButtonEnabled: false
    property bool switchRadarZonesEnabled: false
    // An object whose alignCenter() runs after start and after each zoom button press.
    property var mapAlignObject: null

    pluginData: mapControls ? mapControls.plugin : ({})

    function alignCenter() {
        if (mapAlignObject)
            mapAlignObject.alignCenter()
    }

    function hideDisplaySettings() {
        saverMenu.visible = false
        viewList.visible = false
    }

    // Dialogs open over the main window when there is one, else over this map's window.
    function dialogHost() {
        if (typeof mainWindow !== "undefined" && mainWindow)
            return mainWindow.contentItem ? mainWindow.contentItem : mainWindow
        return widget
    }

    function restoreView(view, controls) {
        center = QtPositioning.coordinate(view.latitude, view.longitude)
        zoomLevel = view.zoom
        bearing = view.bearing
        tilt = view.tilt
        setSatellite(view.satelliteEnabled)
        if (controls) {
            controls.satelliteEnabled = view.satelliteEnabled
            controls.enabled3D = view.enabled3D
        }
    }

    function saveView(name, controls) {
        mapDisplaySettingsModel.saveView(name, zoomLevel, bearing, tilt, center.latitude, center.longitude,
                                         controls.satelliteEnabled, controls.enabled3D)
    }

    function firstView() {
        return mapDisplaySettingsModel.data(mapDisplaySettingsModel.index(0, 0), MapDisplaySettingsModel.DataRole)
    }

    function nearClicked(mouse) {
        if (mouse.button === Qt.RightButton) {
            saverMenu.visible = !saverMenu.visible
            viewList.visible = false
            return
        }
        saverMenu.visible = false
        var count = mapDisplaySettingsModel.rowCount()
        if (count === 0) {
            statusMessage.showStatus(qsTr("No cached display settings"))
        } else if (count === 1) {
            restoreView(firstView(), mapControls)
            statusMessage.showStatus(qsTr("Previous settings was restored"))
        } else {
            viewList.anchors.right = nearButton.left
            viewList.anchors.top = nearButton.top
            viewList.currentAction = MapDisplaySettingsList.DisplaySettingsAction.RESTORE
            viewList.visible = !viewList.visible
        }
    }

    function openSaveNewView() {
        viewList.visible = false
        var dialog = Dialogs.createDialog(dialogHost(), "qrc:/maps/mapDisplaySettings/MapDisplaySettingsNameDialog.qml", {})
        dialog.accepted.connect(function() { widget.saveView(dialog.viewName, widget.mapControls) })
        dialog.open()
        saverMenu.visible = false
    }

    function openReplaceView() {
        viewList.anchors.right = saverMenu.left
        viewList.anchors.top = saverMenu.top
        viewList.currentAction = MapDisplaySettingsList.DisplaySettingsAction.SAVE
        viewList.visible = true
    }

    function openEditViews() {
        Dialogs.createDialog(dialogHost(), "qrc:/maps/mapDisplaySettings/MapDisplaySettingsEditDialog.qml", {}).open()
        viewList.visible = false
        saverMenu.visible = false
    }

    function confirmOverwrite(name) {
        var dialog = Dialogs.createDialog(dialogHost(), "qrc:///controls/ConfirmationDialog.qml",
                                          { "question": qsTr("Are you sure you want to overwrite view '%1'?").arg(name) })
        dialog.accepted.connect(function() { widget.saveView(name, mainMapControls) })
        dialog.open()
    }

    onPluginCreated: {
        var satellite = mapControls.satelliteEnabled && hasSatellite
        var enabled3d = mapControls.enabled3D && has3d
        satelliteButton.checked = satellite
        setSatellite(satellite)
        set3d(enabled3d)
        alignCenter()
    }

    Connections {
        target: widget.mapControls
        function onCoordinateChanged(coordinate) {
            widget.center = coordinate
            widget.hideDisplaySettings()
        }
    }

    MapButton {
        id: screenshotButton
        objectName: "screenshotButton"
        z: 1
        anchors.right: satelliteButton.left
        anchors.top: parent.top
        anchors.topMargin: 20
        visible: widget.screenshotButtonEnabled
        icon.source: "qrc:///icons/camera.svg"
        onClicked: console.log("Screen shot")
    }

    MapButton {
        id: satelliteButton
        objectName: "satelliteButton"
        z: 1
        anchors.right: parent.right
        anchors.rightMargin: 80
        anchors.top: parent.top
        anchors.topMargin: 20
        visible: widget.switchLayerButtonEnabled
        enabled: widget.hasSatellite
        checkable: true
        icon.source: "qrc:///icons/layers.svg"
        toolTipText: checked ? qsTr("Switch to map layer") : qsTr("Switch to satellite layer")
        onClicked: {
            widget.setSatellite(checked)
            widget.mapControls.satelliteEnabled = checked
        }
    }

    MapZoomWidget {
        id: zoomWidget
        objectName: "zoomWidget"
        z: 1
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        visible: widget.zoomWidgetEnabled
        onZoomIn: {
            widget.zoomLevel = widget.zoomLevel + step
            widget.alignCenter()
        }
        onZoomOut: {
            widget.zoomLevel = widget.zoomLevel - step
            widget.alignCenter()
        }
    }

    MapCustomizedButton {
        id: nearButton
        objectName: "nearButton"
        z: 1
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: zoomWidget.bottom
        anchors.topMargin: 10
        visible: widget.nearButtonEnabled
        iconSource: "qrc:///icons/near.svg"
        ToolTip.delay: StyleToolTip.delay
        ToolTip.timeout: StyleToolTip.timeout
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Restore/save view")
        onClicked: widget.nearClicked(mouse)
    }

    StatusMessage {
        id: statusMessage
        objectName: "statusMessage"
        z: 1
        anchors.right: nearButton.right
        anchors.top: nearButton.bottom
        anchors.topMargin: 5
    }

    MapDisplaySettingsSaverDialog {
        id: saverMenu
        objectName: "saverMenu"
        anchors.right: nearButton.left
        anchors.top: nearButton.top
        onSaveRequest: widget.openSaveNewView()
        onChangeRequest: widget.openReplaceView()
        onEditRequest: widget.openEditViews()
    }

    MapDisplaySettingsList {
        id: viewList
        objectName: "viewList"
        onRestoreRequest: widget.restoreView(view, mainMapControls)
        onSaveRequest: widget.confirmOverwrite(name)
    }
}
