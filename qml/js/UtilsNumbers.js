.pragma library

// Numbers typed by the user, read in the notation of the field's locale.
// "." and "," each mark decimals in some languages and group thousands in
// others, so a text that holds one of them is taken only where the field's
// locale leaves it one reading: no typed number is ever read as ten or a
// thousand times what its writer meant.

// Whatever may stand between digits: "." and ",", the blanks and
// apostrophes that group digits in some notations, and the Arabic thousands
// mark.
var anyMark = /[.,'\u2019\s\u00A0\u00B7\u2007\u2009\u202F\u066C]/

// The Arabic decimal and thousands marks: each has one meaning only.
var arabicDecimal = "\u066B"
var arabicGroup = "\u066C"

// Digits as plain 0-9: the Arabic-Indic and Eastern Arabic-Indic digits
// that Arabic and Persian notations write (Qt writes them there too), and
// the full-width digits, signs and marks of East Asian input methods, each
// the digit or mark it is; nothing else is touched.
function plainDigits(text) {
    return String(text).replace(/[\u0660-\u0669\u06F0-\u06F9\uFF10-\uFF19\uFF0B\uFF0C\uFF0D\uFF0E]/g, function (c) {
        var code = c.charCodeAt(0)
        if (code >= 0xFF10)
            return String(code - 0xFF10)
        if (code >= 0xFF0B)
            return { "\uFF0B": "+", "\uFF0C": ",", "\uFF0D": "-", "\uFF0E": "." }[c]
        return String(code - (code >= 0x06F0 ? 0x06F0 : 0x0660))
    })
}

// Where the marks of a digit text stand, as the count of digits to the right
// of each, left to right.
function markPositions(text) {
    var positions = []
    var digits = 0
    for (var i = text.length - 1; i >= 0; --i) {
        if (/\d/.test(text[i]))
            ++digits
        else
            positions.unshift(digits)
    }
    return positions
}

function samePositions(a, b) {
    return a.length === b.length && a.every(function (p, i) { return p === b[i] })
}

// Where `locale` puts group marks in a whole number of `count` digits. Some
// locales group other than in threes (12,34,567), so ask the locale rather
// than assume. Some leave short numbers ungrouped (Spanish writes 1500 but
// 15.000): their writers group those too, as in the longer ones, so the
// marks count where the locale puts them in a long number.
function localeGroupPositions(locale, count) {
    if (!locale || count > 15)
        return null
    var sample = plainDigits(Number("1".repeat(15)).toLocaleString(locale, 'f', 0))
    return markPositions(sample.replace(/[^0-9]/g, function (c) {
        return c === String(locale.groupSeparator) ? c : ""
    })).filter(function (p) { return p < count })
}

// The digits of a whole part ("1.234.567", "12 345"), "" for an empty one,
// or null when its marks do not group it: a first group that starts with 0,
// or groups neither where the locale writes them nor in threes.
function groupedDigits(whole, locale) {
    var groups = whole.split(anyMark)
    var digits = groups.join("")
    if (!/^\d*$/.test(digits))
        return null
    if (groups.length === 1)
        return digits
    if (!/^[1-9]/.test(groups[0]) || groups.some(function (g) { return g === "" }))
        return null
    var typed = markPositions(whole)
    var own = localeGroupPositions(locale, digits.length)
    if (own !== null && samePositions(typed, own))
        return digits
    var threes = /^\d{1,3}$/.test(groups[0]) && groups.slice(1).every(function (g) { return /^\d{3}$/.test(g) })
    return threes ? digits : null
}

function refused(reason, mark) {
    return { digits: "", refusal: reason, mark: mark === undefined ? "" : mark }
}

// Whether the digits of a text come from more than one script (ASCII,
// Arabic-Indic, Eastern Arabic-Indic, full-width): "1\u0662" is no number a
// keyboard writes, and read as 12 it would be a guess.
function mixesDigitScripts(text) {
    var scripts = {}
    var found = 0
    for (var i = 0; i < text.length; ++i) {
        var code = text.charCodeAt(i)
        var script = code >= 0x30 && code <= 0x39 ? "ascii"
                   : code >= 0x0660 && code <= 0x0669 ? "arabic"
                   : code >= 0x06F0 && code <= 0x06F9 ? "eastern"
                   : code >= 0xFF10 && code <= 0xFF19 ? "wide" : ""
        if (script !== "" && !scripts[script]) {
            scripts[script] = true
            ++found
        }
    }
    return found > 1
}

// A typed number as plain digits with a point ("-1234.5"), or why it is
// refused: { digits, refusal }, refusal "" when the text is a number, else
//  - "number": no number at all;
//  - "mark": one group mark of the locale before three digits in a field
//    that keeps decimals ("1.500" in German), or one decimal mark before
//    three digits in a whole-number field ("1.000" in English): thousands
//    and decimals alike;
//  - "grouping": group marks where the locale writes none ("150,000" in
//    Indian English, which writes "1,50,000").
// A "mark" refusal names the mark typed in `mark`.
// A "." or "," that occurs twice, or before the other one, groups: it cannot
// mark decimals. One alone groups only where `locale` writes its group mark
// so, before a first group that is not 0; else it marks the decimals. In a
// `whole` field the locale's own grouping stands ("1,500" is 1500 in
// English, "1.500" in Spanish, "0,030" is no whole number). Digits of other
// scripts count as the digits they are (see plainDigits), as long as one
// number keeps to one script.
function readTypedNumber(str, locale, whole) {
    if (mixesDigitScripts(String(str)))
        return refused("number")
    var text = plainDigits(String(str).trim()).replace(/\u2212/g, "-")
    var number = /^([+-]?)([0-9.,'\u2019\s\u00A0\u00B7\u2007\u2009\u202F\u066B\u066C]*)$/.exec(text)
    if (!number)
        return refused("number")
    var sign = number[1] === "-" ? "-" : ""
    var body = number[2]
    var dots = (body.match(/\./g) || []).length
    var commas = (body.match(/,/g) || []).length
    var arabicDecimals = body.split(arabicDecimal).length - 1
    var decimal = ""
    if (arabicDecimals > 0 || body.indexOf(arabicGroup) !== -1) {
        // The Arabic marks leave one reading, but not beside the Latin ones.
        if (dots + commas > 0 || arabicDecimals > 1)
            return refused("number")
        decimal = arabicDecimals === 1 ? arabicDecimal : ""
    } else if (dots > 0 && commas > 0) {
        decimal = body.lastIndexOf(".") > body.lastIndexOf(",") ? "." : ","
        if ((decimal === "." ? dots : commas) > 1)
            return refused("number")
    } else if (dots + commas === 1) {
        var single = dots === 1 ? "." : ","
        var at = body.indexOf(single)
        var groupMark = locale ? String(locale.groupSeparator) : ""
        var looksGrouped = single === groupMark && /^\d{3}$/.test(body.substring(at + 1))
                && /^[1-9]/.test(body)
        if (looksGrouped) {
            var own = localeGroupPositions(locale, body.replace(/[^0-9]/g, "").length)
            if (own === null || !samePositions(markPositions(body), own))
                return refused("grouping")
            if (!whole)
                return refused("mark", single)
        } else if (whole && /^\d{3}$/.test(body.substring(at + 1)) && /^[1-9]/.test(body)) {
            // "1.000" in an English whole-number field: one, to the field,
            // and a thousand to a German who types as at home.
            return refused("mark", single)
        } else {
            decimal = single
        }
    }
    var wholePart = body
    var fraction = ""
    if (decimal !== "") {
        wholePart = body.substring(0, body.lastIndexOf(decimal))
        fraction = body.substring(body.lastIndexOf(decimal) + 1)
        if (!/^\d*$/.test(fraction))
            return refused("number")
    }
    var digits = groupedDigits(wholePart, locale)
    if (digits === null)
        return refused("grouping")
    if (digits + fraction === "")
        return refused("number")
    return { digits: sign + (digits === "" ? "0" : digits) + (fraction === "" ? "" : "." + fraction),
             refusal: "", mark: "" }
}

// The number of a typed text (see readTypedNumber), in `locale` or else the
// C locale; NaN when the text is refused.
function stringToFloat(str, locale, whole) {
    var read = readTypedNumber(str, locale || Qt.locale("C"), whole === true)
    return read.refusal === "" ? Number(read.digits) : NaN
}

// How many decimals a typed number carries, trailing zeros left out.
function typedDecimals(digits) {
    var at = digits.indexOf(".")
    return at === -1 ? 0 : digits.substring(at + 1).replace(/0+$/, "").length
}

function removeUnitFromString(str, unit) {
    var text = str.trim()
    if (unit && text.endsWith(unit))
        return text.substring(0, text.lastIndexOf(unit))
    return text
}
