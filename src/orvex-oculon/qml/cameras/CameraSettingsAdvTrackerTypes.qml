import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

import "../controls"

// The neural tracking settings of one object class (objectType: "drone", "human", "car", "truck").
CameraSettingsAdvPage {
    id: page

    property string objectType: "drone"
    readonly property var neuroTypes: schemaList(["tracker_settings", "neuro_type"])
    property bool selecting: false

    function key(name) {
        return "cameraParams." + objectType + "." + name
    }

    function updateControls() {
        console.log("onCameraPropertiesModified")
        var neuroType = value(key("neuroType"))
        var index = indexOfValue(neuroTypes, neuroType)
        selecting = true
        neuroTypeBox.currentIndex = index
        selecting = false
        if (index < 0)
            console.error("Unknown 'neuroType' value: " + neuroType)
        for (var i = 0; i < sliders.count; ++i) {
            var slider = sliders.itemAt(i)
            slider.floatValue = number(key(slider.key))
        }
        reidentificationBox.checked = flag(key("reidentification"))
    }

    onCameraPropExchangeChanged: console.log("onCameraPropExchangeChanged")

    ColumnLayout {
        spacing: 24
        Label {
            text: qsTr("NEURAL TRACKING SETTINGS")
            color: DefaultsColor.textTitleColor
        }
        GridLayout {
            columns: 2
            // Room above each slider for the ends of its range.
            rowSpacing: 24
            Label {
                text: qsTr("Neuro type")
                Layout.preferredWidth: 150
                enabled: page.modifiable
            }
            PlainComboBox {
                id: neuroTypeBox
                objectName: "neuroTypeBox"
                Layout.preferredWidth: sliders.count > 0 ? sliders.itemAt(0).inputWidth : 80
                model: page.neuroTypes
                textRole: "text"
                enabled: page.modifiable
                onCurrentIndexChanged: {
                    if (!page.selecting && currentIndex >= 0)
                        page.write(page.key("neuroType"), page.neuroTypes[currentIndex].value)
                }
            }
            Repeater {
                id: sliders
                model: [
                    [qsTr("Sensitivity"), "sensitivity", "sensitivity"],
                    [qsTr("Max distance"), "maxDist", "max_dist"],
                    [qsTr("Rect Min Size"), "rectMinSize", "rect_min_size"],
                    [qsTr("Rect Max Size"), "rectMaxSize", "rect_max_size"],
                    [qsTr("Dead zone X min"), "deadZoneXmin", "dead_zone_x_min"],
                    [qsTr("Dead zone X max"), "deadZoneXmax", "dead_zone_x_max"],
                    [qsTr("Dead zone Y min"), "deadZoneYmin", "dead_zone_y_min"],
                    [qsTr("Dead zone Y max"), "deadZoneYmax", "dead_zone_y_max"],
                    [qsTr("Min track duration"), "minTrackDuration", "min_track_duration"],
                    [qsTr("Forget delay"), "forgetDelay", "forget_delay"],
                    [qsTr("Impulse multiplier"), "impulseMultiplier", "impulse_multiplier"]
                ]
                delegate: RowLayout {
                    readonly property string key: modelData[1]
                    property alias floatValue: slider.floatValue
                    property alias inputWidth: slider.inputWidth
                    Layout.columnSpan: 2
                    Label {
                        textFormat: Text.PlainText
                        text: modelData[0]
                        Layout.preferredWidth: 150
                        enabled: page.modifiable
                    }
                    ValuesSlider {
                        id: slider
                        objectName: modelData[1] + "Slider"
                        widgetWidth: 200
                        enabled: page.modifiable
                        Component.onCompleted: {
                            var range = page.schemaRange(["tracker_settings", page.objectType, modelData[2]])
                            if (range) {
                                minValue = range.minimum
                                maxValue = range.maximum
                            }
                        }
                        onSliderValueChangeFinished: page.write(page.key(modelData[1]), value)
                    }
                }
            }
        }
        ContentSettingsCheckbox {
            id: reidentificationBox
            objectName: "reidentificationBox"
            text: qsTr("Reidentification")
            enabled: page.modifiable
            onCheckedChanged: page.write(page.key("reidentification"), checked)
        }
    }
}
