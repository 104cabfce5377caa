import QtQuick 2.15

// A number between minValue and maxValue; a comma is taken as the decimal point. The first text
// typed that is not acceptable is corrected once into the nearest acceptable number. An unacceptable
// text is shown in red and, when the input loses the focus, replaced by the last accepted one.
TextInput {
    id: input
    property real minValue: 0
    property real maxValue: 100
    property int decimals: 10
    property string lastAcceptedValue: ""

    horizontalAlignment: TextInput.AlignHCenter
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    selectByMouse: true
    selectionColor: "pink"
    maximumLength: 2 * Math.max(String(minValue).length, String(maxValue).length)
    color: acceptable ? "black" : "red"
    validator: RegularExpressionValidator { regularExpression: /-?[0-9]*([.,][0-9]*)?/ }

    function number(text) {
        return Number(String(text).replace(",", "."))
    }
    function decimalsOf(text) {
        var parts = String(text).replace(",", ".").split(".")
        return parts.length > 1 ? parts[1].length : 0
    }
    function isAcceptable(text) {
        if (text === "" || text === "-")
            return false
        var value = number(text)
        return !isNaN(value) && value >= minValue && value <= maxValue && decimalsOf(text) <= decimals
    }
    readonly property bool acceptable: isAcceptable(text)

    // Whether more digits typed after a whole number can still bring it within the bounds: "1"
    // on its way to "100" where the minimum is 20. Corrected at that key it became "20", and the
    // operator's "100" became "2000".
    function growsIntoRange(text, value) {
        if (/[.,]/.test(text))
            return false
        return (value > 0 && value < minValue) || (value < 0 && value > maxValue)
    }

    // A number within the bounds with at most `decimals` places, as plain text with a point: the
    // text every reader of this input, and every other field, takes for the number it shows.
    function corrected(value) {
        var places = Math.max(0, Math.min(decimals, 20))
        var step = Math.pow(10, -places)
        var rounded = Number(Math.min(Math.max(value, minValue), maxValue).toFixed(places))
        // A bound with more places than allowed rounds to the nearest number inside it.
        if (rounded > maxValue)
            rounded = Number((rounded - step).toFixed(places))
        if (rounded < minValue)
            rounded = Number((rounded + step).toFixed(places))
        var plain = rounded.toFixed(places)
        return plain.indexOf(".") < 0 ? plain : plain.replace(/0+$/, "").replace(/\.$/, "")
    }

    // A text its owner gives it (the value it holds) is only written anew when that keeps its
    // number ("12,3400" as "12.34"); out of bounds it is shown as given, in red, so that the input
    // never shows a number its owner does not hold. What the operator types is corrected below.
    onTextChanged: {
        if (lastAcceptedValue !== "" || text === "" || isAcceptable(text))
            return
        var value = number(text)
        if (isNaN(value))
            return
        var shown = corrected(value)
        if (number(shown) !== value)
            return
        lastAcceptedValue = shown
        text = shown
    }
    onTextEdited: {
        if (lastAcceptedValue !== "" || text === "" || isAcceptable(text))
            return
        var value = number(text)
        if (isNaN(value) || growsIntoRange(text, value))
            return
        var shown = corrected(value)
        lastAcceptedValue = shown
        text = shown
    }
    onActiveFocusChanged: {
        if (activeFocus)
            return
        if (isAcceptable(text))
            lastAcceptedValue = text
        else
            text = lastAcceptedValue
    }
}
