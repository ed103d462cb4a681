.pragma library

// How the smart charger pages name a charge current and the battery
// capacity it suits.

// One decimal only where the current has a fraction; "0A" without a value.
function currentText(item) {
    if (!item || !item.valid)
        return "0A"
    var v = Number(item.value)
    return (Math.round(v) === v ? String(v) : v.toFixed(1)) + "A"
}

// The low current suits batteries below lowCurrent / 0.3 Ah, the maximum
// current batteries above.
function capacityHint(sign, lowCurrentItem) {
    var low = lowCurrentItem && lowCurrentItem.valid ? Number(lowCurrentItem.value) : 0
    return sign + " " + Math.round(low / 0.3) + "Ah"
}
