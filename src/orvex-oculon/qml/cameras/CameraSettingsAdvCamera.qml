import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

import "../controls"

// The PTZ camera's protocol, its focus control, where it stands and how it is shifted.
CameraSettingsAdvPage {
    id: page

    readonly property var ptzTypes: schemaList(["camera_settings", "ptz_type"])
    readonly property var focusChoices: schemaList(["camera_settings", "focus_control"])
    readonly property var locations: schemaList(["camera_settings", "location"])
    readonly property var selectedPtz: ptzBox.currentIndex >= 0 ? ptzTypes[ptzBox.currentIndex] : null
    readonly property bool hasFocusControl: selectedPtz !== null && selectedPtz !== undefined
                                            && !!selectedPtz.has_focus_control
    property int locationIndex: 0
    readonly property bool hasShiftSettings: locationIndex >= 0 && locationIndex < locations.length
                                             && !!locations[locationIndex].has_shift_settings

    function focusButton(number) {
        for (var i = 0; i < focusButtons.count; ++i) {
            if (focusChoices[i].value == number)
                return focusButtons.itemAt(i)
        }
        return null
    }

    function updateControls() {
        var ptzType = value("typesConfig.ptzType")
        var index = indexOfValue(ptzTypes, ptzType)
        ptzBox.currentIndex = index
        if (index < 0)
            console.error("Unknown 'ptzType' value: " + ptzType)
        var focus = focusButton(hasFocusControl && value("cameraParams.autofocus") ? 1 : 0)
        if (focus)
            focus.checked = true
        var location = indexOfValue(locations, value("cameraParams.cameraLocation"))
        for (var i = 0; i < locationButtons.count; ++i)
            locationButtons.itemAt(i).checked = i === location
        if (location >= 0)
            locationIndex = location
        positionX.value = number("cameraParams.camPosX")
        positionY.value = number("cameraParams.camPosY")
        positionZ.value = number("cameraParams.camPosZ")
        invertXBox.checked = flag("cameraParams.invertX")
        invertYBox.checked = flag("cameraParams.invertY")
    }

    function ptzSelected(index) {
        if (index < 0)
            return
        if (!ptzTypes[index].has_focus_control) {
            var manual = focusButton(0)
            if (manual)
                manual.checked = true
            write("cameraParams.autofocus", false)
        }
        write("typesConfig.ptzType", ptzTypes[index].value)
    }

    GridLayout {
        columns: 2
        columnSpacing: 20

        Label {
            Layout.columnSpan: 2
            text: qsTr("CAMERA SETTINGS")
            color: DefaultsColor.textTitleColor
        }
        Label {
            text: qsTr("PTZ Camera type")
            enabled: page.modifiable
        }
        PlainComboBox {
            id: ptzBox
            objectName: "ptzTypeBox"
            model: page.ptzTypes
            textRole: "text"
            enabled: page.modifiable
            Component.onCompleted: {
                var node = page.schema.camera_settings ? page.schema.camera_settings.ptz_type : undefined
                if (node && typeof node["default"] === "number")
                    currentIndex = node["default"]
            }
            onActivated: page.ptzSelected(index)
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Label { text: qsTr("Camera Focus Control") }
            ButtonGroup { id: focusGroup }
            Repeater {
                id: focusButtons
                model: page.focusChoices
                PlainRadioButton {
                    objectName: "focus" + index
                    text: modelData.text
                    enabled: page.modifiable && page.hasFocusControl
                    ButtonGroup.group: focusGroup
                    onClicked: {
                        if (!checked)
                            return
                        if (modelData.value != 0 && modelData.value != 1)
                            console.log("Unknown value")
                        page.write("cameraParams.autofocus", modelData.value == 1)
                    }
                }
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Label { text: qsTr("Camera Location") }
            ButtonGroup { id: locationGroup }
            Repeater {
                id: locationButtons
                model: page.locations
                PlainRadioButton {
                    objectName: "location" + index
                    text: modelData.text
                    enabled: page.modifiable
                    ButtonGroup.group: locationGroup
                    onCheckedChanged: {
                        if (checked)
                            page.locationIndex = index
                    }
                    // The value of the entry, not its position: the two differ in a schema whose
                    // values do not count from 0.
                    onClicked: page.write("cameraParams.cameraLocation", modelData.value)
                }
            }
        }

        Label {
            Layout.columnSpan: 2
            Layout.topMargin: 10
            text: qsTr("CAMERA SHIFT SETTINGS")
            color: DefaultsColor.textTitleColor
        }
        GridLayout {
            Layout.columnSpan: 2
            columns: 3
            Label { text: qsTr("Position X"); enabled: positionX.enabled }
            PositionInput { id: positionX; objectName: "positionXInput"; key: "cameraParams.camPosX"; schemaEntry: "position_x" }
            ContentSettingsCheckbox {
                id: invertXBox
                objectName: "invertXBox"
                text: qsTr("Invert X")
                enabled: page.modifiable && page.hasShiftSettings
                onCheckedChanged: page.write("cameraParams.invertX", checked)
            }
            Label { text: qsTr("Position Y"); enabled: positionY.enabled }
            PositionInput { id: positionY; objectName: "positionYInput"; key: "cameraParams.camPosY"; schemaEntry: "position_y" }
            ContentSettingsCheckbox {
                id: invertYBox
                objectName: "invertYBox"
                text: qsTr("Invert Y")
                enabled: page.modifiable && page.hasShiftSettings
                onCheckedChanged: page.write("cameraParams.invertY", checked)
            }
            Label { text: qsTr("Position Z"); enabled: positionZ.enabled }
            PositionInput { id: positionZ; objectName: "positionZInput"; key: "cameraParams.camPosZ"; schemaEntry: "position_z" }
        }
    }
}
