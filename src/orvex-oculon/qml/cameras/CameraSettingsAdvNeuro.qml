import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

import "../controls"

// The radar type and the neural detection and filter switches of the video analytics.
CameraSettingsAdvPage {
    id: page

    readonly property var radarTypes: schemaList(["radar_type"])
    readonly property var detections: schemaList(["tracker_settings", "neuro_detection"])
    readonly property var neuroFilters: schemaList(["tracker_settings", "neuro_filters"])

    function updateControls() {
        var radarType = value("typesConfig.radarType")
        var index = indexOfValue(radarTypes, radarType)
        radarTypeBox.currentIndex = index
        if (index < 0)
            console.error("Unknown 'radarType' value: " + radarType)
        for (var i = 0; i < detectionBoxes.count; ++i)
            detectionBoxes.itemAt(i).checked = flag(detectionBoxes.itemAt(i).key)
        for (var j = 0; j < filterBoxes.count; ++j)
            filterBoxes.itemAt(j).checked = flag(filterBoxes.itemAt(j).key)
    }

    GridLayout {
        columns: 3
        columnSpacing: 20

        Label {
            Layout.columnSpan: 3
            text: qsTr("CNN VIDEO ANALYTICS")
            color: DefaultsColor.textTitleColor
        }
        Label {
            text: qsTr("Radar type")
            enabled: page.modifiable
        }
        PlainComboBox {
            id: radarTypeBox
            objectName: "radarTypeBox"
            Layout.columnSpan: 2
            model: page.radarTypes
            textRole: "text"
            enabled: page.modifiable
            onCurrentIndexChanged: {
                if (currentIndex >= 0)
                    page.write("typesConfig.radarType", page.radarTypes[currentIndex].value)
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Label { text: qsTr("Neuro detection") }
            Repeater {
                id: detectionBoxes
                model: page.detections
                ContentSettingsCheckbox {
                    readonly property string key: "cameraParams.neuroDetect_" + modelData.field_name
                    objectName: "neuroDetect_" + modelData.field_name + "Box"
                    text: modelData.text
                    enabled: page.modifiable
                    onCheckedChanged: page.write(key, checked)
                }
            }
        }
        ColumnLayout {
            Layout.columnSpan: 2
            Layout.alignment: Qt.AlignTop
            Label { text: qsTr("Neuro filters") }
            Repeater {
                id: filterBoxes
                model: page.neuroFilters
                ContentSettingsCheckbox {
                    readonly property string key: "cameraParams.neuroFilters_" + modelData.field_name
                    objectName: "neuroFilters_" + modelData.field_name + "Box"
                    text: modelData.text
                    enabled: page.modifiable
                    onCheckedChanged: page.write(key, checked)
                }
            }
        }
    }
}
