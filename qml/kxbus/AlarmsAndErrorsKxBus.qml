import QtQml
import com.tamselo.kxlib 1.0
import qml

// The alarm table of the bus inverter/chargers: one row per alarm path with
// its warning and alarm names and advice, and the bus error numbers. Alerts
// go to the device page's alert drawer, found by name in the creating scope.
QtObject {
    id: root

    property int numOfPhases: 1
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    readonly property KxbusError _errorTexts: KxbusError {}
    // The numbers that mean the unit count does not match the configuration.
    readonly property var _countErrors: [3, 4, 17]

    function _icon(name) {
        return "qrc:/theme/" + name + ".svg"
    }

    // A path's warning (1) and alarm (2) share an id, so the drawer keeps
    // one entry per path whose level follows the item; `levels` lists the
    // levels the unit reports for it.
    function _row(id, icon, warning, alarm, advice, levels) {
        var rec = { "id": id }
        if (levels.indexOf(1) !== -1)
            rec[1] = { "id": id, "name": warning, "description": advice, "icon": _icon(icon),
                       "level": AlarmsAndErrors.EventLevel.Warning }
        if (levels.indexOf(2) !== -1)
            rec[2] = { "id": id, "name": alarm, "description": advice, "icon": _icon(icon),
                       "level": AlarmsAndErrors.EventLevel.Alarm }
        return rec
    }

    function _build(phases) {
        var t = {}
        var both = [1, 2]
        t["/Alarms/TemperatureSensor"] = _row("tempSenseError", "ic_alarm_remote_sensor_failure",
                qsTr("Temperature sensor warning"), qsTr("Temperature sensor alarm"),
                qsTr("Check the wiring of the battery temperature sensor."), both)
        t["/Alarms/VoltageSensor"] = _row("voltSenseError", "ic_alarm_batt_volt_sensor_fail",
                qsTr("Voltage sensor warning"), qsTr("Voltage sensor alarm"),
                qsTr("Check the battery voltage sense wiring and its fuses."), both)
        t["/Alarms/PhaseRotation"] = _row("phaseRotationWarning", "ic_alarm_ac_phase_issue",
                qsTr("Phase rotation warning"), qsTr("Phase rotation alarm"),
                qsTr("The AC input phases are connected in the wrong order; swap two of them."), [1])
        t["/Alarms/HighDcCurrent"] = _row("highDcCurrent", "ic_alarm_controler_over_curr",
                qsTr("High DC current warning"), qsTr("High DC current alarm"),
                qsTr("Reduce the load or check the battery cabling."), both)
        t["/Alarms/HighDcVoltage"] = _row("highDcVoltage", "ic_alarm_over_voltage",
                qsTr("High DC voltage warning"), qsTr("High DC voltage alarm"),
                qsTr("Check the other charging sources and the battery voltage settings."), both)
        t["/Alarms/BmsConnectionLost"] = _row("bmsConnectionLost", "ic_alarm_bms_connection_lost",
                qsTr("BMS connection lost warning"), qsTr("BMS connection lost"),
                qsTr("Check the cable between the battery management system and the unit."), [2])
        for (var n = 1; n <= 3; ++n) {
            var p = n === 1 && phases <= 1 ? "" : "L" + n + ": "
            t["/Alarms/L" + n + "/HighTemperature"] = _row("highTemAlarmL" + n, "ic_alarm_over_temp",
                    p + qsTr("High temperature warning"), p + qsTr("High temperature alarm"),
                    qsTr("Reduce the load and check that the unit is ventilated."), both)
            t["/Alarms/L" + n + "/LowBattery"] = _row("lowBatteryAlarmL" + n, "ic_alarm_low_voltage",
                    p + qsTr("Low battery warning"), p + qsTr("Low battery alarm"),
                    qsTr("Charge the battery or reduce the load."), both)
            t["/Alarms/L" + n + "/Overload"] = _row("overloadAlarmL" + n, "ic_alarm_overload",
                    p + qsTr("Overload warning"), p + qsTr("Overload alarm"),
                    qsTr("Reduce the load on the AC output."), both)
            t["/Alarms/L" + n + "/Ripple"] = _row("batteryRippleAlarmL" + n, "ic_alarm_dc_ripple",
                    p + qsTr("Battery ripple warning"), p + qsTr("Battery ripple alarm"),
                    qsTr("Check the DC cable connections and the cable size."), both)
        }
        return t
    }

    readonly property var alarmsAndWarnings: _build(numOfPhases)

    function _path(item) {
        var bind = item && item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        return slash < 0 ? "" : bind.substring(slash)
    }

    // The active record of an alarm item, for readers without a drawer.
    function getAlarmIfActive(item) {
        if (!item || item.value === undefined || item.value === null)
            return undefined
        var record = alarmsAndWarnings[_path(item)]
        var level = parseInt(item.value, 10)
        return record && (level === 1 || level === 2) && record[level] ? record[level] : ""
    }

    function notifyAlarms(item) {
        if (!item || item.value === undefined || item.value === null || !drawer)
            return
        var record = alarmsAndWarnings[_path(item)]
        if (!record)
            return
        var level = parseInt(item.value, 10)
        if ((level === 1 || level === 2) && record[level])
            drawer.alarmCreated(record[level])
        else
            drawer.alarmRemoved(record)
    }

    function _errorRow(id, number, description) {
        return { "id": id, "name": _errorTexts.getDescription(number), "description": description,
                 "icon": _icon("ic_alarm_hardware_general_error"), "level": AlarmsAndErrors.EventLevel.Error }
    }

    function notifyErrors(value) {
        if (value === undefined || value === null || !drawer)
            return
        var number = parseInt(value, 10)
        var mismatch = qsTr("The number of devices in the ZI.Var system doesn't match the configuration.")
        for (var i = 0; i < _countErrors.length; ++i) {
            var row = _errorRow("kxbusError" + _countErrors[i], _countErrors[i], mismatch)
            if (_countErrors[i] === number)
                drawer.alarmCreated(row)
            else
                drawer.alarmRemoved(row)
        }
        if (number !== 0 && _countErrors.indexOf(number) === -1)
            drawer.alarmCreated(_errorRow("error", number, ""))
        else
            drawer.alarmRemoved({ "id": "error" })
    }
}
