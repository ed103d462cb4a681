.pragma library

// The charging station's schedules: seven integers each, [start hour, start
// minute, end hour, end minute, current, day mask, enabled]. The day mask
// has Sunday in bit 6 and Saturday in bit 0; an end before the start runs
// over midnight.

var Daily = 127
var MonFri = 62
var Weekends = 65

function dayBit(day) {
    return 1 << (6 - day)
}

function _minutes(h, m) {
    return Number(h) * 60 + Number(m)
}

// Whether `newScene` may join `existingScenes` (the one at `excludeIndex`,
// the schedule being edited, left out): off is always accepted, an enabled
// schedule of zero or 24 hours never, and otherwise no occurrence may
// overlap another's, across midnight and the end of the week too.
function noOverlapCheck(newScene, existingScenes, excludeIndex) {
    if (Number(newScene[6]) === 0)
        return true
    var s = _minutes(newScene[0], newScene[1])
    var e = _minutes(newScene[2], newScene[3])
    if (s === e)
        return false
    if (s > e)
        e += 1440
    var mask = Number(newScene[5])
    var others = existingScenes || []
    for (var i = 0; i < others.length; ++i) {
        var x = others[i]
        if (i === excludeIndex || !x || Number(x[6]) === 0)
            continue
        var sx = _minutes(x[0], x[1])
        var ex = _minutes(x[2], x[3])
        if (sx > ex)
            ex += 1440
        var xmask = Number(x[5])
        for (var d = 0; d < 7; ++d) {
            if (!(mask & dayBit(d)))
                continue
            var a = d * 1440 + s
            var b = d * 1440 + e
            for (var k = d - 1; k <= d + 1; ++k) {
                if (!(xmask & dayBit((k + 7) % 7)))
                    continue
                if (a < k * 1440 + ex && k * 1440 + sx < b)
                    return false
            }
        }
    }
    return true
}

// The day indices of a mask, Sunday (0) first.
function getRepeatModel(mask) {
    var out = []
    for (var d = 0; d < 7; ++d) {
        if (Number(mask) & dayBit(d))
            out.push(d)
    }
    return out
}

function maskOf(days) {
    var mask = 0
    for (var i = 0; i < days.length; ++i)
        mask |= dayBit(days[i])
    return mask
}

// The Repeat entry of a mask: 0 daily, 1 Monday to Friday, 2 weekends,
// 3 any other choice of days.
function repeatIndex(mask) {
    switch (Number(mask)) {
    case Daily:
        return 0
    case MonFri:
        return 1
    case Weekends:
        return 2
    default:
        return 3
    }
}

// `dayNames` are the translated names, Sunday first; `daily` and
// `weekends` the translated words for those masks.
function getRepeatLabel(mask, dayNames, daily, weekends) {
    mask = Number(mask)
    if (mask === Daily)
        return daily
    if (mask === MonFri)
        return dayNames[1].substring(0, 3) + "-" + dayNames[5].substring(0, 3)
    if (mask === Weekends)
        return weekends
    var run = ""
    var days = getRepeatModel(mask)
    for (var i = 0; i < days.length; ++i)
        run += dayNames[days[i]].substring(0, 3)
    var out = ""
    for (var j = 0; j < run.length; ++j) {
        out += run[j]
        if ((j + 1) % 3 === 0 && j + 1 < run.length)
            out += ";"
    }
    return out
}

function timeText(h, m) {
    var hh = String(Math.floor(Number(h)))
    var mm = String(Math.floor(Number(m)))
    return (hh.length < 2 ? "0" : "") + hh + ":" + (mm.length < 2 ? "0" : "") + mm
}
