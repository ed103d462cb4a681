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

// The local "yyyy-MM-dd hh:mm:ss" of Utils.formatDate, without its month
// names and token replacing: a year of rows spent most of its time there.
function localDate(seconds) {
    var d = new Date(seconds * 1000)
    return d.getFullYear() + "-" + twoDigits(d.getMonth() + 1) + "-" + twoDigits(d.getDate()) + " "
            + twoDigits(d.getHours()) + ":" + twoDigits(d.getMinutes()) + ":" + twoDigits(d.getSeconds())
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
