import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

import "../controls"

// The ranges of the radar filters, the track quality and measurement thresholds and the sort
// algorithm.
CameraSettingsAdvPage {
    id: page

    readonly property var sortAlgorithms: [
        { "text": "MinAngle", "value": 0 },
        { "text": "MaxH", "value": 1 },
        { "text": "MaxAmp", "value": 2 }
    ]

    function updateControls() {
        for (var i = 0; i < ranges.count; ++i) {
            var row = ranges.itemAt(i)
            row.minInput.value = number(row.minKey)
            row.maxInput.value = number(row.maxKey)
        }
        minTrackQuality.value = number("filters.minTrackQuality")
        minNMeasures.value = number("filters.minNMeasures")
        var sortAlg = value("filters.sortAlg")
        var index = indexOfValue(sortAlgorithms, sortAlg)
        sortBox.currentIndex = index
        if (index < 0)
            console.error("Unknown 'sortAlg' value: " + sortAlg)
    }

    GridLayout {
        columns: 4
        columnSpacing: 10

        Repeater {
            id: ranges
            model: [
                [qsTr("Air radar detection altitude:"), "filters.minAir", "filters.maxAir"],
                [qsTr("Ground radar detection altitude:"), "filters.minGround", "filters.maxGround"],
                [qsTr("Distance to the target:"), "filters.minDist", "filters.maxDist"],
                [qsTr("Target detection speed:"), "filters.minSpeed", "filters.maxSpeed"],
                [qsTr("Target detection amplitude:"), "filters.minAmp", "filters.maxAmp"]
            ]
            delegate: GridLayout {
                readonly property string minKey: modelData[1]
                readonly property string maxKey: modelData[2]
                property alias minInput: minInput
                property alias maxInput: maxInput
                Layout.columnSpan: 4
                columns: 4
                columnSpacing: 10
                Label {
                    Layout.columnSpan: 4
                    textFormat: Text.PlainText
                    text: modelData[0]
                    color: DefaultsColor.textTitleColor
                }
                Label { text: qsTr("Min.") }
                ValueInput { id: minInput; key: modelData[1] }
                Label { text: qsTr("Max.") }
                ValueInput { id: maxInput; key: modelData[2] }
            }
        }

        Label { text: qsTr("Min Track Quality"); Layout.columnSpan: 2 }
        ValueInput { id: minTrackQuality; key: "filters.minTrackQuality"; Layout.columnSpan: 2 }
        Label { text: qsTr("Min NMeasures"); Layout.columnSpan: 2 }
        // The camera keeps the count in 16 bits: a larger number would arrive as another one.
        ValueInput {
            id: minNMeasures
            key: "filters.minNMeasures"
            Layout.columnSpan: 2
            digits: 0
            minValue: 0
            maxValue: 65535
            validator: IntValidator { bottom: 0; top: 65535 }
        }
        Label { text: qsTr("Sort Algorithm"); Layout.columnSpan: 2 }
        ComboBox {
            id: sortBox
            objectName: "sortAlgBox"
            Layout.columnSpan: 2
            model: page.sortAlgorithms
            textRole: "text"
            enabled: page.modifiable
            onCurrentIndexChanged: {
                if (currentIndex >= 0)
                    page.write("filters.sortAlg", page.sortAlgorithms[currentIndex].value)
            }
        }
    }
}
