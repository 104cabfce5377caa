import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

import Oculon.Types 1.0
import Settings.Font 1.0
import Settings.Layout 1.0

import "../controls"

// Which targets carry a label and which parameters the labels list.
Pane {
    id: root

    property var targetParamsVisibility: null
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
            text: qsTr("Show information")
            font: SettingsFont.sectionName
        }
        HighlightComboBox {
            objectName: "infoHighlightBox"
            settings: root.tracksDisplaySettings
            settingName: "infoHighlight"
        }

        GridLayout {
            columns: 2
            Layout.fillWidth: true
            Repeater {
                model: [
                    { "title": qsTr("Main"), "flags": [
                        { "flag": "id", "text": qsTr("Id") },
                        { "flag": "altitude", "text": qsTr("Altitude") },
                        { "flag": "averageVelocity", "text": qsTr("Average velocity") },
                        { "flag": "amplitude", "text": qsTr("Amplitude") } ] },
                    { "title": qsTr("Additional"), "flags": [
                        { "flag": "range", "text": qsTr("Range") },
                        { "flag": "azimuth", "text": qsTr("Azimuth") },
                        { "flag": "distance", "text": qsTr("Distance") },
                        { "flag": "elevation", "text": qsTr("Elevation") } ] },
                    { "title": qsTr("Fine tune options"), "flags": [
                        { "flag": "coordinate", "text": qsTr("Coordinate") },
                        { "flag": "currentVelocity", "text": qsTr("Current velocity") },
                        { "flag": "radarCrossSection", "text": qsTr("RCS") },
                        { "flag": "radialVelocity", "text": qsTr("Radial velocity") },
                        { "flag": "priorityScore", "text": qsTr("Priority score") },
                        { "flag": "source", "text": qsTr("Source") } ] }
                ]
                delegate: ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Label {
                        textFormat: Text.PlainText
                        text: modelData.title
                        font: SettingsFont.sectionName
                    }
                    Repeater {
                        model: modelData.flags
                        // Shows its flag; the row inverts itself on a click, so the binding is
                        // set again after the flag was written.
                        delegate: ContentSettingsCheckbox {
                            id: check

                            readonly property string flag: modelData.flag

                            objectName: "param_" + flag
                            text: modelData.text
                            enabled: !!root.targetParamsVisibility
                            checked: root.flagOn(flag)
                            onClicked: {
                                root.targetParamsVisibility[flag] = checked
                                checked = Qt.binding(function() { return root.flagOn(check.flag) })
                            }
                        }
                    }
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    function flagOn(flag) {
        return !!targetParamsVisibility && targetParamsVisibility[flag]
    }
}
