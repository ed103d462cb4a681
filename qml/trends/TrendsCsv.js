.pragma library
.import "../js/Utils.js" as Utils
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

// The leading cells of a row for a moment in seconds.
function timeCells(repair, seconds) {
    var cells = []
    if (repair)
        cells.push(String(seconds))
    cells.push(Utils.formatDate(new Date(seconds * 1000)))
    return cells
}

function number(value, decimals) {
    return value === undefined || value === null || isNaN(value) ? "--" : Number(value).toFixed(Math.max(0, decimals))
}
