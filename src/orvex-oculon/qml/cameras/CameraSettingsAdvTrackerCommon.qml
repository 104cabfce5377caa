import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Defaults.Color 1.0

import "../controls"

// The neural tracking settings shared by every object class.
CameraSettingsAdvPage {
    id: page

    function updateControls() {
        console.log("onCameraPropertiesModified")
        for (var i = 0; i < sliders.count; ++i) {
            var slider = sliders.itemAt(i)
            slider.floatValue = number(slider.key)
        }
        neuroDetectPointBox.checked = flag("cameraParams.neuroDetectPoint")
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
            Repeater {
                id: sliders
                model: [
                    [qsTr("Detection limit Y"), "cameraParams.detectAngleYlimit", "detection_limit_y"],
                    [qsTr("Speed CMD"), "cameraParams.speedCmd", "speed_cmd"],
                    [qsTr("Tracking delay"), "cameraParams.trackingDelay", "tracking_delay"]
                ]
                delegate: RowLayout {
                    readonly property string key: modelData[1]
                    property alias floatValue: slider.floatValue
                    Layout.columnSpan: 2
                    Label {
                        textFormat: Text.PlainText
                        text: modelData[0]
                        Layout.preferredWidth: 150
                        enabled: page.modifiable
                    }
                    ValuesSlider {
                        id: slider
                        objectName: modelData[2] + "Slider"
                        widgetWidth: 200
                        enabled: page.modifiable
                        Component.onCompleted: {
                            var range = page.schemaRange(["tracker_settings", modelData[2]])
                            if (range) {
                                minValue = range.minimum
                                maxValue = range.maximum
                            }
                        }
                        onSliderValueChangeFinished: page.write(modelData[1], value)
                    }
                }
            }
        }
        ContentSettingsCheckbox {
            id: neuroDetectPointBox
            objectName: "neuroDetectPointBox"
            text: qsTr("Neuro detect point")
            enabled: page.modifiable
            onCheckedChanged: page.write("cameraParams.neuroDetectPoint", checked)
        }
    }
}
