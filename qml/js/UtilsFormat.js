.pragma library

// Texts of numbers, units, durations and dates. Number texts never follow
// the locale: they use "." and no grouping, as the devices and the history
// files do.

// ---------------------------------------------------------------------------
// Number texts

// Fixed-point text that ignores the locale; ties are rounded away from zero.
// A value that rounds to zero from below reads "0", not "-0".
function fixed(value, decimals) {
    var text = Number(value).toFixed(decimals)
    return /^-[0.]*$/.test(text) ? text.substring(1) : text
}

// Fills "%1", "%2" ... the way QString::arg() does, lowest marker first, but
// leaves a pattern without markers as it is instead of warning about it.
function fillPattern(pattern) {
    var text = String(pattern)
    for (var i = 1; i < arguments.length; ++i) {
        var lowest = -1
        var re = /%(\d+)/g
        var m
        while ((m = re.exec(text)) !== null) {
            var n = parseInt(m[1], 10)
            if (lowest === -1 || n < lowest)
                lowest = n
        }
        if (lowest === -1)
            break
        text = text.split("%" + lowest).join(String(arguments[i]))
    }
    return text
}

// Thresholds from large to small; at most four digits stand before the point.
var scaleSteps = [
    { threshold: 100e9, divider: 1e9, prefix: "G", decimals: 0 },
    { threshold: 10e9, divider: 1e9, prefix: "G", decimals: 1 },
    { threshold: 1e9, divider: 1e6, prefix: "M", decimals: 0 },
    { threshold: 100e6, divider: 1e6, prefix: "M", decimals: 0 },
    { threshold: 10e6, divider: 1e6, prefix: "M", decimals: 1 },
    { threshold: 1e6, divider: 1e3, prefix: "k", decimals: 0 },
    { threshold: 100e3, divider: 1e3, prefix: "k", decimals: 0 },
    { threshold: 10e3, divider: 1e3, prefix: "k", decimals: 1 },
    { threshold: 1e3, divider: 1, prefix: "", decimals: 0 },
    { threshold: 100, divider: 1, prefix: "", decimals: 0 },
    { threshold: 10, divider: 1, prefix: "", decimals: 1 },
    { threshold: 1, divider: 1, prefix: "", decimals: 2 },
    { threshold: 0.001, divider: 0.001, prefix: "m", decimals: 0 }
]

// lowerValue is both the smallest magnitude worth showing and the resolution
// of the value: no shown step is finer than it.
function scaleValueUnit(val, unit, lowerValue) {
    if (lowerValue === undefined)
        lowerValue = 1
    if (val === undefined || val === null || isNaN(val))
        return { text: "--", value: NaN, unit: unit }

    var value = Number(val)
    var step = { divider: 1, prefix: "", decimals: 0 }
    if (Math.abs(value) < lowerValue) {
        value = 0
    } else {
        for (var i = 0; i < scaleSteps.length; ++i) {
            var row = scaleSteps[i]
            if (row.threshold >= lowerValue && Math.abs(value) >= row.threshold) {
                step = row
                break
            }
        }
    }

    var decimals = step.decimals
    // Divided rather than multiplied: 1 / 100 is the same double as 0.01, so
    // a resolution of exactly one step keeps its decimals.
    while (decimals > 0 && lowerValue > step.divider / Math.pow(10, decimals))
        --decimals

    var scaledUnit = step.prefix + unit
    var valueText = fixed(value / step.divider, decimals)
    return { text: valueText + scaledUnit, value: valueText, unit: scaledUnit }
}

function scaleValueToText(val, unit, lowerValue) {
    return scaleValueUnit(val, unit, lowerValue).text
}

function scaleOhms(ohms) {
    if (ohms === undefined)
        return "--"
    var x = Math.abs(Number(ohms))
    if (x >= 1000000)
        return fixed(x / 1000000, 1) + "M\u03A9"
    if (x >= 1000)
        return fixed(x / 1000, 1) + "k\u03A9"
    return fixed(x, 1) + "\u03A9"
}

