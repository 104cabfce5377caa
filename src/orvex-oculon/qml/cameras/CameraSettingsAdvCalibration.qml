import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

import "../controls"

// The radar calibration offsets for pre-targeting and the radar filter switches.
CameraSettingsAdvPage {
    id: page

    function updateControls() {
        offsetX.setRealValue(number("filters.offsetX"))
        offsetYAir.setRealValue(number("filters.offsetYAir"))
        offsetYGround.setRealValue(number("filters.offsetYGround"))
        for (var i = 0; i < switches.count; ++i) {
            var box = switches.itemAt(i)
            box.checked = flag(box.key)
        }
    }

    ColumnLayout {
        Label {
            text: qsTr("RADAR CALIBRATION FOR PRE-TARGETING")
            color: DefaultsColor.textTitleColor
        }
        GridLayout {
            columns: 4
            columnSpacing: 10

            Label { text: qsTr("Offset X") }
            OffsetBox {
                id: offsetX
                objectName: "offsetXBox"
                key: "filters.offsetX"
                schemaEntry: "offset_x"
                realStep: 0.5
            }
            Label { text: qsTr("Offset Y Air targets") }
            OffsetBox {
                id: offsetYAir
                objectName: "offsetYAirBox"
                key: "filters.offsetYAir"
                schemaEntry: "offset_y_air"
                realStep: 0.25
            }
            Label { text: qsTr("Offset Y Ground targets") }
            OffsetBox {
                id: offsetYGround
                objectName: "offsetYGroundBox"
                key: "filters.offsetYGround"
                schemaEntry: "offset_y_ground"
                realStep: 0.25
            }
            Item { Layout.columnSpan: 2; width: 1; height: 1 }

            // The camera takes no zoom levels through its parameter groups: shown, never sent.
            Label { text: qsTr("Zoom level Drone"); enabled: false }
            OffsetBox { objectName: "zoomLevelDroneBox"; schemaEntry: "max_distance_drone"; realStep: 100.0; decimalPlace: 0; enabled: false }
            Label { text: qsTr("Zoom level Human"); enabled: false }
            OffsetBox { objectName: "zoomLevelHumanBox"; schemaEntry: "max_distance_human"; realStep: 100.0; decimalPlace: 0; enabled: false }
            Label { text: qsTr("Zoom level Car"); enabled: false }
            OffsetBox { objectName: "zoomLevelCarBox"; schemaEntry: "max_distance_car"; realStep: 100.0; decimalPlace: 0; enabled: false }
            Label { text: qsTr("Zoom level Truck"); enabled: false }
            OffsetBox { objectName: "zoomLevelTruckBox"; schemaEntry: "max_distance_truck"; realStep: 100.0; decimalPlace: 0; enabled: false }
        }

        GridLayout {
            columns: 2
            Repeater {
                id: switches
                model: [
                    [qsTr("Speed limit"), "filters.enableSpeed"],
                    [qsTr("Air target"), "filters.enableAir"],
                    [qsTr("Distance limit"), "filters.enableDist"],
                    [qsTr("Ground target"), "filters.enableGround"],
                    [qsTr("Amplitude limit"), "filters.enableAmp"],
                    [qsTr("Write All"), "filters.writeAll"],
                    [qsTr("NMeasures Range"), "filters.enableNMeasuresRange"],
                    [qsTr("Track Quality Range"), "filters.enableTrackQualityRange"]
                ]
                ContentSettingsCheckbox {
                    readonly property string key: modelData[1]
                    objectName: key.split(".")[1] + "Box"
                    text: modelData[0]
                    enabled: page.modifiable
                    onCheckedChanged: page.write(key, checked)
                }
            }
        }
    }
}
