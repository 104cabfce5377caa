import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A vertical slider in whole steps from 0 to the number of labels, with one label per step: the
// first label at the bottom, the last at the top; a label is enabled while the slider reaches it.
GridLayout {
    id: control

    property var sliderData: []
    property real sliderHeight: 200
    property alias rawSlider: slider

    signal sliderValueChangeFinished(int value)

    columns: 2

    Slider {
        id: slider
        objectName: "labelsSliderHandle"
        orientation: Qt.Vertical
        enabled: control.enabled
        snapMode: Slider.SnapAlways
        stepSize: 1
        from: 0
        to: control.sliderData.length
        implicitHeight: control.sliderHeight
        onPressedChanged: {
            if (!pressed)
                control.sliderValueChangeFinished(value)
        }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        spacing: 0
        Repeater {
            model: control.sliderData.length
            Label {
                readonly property int count: control.sliderData.length
                // Position k from the top stands for the value count - k.
                readonly property int stepValue: count - index
                objectName: "stepLabel" + stepValue
                textFormat: Text.PlainText
                text: control.sliderData[count - 1 - index]
                enabled: slider.value >= stepValue
                Layout.topMargin: (slider.availableHeight - height * count) / count - slider.handle.height / 2
            }
        }
    }
}