function scaleEnergyUnitFromKwh(value) {
    if (value === undefined)
        return "0Wh"
    if (value < 1)
        return fixed(value * 1000, 0) + "Wh"
    return fixed(value, 2) + "kWh"
}

function scaleChargeUnitFromAh(value) {
    if (value === undefined)
        return "0Ah"
    if (value < 1000)
        return fixed(value, 1) + "Ah"
    return fixed(value / 1000, 0) + "kAh"
}
// ---------------------------------------------------------------------------
// Durations and dates

// Negative durations keep their sign in front of the text of the magnitude.
function signedDuration(value, format) {
    return value < 0 ? "-" + format(-value) : format(value)
}

function secondsToString(secs) {
    if (secs === undefined)
        return "--"
    return signedDuration(Number(secs), function (total) {
        var s = Math.floor(total)
        var days = Math.floor(s / 86400)
        var hours = Math.floor((s % 86400) / 3600)
        var minutes = Math.floor((s % 3600) / 60)
        var seconds = s % 60
        if (days > 0)
            return qsTr("%1d %2h").arg(days).arg(hours)
        if (hours > 0)
            return qsTr("%1h %2m").arg(hours).arg(minutes)
        if (minutes > 0)
            return qsTr("%1m %2s").arg(minutes).arg(seconds)
        return qsTr("%1s").arg(seconds)
    })
}

function minutesToString(mins) {
    if (mins === undefined)
        return "--"
    return signedDuration(Number(mins), function (m) {
        var days = Math.floor(m / 1440)
        var hours = Math.floor((m - days * 1440) / 60)
        var minutes = Math.floor(m - days * 1440 - hours * 60 + 0.5)
        if (days > 0)
            return qsTr("%1d %2h").arg(days).arg(hours)
        if (hours > 0)
            return qsTr("%1h %2m").arg(hours).arg(minutes)
        return qsTr("%1m").arg(minutes)
    })
}

function twoDigits(n) {
    return n < 10 ? "0" + n : String(n)
}

// Debug pages pass item values that may still be absent: they show "--".
function formatDuration(duration) {
    if (duration === undefined || duration === null || !isFinite(duration))
        return "--"
    return signedDuration(Number(duration), function (d) {
        // Whole milliseconds, so the seconds carry no binary fraction noise.
        var ms = Math.round(d * 1000)
        var days = Math.floor(ms / 86400000)
        var hours = Math.floor((ms % 86400000) / 3600000)
        var minutes = Math.floor((ms % 3600000) / 60000)
        var seconds = (ms % 60000) / 1000
        return twoDigits(days) + "d " + twoDigits(hours) + ":" + twoDigits(minutes) + ":"
                + twoDigits(seconds)
    })
}

// The wall-clock time of day in minutes: it is written to a device's clock,
// so a day with a daylight-saving change counts like any other.
function minutesSinceMidnight() {
    var now = new Date()
    var minutes = now.getHours() * 60 + now.getMinutes() + now.getSeconds() / 60
            + now.getMilliseconds() / 60000
    return Math.floor(minutes + 0.5)
}

// The day is today's UTC date; the moment is taken in UTC or in local time.
function timestampSecondsAtNDaysAgo(pastNDays, atEndOfDay, atUTC) {
    var now = new Date()
    var year = now.getUTCFullYear()
    var month = now.getUTCMonth()
    var day = now.getUTCDate()
    var h = atEndOfDay ? 23 : 0
    var m = atEndOfDay ? 59 : 0
    var s = atEndOfDay ? 59 : 0
    // Calendar days back, not 24-hour steps: a local day around a change to
    // or from summer time has 23 or 25 hours.
    var ms = atUTC ? Date.UTC(year, month, day - pastNDays, h, m, s)
                   : new Date(year, month, day - pastNDays, h, m, s).getTime()
    return Math.floor(ms / 1000 + 0.5)
}

