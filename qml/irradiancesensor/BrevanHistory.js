.pragma library
.import "../js/Utils.js" as Utils
.import "../js/Csv.js" as Csv

// The irradiance sensor's day records, apart from the pages that fetch and
// draw them: the record built from the reply items, the demo records, the
// statistics over a range, the day labels and the spreadsheet text.

var dayMs = 86400000

// A value the sensor reported: set, and a number (NaN is a missing
// temperature).
function isValidValue(v) {
    return v !== undefined && v !== null && !(typeof v === "number" && isNaN(v))
}

// The record of the reply items as they stand; `dating` carries the latest
// dated record ({dayId, ts}, dayId -1 before the first) and is updated.
function dayRecord(reply, dating, nowMs) {
    var rec = {
        "dayId": reply.dayId,
        "maxIrradiance": reply.maxIrradiance,
        "minVbat": reply.minVbat,
        "maxVbat": reply.maxVbat,
        "minTemp": isValidValue(reply.minTemp) ? Utils.kelvinToCelsius(reply.minTemp) : NaN,
        "maxTemp": isValidValue(reply.maxTemp) ? Utils.kelvinToCelsius(reply.maxTemp) : NaN,
        "estimatedYield": reply.estimatedYield,
        "estimatedMaxPower": reply.estimatedMaxPower,
        "dateTs": reply.dateTs
    }
    if (dating.dayId < 0) {
        dating.dayId = rec.dayId
        dating.ts = Math.round(nowMs / 1000)
    }
    if (rec.dateTs !== 0 && rec.dateTs !== undefined && rec.dateTs !== null) {
        dating.dayId = rec.dayId
        dating.ts = rec.dateTs
    } else {
        // Undated: one day before the latest dated record per day number.
        rec.dateTs = Math.round((dating.ts * 1000 - (dating.dayId - rec.dayId) * dayMs) / 1000)
    }
    return rec
}

// A day of the demo sensor's 750 Wp array: a yield in kWh, as the sensor
// reports it.
function demoRecord(dayId, ts) {
    return {
        "dayId": dayId,
        "maxIrradiance": 1000 + Math.floor(Math.random() * 300) - 150,
        "minVbat": 3.50 - Math.random() * 0.30,
        "maxVbat": 3.50 + Math.random() * 0.30,
        "minTemp": 24 - Math.floor(Math.random() * 10),
        "maxTemp": 25 + Math.floor(Math.random() * 10),
        "estimatedYield": (1000 + Math.floor(Math.random() * 300) - 150) / 1000,
        "estimatedMaxPower": 500 + Math.floor(Math.random() * 300) - 150,
        "dateTs": ts + Math.floor(Math.random() * 3600) - 1600
    }
}

// Extremes and sum of one quantity, each extreme with the day it occurred;
// on a tie the first day fed (the newest) stays.
function Stats() {
    this.min = undefined
    this.max = undefined
    this.minOnDate = ""
    this.maxOnDate = ""
    this.accum = undefined
}

Stats.prototype.newValue = function (value, date) {
    if (!isValidValue(value))
        return
    if (this.accum === undefined) {
        this.min = value
        this.max = value
        this.minOnDate = date
        this.maxOnDate = date
        this.accum = 0
    }
    if (value < this.min) {
        this.min = value
        this.minOnDate = date
    }
    if (value > this.max) {
        this.max = value
        this.maxOnDate = date
    }
    this.accum += value
}

function makeStats() {
    return new Stats()
}

// Seconds at 00:00:00 (or 23:59:59) UTC of the UTC date `pastNDays` before
// the one of `nowMs`.
function dayStartTs(nowMs, pastNDays, atEndOfDay) {
    var now = new Date(nowMs)
    var ms = Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate(),
                      atEndOfDay ? 23 : 0, atEndOfDay ? 59 : 0, atEndOfDay ? 59 : 0)
    return Math.floor(ms / 1000 - pastNDays * 86400 + 0.5)
}

// The range of a date dialog's choice, in seconds: the last `asPastNDays`
// days up to the end of today, or else the whole UTC days from `startDate`
// to `endDate`. The pages keep it inside the days they hold.
function chosenRange(nowMs, asPastNDays, startDate, endDate) {
    if (asPastNDays !== 0)
        return {
            "from": dayStartTs(nowMs, asPastNDays, false),
            "to": dayStartTs(nowMs, 0, true)
        }
    return {
        "from": Date.UTC(startDate.getFullYear(), startDate.getMonth(), startDate.getDate(), 0, 0, 0) / 1000,
        "to": Date.UTC(endDate.getFullYear(), endDate.getMonth(), endDate.getDate(), 23, 59, 59) / 1000
    }
}

// "Today", "d MMM" in the current UTC year, "d MMM yyyy" otherwise.
function dayLabel(ts, nowMs, todayText) {
    var date = new Date(ts * 1000)
    var now = new Date(nowMs)
    if (Utils.isSameDate(date, now))
        return todayText
    if (date.getUTCFullYear() !== now.getUTCFullYear())
        return Utils.formatDate(date, "d MMM yyyy", true)
    return Utils.formatDate(date, "d MMM", true)
}

// A missing value is written "--", as the trends exports write it, rather
// than a 0 that reads as a measured nothing.
function csvNumber(v, decimals) {
    if (!isValidValue(v) || isNaN(Number(v)))
        return "--"
    return Number(v).toFixed(decimals)
}

// `toDisplay` converts a temperature in °C to the display unit.
function csvText(records, tempUnit, withBattery, toDisplay) {
    var header = ["Days ago", "UTC Timestamp", "Local date", "Max Irradiance (W/m2)",
                  "Estimated Yield (kWh)", "Estimated Max Power (W)",
                  "Min Temperature (" + tempUnit + ")", "Max Temperature (" + tempUnit + ")"]
    if (withBattery)
        header.push("Min Batttery Voltage (V)", "Max Batttery Voltage (V)")
    var text = Csv.line(header)
    for (var i = 0; i < records.length; ++i) {
        var r = records[i]
        var ts = Math.round(Number(r.dateTs))
        var fields = [String(i + 1), String(ts),
                      Utils.formatDate(new Date(ts * 1000), "yyyy-MM-dd", false),
                      csvNumber(r.maxIrradiance, 2), csvNumber(r.estimatedYield, 2),
                      csvNumber(r.estimatedMaxPower, 0),
                      csvNumber(isValidValue(r.minTemp) ? toDisplay(r.minTemp) : NaN, 2),
                      csvNumber(isValidValue(r.maxTemp) ? toDisplay(r.maxTemp) : NaN, 2)]
        if (withBattery)
            fields.push(csvNumber(r.minVbat, 2), csvNumber(r.maxVbat, 2))
        text += Csv.line(fields)
    }
    return text
}
