import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

import "../controls"

// View modes, video analytics, the sector switches and the camera's maintenance commands.
CameraSettingsAdvPage {
    id: page

    readonly property var orientation: cameraPropExchange && cameraPropExchange.camera
                                       && cameraPropExchange.camera.control
                                       ? cameraPropExchange.camera.control.orientation : null

    function updateControls() {
        fpsBox.checked = flag("cameraParams.showFps")
        rectsBox.checked = flag("cameraParams.showRects")
        targetBox.checked = flag("cameraParams.showTarget")
        radarWindowBox.checked = flag("cameraParams.showRadarWindow")
        useMetaBox.checked = flag("cameraParams.useMeta")
        var analytics = flag("cameraParams.videoAnalytics")
        analyticsOn.checked = analytics
        analyticsOff.checked = !analytics
        if (analytics) {
            var tracking = flag("cameraParams.videoTracking")
            trackingOn.checked = tracking
            trackingOff.checked = !tracking
        }
        for (var i = 0; i < sectors.sectors.length; ++i)
            sectors.sectors[i].sectorEnabled = flag("filters.sector" + i)
    }

    function writeAnalytics() {
        write("cameraParams.videoAnalytics", analyticsOn.checked)
        write("cameraParams.videoTracking", trackingOn.checked)
    }

    GridLayout {
        columns: 2
        columnSpacing: 40
        rowSpacing: 10

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Label {
                text: qsTr("VIEW MODE")
                color: DefaultsColor.textTitleColor
            }
            ContentSettingsCheckbox {
                id: fpsBox
                objectName: "showFpsBox"
                text: qsTr("FPS")
                enabled: page.modifiable
                onCheckedChanged: page.write("cameraParams.showFps", checked)
            }
            ContentSettingsCheckbox {
                id: rectsBox
                objectName: "showRectsBox"
                text: qsTr("Detection frames")
                enabled: page.modifiable
                onCheckedChanged: page.write("cameraParams.showRects", checked)
            }
            ContentSettingsCheckbox {
                id: targetBox
                objectName: "showTargetBox"
                text: qsTr("Digital zoom window")
                enabled: page.modifiable
                onCheckedChanged: page.write("cameraParams.showTarget", checked)
            }
            ContentSettingsCheckbox {
                id: radarWindowBox
                objectName: "showRadarWindowBox"
                text: qsTr("Radar simulation")
                enabled: page.modifiable
                onCheckedChanged: page.write("cameraParams.showRadarWindow", checked)
            }
            ContentSettingsCheckbox {
                id: useMetaBox
                objectName: "useMetaBox"
                text: qsTr("Use Meta")
                enabled: page.modifiable
                onCheckedChanged: page.write("cameraParams.useMeta", checked)
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Label {
                text: qsTr("VIDEO ANALYTICS MODE")
                color: DefaultsColor.textTitleColor
            }
            Label {
                text: qsTr("Video Analytics")
                enabled: page.modifiable
            }
            ButtonGroup { id: analyticsGroup }
            RowLayout {
                RadioButton {
                    id: analyticsOn
                    objectName: "analyticsOnButton"
                    text: qsTr("ON")
                    ButtonGroup.group: analyticsGroup
                    enabled: page.modifiable
                    onClicked: {
                        if (checked) {
                            trackingOff.checked = true
                            trackingOn.checked = false
                        }
                        page.writeAnalytics()
                    }
                }
                RadioButton {
                    id: analyticsOff
                    objectName: "analyticsOffButton"
                    text: qsTr("OFF")
                    ButtonGroup.group: analyticsGroup
                    enabled: page.modifiable
                    onCheckedChanged: {
                        if (checked) {
                            trackingOn.checked = false
                            trackingOff.checked = false
                        }
                    }
                    onClicked: page.writeAnalytics()
                }
            }
            Label {
                text: qsTr("Video Tracking")
                enabled: page.modifiable && analyticsOn.checked
            }
            RowLayout {
                // Not a button group: with analytics off neither button is checked.
                RadioButton {
                    id: trackingOn
                    objectName: "trackingOnButton"
                    text: qsTr("ON")
                    autoExclusive: false
                    enabled: page.modifiable && analyticsOn.checked
                    onClicked: {
                        checked = true
                        trackingOff.checked = false
                        page.write("cameraParams.videoTracking", trackingOn.checked)
                    }
                }
                RadioButton {
                    id: trackingOff
                    objectName: "trackingOffButton"
                    text: qsTr("OFF")
                    autoExclusive: false
                    enabled: page.modifiable && analyticsOn.checked
                    onClicked: {
                        checked = true
                        trackingOn.checked = false
                        page.write("cameraParams.videoTracking", trackingOn.checked)
                    }
                }
            }
        }

        Label {
            Layout.columnSpan: 2
            Layout.topMargin: 10
            text: qsTr("OTHER SETTINGS")
            color: DefaultsColor.textTitleColor
        }

        ColumnLayout {
            Label { text: qsTr("Sectors") }
            SectorsCheck {
                id: sectors
                objectName: "sectorsCheck"
                diameter: 160
                enabled: page.modifiable
            }
            Repeater {
                model: sectors.sectors
                Item {
                    Connections {
                        target: modelData
                        function onSectorEnabledChanged() {
                            page.write("filters.sector" + index, modelData.sectorEnabled)
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Button {
                objectName: "wiperButton"
                text: qsTr("Wiper")
                enabled: page.modifiable
                onClicked: if (page.orientation) page.orientation.wiper()
            }
            Button {
                objectName: "calibrationButton"
                text: qsTr("Calibration")
                enabled: page.modifiable
                onClicked: if (page.orientation) page.orientation.calibration()
            }
            Button {
                objectName: "saveConfigsButton"
                text: qsTr("Save Configs")
                enabled: page.modifiable
                onClicked: if (page.orientation) page.orientation.saveConfigs()
            }
        }
    }
}
