import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Oculon.Types 1.0
import Style.Window 1.0

import "../controller"
import "../controls"

// The tracker parameters of one camera in tabbed pages over a working copy of its five groups.
// Every edit on a page changes the copy and sends all five groups to the camera; every change
// the camera reports reads all five again and refills the pages.
Window {
    id: root

    property string uid
    readonly property var camera: camerasHelper.getCamera(uid)
    readonly property var filtersControl: camera && camera.control ? camera.control.filters : null
    readonly property bool isVizorConnected: camera !== null && camera.control !== null
                                             && camera.control.connection !== null
                                             && Number(camera.control.connection.connectionState) === ConnectionState.CONNECTED
    readonly property bool isDeviceModifiable: detector.isConnectedAndAuth && isVizorConnected
    // The working copy; pages name one value of it by a dotted path ("cameraParams.drone.sensitivity").
    readonly property var cameraProperties: ({
        "filters": {},
        "cameraParams": {},
        "groundFilters": {},
        "typesConfig": {},
        "alarmSettings": {}
    })
    property bool updatingControls: false
    property bool updatingCamera: false
    readonly property var cameraPropExchange: root

    // The working copy has been read again; every page refills its controls.
    signal cameraPropertiesModified()

    visible: true
    flags: StyleWindow.staysOnTopFlags
    title: qsTr("Settings: ") + (camera ? camera.name : "")
    color: Material.backgroundColor
    Material.accent: mainWindow.accentColor

    function updateCameraProperties() {
        if (updatingCamera)
            return
        console.log("filters are get from camera >>>")
        var filters = filtersControl
        cameraProperties.filters = filters ? filters.getRadarFilters() : {}
        cameraProperties.cameraParams = filters ? filters.getCameraParams() : {}
        cameraProperties.groundFilters = filters ? filters.getGroundFilters() : {}
        cameraProperties.typesConfig = filters ? filters.getTypesConfig() : {}
        cameraProperties.alarmSettings = filters ? filters.getAlarmSettings() : {}
        updatingControls = true
        cameraPropertiesModified()
        updatingControls = false
        console.log("filters are get from camera <<<")
    }

    function setFiltersProperty(name, value) {
        console.log("setFiltersProperty: '" + name + "' -> " + value)
        if (updatingControls)
            return
        console.log("filters are set to camera >>>")
        updatingCamera = true
        console.log(JSON.stringify(cameraProperties.cameraParams.drone))
        var parts = name.split(".")
        var target = cameraProperties
        for (var i = 0; i < parts.length - 1; ++i)
            target = target[parts[i]]
        target[parts[parts.length - 1]] = value
        var filters = filtersControl
        if (filters) {
            filters.setRadarFilters(cameraProperties.filters)
            filters.setCameraParams(cameraProperties.cameraParams)
            filters.setGroundFilters(cameraProperties.groundFilters)
            filters.setTypesConfig(cameraProperties.typesConfig)
            filters.setAlarmSettings(cameraProperties.alarmSettings)
        }
        updatingCamera = false
        console.log("filters are set to camera <<<")
    }

    // Runs a page's fill inside the fill guard, so that what the fill sets sends nothing back.
    function fillGuarded(page) {
        var wasUpdating = updatingControls
        updatingControls = true
        page.updateControls()
        updatingControls = wasUpdating
    }

    // The file buttons' operations; the dialog only picks the file.
    function saveFiltersTo(fileUrl) {
        reportFileResult(filtersControl ? filtersControl.saveToFile(fileUrl) : null)
    }

    function loadFiltersFrom(fileUrl) {
        reportFileResult(filtersControl ? filtersControl.loadFromFile(fileUrl) : null)
    }

    function reportFileResult(result) {
        if (result && result.ok)
            return
        var error = errorDialogComponent.createObject(root, { "text": result ? result.error : "" })
        error.open()
    }

    function openFileDialog(saving) {
        fileDialogComponent.createObject(root, { "saving": saving }).open()
    }

    function updateDeviceState() {
        detector.updateDeviceConnectionState()
        detector.updateDeviceAuthenticationState()
    }

    onCameraChanged: updateCameraProperties()

    DeviceStateDetector {
        id: detector
        uid: root.uid
    }

    Connections {
        target: root.filtersControl
        function onControlFiltersChanged() { root.updateCameraProperties() }
    }

    Connections {
        target: typeof deviceHelper !== "undefined" ? deviceHelper : null
        function onConnectionStateChanged() { root.updateDeviceState() }
        function onAuthenticationStateChanged() { root.updateDeviceState() }
        // A refusal of what this window sent reaches the operator whichever window is active:
        // its answer may come after the operator has gone to another window, and the values it
        // refused stay shown as set. Another device's results belong to the windows of that
        // device.
        function onOperationResultReceived(uid, operation, code) {
            if (uid === root.uid)
                resultDialog.reportResult(uid, code)
        }
    }

    OperationResultDialog {
        id: resultDialog
        objectName: "operationResultDialog"
    }

    ColumnLayout {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: root.close()

        TabbedItem {
            id: tabs
            objectName: "cameraSettingsTabs"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tabMinMaxWidthRatio: 0.9
            mousewheelSnapToTabEnds: true
            stretchPanesToFillHeight: true
        }
    }

    Component {
        id: fileButtons
        Row {
            FlatIconButton {
                objectName: "saveFiltersButton"
                enabled: root.isDeviceModifiable
                padding: 0
                topInset: 0
                bottomInset: 0
                icon.source: "qrc:///icons/save.svg"
                toolTipText: qsTr("Save filters to file")
                ToolTip.delay: 1000
                onClicked: root.openFileDialog(true)
            }
            FlatIconButton {
                objectName: "loadFiltersButton"
                enabled: root.isDeviceModifiable
                padding: 0
                topInset: 0
                bottomInset: 0
                icon.source: "qrc:///icons/load.svg"
                toolTipText: qsTr("Load filters from file")
                ToolTip.delay: 1000
                onClicked: root.openFileDialog(false)
            }
            Item {
                width: 10
                height: 1
            }
        }
    }

    // The program's own, over the window: it lists the folder's file names as they are.
    Component {
        id: fileDialogComponent
        FileChooserDialog {
            id: fileDialog
            objectName: "fileDialog"
            property bool saving: true
            title: saving ? qsTr("Select file to save filters parameters") : qsTr("Select file to load filters parameters")
            selectExisting: !saving
            folder: typeof cacheFolder !== "undefined" ? cacheFolder : ""
            onAccepted: {
                if (saving)
                    root.saveFiltersTo(fileUrl)
                else
                    root.loadFiltersFrom(fileUrl)
            }
            onClosed: fileDialog.destroy()
        }
    }

    // Shown over the window itself, so that it needs no window of its own.
    Component {
        id: errorDialogComponent
        MessageBox {
            objectName: "fileErrorDialog"
            title: qsTr("Error")
        }
    }

    Component.onCompleted: {
        // The camera took its value with the uid, before this handler could see the change.
        updateCameraProperties()
        var pages = [
            ["CameraSettingsAdvMain.qml", qsTr("Main")],
            ["CameraSettingsAdvAlarm.qml", qsTr("Alarm")],
            ["CameraSettingsAdvCalibration.qml", qsTr("Calibration")],
            ["CameraSettingsAdvTracker.qml", qsTr("Tracker")],
            ["CameraSettingsAdvNeuro.qml", qsTr("Neuro")],
            ["CameraSettingsAdvCamera.qml", qsTr("Camera")],
            ["CameraSettingsAdvGround.qml", qsTr("Ground")],
            ["CameraSettingsAdvOffsets.qml", qsTr("Offsets")],
            ["CameraSettingsAdvValues.qml", qsTr("Values")]
        ]
        for (var i = 0; i < pages.length; ++i)
            tabs.addItem("qrc:///cameras/" + pages[i][0], { "cameraPropExchange": root }, pages[i][1],
                         "qrc:///icons/grading.svg")
        tabs.setRightHeaderItem(fileButtons.createObject(root))

        // As large as the largest page, with the tab header above it.
        var maxWidth = 0
        var maxHeight = 0
        for (var j = 0; j < tabs.itemCount; ++j) {
            var wrapper = tabs.itemAt(j)
            maxWidth = Math.max(maxWidth, wrapper.implicitWidth)
            maxHeight = Math.max(maxHeight, wrapper.implicitHeight)
        }
        width = maxWidth
        height = maxHeight + tabs.headerAreaHeight
        updateDeviceState()
    }
}
