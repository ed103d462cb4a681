.pragma library

// The nominal starter-battery voltages a converter can charge: multiples of
// 12 V that its input range holds with 14 V per 12 V to spare. The emergency
// charge dialog and the settings page offer the same list.

// The range comes from the device; a broken one must not make the loop
// run away.
var maxEntries = 100

function _end(item) {
    if (!item || !item.valid)
        return -1
    var n = Math.trunc(Number(item.value))
    return isFinite(n) ? n : -1
}

function entries(minItem, maxItem) {
    if (!minItem || !maxItem || !minItem.valid || !maxItem.valid)
        return [12, 24, 36, 48].map(function (v) { return { "text": v + "V", "value": v } })
    var min = _end(minItem)
    var max = _end(maxItem)
    var out = []
    var last = Math.min(Math.floor(max / 12), maxEntries)
    for (var i = 1; i <= last; ++i) {
        if (i * 12 >= min && i * 14 <= max)
            out.push({ "text": (i * 12) + "V", "value": i * 12 })
    }
    return out
}
