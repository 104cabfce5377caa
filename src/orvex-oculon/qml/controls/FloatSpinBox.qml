import QtQuick 2.15
import QtQuick.Controls 2.15

// A spin box over real values: the integer value counts steps of realStep.
SpinBox {
    id: box
    property real realStep: 1.0
    property real realValue: 0.0
    property int decimalPlace: 0
    readonly property real epsylon: 0.00001
    property bool realChanged: false

    function digitsForRounding() {
        if (decimalPlace !== 0)
            return decimalPlace
        var text = String(realStep)
        var point = text.indexOf(".")
        return point < 0 ? 0 : text.length - point - 1
    }

    function stepsOf(real) {
        // The epsilon keeps 0.3 / 0.1 = 2.9999... from truncating to 2.
        return Math.trunc((epsylon + real) / realStep)
    }

    // The exact real value stays while the integer value is its step; any other step, by the
    // buttons or the keys, shows that step's value.
    function setRealValue(newRealValue) {
        realValue = Number(Number(newRealValue).toFixed(digitsForRounding()))
        realChanged = true
        value = stepsOf(newRealValue)
    }

    function setBorders(fromBorder, toBorder) {
        from = Math.min(fromBorder, toBorder) / realStep
        to = Math.max(fromBorder, toBorder) / realStep
    }

    editable: true
    from: -1073741824
    to: 1073741824
    stepSize: 1
    value: 0

    validator: DoubleValidator { locale: box.locale.name }

    textFromValue: function(value, locale) {
        if (box.stepsOf(box.realValue) !== value)
            box.realValue = value * box.realStep
        box.realChanged = false
        return Number(box.realValue).toLocaleString(locale, "f", box.digitsForRounding())
    }

    valueFromText: function(text, locale) {
        box.setRealValue(Number.fromLocaleString(locale, text))
        return box.value
    }

    Component.onCompleted: contentItem.selectByMouse = true
}
