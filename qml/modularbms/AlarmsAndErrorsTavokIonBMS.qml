import QtQuick
import qml

// What the program knows of the ion BMS's warnings (one bit of its flags
// each) and errors (one code each), raised into the device page's alert
// drawer. The warning of bit 10 carries the code W-B11: it always has.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _warning(id, name, advice) {
        var r = {
            "id": id,
            "name": name,
            "icon": "qrc:/theme/ic_warning.svg",
            "level": AlarmsAndErrors.EventLevel.Warning
        }
        if (advice !== undefined)
            r.advice = advice
        return r
    }
    function _error(id, name) {
        return {
            "id": id,
            "name": name,
            "icon": "qrc:/theme/ic_alarm_circle.svg",
            "level": AlarmsAndErrors.EventLevel.Error
        }
    }

    readonly property var bmsFlags: ({
            "10": _warning("bmsWarningOverVoltage", qsTr("W-B11: High battery voltage"),
                           qsTr("Stop battery charging to prevent imminent system shutdown")),
            "12": _warning("bmsWarningUnderVoltage", qsTr("W-B12: Low battery voltage"),
                           qsTr("Charge battery or reduce load to prevent imminent system shutdown")),
            "13": _warning("bmsWarningChargeCurrent", qsTr("W-B13: High charge current")),
            "14": _warning("bmsWarningDischargeCurrent", qsTr("W-B14: High discharge current")),
            "16": _warning("bmsWarningOverTemperature", qsTr("W-B16: High temperature")),
            "17": _warning("bmsWarningUnderTemperatureCharge", qsTr("W-B17: Low charging temperature")),
            "19": _warning("bmsWarningUnderTemperatureDischarge", qsTr("W-B19: Low discharging temperature")),
            "21": _warning("bmsWarningLowSoc", qsTr("W-B21: Low SOC"))
        })

    readonly property var bmsErrors: ({
            "2": _error("bmsErrorNoBatteries", qsTr("E-B02: No batteries found")),
            "4": _error("bmsErrorBatteriesIncompatible", qsTr("E-B04: Batteries connected are not the same type")),
            "5": _error("bmsErrorNrOfBatteries", qsTr("E-B05: Number of batteries connected incorrect")),
            "7": _error("bmsMeasureError", qsTr("E-B07: Measurement error")),
            "12": _error("bmsWatchdogError", qsTr("E-B12: Watchdog error")),
            "13": _error("bmsErrorOverVoltage", qsTr("E-B13: Over voltage detected")),
            "14": _error("bmsErrorUnderVoltage", qsTr("E-B14: Under voltage detected")),
            "15": _error("bmsErrorOverTemperature", qsTr("E-B15: Over temperature detected")),
            "16": _error("bmsErrorUnderTemperature", qsTr("E-B16: Under temperature detected")),
            "23": _error("bmsErrorSlaveFailure", qsTr("E-B23: BMS slave failure")),
            "25": _error("bmsErrorPreCharge", qsTr("E-B25: Pre-charge failure")),
            "26": _error("bmsErrorContactor", qsTr("E-B26: Contactor failure")),
            "28": _error("bmsErrorSlaveUpdate", qsTr("E-B28: Slave update error")),
            "29": _error("bmsErrorSlaveUpdateUnavailable", qsTr("E-B29: Slave update unavailable"))
        })

    readonly property var errorDescriptions: ({
            "0": qsTr("No Error"),
            "2": qsTr("No batteries found"),
            "4": qsTr("Batteries connected are not the same type"),
            "5": qsTr("Number of batteries connected incorrect"),
            "7": qsTr("Measure error"),
            "12": qsTr("Watchdog error"),
            "13": qsTr("Over voltage detected"),
            "14": qsTr("Under voltage detected"),
            "15": qsTr("Over temperature detected"),
            "16": qsTr("Under temperature detected"),
            "23": qsTr("BMS slave failure"),
            "25": qsTr("Pre-charge failure"),
            "26": qsTr("Contactor failure"),
            "28": qsTr("Slave update failure"),
            "29": qsTr("Slave update unavailable")
        })

    function _keys(table) {
        return Object.keys(table).map(Number).sort(function (a, b) {
            return a - b
        })
    }

    function getErrorText(value) {
        var text = value === undefined || value === null ? undefined : errorDescriptions[String(value)]
        return text ? text : qsTr("Unknown error")
    }

    function notifyBmsFlags(value) {
        if (value === undefined || value === null || !drawer)
            return
        var bits = _keys(bmsFlags)
        for (var i = 0; i < bits.length; ++i) {
            var record = bmsFlags[String(bits[i])]
            if (Utils.hasFlag(value, bits[i]))
                drawer.alarmCreated(record)
            else
                drawer.alarmRemoved(record)
        }
    }

    function notifyBmsErrors(value) {
        if (value === undefined || value === null || !drawer)
            return
        var codes = _keys(bmsErrors)
        for (var i = 0; i < codes.length; ++i) {
            var record = bmsErrors[String(codes[i])]
            if (codes[i] === Number(value))
                drawer.alarmCreated(record)
            else
                drawer.alarmRemoved(record)
        }
    }
}