// Local noon of the calendar day `n` days before the one of `date` (a time
// or a Date). The days are counted by the calendar, as a person names them:
// stepping back whole 24 hours lands on the wrong date for an hour a day
// once a change to or from summer time lies between, and noon exists on
// every day, also on one whose midnight the clock skips.
function daysBefore(date, n) {
    var d = new Date(date)
    return new Date(d.getFullYear(), d.getMonth(), d.getDate() - n, 12)
}

function getTodayDate() {
    return new Date()
}

function getInvalidDate() {
    return new Date(1969, 0, 1, 0, 0, 0)
}

function isValidDate(date) {
    if (!date || typeof date.getTime !== "function")
        return false
    return date.getTime() > getInvalidDate().getTime()
}

function isSameDate(date1, date2) {
    var same = date1.getUTCFullYear() === date2.getUTCFullYear()
            && date1.getUTCMonth() === date2.getUTCMonth()
            && date1.getUTCDate() === date2.getUTCDate()
    return (same && isValidDate(date1) && isValidDate(date2)) ? 1 : 0
}

// The same calendar day where the user is: a day cell holds local
// midnight, which in a zone east of UTC falls on the previous UTC date.
function isSameLocalDate(date1, date2) {
    return isValidDate(date1) && isValidDate(date2)
            && date1.getFullYear() === date2.getFullYear()
            && date1.getMonth() === date2.getMonth() && date1.getDate() === date2.getDate()
}

function isWordCharacter(c) {
    return /[0-9A-Za-z_]/.test(c) || c.toLowerCase() !== c.toUpperCase()
}

// Replaces the first occurrence of `token` that stands as a whole word.
function replaceFirstWord(text, token, replacement) {
    var from = 0
    for (;;) {
        var at = text.indexOf(token, from)
        if (at === -1)
            return text
        var end = at + token.length
        var before = at === 0 || !isWordCharacter(text.charAt(at - 1))
        var after = end === text.length || !isWordCharacter(text.charAt(end))
        if (before && after)
            return text.substring(0, at) + replacement + text.substring(end)
        from = at + 1
    }
}

function formatDate(date, formatStr, atUTC) {
    if (formatStr === undefined)
        formatStr = "yyyy-MM-dd hh:mm:ss"
    var year = atUTC ? date.getUTCFullYear() : date.getFullYear()
    var month = atUTC ? date.getUTCMonth() : date.getMonth()
    var day = atUTC ? date.getUTCDate() : date.getDate()
    var hour = atUTC ? date.getUTCHours() : date.getHours()
    var minute = atUTC ? date.getUTCMinutes() : date.getMinutes()
    var second = atUTC ? date.getUTCSeconds() : date.getSeconds()

    var longMonths = [qsTr("January"), qsTr("February"), qsTr("March"),
                      qsTr("April"), qsTr("May"), qsTr("June"),
                      qsTr("July"), qsTr("August"), qsTr("September"),
                      qsTr("October"), qsTr("November"), qsTr("December")]
    var shortMonths = [qsTr("Jan"), qsTr("Feb"), qsTr("Mar"), qsTr("Apr"),
                       qsTr("May"), qsTr("Jun"), qsTr("Jul"), qsTr("Aug"),
                       qsTr("Sep"), qsTr("Oct"), qsTr("Nov"), qsTr("Dec")]

    var replacements = [
        ["yyyy", String(year)],
        ["MMMM", longMonths[month]],
        ["MMM", shortMonths[month]],
        ["MM", twoDigits(month + 1)],
        ["M", String(month + 1)],
        ["dd", twoDigits(day)],
        ["d", String(day)],
        ["hh", twoDigits(hour)],
        ["mm", twoDigits(minute)],
        ["ss", twoDigits(second)]
    ]
    var text = String(formatStr)
    for (var i = 0; i < replacements.length; ++i)
        text = replaceFirstWord(text, replacements[i][0], replacements[i][1])
    return text
}
