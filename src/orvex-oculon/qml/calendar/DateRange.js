.pragma library

// The date range of the range dialog and its presets, kept apart from the widgets so that they
// can be checked against a fixed "now".

// A bound counts only when it is a date whose time is a number (an invalid date counts as unset).
function isDefined(date) {
    return date !== undefined && date !== null && date instanceof Date && !isNaN(date.getTime())
}

function dayEqual(date1, date2) {
    return date1.getFullYear() === date2.getFullYear() && date1.getMonth() === date2.getMonth()
        && date1.getDate() === date2.getDate()
}

// True when the day of date1 comes before the day of date2 or is the same day.
function dayLess(date1, date2) {
    if (date1.getFullYear() !== date2.getFullYear())
        return date1.getFullYear() < date2.getFullYear()
    if (date1.getMonth() !== date2.getMonth())
        return date1.getMonth() < date2.getMonth()
    return date1.getDate() <= date2.getDate()
}

// A copy of the date with the clock's hours and minutes.
function withTime(date, clock) {
    var result = new Date(date.getTime())
    result.setHours(clock.hour, clock.minute)
    return result
}

// Puts a picked day into the range (an object with "start" and "stop"): the first pick starts
// it, the second ends it, a third starts a new one; a second day before the first starts anew.
function pushDate(range, date, startClock, stopClock) {
    if (!isDefined(range.start)) {
        range.start = withTime(date, startClock)
    } else if (!isDefined(range.stop)) {
        range.stop = withTime(date, stopClock)
    } else {
        range.start = withTime(date, startClock)
        range.stop = undefined
    }
    if (isDefined(range.start) && isDefined(range.stop) && range.stop.getTime() < range.start.getTime()) {
        range.start = withTime(date, startClock)
        range.stop = undefined
    }
}

function equalStart(range, date) {
    return isDefined(date) && isDefined(range.start) && dayEqual(range.start, date)
}

function equalStop(range, date) {
    return isDefined(date) && isDefined(range.stop) && dayEqual(range.stop, date)
}

function contains(range, date) {
    return isDefined(date) && isDefined(range.start) && isDefined(range.stop) && dayLess(range.start, date)
        && dayLess(date, range.stop)
}

// The names of the preset buttons, in their order (translated in the context "DateRangeDialog").
var presetNames = [
    QT_TRANSLATE_NOOP("DateRangeDialog", "Today"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Yesterday"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Current week"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Current month"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Last month"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Last 24 hours"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Last 2 days"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Last 7 days"),
    QT_TRANSLATE_NOOP("DateRangeDialog", "Last 30 days")
]

function dayStart(now, daysBack) {
    var result = new Date(now.getTime())
    result.setDate(result.getDate() - daysBack)
    result.setHours(0, 0, 0)
    return result
}

function dayEnd(now, daysBack) {
    var result = new Date(now.getTime())
    result.setDate(result.getDate() - daysBack)
    result.setHours(23, 59, 59)
    return result
}

// The range {start, stop} of a preset at the given now; the milliseconds of now stay where only
// hours, minutes and seconds are set. "Reset" and unknown names give an empty range.
function preset(name, now) {
    switch (name) {
    case "Today":
        return {"start": dayStart(now, 0), "stop": new Date(now.getTime())}
    case "Yesterday":
        return {"start": dayStart(now, 1), "stop": dayEnd(now, 1)}
    case "Current week":
        return {"start": dayStart(now, now.getDay()), "stop": new Date(now.getTime())}
    case "Current month":
        return {"start": dayStart(now, now.getDate() - 1), "stop": new Date(now.getTime())}
    case "Last month": {
        // The last day of the previous month is the day before this month's first.
        var stop = dayEnd(now, now.getDate())
        return {"start": dayStart(stop, stop.getDate() - 1), "stop": stop}
    }
    case "Last 24 hours":
        return {"start": new Date(now.getTime() - 24 * 3600 * 1000), "stop": new Date(now.getTime())}
    case "Last 2 days":
        return {"start": dayStart(now, 1), "stop": new Date(now.getTime())}
    case "Last 7 days":
        return {"start": dayStart(now, 6), "stop": new Date(now.getTime())}
    case "Last 30 days":
        return {"start": dayStart(now, 30), "stop": new Date(now.getTime())}
    default:
        return {"start": undefined, "stop": undefined}
    }
}
