.pragma library

// The one writer of comma-separated text: fields that hold the separator, a
// quote or a line break are quoted, their quotes doubled; every line ends
// with a single line feed.

function field(text) {
    var s = text === undefined || text === null ? "" : String(text)
    return /[",\r\n]/.test(s) ? "\"" + s.replace(/"/g, "\"\"") + "\"" : s
}

function line(fields) {
    return fields.map(field).join(",") + "\n"
}
