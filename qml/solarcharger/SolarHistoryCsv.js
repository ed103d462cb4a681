.pragma library
.import "../js/Csv.js" as Csv
.import "../js/UtilsFormat.js" as UtilsFormat

// The daily solar history as comma-separated text, shared by every family
// whose item set holds the 31-day history group (solar chargers, inverters
// with a built-in solar charger).

var historyDays = 31

// "--" for an item without a value, else value × scale with exactly that
// many decimals and a point.
function safeValue(item, decimals, scale) {
    if (!item || !item.valid || item.value === undefined || item.value === null)
        return "--"
    var number = Number(item.value) * (scale === undefined ? 1 : scale)
    if (!isFinite(number))
        return "--"
    return number.toFixed(decimals)
}

// Day i's date: i calendar days before `now`, the same day the graph's
// column i names.
var dayDate = UtilsFormat.daysBefore

// The days the device says it holds, as far as the item family reaches.
function dayCount(value) {
    var n = value === undefined || value === null ? 0 : Math.floor(Number(value))
    if (!isFinite(n) || n < 0)
        return 0
    return Math.min(n, historyDays)
}

// Every line has as many fields as the header: the consumption column,
// when there is one, reads "--" on a day without a consumption value.
function text(history, withConsumption, now, locale, shortFormat) {
    var header = ["Days ago", "Date", "Yield(Wh)"]
    if (withConsumption)
        header.push("Consumption(Wh)")
    header.push("Max. PV power(W)", "Max. PV voltage(V)", "Min. battery voltage(V)",
                "Max. battery voltage(V)", "Time in bulk(m)", "Time in absorption(m)",
                "Time in float(m)", "Last error", "2nd last error", "3rd last error",
                "4th last error")
    var out = Csv.line(header)
    var days = dayCount(history.historyAvailableDays.value)
    for (var i = 0; i < days; ++i) {
        var day = function (field) {
            return history["historyDay" + i + field]
        }
        var fields = [String(i), dayDate(now, i).toLocaleDateString(locale, shortFormat),
                      safeValue(day("Yield"), 0, 1000)]
        if (withConsumption)
            fields.push(safeValue(day("Consumption"), 0, 1000))
        fields.push(safeValue(day("MaxPower"), 2), safeValue(day("MaxPvVoltage"), 2),
                    safeValue(day("MinBatteryVoltage"), 2), safeValue(day("MaxBatteryVoltage"), 2),
                    safeValue(day("TimeInBulk"), 0), safeValue(day("TimeInAbsorption"), 0),
                    safeValue(day("TimeInFloat"), 0))
        for (var e = 1; e <= 4; ++e)
            fields.push(safeValue(day("LastError" + e), 0))
        out += Csv.line(fields)
    }
    return out
}
