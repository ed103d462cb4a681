.pragma library
.import "../solarcharger/SolarHistoryCsv.js" as SolarCsv

// The rules that the QF and HS item sets share: the state text, the day
// count that the history pages use, the daily history as CSV text and the
// demo's rescaling of the charge voltages. They take the item set as their
// first argument so that both families run the same code.

// The export's days are the item family's days at most.
var maxHistoryDays = 31

function stateText(val) {
    if (val === undefined || val === null || val === "")
        return qsTr("Unknown")
    switch (Number(val)) {
    case 0: return qsTr("Off")
    case 1: return qsTr("Low power mode")
    case 2: return qsTr("Fault")
    case 3: return qsTr("Bulk")
    case 4: return qsTr("Absorption")
    case 5: return qsTr("Float")
    case 6: return qsTr("Storage")
    case 7: return qsTr("Equalize")
    case 8: return qsTr("Passthrough")
    case 9: return qsTr("Inverting")
    case 10: return qsTr("Assisting")
    case 11: return qsTr("PSU mode")
    case 0xFC: return qsTr("External control")
    case 255: return qsTr("Not Available")
    default: return qsTr("Unknown")
    }
}

// The count the pages use after the device reported `value`: the largest
// count seen stands, because through a gateway some units first report their
// full count and then one limited to 2; only 0 or 1 (a cleared history)
// lowers it. Undefined when the count stays.
function nextDayCount(current, value) {
    if (value === undefined || value === null || value === "")
        return undefined
    var days = Number(value)
    if (isNaN(days))
        return undefined
    if (days > Number(current) || days < 2)
        return Math.max(0, Math.min(days, maxHistoryDays))
    return undefined
}

function safeValue(item, decimals, scale) {
    return SolarCsv.safeValue(item, decimals, scale)
}

function _two(n) {
    return n < 10 ? "0" + n : String(n)
}

// One fixed date form: a locale's short date may hold the separator.
function csvDate(ms) {
    var d = new Date(ms)
    return d.getFullYear() + "-" + _two(d.getMonth() + 1) + "-" + _two(d.getDate())
}

function historyCsv(history, now) {
    var text = ["Days ago", "Date", "Yield(Wh)", "Consumption(Wh)", "Max. PV power(W)", "Max. PV voltage(V)",
                "Min. battery voltage(V)", "Max. battery voltage(V)", "Time in bulk(m)",
                "Time in absorption(m)", "Time in float(m)", "Last error", "2nd last error",
                "3rd last error", "4th last error"].join(",") + "\n"
    var counted = Number(history.historyAvailableDays.value)
    var days = isFinite(counted) ? Math.max(0, Math.min(Math.floor(counted), maxHistoryDays)) : 0
    for (var i = 0; i < days; ++i) {
        var day = function (field) { return history["historyDay" + i + field] }
        var fields = [String(i), csvDate(SolarCsv.dayDate(now, i).getTime()),
                      safeValue(day("Yield"), 0, 1000), safeValue(day("Consumption"), 0, 1000),
                      safeValue(day("MaxPower"), 2), safeValue(day("MaxPvVoltage"), 2),
                      safeValue(day("MinBatteryVoltage"), 2), safeValue(day("MaxBatteryVoltage"), 2),
                      safeValue(day("TimeInBulk"), 0), safeValue(day("TimeInAbsorption"), 0),
                      safeValue(day("TimeInFloat"), 0)]
        for (var e = 1; e <= 4; ++e)
            fields.push(safeValue(day("LastError" + e), 0))
        text += fields.join(",") + "\n"
    }
    return text
}

function scaleItem(item, scaleVal) {
    if (item && item.valid)
        item.setValue(Number(item.value) * scaleVal)
}

// The first value seen only sets the reference; later changes scale the
// charge voltages, on a demo unit only: a real unit keeps its own.
function updateVoltagesOnDemoMode(items, val, isDemo) {
    var present = val !== undefined && val !== null && !isNaN(Number(val))
    var twelves = present ? Math.floor(Number(val) / 12) : 0
    if (items._localScaleVoltage === 0) {
        items._localScaleVoltage = twelves
        return
    }
    if (!isDemo || !present || Number(val) === 0)
        return
    var factor = (Number(val) / 12) / items._localScaleVoltage
    items._localScaleVoltage = twelves
    var b = items.battery_settings
    var scaled = [b.absorptionVoltage, b.floatVoltage, b.equalizationVoltage, b.temperatureCompensation,
                  b.rebulkVoltageOffset]
    for (var i = 0; i < scaled.length; ++i)
        scaleItem(scaled[i], factor)
}
