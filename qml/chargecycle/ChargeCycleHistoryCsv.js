.pragma library
.import "../js/Csv.js" as Csv

// The texts of a charge cycle's codes and the history as comma-separated
// text, shared by every charger family whose item set holds the charge-cycle
// history group.

// The device keeps the active cycle and at most this many completed ones.
var maxCycles = 40

var header = ["Cycle #", "Bulk time (m)", "Absorption time (m)", "Recondition time (m)", "Float time (m)",
              "Storage time (m)", "Bulk charge (Ah)", "Absorption charge (Ah)", "Recondition charge (Ah)",
              "Float charge (Ah)", "Storage charge (Ah)", "Start voltage (V)", "End voltage (V)",
              "Battery Type", "Termination reason", "Error"]

var _stages = ["Bulk", "Absorption", "Recondition", "Float", "Storage"]

function _code(value) {
    if (value === undefined || value === null || value === "")
        return NaN
    return Number(value)
}

// A DC-DC converter names its supply "DC" and knows two more endings and
// none of the AC chargers' battery types.
function terminationReason(reason, dcConverter) {
    switch (_code(reason)) {
    case 0: return qsTr("Interrupted")
    case 1: return qsTr("Completed")
    case 2: return dcConverter ? qsTr("DC discon.") : qsTr("AC discon.")
    case 3: return qsTr("Powered off")
    case 4: return qsTr("Func. change")
    case 5: return qsTr("Firmware upd.")
    case 6: return qsTr("Watchdog")
    case 7: return dcConverter ? qsTr("Software reset") : "--"
    case 8: return dcConverter ? qsTr("Power discon.") : "--"
    }
    return "--"
}

function batteryType(type, dcConverter) {
    var code = _code(type)
    if (code === 0xFE)
        return qsTr("power supply")
    if (code === 0xFF)
        return qsTr("custom")
    if (!dcConverter) {
        switch (code) {
        case 0: return qsTr("normal")
        case 1: return qsTr("norm+recon")
        case 2: return qsTr("high")
        case 3: return qsTr("high+recon")
        case 4: return qsTr("li-ion")
        }
    }
    return "unknown"
}

// The completed cycles the device says it holds, as far as the item family
// reaches; no count or a broken one is none.
function cycleCount(history) {
    var n = Math.floor(Number(history.historyAvailableCycles.value))
    if (!isFinite(n) || n < 0 || history.historyAvailableCycles.value === undefined
            || history.historyAvailableCycles.value === null)
        return 0
    return Math.min(n, maxCycles)
}

// A value without a number gives an empty field rather than "NaN".
function _number(item, divisor, decimals) {
    if (!item || !item.valid || item.value === undefined || item.value === null)
        return ""
    var x = Number(item.value) / divisor
    if (!isFinite(x))
        return ""
    return decimals === 0 ? String(Math.round(x)) : x.toFixed(decimals)
}

// One line per completed cycle, cycle 1 first; the first column counts the
// lines from 0. errorText turns a cycle's error code into its text.
function text(history, errorText) {
    var out = Csv.line(header)
    var count = cycleCount(history)
    for (var i = 0; i < count; ++i) {
        var prefix = "historyCycle" + (i + 1)
        var fields = [String(i)]
        for (var t = 0; t < _stages.length; ++t)
            fields.push(_number(history[prefix + _stages[t] + "Time"], 60, 0))
        for (var c = 0; c < _stages.length; ++c)
            fields.push(_number(history[prefix + _stages[c] + "Charge"], 1, 1))
        fields.push(_number(history[prefix + "StartVoltage"], 1, 2), _number(history[prefix + "EndVoltage"], 1, 2))
        fields.push(history.getBatteryType(history[prefix + "BatteryType"].value),
                    history.getTerminationReason(history[prefix + "TerminationReason"].value))
        var error = history[prefix + "Error"]
        fields.push(error.valid ? errorText(error.value) : "")
        out += Csv.line(fields)
    }
    return out
}
