.pragma library

// The one reading of a number field's text: the number the text is in the given locale (its
// decimal point and group separator, "1,500" a thousand and a half where the comma groups), or
// NaN where that locale reads no number in it. parseFloat stopped at a group separator and took
// "1,500" for 1; a field read here stores the number it shows.
function read(locale, text) {
    var number
    try {
        number = Number.fromLocaleString(locale, String(text))
    } catch (error) {
        return NaN
    }
    return isFinite(number) ? number : NaN
}

// The whole number the text is in the locale from bottom to top, or NaN: a text with the
// locale's decimal point is no whole number, though the locale reads "5.0" as 5.
function readWhole(locale, text, bottom, top) {
    if (String(text).indexOf(locale.decimalPoint) >= 0)
        return NaN
    var number = read(locale, text)
    return Number.isInteger(number) && number >= bottom && number <= top ? number : NaN
}

// The number the text is in the locale from bottom to top, or NaN.
function readWithin(locale, text, bottom, top) {
    var number = read(locale, text)
    return number >= bottom && number <= top ? number : NaN
}
