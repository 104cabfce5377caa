import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

import "../controls"

// Which fast filter actions are offered and which track sources are shown. "Auto" and the
// specific sources exclude each other.
Pane {
    id: root

    property var fastActionsHelper: null
    property var tracksDisplaySettings: null
    property bool visibleTracksSources: true
    property var bar
    property int tabIndex

    padding: 0

    GridLayout {
        anchors.fill: parent
        anchors.topMargin: SettingsLayout.topMargin
        anchors.leftMargin: SettingsLayout.sideMargin
        anchors.rightMargin: SettingsLayout.sideMargin
        anchors.bottomMargin: SettingsLayout.sectionMargin
        columns: 2

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillHeight: true
            Label {
                text: qsTr("Fast actions visibility")
                font: SettingsFont.sectionName
            }
            Repeater {
                model: [
                    { "cls": ObjectClass.DRONE, "key": "filter.drone" },
                    { "cls": ObjectClass.CAR, "key": "filter.car" },
                    { "cls": ObjectClass.HUMAN, "key": "filter.human" },
                    { "cls": ObjectClass.TRUCK, "key": "filter.truck" },
                    { "cls": ObjectClass.FALSE_ALARM, "key": "filter.false_alarm" },
                    { "cls": ObjectClass.UNDEFINED, "key": "filter.undefined" }
                ]
                delegate: ContentSettingsCheckbox {
                    objectName: "fastAction_" + modelData.key
                    text: objectClass.toDisplayString(modelData.cls)
                    enabled: !!root.fastActionsHelper
                    checked: false
                    onCheckedChanged: {
                        if (root.fastActionsHelper)
                            root.fastActionsHelper.setActionVisible(modelData.key, checked)
                    }
                    Component.onCompleted: checked = !!root.fastActionsHelper
                                           && root.fastActionsHelper.actionVisible(modelData.key)
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillHeight: true
            visible: root.visibleTracksSources
            Label {
                text: qsTr("Tracks sources")
                font: SettingsFont.sectionName
            }
            ContentSettingsCheckbox {
                id: radarSource

                property int unitType: DeviceUnitType.RADAR

                objectName: "sourceRadar"
                text: qsTr("Radar")
                enabled: !!root.tracksDisplaySettings
            }
            ContentSettingsCheckbox {
                id: cameraSource

                property int unitType: DeviceUnitType.CAMERA

                objectName: "sourceCamera"
                text: qsTr("Camera")
                enabled: !!root.tracksDisplaySettings
            }
            ContentSettingsCheckbox {
                id: combinerSource

                property int unitType: DeviceUnitType.COMBINER

                objectName: "sourceCombiner"
                text: qsTr("Combiner")
                enabled: !!root.tracksDisplaySettings
            }
            ContentSettingsCheckbox {
                id: autoSource

                property int unitType: DeviceUnitType.UNDEFINED

                objectName: "sourceAuto"
                text: qsTr("Auto")
                enabled: !!root.tracksDisplaySettings
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    OperationResultDialog {
        id: resultDialog
    }

    Connections {
        target: typeof deviceHelper !== "undefined" ? deviceHelper : null
        enabled: root.visible
        ignoreUnknownSignals: true
        function onOperationResultReceived(uid, operation, code) {
            resultDialog.reportResult(uid, code)
        }
    }

    function setSource(check, visible) {
        check.checked = visible
        tracksDisplaySettings.setVisibleForDeviceUnitType(check.unitType, visible)
    }

    // Called after a source row was clicked, with its new state.
    function sourceClicked(check) {
        if (check.checked) {
            if (check === autoSource) {
                for (var other of [radarSource, cameraSource, combinerSource])
                    setSource(other, false)
            } else {
                setSource(autoSource, false)
            }
        }
        tracksDisplaySettings.setVisibleForDeviceUnitType(check.unitType, check.checked)
    }

    Component.onCompleted: {
        for (var check of [radarSource, cameraSource, combinerSource, autoSource]) {
            check.checked = !!tracksDisplaySettings && tracksDisplaySettings.visibleForDeviceUnitType(check.unitType)
            check.clicked.connect(sourceClicked.bind(root, check))
        }
    }
}
