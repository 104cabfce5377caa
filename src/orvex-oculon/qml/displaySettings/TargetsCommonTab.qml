import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

import "../controls"
import "qrc:/Dialogs.js" as Dialog

// Priority numbering of the targets and the size of their icons.
Pane {
    id: root

    property var mapSettings: null
    property var tracksDisplaySettings: null
    property var bar
    property int tabIndex

    padding: 0

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: SettingsLayout.topMargin
        anchors.leftMargin: SettingsLayout.sideMargin
        anchors.rightMargin: SettingsLayout.sideMargin
        anchors.bottomMargin: SettingsLayout.sectionMargin

        Label {
            text: qsTr("Priority enumeration")
            font: SettingsFont.sectionName
        }
        SettingsComboBox {
            id: priorityMode
            objectName: "priorityModeBox"
            enabled: !!root.tracksDisplaySettings
            model: ListModel {
                id: priorityModes
            }
            onActivated: root.tracksDisplaySettings.priorityMode = priorityModes.get(index).value
            Component.onCompleted: {
                for (var mode of [PriorityMode.FIRST, PriorityMode.FIRST_N, PriorityMode.NONE])
                    priorityModes.append({ "name": PriorityMode.toDisplayString(mode), "value": mode })
                if (root.tracksDisplaySettings)
                    setValue(root.tracksDisplaySettings.priorityMode)
            }
        }
        RowLayout {
            visible: !!root.tracksDisplaySettings && root.tracksDisplaySettings.priorityMode === PriorityMode.FIRST_N
            Label {
                text: qsTr("Count")
                font: SettingsFont.parameterName
                Layout.preferredWidth: SettingsLayout.parameterNameWidth
            }
            SettingsButton {
                objectName: "priorityCountButton"
                text: root.tracksDisplaySettings ? root.tracksDisplaySettings.priorityCount : ""
                onClicked: {
                    var dialog = Dialog.createDialog(root, "qrc:///settings/IntegerDialog.qml", {
                        "min": 1, "max": 20, "value": root.tracksDisplaySettings.priorityCount,
                        "text": qsTr("Targets count") })
                    dialog.accepted.connect(function() { root.tracksDisplaySettings.priorityCount = dialog.value })
                    dialog.open()
                }
            }
        }

        Label {
            text: qsTr("Target icon size:")
            font: SettingsFont.sectionName
        }
        ValuesSlider {
            objectName: "iconSizeSlider"
            minValue: 8
            maxValue: 64
            floatValue: root.mapSettings ? root.mapSettings.targetIconSize : minValue
            // Every map's markers share one icon size, also when this window serves the archive.
            onSliderValueChangeFinished: mainMapControls.targetIconSize = value
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
