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

function pointAt(geo, d) {
    var segs = geo.segments
    if (segs.length === 0)
        return { "x": 0, "y": 0 }
    var s = segs[segs.length - 1]
    for (var i = 0; i < segs.length; ++i) {
        if (d <= segs[i].acc + segs[i].l) {
            s = segs[i]
            break
        }
    }
    var f = s.l > 0 ? (d - s.acc) / s.l : 0
    return { "x": s.x0 + s.dx * f, "y": s.y0 + s.dy * f }
}

// Maps any phase, negative ones included, into [0, 1).
function frac(p) {
    return ((p % 1) + 1) % 1
}

// Distance along the path of dot i; the path is a loop of length total.
function dotDistance(i, step, phase, dir, total) {
    if (total <= 0)
        return 0
    var raw = i * step - phase * dir
    return ((raw % total) + total) % total
}
