import QtQuick
import qml

// What the program knows of the load-disconnect switch's error codes (one at
// a time) and of its six alarm items (warning 1, alarm 2), raised into the
// device page's alert drawer. The instant-readout value set makes its own
// instance and reads `errors` and getAlarmIfActive only.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _error(id, name, icon, description, advice) {
        var r = {
            "id": id,
            "name": name,
            "icon": "qrc:/theme/" + icon,
            "advice": advice,
            "level": AlarmsAndErrors.EventLevel.Error
        }
        if (description !== "")
            r.description = description
        return r
    }
    function _record(id, name, icon, level, description, details, advice) {
        var r = {
            "id": id,
            "name": name,
            "icon": "qrc:/theme/" + icon,
            "details": details,
            "advice": advice,
            "level": level
        }
        if (description !== "")
            r.description = description
        return r
    }

    readonly property var errors: {
        var replace = qsTr("Contact dealer for support - Fault is not user correctable and GRT requires replacement.")
        return {
            "116": _error("error0", qsTr("E0: Calibration failure"), "ic_alarm_calibration_data_lost.svg",
                          qsTr("Internal malfunction - calibration data failure/missing"), replace),
            "118": _error("error9", qsTr("E9: Hardware failure"), "ic_alarm_hardware_failure.svg", "", replace),
            "119": _error("error5", qsTr("E5: Configuration failure"), "ic_alarm_settings_data_lost.svg",
                          qsTr("Internal malfunction - configuration data failure/missing."),
                          qsTr("To recover the GRT from this condition;<br>1- Reset the unit to factory defaults under - Settings > More options > Reset to defaults.<br><br>2- Disconnect all power and wait 3 minutes before reconnecting.<br><br>3- Reconfigure the unit as required.")),
            "120": _error("referencevoltagefailed", qsTr("E6: Reference voltage failure"),
                          "ic_alarm_batt_volt_sensor_fail.svg",
                          qsTr("Internal malfunction - reference voltage failure/missing.<br>"), replace)
        }
    }

    readonly property var alarmsAndWarnings: {
        var warning = AlarmsAndErrors.EventLevel.Warning
        var alarm = AlarmsAndErrors.EventLevel.Alarm
        return {
            "/Alarms/ShortCircuit": {
                "id": "shortCircuitAlarm",
                "2": _record("shortCircuitAlarm", qsTr("E1: Short circuit"), "ic_alarm_short_circuit.svg", alarm, "",
                             qsTr("Short circuit protection is activated in the event of a short circuit, an overload condition or excessive inrush current - such as when attempting to directly power an inverter.<br>"),
                             qsTr("1 - Check for a potential short circuit condition.<br><br>2 - Confirm that the load current draw does not exceed the GRT current rating.<br><br>3 - Use the GRT to control the remote on/off switch on loads with high inrush currents, rather than directly powering/disconnecting the DC supply.<br><br>4 - Check for loose/high resitance connections and ensure that appropriate gauge wiring is used in the installation."))
            },
            "/Alarms/HighTemperature": {
                "id": "highTemperatureAlarm",
                "1": _record("highTemperatureAlarm", qsTr("P2: Over temperature warning"), "ic_alarm_over_temp.svg", warning,
                             qsTr("Urgent intervention required to prevent load disconnection!<br>Internal temperature close to limit."),
                             qsTr("Over temperature protection will be activated if temperature continues to rise.<br>"),
                             qsTr("1 - Confirm that the load current draw does not exceed the GRT current rating.<br><br>2 - Check for loose/high resistance connections and ensure that appropriate gauge wiring is used in the installation.<br><br>3 - Do not install GRT unit in a location exposed to high temperature or radiant heat - relocate GRT to a cooler position or provide additional active cooling.")),
                "2": _record("highTemperatureAlarm", qsTr("E2: Over temperature"), "ic_alarm_over_temp.svg", alarm, "",
                             qsTr("Over temperature protection is activated in the event of excessive internal temperature.<br>"),
                             qsTr("1- Confirm that the load current draw does not exceed the GRT current rating.<br><br>2- Check for loose/high resistance connections and ensure that appropriate gauge wiring is used in the installation.<br><br>3- Do not install the GRT unit in a location exposed to high temperature or radiant heat - relocate GRT to a cooler position or provide additional active cooling."))
            },
            "/Alarms/LowVoltage": {
                "id": "lowVoltageAlarm",
                "1": _record("lowVoltageAlarm", qsTr("P3: Under voltage warning"), "ic_alarm_low_voltage.svg", warning,
                             qsTr("Urgent intervention required to prevent load disconnection!"),
                             qsTr("Under voltage protection will be activated in 90 seconds if no action is taken.<br>"),
                             qsTr("1 - Switch off/disconnect loads and recharge the battery.<br><br>2 - Check charging system and battery for proper operation.")),
                "2": _record("lowVoltageAlarm", qsTr("E3: Under voltage"), "ic_alarm_low_voltage.svg", alarm, "",
                             qsTr("Under voltage protection is activated in the event that the input voltage drops below the under voltage limit selected for 90 seconds.<br>"),
                             qsTr("1- Switch off/disconnect loads and recharge the battery.<br><br>2- Check charging system and battery for proper operation."))
            },
            "/Alarms/HighVoltage": {
                "id": "highVoltageAlarm",
                "2": _record("highVoltageAlarm", qsTr("E4: Over voltage"), "ic_alarm_over_voltage.svg", alarm, "",
                             qsTr("Over voltage protection is activated in the event that the input voltage exceeds 16V (for 12V systems) or 32V (for 24V systems).<br>"),
                             qsTr("1- Confirm the configuration of all charging devices in the system - particularly system voltage and charge voltage settings.<br><br>2- Check charging system for proper operation.<br><br>3- Confirm GRT system voltage configuration is correct.<br><br>"))
            },
            "/Alarms/BmsLockout": {
                "id": "bmsLockoutAlarm",
                "2": _record("bmsLockoutAlarm", qsTr("E7: BMS Lockout"), "ic_alarm_bms_connection_lost.svg", alarm, "",
                             qsTr("BMS lockout protection is activated in the event the external BMS requests the GRT to consecutively disengage and then re-engage 3 times (typical behaviour during a shut down due to low cell voltage).<br><br>Once E7 is activated the GRT will remain disengaged until input voltage exceeds 13V (for 12V systems) or 26V (for 24V systems).<br>"),
                             qsTr("1- Check BMS error codes/log to identify the cause of shut-down and rectify issue.<br><br>2- Switch off/disconnect loads and recharge the battery.<br><br>3- Check wiring between BMS and GRT Remote terminal.<br><br>4- Check BMS for proper operation"))
            },
            "/Alarms/HighStarterVoltage": {
                "id": "highStarterVoltageAlarm",
                "2": _record("highStarterVoltageAlarm", qsTr("E8: Reverse current"), "ic_alarm_high_starter_voltage.svg", alarm,
                             qsTr("Output will be enabled for as long as E8 is active."),
                             qsTr("Reverse current protection is activated in the event that reverse current flow is detected.<br>CAUTION: GRT is designed to allow or prevent current flow from IN to OUT terminals ONLY. Reverse current flow is strictly forbidden and may permanently damage the GRT.<br>"),
                             qsTr("1- Check that the GRT installation orientation is correct - current flow must be from IN to OUT (refer to manual for wiring examples).<br><br>2- Confirm that no charging sources are inadvertently connected to the GRT OUT terminal/circuit.<br><br>3- If the GRT is used to disconnect a charge source, confirm that no loads are inadvertently connected to the GRT IN terminal/circuit."))
            }
        }
    }

    // The item's path without its service: the uid from its first "/".
    function _path(item) {
        var bind = item && item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        return slash === -1 ? "" : bind.substring(slash)
    }

    // The value, not the valid flag: an item reports a new value before it
    // marks itself valid.
    function _valued(item) {
        return item && item.value !== undefined && item.value !== null
    }

    function getAlarmIfActive(item) {
        if (!_valued(item))
            return undefined
        var entry = alarmsAndWarnings[_path(item)]
        var v = Number(item.value)
        if (entry && (v === 1 || v === 2) && entry[String(v)])
            return entry[String(v)]
        return ""
    }

    function notifyAlarms(item) {
        if (!_valued(item) || !drawer)
            return
        var entry = alarmsAndWarnings[_path(item)]
        if (!entry)
            return
        var record = getAlarmIfActive(item)
        if (record)
            drawer.alarmCreated(record)
        else
            drawer.alarmRemoved({ "id": entry.id })
    }

    function notifyGRTErrors(value) {
        if (value === undefined || value === null || !drawer)
            return
        var codes = Object.keys(errors).map(Number).sort(function (a, b) {
            return a - b
        })
        for (var i = 0; i < codes.length; ++i) {
            var record = errors[String(codes[i])]
            if (codes[i] === Number(value))
                drawer.alarmCreated(record)
            else
                drawer.alarmRemoved(record)
        }
    }
}
