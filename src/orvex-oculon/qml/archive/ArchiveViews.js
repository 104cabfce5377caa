.pragma library

.import "../calendar/DateRange.js" as DateRange

// The arithmetic of the archive window's timeline and search panel, kept apart from the widgets
// so that it can be checked without an archive.

var minutesInDay = 24 * 60

function isDefined(date) {
    return DateRange.isDefined(date)
}

// The time of the day of dateTime at position x of a strip width wide: whole minutes, no seconds.
function timeForPos(dateTime, width, x) {
    var minutes = x * minutesInDay / width
    var result = new Date(dateTime.getTime())
    result.setSeconds(0)
    result.setHours(Math.floor(minutes / 60))
    result.setMinutes(Math.floor(minutes % 60))
    return result
}

// Where a time of the day lies on a strip width wide, seconds ignored.
function posForTime(dateTime, width) {
    return (dateTime.getHours() * 60 + dateTime.getMinutes()) / minutesInDay * width
}

// "dd/MM/yyyy hh:mm:ss" of a set bound, "" of an unset or invalid one.
function boundText(date, locale) {
    return DateRange.isDefined(date) ? date.toLocaleString(locale, "dd/MM/yyyy hh:mm:ss") : ""
}

// The time filter as the search panel shows it: both bounds on two lines, anyText for an unset
// one, anyText alone when neither is set.
function rangeText(from, to, locale, anyText) {
    var fromText = boundText(from, locale)
    var toText = boundText(to, locale)
    if (fromText === "" && toText === "")
        return anyText
    return qsTr("From") + ": " + (fromText !== "" ? fromText : anyText) + "\n"
        + qsTr("To") + ": " + (toText !== "" ? toText : anyText)
}

// The text of an information map's time ("hh:mm:ss dd.MM.yyyy") as a date, whole seconds.
function parseTrackTime(text, locale) {
    return Date.fromLocaleString(locale, text, "hh:mm:ss dd.MM.yyyy")
}

// Whether some element of the list is strictly equal to the item.
function listHasElement(list, item) {
    for (var i = 0; list && i < list.length; ++i) {
        if (list[i] === item)
            return true
    }
    return false
}
