.pragma library

// Small rules shared by the bus settings sub-pages.

// "Default value: " followed by the item's default with `decimals` (the
// item's own text when negative) and the unit.
function defaultValueText(item, decimals, unit) {
    var d = item ? item.defaultValue : undefined
    var shown = d === undefined || d === null || isNaN(Number(d)) ? "--"
              : (decimals >= 0 ? Number(d).toFixed(decimals) : String(d))
    return qsTr("Default value: ") + shown + (unit ? unit : "")
}

// The lowest restart level after a low-DC shutdown, in volts.
function minimumRestartLevel(voltageScale) {
    return voltageScale === 1 ? 10.9 : 10.3 * voltageScale
}

// The stop-AES row: the load entered, written as start level and offset.
// Returns the writes in order, as [path key, value] pairs.
function stopAesWrites(stopLoad, startLevel, offsetMin) {
    var writes = []
    var start = startLevel
    if (stopLoad - offsetMin < start) {
        start = stopLoad - offsetMin
        writes.push(["start", start])
    }
    writes.push(["offset", Math.abs(stopLoad - start)])
    return writes
}

// Flag bits of a value that may be missing, negative, too large or text:
// anything that is not a whole number from 0 to 255 has none set.
function flagBits(value) {
    var n = Number(value)
    if (value === null || value === undefined || value === "" || !isFinite(n) || n < 0 || n > 255
            || Math.floor(n) !== n)
        return 0
    return n
}
