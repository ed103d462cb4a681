.pragma library

// Texts of the cellular gateway page that follow from reported values and
// the time since they arrived.

const never = 0xFFFFFFFF
// A serial port whose device was seen within this many seconds is connected.
const portTimeout = 180

function isReported(value) {
    return value !== undefined && value !== null && Number(value) !== never
}

// Seconds reported plus those passed since the report arrived.
function counted(reported, arrivedMs, nowMs) {
    return Number(reported) + Math.floor((nowMs - arrivedMs) / 1000)
}

function portConnected(valid, value, count) {
    return valid && isReported(value) && count <= portTimeout
}

// Enabled sensors and how many of them were seen lately; null when none is
// enabled.
function sensorCounts(enabled, lastSeen) {
    if (!enabled || typeof enabled !== "object")
        return null
    let on = 0
    let near = 0
    for (const tag of Object.keys(enabled)) {
        if (enabled[tag] !== true)
            continue
        on += 1
        const seen = lastSeen && typeof lastSeen === "object" ? lastSeen[tag] : undefined
        if (typeof seen === "number" && Math.round(seen) < portTimeout)
            near += 1
    }
    return on === 0 ? null : { "enabled": on, "nearby": near }
}
