import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import Defaults.Color 1.0
import "../js/LocaleNumbers.js" as LocaleNumbers

// A text field for one real number in the control's locale, bounded by minValue and maxValue.
TextField {
    id: input

    enum NumberFormat {
        Format_f,
        Format_e,
        Format_E,
        Format_g,
        Format_G
    }

    property real value: 0.0
    property int digits: 2
    property real minValue: -1073741824
    property real maxValue: 1073741824
    property string lastAcceptedValue: ""
    // One of NumberFormat; 0 is Format_f.
    property int format: 0
    property bool insideValueExchange: false
    // The locale in which the text is read and written.
    property var locale: Qt.locale()

    readonly property var formatLetters: ["f", "e", "E", "g", "G"]

    function textFromValue() {
        if (insideValueExchange)
            return
        if (format < 0 || format >= formatLetters.length) {
            console.error("Invalid value of 'format' property: " + format
                          + ". It must be one of 'NumberFormat' enum values.")
            return
        }
        insideValueExchange = true
        text = Number(value).toLocaleString(input.locale, formatLetters[format], digits)
        insideValueExchange = false
    }

    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    selectionColor: Material.color(Material.Pink)
    color: enabled ? (acceptableInput ? Material.foreground : Material.color(Material.Red))
                   : DefaultsColor.unavailableColor
    validator: DoubleValidator {
        bottom: input.minValue
        top: input.maxValue
        locale: input.locale.name
    }

    Component.onCompleted: textFromValue()
    onValueChanged: textFromValue()

    onEditingFinished: {
        if (insideValueExchange)
            return
        insideValueExchange = true
        value = Number.fromLocaleString(input.locale, text)
        insideValueExchange = false
    }

    // A first text that is not acceptable yet, such as a pasted "12,5" out of range, is read in
    // the locale the validator takes it by, clamped and taken as the first accepted value,
    // written with that locale's point: a comma written in a locale that groups with it made
    // -0.5 the text "-0,5", which that locale reads as -5 and the validator refuses.
    onTextChanged: {
        if (lastAcceptedValue !== "" || text === "" || acceptableInput)
            return
        var number = LocaleNumbers.read(input.locale, text)
        if (isNaN(number))
            return
        number = Math.min(Math.max(number, minValue), maxValue)
        var shown = String(number).replace(".", input.locale.decimalPoint)
        lastAcceptedValue = shown
        text = shown
    }

    onActiveFocusChanged: {
        if (activeFocus)
            return
        if (acceptableInput)
            lastAcceptedValue = text
        else
            text = lastAcceptedValue
    }
}
