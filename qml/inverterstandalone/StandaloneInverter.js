.pragma library

// The rules of the standalone inverters' pages that need no item tree: the
// off-reason text, the load gauge's geometry and lit segments, the mode and
// unit conversions of the settings rows and the battery type that four
// cut-off voltages make.

function _isNumber(v) {
    return typeof v === "number" && isFinite(v)
}

function _valid(item) {
    return item !== null && item !== undefined && item.valid === true
           && item.value !== undefined && item.value !== null
}

// --- off reason

// Empty when there is nothing to tell; the remote switch wins over a lack
// of PayGo credit.
function offReasonText(reason) {
    var n = reason === undefined || reason === null ? 0 : Number(reason)
    var mask = isFinite(n) ? n >>> 0 : 0
    if (mask & 0x08)
        return qsTr("Remote-Switch Off")
    if (mask & 0x20)
        return qsTr("No PayGo credit")
    return ""
}

// The output voltage is fixed when the two setpoints are the same number.
function japanMode(maxItem, minItem) {
    return _valid(maxItem) && _valid(minItem) && maxItem.value === minItem.value
}

// --- load gauge

var startAngle = 0.825 * Math.PI
var endAngle = 2.175 * Math.PI
var sweep = endAngle - startAngle
var unitAngle = sweep / 26
var segments = 25

// The angle the lit part reaches for a drawn fraction of full scale: the
// first 80 % of the arc up to 0.4, held to 0.5, then slowly past it.
function valueAngle(pc) {
    var a = startAngle + sweep * Math.min(2 * pc, 0.8)
    if (pc > 0.5)
        a = a + (a - sweep) * (pc - 0.5)
    return a
}

// Alpha of segment k: lit while it and the next one start inside the value,
// half for the one the value ends in, dim past it.
function segmentAlpha(k, pc) {
    var a = valueAngle(pc)
    var start = startAngle + (0.61 + k) * unitAngle
    if (start > a)
        return 0.2
    return start + unitAngle <= a ? 1 : 0.5
}

function segmentAlphas(pc) {
    var out = []
    for (var k = 0; k < segments; ++k)
        out.push(segmentAlpha(k, pc))
    return out
}

// Shortest text that reads back as the same number.
function plainNumber(v) {
    return String(Number(v))
}

// --- settings conversions

// Mode values that mean the same to the user show as one entry.
function shownMode(value) {
    if (value === 0x02 || value === 0x03)
        return 0x02
    if (value === 0x04 || value === 0xFC || value === 0xFD)
        return 0x04
    return value
}

// "Wake-up minimum power": the device keeps a current, the row shows watts
// on the grid 15, 25, 35 ... (15 W the least).
function wakeupWatts(amperes, volts) {
    if (!_isNumber(amperes) || !_isNumber(volts))
        return 15
    var w = Math.round(amperes * volts)
    return w < 15 ? 15 : w
}

// The next grid value at or above the choice, but never past the row's
// upper limit (then the highest grid value below it).
function wakeupGridWatts(watts, maxWatts) {
    var w = !_isNumber(watts) || watts <= 15 ? 15 : 15 + 10 * Math.ceil((watts - 15) / 10)
    if (_isNumber(maxWatts) && maxWatts >= 15 && w > maxWatts)
        w = 15 + 10 * Math.floor((maxWatts - 15) / 10)
    return w
}

// Amperes to write for a choice in watts; undefined without a usable
// output voltage, so nothing is written.
function wakeupAmperes(watts, volts, maxWatts) {
    if (!_isNumber(volts) || volts <= 0)
        return undefined
    return wakeupGridWatts(watts, maxWatts) / volts
}

// "ECO mode search time": the device counts 20 ms periods.
function searchSeconds(periods) {
    return periods * 20 / 1000
}

function searchPeriods(seconds) {
    return Math.round(seconds * 1000 / 20)
}

// --- dynamic cut-off battery types, per 12 V at 0.005, 0.25, 0.7 and 2 C

var cutoffRates = [0.005, 0.25, 0.7, 2]
var batteryTypes = [
    { "text": "OPzS/OPzV", "value": 0, "volts": [12, 11.25, 10.55, 10] },
    { "text": "Gel/AGM", "value": 1, "volts": [12, 11.65, 11.40, 11.2] },
    { "text": "Pramel (LiFePo4)", "value": 2, "volts": [13, 12.5, 12.30, 12] }
]
var customBatteryType = 3

function _cents(v) {
    return Math.round(v * 100)
}

// Compared in hundredths of a volt: a 36 V model's 33.75 / 3 is no exact
// 11.25 in floating point.
function batteryTypeOf(values, factor) {
    if (!_isNumber(factor) || factor <= 0)
        return customBatteryType
    for (var t = 0; t < batteryTypes.length; ++t) {
        var match = true
        for (var r = 0; r < 4; ++r) {
            var v = Number(values[r])
            if (!_isNumber(v) || _cents(v / factor) !== _cents(batteryTypes[t].volts[r])) {
                match = false
                break
            }
        }
        if (match)
            return batteryTypes[t].value
    }
    return customBatteryType
}

// The writes a type choice needs: [rate index, volts] for each voltage that
// differs from the device's value.
function batteryTypeWrites(type, values, factor) {
    var writes = []
    var entry = null
    for (var t = 0; t < batteryTypes.length; ++t) {
        if (batteryTypes[t].value === type)
            entry = batteryTypes[t]
    }
    if (entry === null || !_isNumber(factor) || factor <= 0)
        return writes
    for (var r = 0; r < 4; ++r) {
        var wanted = _cents(entry.volts[r] * factor) / 100
        if (_cents(Number(values[r])) !== _cents(wanted))
            writes.push([r, wanted])
    }
    return writes
}

// --- coupled rows

// Keeps a companion row's item `margin` above (or below) a value being
// written, within the companion row's limits. The companion is written
// directly: its own conversion does not run, so the coupling never chains.
function adjustRangeHigher(value, higherRow, margin) {
    var companion = higherRow.item
    if (_valid(companion) && value >= Number(companion.value))
        companion.setValue(Math.min(Math.round((value + margin) * 100) / 100, higherRow.realTo))
}

function adjustRangeLower(value, lowerRow, margin) {
    var companion = lowerRow.item
    if (_valid(companion) && value <= Number(companion.value))
        companion.setValue(Math.max(Math.round((value - margin) * 100) / 100, lowerRow.realFrom))
}
