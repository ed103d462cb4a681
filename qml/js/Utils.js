.pragma library
.import com.tamselo.bytearrayhelper 1.0 as ByteArrayHelper

// Shared helpers of every page: item paths, number and unit texts, dates,
// durations, firmware versions, byte arrays and links. One instance per
// engine without a QML context, so back-end objects come in as arguments.
// Number texts never follow the locale: they use "." and no grouping, as the
// devices and the history files do.

// The language in force ("auto" while the system language is followed); the
// application window keeps it up to date. Links to our short-link host carry
// it so the web site answers in the same language.
var appLangCode = ""

// Host of the web short links. The build reads this line for the program's
// link handler, so it stays one line of this form.
var shortLinkHost = "go.tamselo.example"

// The Bluetooth PIN every product leaves the factory with (configuration,
// see PinHelper).
var defaultBlePin = ByteArrayHelper.PinHelper.defaultBlePin

// Outside text (device, file or user names) made safe to place inside rich
// text, so it is never taken for markup.
function escapeHtml(text) {
    return String(text === undefined || text === null ? "" : text)
        .replace(/&/g, "&amp;")
        .replace(/</g, "&lt;")
        .replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;")
        .replace(/'/g, "&#39;")
}

// Part and serial numbers from a scanned code go into a link path: only plain
// product identifiers pass, so a crafted code cannot steer the link elsewhere.
function isProductIdentifier(text) {
    return typeof text === "string" && /^[A-Za-z0-9][A-Za-z0-9._-]{0,39}$/.test(text)
}

// The product support page of one unit; empty unless both numbers are plain
// product identifiers.
function productSupportLink(partNumber, serialNumber) {
    if (!isProductIdentifier(partNumber) || !isProductIdentifier(serialNumber))
        return ""
    return "https://" + shortLinkHost + "/ps/" + encodeURIComponent(partNumber) + "/"
            + encodeURIComponent(serialNumber) + "/"
}

// Host of the maker's web site (manual pages, support and product pictures).
// The build reads this line too, for the C++ side; keep its form.
var webHost = "www.tamselo.example"

// A page of the short-link host or of the maker's web site; `path` starts
// after the host's slash.
function shortLink(path) {
    return "https://" + shortLinkHost + "/" + path
}

function webLink(path) {
    return "https://" + webHost + "/" + path
}

// The maker's own pages, which the application settings page offers.
// Host of the maker's site for professional partners.
var partnerHost = "pro.tamselo.example"
// The company, as it titles its links and signs the copyright notice.
var makerName = "Tamselo Energy B.V."
var makerHomePage = "https://" + webHost
// The application's online manual (also the left panel's "Help").
var manualLink = "https://" + shortLinkHost + "/TamseloConnect-manual"
// The EV charging station's manual (its alarms, notifications and settings).
var evcsManualLink = "https://" + shortLinkHost + "/EVCS-manual"
// Link names are shown as written, in this order.
var makerLinks = {
    "Contact": webLink("contact"),
    "Support": webLink("support"),
    "Tamselo Professional": "https://" + partnerHost,
    "Changelog": webLink("live/tamseloconnect:beta"),
    "TamseloConnect Manual": manualLink
}
// Network key (also the icon's name) to the maker's account there, in this order.
var makerSocialMedia = {
    "instagram": "https://instagram.example/tamselo",
    "youtube": "https://youtube.example/@tamselo",
    "x-twitter": "https://x-twitter.example/tamselo",
    "facebook": "https://facebook.example/tamselo",
    "linkedin": "https://linkedin.example/company/tamselo"
}

// An address from outside (a partner profile's links) opens in the browser
// only when it is a web page; true when it was handed over.
function openWebAddress(url) {
    var text = String(url === undefined || url === null ? "" : url).trim()
    if (!/^https?:\/\//i.test(text))
        return false
    Qt.openUrlExternally(text)
    return true
}

// The manual's troubleshooting page, which pages offer when a device cannot
// be reached.
var troubleshootingLink = "https://" + shortLinkHost + "/TamseloConnect-troubleshooting"

// The solar chargers' online manual, at one of its sections.
function solarChargerManual(section) {
    return "https://www.example.com/manual/solar-charger#" + section
}

// The maker's technical-support form for one unit; the serial goes in the
// query as data, never as part of the address.
function technicalSupportLink(serial) {
    return "https://" + webHost + "/technical-support?sn="
            + encodeURIComponent(serial === undefined || serial === null ? "" : String(serial))
}

// ---------------------------------------------------------------------------
// Item paths

// Joins the pieces of an item uid. Any missing piece gives the empty path, so
// an item of a page that has no device prefix yet stays unbound instead of
// binding to a path without a device. Called from thousands of bindings: one
// pass, stopping at the first missing piece.
function path() {
    var result = ""
    for (var i = 0; i < arguments.length; ++i) {
        var part = arguments[i]
        if (part === undefined || part === null || part === "")
            return ""
        result += part
    }
    return result
}

function optPath(enable) {
    if (!enable)
        return ""
    return path.apply(null, Array.prototype.slice.call(arguments, 1))
}

// ---------------------------------------------------------------------------
// Numbers from text

// Reads a number typed by the user in any of the usual notations: grouped by
// blanks, apostrophes, dots or commas, with a decimal point or comma.
function stringToFloat(str) {
    var text = str.replace(/[\u0020\u00A0\u00B7\u2007\u2009\u202F]/g, "")
    if (/[^0-9+\-\u2212.'\u2019,\s]/.test(text))
        return NaN
    text = text.replace(/[\s'\u2019]/g, "").replace(/\u2212/g, "-")

    var firstComma = text.indexOf(",")
    var firstDot = text.indexOf(".")
    if (firstComma !== -1 && firstDot !== -1) {
        if (firstComma < firstDot)
            text = text.replace(/,/g, "")
        else
            text = text.replace(/\./g, "").replace(/,/g, ".")
    }
    text = text.replace(",", ".")

    var number = /^[+-]?(\d+\.?\d*|\.\d+)/.exec(text)
    return number ? Number(number[0]) : NaN
}

function removeUnitFromString(str, unit) {
    var text = str.trim()
    if (unit && text.endsWith(unit))
        return text.substring(0, text.lastIndexOf(unit))
    return text
}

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
// Temperatures

function kelvinToCelsius(t) {
    return t - 273.15
}

function celsiusToFahrenheit(t) {
    return t * 9 / 5 + 32
}

function celsiusToFahrenheitRelative(t) {
    return t * 9 / 5
}

function fahrenheitToCelsius(t) {
    return (t - 32) / 1.8
}

function fahrenheitToCelsiusRelative(t) {
    return t / 1.8
}

function celsiusToFahrenheitScaler() {
    return 9 / 5
}

function fahrenheitToCelsiusScaler() {
    return 1 / 1.8
}

// ---------------------------------------------------------------------------
// Small numeric helpers

function between(x, min, max) {
    return min <= x && x <= max
}

function numberOrZero(x) {
    return (typeof x === "number" && !isNaN(x)) ? x : 0
}

function matchSign(value, reference) {
    var magnitude = Math.abs(numberOrZero(value))
    return numberOrZero(reference) >= 0 ? magnitude : -magnitude
}

// Cuts toward zero to the fewest decimals whose dropped rest is at most
// `precision`.
function roundToPrecision(val, precision) {
    var a = Math.abs(val)
    var f = 1
    var r = a - Math.floor(a)
    while (r > precision && r !== 0) {
        f *= 10
        r = a - Math.floor(a * f) / f
    }
    var result = a - r
    return val < 0 ? -result : result
}

function closestValue(value, options) {
    if (!options || options.length === 0)
        throw new Error("Utils.closestValue: no options to choose from")
    var best = options[0]
    var bestDistance = Math.abs(best - value)
    for (var i = 1; i < options.length; ++i) {
        var distance = Math.abs(options[i] - value)
        if (distance < bestDistance) {
            best = options[i]
            bestDistance = distance
        }
    }
    return best
}

function checkHysteresis(newValue, oldValue, lowLimit, highLimit) {
    if ((newValue > oldValue && newValue > highLimit) || (newValue < oldValue && newValue < lowLimit))
        return 1
    return 0
}

function pad(number, length) {
    var text = String(parseInt(String(number), 10))
    while (text.length < length)
        text = "0" + text
    return text
}

// ---------------------------------------------------------------------------
// Bit flags

function hasFlag(value, bitPosition) {
    // ToUint32: fraction dropped, modulo 2^32, non-numbers give 0.
    var bits = value >>> 0
    if (bits === 0 || !Number.isInteger(bitPosition) || bitPosition < 0 || bitPosition > 31)
        return false
    return ((bits >>> bitPosition) & 1) === 1
}

// Bit test beyond 32 bits, up to the largest integer a double holds exactly.
function hasFlagExtended(value, bitPosition) {
    if (!(bitPosition >= 0 && bitPosition <= 52)) {
        console.log("WARN: Utils.hasFlagExtended() | bitPosition is out of range(0..52):", bitPosition)
        return false
    }
    if (!Number.isSafeInteger(value)) {
        console.log("WARN: Utils.hasFlagExtended() | value is not a safe integer:", value)
        return false
    }
    if (value < 0) {
        if (bitPosition < 32)
            return (((value >>> 0) >>> bitPosition) & 1) === 1
        console.log("WARN: Utils.hasFlagExtended() | value is negative and bitPosition is >= 32, cannot determine flag:",
                    value, bitPosition)
        return false
    }
    return Math.floor(value / Math.pow(2, bitPosition)) % 2 === 1
}

// The short ids (bit numbers) of the devices present on the bus.
function getKxBusAvailableDevices(shortIds) {
    var devices = []
    if (shortIds === undefined)
        return devices
    var mask = shortIds >>> 0
    for (var bit = 0; bit < 32; ++bit) {
        if ((mask >>> bit) & 1)
            devices.push(bit)
    }
    return devices
}

// The product ids of a bus system's units as the interface lists them: a
// text of numbers separated by commas. Each piece goes through the script
// engine's number conversion (blanks ignored, an empty piece is 0, decimal or
// 0x-hexadecimal); pieces that are no number are dropped.
function kxbusProductIds(text) {
    var ids = []
    var pieces = String(text).split(",")
    for (var i = 0; i < pieces.length; ++i) {
        var n = Number(pieces[i])
        if (!isNaN(n))
            ids.push(n)
    }
    return ids
}

// ---------------------------------------------------------------------------
// Lists and text checks

// Arrays, typed arrays and the list values that come from the back end.
function isList(x) {
    return Array.isArray(x) || (x !== null && typeof x === "object" && typeof x.length === "number")
}

// Strict equality, except that NaN equals NaN.
function sameElement(a, b) {
    return a === b || (a !== a && b !== b)
}

function hasCommonElement(array1, array2) {
    var first = isList(array1) ? array1 : [array1]
    var second = isList(array2) ? array2 : [array2]
    for (var i = 0; i < first.length; ++i) {
        for (var j = 0; j < second.length; ++j) {
            if (sameElement(first[i], second[j]))
                return true
        }
    }
    return false
}

function countUniqueItems(array) {
    var unique = new Set()
    for (var i = 0; i < array.length; ++i)
        unique.add(array[i])
    return unique.size
}

// Sorts both lists in place (callers rely on that) before comparing them.
function checkArrayMatch(array1, array2) {
    if (!isList(array1) || !isList(array2) || array1.length !== array2.length)
        return false
    Array.prototype.sort.call(array1)
    Array.prototype.sort.call(array2)
    for (var i = 0; i < array1.length; ++i) {
        if (array1[i] !== array2[i])
            return false
    }
    return true
}

function makeList(items, listId) {
    listId.clear()
    for (var i = 0; i < items.length; ++i)
        listId.append(items[i])
}

function getRegExPattern(type) {
    switch (String(type).toLowerCase()) {
    case "hex":
        return /[0-9a-fA-F]/
    case "float":
        return /[+-]?[0-9]*\.?[0-9]+/
    case "number":
        return /[0-9]/
    case "asciialphabet":
    default:
        return /[A-Za-z0-9]/
    }
}

function checkTextFormat(input, type) {
    var pattern = getRegExPattern(type)
    return String(input).replace(new RegExp(pattern.source, "g"), "") === ""
}

// ---------------------------------------------------------------------------
// Setting ranges: keeps one setting a step below (or above) another when the
// user moves one past the other, within the other row's own range.

function adjustSettingRangeToBeLower(val, lower, step) {
    var from = Math.max(lower.realFrom, lower.from)
    if (val <= lower.item.value)
        lower.item.setValue(Math.max(val - step, from))
}

function adjustSettingRangeToBeHigher(val, higher, step) {
    var to = Math.max(higher.realTo, higher.to)
    if (val >= higher.item.value)
        higher.item.setValue(Math.min(val + step, to))
}

// ---------------------------------------------------------------------------
// Links

// Only web links leave the program: a link text from a device, a settings
// file or a translation must not start a local file or another program.
function openLinkInBrowser(url) {
    var text = String(url)
    var scheme = /^([A-Za-z][A-Za-z0-9+.\-]*):/.exec(text)
    if (!scheme || (scheme[1].toLowerCase() !== "http" && scheme[1].toLowerCase() !== "https")) {
        console.warn("Utils.openLinkInBrowser: refused a link that is not http or https, scheme:",
                     scheme ? scheme[1] : "(none)")
        return
    }

    if (text.indexOf(shortLinkHost) === -1) {
        Qt.openUrlExternally(text)
        return
    }
    // "auto" (follow the system) and a language not known yet stand for
    // the system's; without any the site picks its own.
    var language = (appLangCode === "" || appLangCode === "auto")
            ? String(Qt.locale().name).split("_")[0] : appLangCode
    if (language === "" || language === "C") {
        Qt.openUrlExternally(text)
        return
    }
    var parts = text.split("?")
    var separator = (parts.length > 1 && parts[1] !== "") ? "&" : "?"
    Qt.openUrlExternally(text + separator + "lang=" + encodeURIComponent(language))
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
    var ms = atUTC ? Date.UTC(year, month, day, h, m, s)
                   : new Date(year, month, day, h, m, s).getTime()
    return Math.floor(ms / 1000 - pastNDays * 86400 + 0.5)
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

    var longMonths = [qsTr("January"), qsTr("February"), qsTr("March"), qsTr("April"),
                      qsTr("May"), qsTr("June"), qsTr("July"), qsTr("August"),
                      qsTr("September"), qsTr("October"), qsTr("November"), qsTr("December")]
    var shortMonths = [qsTr("Jan"), qsTr("Feb"), qsTr("Mar"), qsTr("Apr"), qsTr("May"),
                       qsTr("Jun"), qsTr("Jul"), qsTr("Aug"), qsTr("Sep"), qsTr("Oct"),
                       qsTr("Nov"), qsTr("Dec")]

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

// ---------------------------------------------------------------------------
// Firmware versions and files

// 0xMMmmbb: major, minor, then 0xFF (or 0x00) for a release or the beta
// number; 0xFFFFFF is no version.
function firmwareVersion(version, format) {
    if (version === undefined || version === null || version === 0xFFFFFF)
        return ""
    var hex = Number(version).toString(16).toUpperCase()
    if (format === "kxbus")
        return "v" + hex
    if (version < 0x100) {
        while (hex.length < 3)
            hex = "0" + hex
    }

    var groups = []
    for (var end = hex.length; end > 0; end -= 2)
        groups.unshift(hex.substring(Math.max(0, end - 2), end))
    if (groups.length >= 3 && (groups[groups.length - 1] === "00" || groups[groups.length - 1] === "FF"))
        groups.pop()

    var text = groups.join(".")
    if (groups.length >= 3) {
        var lastDot = text.lastIndexOf(".")
        text = text.substring(0, lastDot) + (format === "orlin" ? "~" : "-beta-")
                + text.substring(lastDot + 1)
    }
    return "v" + text
}

function isBetaFirmwareVersion(version, format) {
    var text = firmwareVersion(version, format)
    if (text === "")
        return false
    return !/[0-9]/.test(text.charAt(1)) || text.indexOf("beta") !== -1
}

// "v1.23" gives 0x123FF, "v1.23-beta12" 0x1230C: the decimal digits are read
// as the hexadecimal digits of the version number.
function getIntFwVersionFromFloatString(fwVersionStr, inThreeBytes) {
    if (inThreeBytes === undefined)
        inThreeBytes = true
    var text = (fwVersionStr === undefined || fwVersionStr === null) ? "" : String(fwVersionStr)
    if (text === "")
        return 0
    text = text.replace(/v/g, "").replace(/-/g, "")

    var beta = 0xFF
    var betaAt = text.indexOf("beta")
    if (betaAt !== -1) {
        var betaNumber = /^\d+/.exec(text.substring(betaAt + 4))
        beta = betaNumber ? parseInt(betaNumber[0], 10) : 0
        text = text.substring(0, betaAt)
    }

    var hundredths = Math.floor(stringToFloat(text) * 100 + 0.5)
    var version = parseInt(String(hundredths), 16)
    return inThreeBytes ? ((version << 8) | beta) : version
}

// A path the back end can open, from a file URL as the file dialogs give it.
function fixFilePath(filePath) {
    var text = String(filePath).replace("file://", "").replace("file::", ":")
    if (/^\/[A-Za-z]:/.test(text))
        text = text.substring(1)
    return text
}

function getFileExtension(filePath) {
    var text = String(filePath)
    var run = /[A-Za-z0-9]+$/.exec(text)
    if (!run)
        return ""
    return run.index === 0 ? run[0].substring(1) : run[0]
}

// Reads a firmware file for a device's /Update/Contents item: a resource
// (":" or ":/" in front), a local path or a URL. `done(updater, content,
// status)` gets the updater key (the extension in lower case) and the
// contents: raw bytes for an EV-station file, text otherwise.
function readUpdateFile(file, done) {
    var path = String(file).replace(/^:\/?/, "/")
    var run = /[a-z0-9]+$/.exec(path.toLowerCase())
    var updater = run ? run[0] : ""
    var asBytes = updater === "evcsup"
    var url = /^[a-z]+:/i.test(path) ? path : (path.charAt(0) === "/" && String(file).charAt(0) === ":"
                                                ? "qrc:" + path : "file://" + path)
    console.log("====== Opening file " + url)
    var request = new XMLHttpRequest()
    if (asBytes)
        request.responseType = "arraybuffer"
    request.onreadystatechange = function () {
        console.log("state is " + request.readyState)
        if (request.readyState !== XMLHttpRequest.DONE)
            return
        console.log("status is " + request.status)
        done(updater, asBytes ? request.response : request.responseText, request.status)
    }
    request.open("GET", url)
    request.send()
}

// `updaters`: records of `extension` (lower case, with its dot) and `updater`
// (an update finder); the finders are context properties this library can't
// see, so the page hands them in.
function getFirmwareInfo(filePath, updaters) {
    var file = fixFilePath(filePath)
    var lower = file.toLowerCase()
    for (var i = 0; i < updaters.length; ++i) {
        if (lower.endsWith(updaters[i].extension))
            return updaters[i].updater.firmwareInfo(file)
    }
    return ""
}

// ---------------------------------------------------------------------------
// Byte arrays and addresses. Arguments may be ArrayBuffers (as byte-array item
// values arrive), lists of numbers or typed arrays; every element is read as an
// unsigned byte. A byte array of only 0xFF means "not set".

function toBytes(a) {
    if (a instanceof ArrayBuffer) {
        // An empty byte array of the back end arrives as a buffer that the
        // engine treats as detached: every read of it throws.
        try {
            return new Uint8Array(a)
        } catch (e) {
            return new Uint8Array(0)
        }
    }
    var bytes = new Uint8Array(a.length)
    for (var i = 0; i < a.length; ++i)
        bytes[i] = Number(a[i]) & 0xFF
    return bytes
}

// Keys and network ids: from the system's secure source, never Math.random.
function getRandomByteArray(n) {
    // An empty array from the back end would arrive unreadable (see toBytes).
    if (!(n > 0))
        return new ArrayBuffer(0)
    return ByteArrayHelper.RandomBytes.generate(n)
}

function invalidateByteArray(n) {
    var buffer = new ArrayBuffer(n)
    new Uint8Array(buffer).fill(0xFF)
    return buffer
}

function isValidByteArray(a) {
    if (a === undefined || a === null)
        return false
    var bytes = toBytes(a)
    for (var i = 0; i < bytes.length; ++i) {
        if (bytes[i] !== 0xFF)
            return true
    }
    return false
}

function byteArrayAsString(byteArray, separator, base, padSize) {
    if (byteArray === undefined || byteArray === null)
        return ""
    if (separator === undefined)
        separator = ""
    if (base === undefined)
        base = 16
    if (padSize === undefined)
        padSize = 2
    var bytes = toBytes(byteArray)
    var texts = []
    for (var i = 0; i < bytes.length; ++i) {
        var text = bytes[i].toString(base).toLowerCase()
        while (text.length < padSize)
            text = "0" + text
        texts.push(text)
    }
    return texts.join(separator)
}

function fromByteArrayToHexString(a) {
    if (a === undefined || a === null)
        return a
    return byteArrayAsString(a)
}

function fromByteArrayToAddressString(byteArray, addColon) {
    return byteArrayAsString(byteArray, addColon ? ":" : "")
}

function byteArrayAsStringIp(byteArray, separator, fromLittleEndian) {
    if (separator === undefined)
        separator = "."
    var bytes = Array.prototype.slice.call(toBytes(byteArray))
    if (fromLittleEndian)
        bytes.reverse()
    return bytes.join(separator)
}

function hexDigitValue(c) {
    var value = "0123456789abcdef".indexOf(c.toLowerCase())
    return c.length === 1 ? value : -1
}

function fromHexStringToByteArray(str) {
    if (str === undefined || str === null)
        return str
    var text = String(str)
    var buffer = new ArrayBuffer(Math.floor(text.length / 2))
    var bytes = new Uint8Array(buffer)
    for (var i = 0; i < bytes.length; ++i) {
        var high = hexDigitValue(text.charAt(2 * i))
        var low = hexDigitValue(text.charAt(2 * i + 1))
        if (high < 0)
            bytes[i] = 0
        else if (low < 0)
            bytes[i] = high
        else
            bytes[i] = high * 16 + low
    }
    return buffer
}

// "192.168.0.1" to four bytes; false when the text is not four dotted parts.
function fromAddressStringToByteArray(str, toLittleEndian) {
    var parts = String(str).split(".")
    if (parts.length !== 4)
        return false
    var buffer = new ArrayBuffer(4)
    var bytes = new Uint8Array(buffer)
    for (var i = 0; i < 4; ++i) {
        var value = parseInt(parts[toLittleEndian ? 3 - i : i], 10)
        // The typed array stores modulo 256.
        bytes[i] = isNaN(value) ? 0 : value
    }
    return buffer
}

function normalizeToColonMacAddress(input) {
    if (input === undefined || input === null || input === "")
        return null
    var digits = String(input).replace(/[^0-9A-Fa-f]/g, "").toUpperCase()
    if (digits.length !== 12)
        return null
    return digits.match(/../g).join(":")
}

// A page of the program by file name, as a push argument for any stack: its
// URL (with `properties`) when this build has the page, otherwise the
// window's placeholder that says it is not there yet, so that nothing a
// user presses does nothing. `helper` is ProductsHelper, `window` the
// application window; null when neither can serve.
function pageOrPlaceholder(helper, window, fileName, properties) {
    var url = helper ? String(helper.pageUrl(String(fileName))) : ""
    if (url !== "")
        return properties === undefined ? url : [url, properties]
    if (window && typeof window.pageArgument === "function")
        return window.pageArgument(String(fileName), properties)
    return null
}

// Bytes of `text` in UTF-8. Counted per code point: a pair of UTF-16 units
// (an astral character) is one four-byte character.
function utf8Length(text) {
    var s = text === undefined || text === null ? "" : String(text)
    var bytes = 0
    for (var i = 0; i < s.length; ++i) {
        var c = s.charCodeAt(i)
        if (c < 0x80)
            bytes += 1
        else if (c < 0x800)
            bytes += 2
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.length && s.charCodeAt(i + 1) >= 0xDC00
                 && s.charCodeAt(i + 1) <= 0xDFFF) {
            bytes += 4
            ++i
        } else
            bytes += 3
    }
    return bytes
}

// `text` cut from its end, whole code points at a time, until it fits in
// `maxBytes` of UTF-8; a lone high surrogate left at the end goes too.
function truncateUtf8(text, maxBytes) {
    var s = text === undefined || text === null ? "" : String(text)
    while (s.length > 0) {
        var last = s.charCodeAt(s.length - 1)
        if (last >= 0xD800 && last <= 0xDBFF) {
            s = s.substring(0, s.length - 1)
            continue
        }
        if (utf8Length(s) <= maxBytes)
            break
        var cut = 1
        if (last >= 0xDC00 && last <= 0xDFFF && s.length > 1) {
            var before = s.charCodeAt(s.length - 2)
            if (before >= 0xD800 && before <= 0xDBFF)
                cut = 2
        }
        s = s.substring(0, s.length - cut)
    }
    return s
}
