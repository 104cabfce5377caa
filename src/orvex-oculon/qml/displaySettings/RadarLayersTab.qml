import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

import Settings.Font 1.0
import Settings.Layout 1.0

import "../controls"

// Which radar layers the map draws. Sector numbers need sectors or zones to stand on.
Pane {
    id: root

    property var radarLayersSettings: null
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
            text: qsTr("Map layers")
            font: SettingsFont.sectionName
        }
        Repeater {
            model: [
                { "layer": "sectorNumbers", "text": qsTr("Sector numbers") },
                { "layer": "sectorModel", "text": qsTr("Radar sectors") },
                { "layer": "zoneModel", "text": qsTr("Radar zones") },
                { "layer": "blankZoneModel", "text": qsTr("Radar blank zones") },
                { "layer": "logicalZoneModel", "text": qsTr("Radar logical zones") },
                { "layer": "grid", "text": qsTr("Distance grid") },
                { "layer": "cameraSector", "text": qsTr("Camera sector") }
            ]
            // Shows one switch of the adapter and writes it when clicked. The row inverts its own
            // state on a click, so its binding to the switch is set again afterwards.
            delegate: ContentSettingsCheckbox {
                id: check

                readonly property string switchName: modelData.layer

                objectName: switchName + "Check"
                text: modelData.text
                enabled: !!root.radarLayersSettings
                         && (switchName !== "sectorNumbers" || root.radarLayersSettings.sectorModel
                             || root.radarLayersSettings.zoneModel)
                checked: root.layerOn(switchName)
                onClicked: {
                    if (switchName === "sectorModel" && !checked)
                        root.radarLayersSettings.sectorNumbers = false
                    root.radarLayersSettings[switchName] = checked
                    checked = Qt.binding(function() { return root.layerOn(check.switchName) })
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    function layerOn(layer) {
        return !!radarLayersSettings && radarLayersSettings[layer]
    }
}
