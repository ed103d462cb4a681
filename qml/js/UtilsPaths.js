.pragma library

// Item uids as the pages bind them: the pieces joined, or nothing while a
// piece is missing.

// ---------------------------------------------------------------------------
// Item paths

// Joins the pieces of an item uid. Any missing piece gives the empty path, so
// an item of a page that has no device prefix yet stays unbound instead of
// binding to a path without a device. Called from thousands of bindings: one
// pass, stopping at the first missing piece.
function path() {
    var result = ""
    for (var i = 0; i < arguments.length; ++i) {
        var part = arguments[i]
        if (part === undefined || part === null || part === "")
            return ""
        result += part
    }
    return result
}

function optPath(enable) {
    if (!enable)
        return ""
    return path.apply(null, Array.prototype.slice.call(arguments, 1))
}
