.pragma library

// Sign of a power or current with a dead band: a value whose magnitude is
// the band or less flows nowhere; a missing value compares false both ways.
function flowSign(value, deadBand) {
    var v = Number(value)
    if (value === undefined || value === null || isNaN(v))
        return 0
    if (v > deadBand)
        return 1
    if (v < -deadBand)
        return -1
    return 0
}

// Whole watts, cut toward zero; what is no number counts as 0.
function wholeWatts(value) {
    var v = Number(value)
    if (value === undefined || value === null || !isFinite(v))
        return 0
    return v | 0
}

// The power stood on the AC-input terminals when the input relay is open:
// the unit then feeds loads there, so it counts as a second output.
function secondOutput(activeInput, inputPower) {
    return Number(activeInput) > 0 ? wholeWatts(inputPower) : 0
}
