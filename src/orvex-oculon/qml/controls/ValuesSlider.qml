import QtQuick 2.15
import QtQuick.Controls 2.15

// A number field beside a slider over the same value.
Row {
    id: row
    property real minValue: 11
    property real maxValue: 123
    property real widgetWidth: 400
    property alias floatValue: field.value
    property alias inputWidth: field.width
    property int sliderPart: 3
    readonly property int allParts: 5
    readonly property int floatinputPart: allParts - sliderPart
    signal sliderValueChangeFinished(real value)
    signal sliderValueChanged(real value)

    FloatInput {
        id: field
        objectName: "valueField"
        digits: 0
        minValue: row.minValue
        maxValue: row.maxValue
        value: 50
        implicitWidth: row.widgetWidth * row.floatinputPart / row.allParts
        onValueChanged: {
            if (slider.value !== value)
                slider.value = value
        }
        onEditingFinished: row.sliderValueChangeFinished(value)
    }

    Slider {
        id: slider
        objectName: "slider"
        width: row.widgetWidth * row.sliderPart / row.allParts
        from: row.minValue
        to: row.maxValue
        stepSize: 1
        wheelEnabled: true
        value: 50
        onMoved: {
            field.value = value
            row.sliderValueChanged(value)
        }
        onPressedChanged: {
            if (!pressed)
                row.sliderValueChangeFinished(value)
        }

        Label {
            textFormat: Text.PlainText
            text: row.minValue
            x: 8
            y: -8 - height
        }
        Label {
            textFormat: Text.PlainText
            text: row.maxValue
            x: parent.width - width - 8
            y: -8 - height
        }
    }
}
