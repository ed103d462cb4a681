.pragma library
.import com.tamselo.bytearrayhelper 1.0 as ByteArrayHelper
.import "UtilsPaths.js" as UtilsPaths
.import "UtilsFormat.js" as UtilsFormat
.import "UtilsBits.js" as UtilsBits
.import "UtilsNumbers.js" as UtilsNumbers

// Shared helpers of every page: links, temperatures, lists, firmware
// versions and files, and, under the names the pages have always called, the
// item paths, number and date texts, bit helpers and typed numbers of their
// own libraries (UtilsPaths, UtilsFormat, UtilsBits, UtilsNumbers). One
// instance per engine without a QML context, so back-end objects come in as
// arguments.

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
// only when it is a web page; true when the desktop took it.
function openWebAddress(url) {
    var text = String(url === undefined || url === null ? "" : url).trim()
    if (!/^https?:\/\//i.test(text))
        return false
    return openWebPage(text)
}

// Every web page the program opens leaves through here. A desktop that
// takes no link (no browser could be started) is told to the window, which
// says where the page is: the caller need not.
function openWebPage(address) {
    return ByteArrayHelper.WebLinks.open(address)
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
// The helpers of the smaller libraries, under the names the pages call.

var path = UtilsPaths.path
var optPath = UtilsPaths.optPath

var fixed = UtilsFormat.fixed
var fillPattern = UtilsFormat.fillPattern
var scaleValueUnit = UtilsFormat.scaleValueUnit
var scaleValueToText = UtilsFormat.scaleValueToText
var scaleOhms = UtilsFormat.scaleOhms
var scaleEnergyUnitFromKwh = UtilsFormat.scaleEnergyUnitFromKwh
var scaleChargeUnitFromAh = UtilsFormat.scaleChargeUnitFromAh
var signedDuration = UtilsFormat.signedDuration
var secondsToString = UtilsFormat.secondsToString
var minutesToString = UtilsFormat.minutesToString
var twoDigits = UtilsFormat.twoDigits
var formatDuration = UtilsFormat.formatDuration
var minutesSinceMidnight = UtilsFormat.minutesSinceMidnight
var timestampSecondsAtNDaysAgo = UtilsFormat.timestampSecondsAtNDaysAgo
var getTodayDate = UtilsFormat.getTodayDate
var getInvalidDate = UtilsFormat.getInvalidDate
var isValidDate = UtilsFormat.isValidDate
var isSameDate = UtilsFormat.isSameDate
var isSameLocalDate = UtilsFormat.isSameLocalDate
var isWordCharacter = UtilsFormat.isWordCharacter
var replaceFirstWord = UtilsFormat.replaceFirstWord
var formatDate = UtilsFormat.formatDate
var scaleSteps = UtilsFormat.scaleSteps

var hasFlag = UtilsBits.hasFlag
var hasFlagExtended = UtilsBits.hasFlagExtended
var getKxBusAvailableDevices = UtilsBits.getKxBusAvailableDevices
var kxbusProductIds = UtilsBits.kxbusProductIds
var toBytes = UtilsBits.toBytes
var getRandomByteArray = UtilsBits.getRandomByteArray
var invalidateByteArray = UtilsBits.invalidateByteArray
var isValidByteArray = UtilsBits.isValidByteArray
var byteArrayAsString = UtilsBits.byteArrayAsString
var fromByteArrayToHexString = UtilsBits.fromByteArrayToHexString
var fromByteArrayToAddressString = UtilsBits.fromByteArrayToAddressString
var byteArrayAsStringIp = UtilsBits.byteArrayAsStringIp
var hexDigitValue = UtilsBits.hexDigitValue
var fromHexStringToByteArray = UtilsBits.fromHexStringToByteArray
var fromAddressStringToByteArray = UtilsBits.fromAddressStringToByteArray
var normalizeToColonMacAddress = UtilsBits.normalizeToColonMacAddress

var readTypedNumber = UtilsNumbers.readTypedNumber
var stringToFloat = UtilsNumbers.stringToFloat
var typedDecimals = UtilsNumbers.typedDecimals
var removeUnitFromString = UtilsNumbers.removeUnitFromString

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
// True when the desktop took the link (a browser, or its opener, started);
// when it did not, the window says so (see openWebPage).
function openLinkInBrowser(url) {
    var text = String(url)
    var scheme = /^([A-Za-z][A-Za-z0-9+.\-]*):/.exec(text)
    if (!scheme || (scheme[1].toLowerCase() !== "http" && scheme[1].toLowerCase() !== "https")) {
        console.warn("Utils.openLinkInBrowser: refused a link that is not http or https, scheme:",
                     scheme ? scheme[1] : "(none)")
        return false
    }

    if (text.indexOf(shortLinkHost) === -1)
        return openWebPage(text)
    // "auto" (follow the system) and a language not known yet stand for
    // the system's; without any the site picks its own.
    var language = (appLangCode === "" || appLangCode === "auto")
            ? String(Qt.locale().name).split("_")[0] : appLangCode
    if (language === "" || language === "C")
        return openWebPage(text)
    var parts = text.split("?")
    var separator = (parts.length > 1 && parts[1] !== "") ? "&" : "?"
    return openWebPage(text + separator + "lang=" + encodeURIComponent(language))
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

// A path the back end can open, from a file URL as the file dialogs give it
// or a path. A URL's "#", "%" and "?" come encoded: a file named with them
// is found only under its decoded name. A path is taken as it is.
function fixFilePath(filePath) {
    var text = String(filePath)
    if (text.indexOf("file::") === 0) {
        text = text.substring(5)
    } else if (text.indexOf("file://") === 0) {
        text = text.substring(7)
        try {
            text = decodeURIComponent(text)
        } catch (e) {
            // A lone "%" that is no escape: the name as it came.
        }
    }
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

// The refusal of a firmware file over its reader's bound (`maxFileBytes`, as
// the finders and FileHandler.firmwareSizeRefusal() give it), both when it is
// chosen and when the chosen file is about to be read.
function firmwareTooLargeText(maxFileBytes) {
    return qsTranslate("PageFirmwareUpdate", "The selected file is larger than %1 MiB, the most a firmware file of this kind may hold. Update cannot be performed.")
        .arg(Math.floor(Number(maxFileBytes) / 1048576))
}

// Reads a firmware file for a device's /Update/Contents item: a resource
// (":" or ":/" in front), a local path or a URL. `done(updater, content,
// status)` gets the updater key (the extension in lower case) and the
// contents: raw bytes for an EV-station file, text otherwise. The file is
// read whole: the caller checks its size right before (firmwareSizeRefusal).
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
