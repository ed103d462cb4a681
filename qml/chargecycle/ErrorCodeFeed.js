.pragma library

// What every charger error table does with the device's /ErrorCode: exactly
// the row of the current code stays active in the drawer, every other row is
// withdrawn. A code that loses its value leaves the drawer as it is.

function sortedCodes(errors) {
    return Object.keys(errors).map(Number).sort(function (a, b) { return a - b })
}

function notify(drawer, errors, codes, value) {
    if (!drawer || value === undefined || value === null || value === "")
        return
    var current = parseInt(value, 10)
    for (var i = 0; i < codes.length; ++i) {
        var row = errors[codes[i]]
        if (codes[i] === current)
            drawer.alarmCreated(row)
        else
            drawer.alarmRemoved(row)
    }
}
