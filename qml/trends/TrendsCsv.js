.pragma library
.import "../js/Csv.js" as Csv

// What both trends exports share: the first columns and the quoting of
// fields (translated labels and units may hold the separator or quotes).

function field(text) {
    return Csv.field(text)
}

function header(repair, columns) {
    var cells = []
    if (repair)
        cells.push(qsTr("UTC Timestamp"))
    cells.push(qsTr("Local date"))
    return cells.concat(columns).map(field).join(",")
}

function twoDigits(n) {
    return n < 10 ? "0" + n : String(n)
}

// The local clock's offset from UTC at a moment in seconds, in minutes.
function _offsetMinutes(seconds) {
    return -new Date(seconds * 1000).getTimezoneOffset()
}

// True when the local clock shows the moment's time twice, once on each side
// of a setting back: a moment under another offset within three hours whose
// clock reads the same.
function _repeatedOnTheClock(seconds) {
    var own = _offsetMinutes(seconds)
    for (var side = -1; side <= 1; side += 2) {
        var other = _offsetMinutes(seconds + side * 3 * 3600)
        if (other === own)
            continue
        var twin = seconds + (own - other) * 60
        if (_offsetMinutes(twin) === other)
            return true
    }
    return false
}

// "+02:00", "-03:30": the offset as ISO 8601 writes it.
function _offsetText(minutes) {
    var m = Math.abs(minutes)
    return (minutes < 0 ? "-" : "+") + twoDigits(Math.floor(m / 60)) + ":" + twoDigits(m % 60)
}

// The local "yyyy-MM-dd hh:mm:ss" of Utils.formatDate, without its month
// names and token replacing: a year of rows spent most of its time there. A
// time the clock shows twice carries its offset, which tells the two apart.
function localDate(seconds) {
    var d = new Date(seconds * 1000)
    var text = d.getFullYear() + "-" + twoDigits(d.getMonth() + 1) + "-" + twoDigits(d.getDate()) + " "
            + twoDigits(d.getHours()) + ":" + twoDigits(d.getMinutes()) + ":" + twoDigits(d.getSeconds())
    return _repeatedOnTheClock(seconds) ? text + _offsetText(_offsetMinutes(seconds)) : text
}

// The leading cells of a row for a moment in seconds.
function timeCells(repair, seconds) {
    var cells = []
    if (repair)
        cells.push(String(seconds))
    cells.push(localDate(seconds))
    return cells
}

function number(value, decimals) {
    return value === undefined || value === null || isNaN(value) ? "--" : Number(value).toFixed(Math.max(0, decimals))
}
