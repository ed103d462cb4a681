.pragma library

// Polyline geometry of a dotted flow line, apart from the item so that the
// per-frame work is a lookup.

// Segments in order, each with its start, extent, length and the length of
// the path before it.
function segments(points) {
    var segs = []
    var total = 0
    var n = points ? points.length : 0
    for (var i = 0; i + 1 < n; ++i) {
        var dx = points[i + 1].x - points[i].x
        var dy = points[i + 1].y - points[i].y
        var l = Math.sqrt(dx * dx + dy * dy)
        segs.push({ "x0": points[i].x, "y0": points[i].y, "dx": dx, "dy": dy, "l": l, "acc": total })
        total += l
    }
    return { "segments": segs, "total": total }
}

// Halves round up; a path always holds at least one dot.
function dotCount(total, spacing) {
    return Math.max(1, Math.floor(total / spacing + 0.5))
}

// The segment that holds distance d: a corner belongs to the segment that
// ends there.
function segmentAt(segs, d) {
    for (var i = 0; i < segs.length; ++i) {
        if (d <= segs[i].acc + segs[i].l)
            return i
    }
    return segs.length - 1
}

// Maps any phase, negative ones included, into [0, 1).
function frac(p) {
    return ((p % 1) + 1) % 1
}

// Which of the dots j = 0 .. count, at j * step + offset along the path, stand
// on segment k: those from first to last. The offset lies within a step
// either side of 0, so of the two end dots only one is on the path: dot 0
// when the row slid forward, dot count when it slid back (the dot that left
// the start, come in at the end). A path of no length holds all its dots at
// its start.
function runSpan(geo, k, count, step, offset) {
    var first = count + 1
    var last = -1
    var segs = geo.segments
    for (var j = 0; j <= count; ++j) {
        var d = j * step + offset
        var on = geo.total > 0 ? d >= 0 && d < geo.total : j < count
        if (on && segmentAt(segs, Math.max(0, d)) === k) {
            first = Math.min(first, j)
            last = j
        }
    }
    return { "first": first, "last": last }
}
