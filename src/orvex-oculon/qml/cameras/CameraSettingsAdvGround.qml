import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Defaults.Color 1.0

import "../controls"

// The coefficients of the ground target calibration.
CameraSettingsAdvPage {
    id: page

    function updateControls() {
        for (var i = 0; i < inputs.length; ++i)
            inputs[i].value = number(inputs[i].key)
        for (var s = 0; s < coefficients.sectors.length; ++s) {
            var item = coefficients.sectors[s].userItem
            if (item)
                item.input.value = number("groundFilters.c" + s)
        }
        useGTCBox.checked = flag("groundFilters.useGTC")
    }

    readonly property var inputs: [wMax, wMin, w1, w2, h0, a, b, s1, s2]

    // Clicks on the page's empty parts end an edit in a sector field.
    MouseArea {
        z: -1
        anchors.fill: parent
        onPressed: {
            var item = page.Window.activeFocusItem
            if (item && item.clickedOutside !== undefined)
                item.clickedOutside++
            mouse.accepted = false
        }
    }

    ColumnLayout {
        Label {
            text: qsTr("GROUND TARGET CALIBRATION")
            color: DefaultsColor.textTitleColor
        }
        GridLayout {
            columns: 4
            columnSpacing: 10

            Label { text: "wMax"; Layout.row: 0; Layout.column: 0 }
            CoefficientInput { id: wMax; key: "groundFilters.wMax"; Layout.row: 0; Layout.column: 1 }
            Label { text: "wMin"; Layout.row: 0; Layout.column: 2 }
            CoefficientInput { id: wMin; key: "groundFilters.wMin"; Layout.row: 0; Layout.column: 3 }
            Label { text: "w1"; Layout.row: 1; Layout.column: 0 }
            CoefficientInput { id: w1; key: "groundFilters.w1"; format: FloatInput.NumberFormat.Format_g; digits: 8; Layout.preferredWidth: 140; Layout.row: 1; Layout.column: 1 }
            Label { text: "w2"; Layout.row: 1; Layout.column: 2 }
            CoefficientInput { id: w2; key: "groundFilters.w2"; format: FloatInput.NumberFormat.Format_g; digits: 8; Layout.preferredWidth: 140; Layout.row: 1; Layout.column: 3 }
            Label { text: "h0"; Layout.row: 2; Layout.column: 0 }
            CoefficientInput { id: h0; key: "groundFilters.h0"; Layout.row: 2; Layout.column: 1 }

            ColumnLayout {
                Layout.row: 2
                Layout.column: 2
                Layout.columnSpan: 2
                Layout.rowSpan: 5
                Label { text: qsTr("Coefficients") }
                SectorsWithItems {
                    id: coefficients
                    objectName: "coefficientSectors"
                    diameter: 240
                    extraShiftYFactor: 1.0
                    userItemComponent: SectorPlacedItem {
                        property alias input: coefficient.input
                        SectorOffsetInput {
                            id: coefficient
                            objectName: "coefficient" + parent.sectorIndex
                            label: ""
                            enabled: page.modifiable
                            input.onValueChanged: page.write("groundFilters.c" + parent.sectorIndex, coefficient.input.value)
                        }
                    }
                }
            }

            Label { text: "a"; Layout.row: 3; Layout.column: 0 }
            CoefficientInput { id: a; key: "groundFilters.a"; Layout.row: 3; Layout.column: 1 }
            Label { text: "b"; Layout.row: 4; Layout.column: 0 }
            CoefficientInput { id: b; key: "groundFilters.b"; Layout.row: 4; Layout.column: 1 }
            Label { text: "s1"; Layout.row: 5; Layout.column: 0 }
            CoefficientInput { id: s1; key: "groundFilters.s1"; Layout.row: 5; Layout.column: 1 }
            Label { text: "s2"; Layout.row: 6; Layout.column: 0 }
            CoefficientInput { id: s2; key: "groundFilters.s2"; Layout.row: 6; Layout.column: 1 }
            ContentSettingsCheckbox {
                id: useGTCBox
                objectName: "useGTCBox"
                Layout.row: 7
                Layout.column: 0
                Layout.columnSpan: 2
                text: qsTr("Use GTC for TQ-210")
                enabled: page.modifiable
                onCheckedChanged: page.write("groundFilters.useGTC", checked)
            }
        }
    }
}
