import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0
import "../controls"

// Which target the camera follows on an alarm, one button per choice of the detector schema.
CameraSettingsAdvPage {
    id: page

    readonly property var choices: schemaList(["alarm_settings", "target_tracking"])

    function updateControls() {
        var index = indexOfValue(choices, value("alarmSettings.trackingTargetSettings"))
        if (index >= 0 && buttons.itemAt(index))
            buttons.itemAt(index).checked = true
    }

    ColumnLayout {
        Label {
            text: qsTr("ALARM SETTINGS")
            color: DefaultsColor.textTitleColor
        }
        Label {
            text: qsTr("Tracking target settings:")
            enabled: page.modifiable
        }
        ButtonGroup { id: choiceGroup }
        Repeater {
            id: buttons
            model: page.choices
            PlainRadioButton {
                objectName: "trackingTarget" + index
                text: modelData.text
                enabled: page.modifiable
                ButtonGroup.group: choiceGroup
                // The value of the entry, not its position: the two differ in a schema whose
                // values do not count from 0.
                onClicked: page.write("alarmSettings.trackingTargetSettings", modelData.value)
            }
        }
    }
}
