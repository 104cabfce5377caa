import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.String 1.0
import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

// The device's power switch and its units.
ControllerTab {
    id: tab
    name: "equipment"
    implicitHeight: column.implicitHeight

    function isOn() {
        return deviceHelper.deviceState(currentDevice) === DeviceState.ON
    }

    Connections {
        target: deviceHelper
        function onDeviceStateChanged(uid, state) {
            if (uid === tab.currentDevice)
                powerSwitch.checked = tab.isOn()
        }
        function onAuthenticationStateChanged(uid, state) {
            if (uid !== tab.currentDevice)
                return
            var success = state === DeviceAuthenticationState.SUCCESS
            powerSwitch.enabled = success
            powerSwitch.checked = success && tab.isOn()
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: SettingsLayout.sectionMargin

        Label {
            text: qsTr("Equipment enabled:")
            font: SettingsFont.sectionName
            Layout.topMargin: SettingsLayout.topMargin
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        Switch {
            id: powerSwitch
            objectName: "powerSwitch"
            Layout.leftMargin: SettingsLayout.sideMargin
            Component.onCompleted: {
                checked = tab.isOn()
                enabled = checked
            }
            onToggled: {
                if (checked)
                    deviceHelper.switchOn(tab.currentDevice)
                else
                    deviceHelper.switchOff(tab.currentDevice)
            }
        }
        Label {
            text: qsTr("Equipment:")
            font: SettingsFont.sectionName
            Layout.leftMargin: SettingsLayout.sideMargin
        }
        Repeater {
            objectName: "unitsRepeater"
            model: deviceUnitInfoModel
            // A unit's roles come in as required properties: one of them is named "model", which
            // hides the delegate's model object, so "model.type" would read a property of the
            // unit's model text.
            delegate: GridLayout {
                id: unit
                required property int type
                required property string model
                required property string id
                columns: 2
                Layout.leftMargin: SettingsLayout.sideMargin
                Layout.bottomMargin: SettingsLayout.bottomMargin
                function valueText(value) { return value ? String(value) : DefaultsString.unavailable }
                Label { text: qsTr("Type"); Layout.preferredWidth: SettingsLayout.parameterNameWidth }
                Label { objectName: "unitType"; textFormat: Text.PlainText; text: DeviceUnitType.toDisplayString(unit.type) }
                Label { text: qsTr("Model") }
                Label { objectName: "unitModel"; textFormat: Text.PlainText; text: unit.valueText(unit.model) }
                Label { text: qsTr("Id") }
                Label { objectName: "unitId"; textFormat: Text.PlainText; text: unit.valueText(unit.id) }
            }
        }
    }
}
