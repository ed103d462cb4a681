import QtQml
import qml

// The alerts of the rezur OVA (the compact 0xA3E8): three flags of its BMS
// word, its error codes, the error codes its read-out finds in /ErrorCode and
// three alarm items. The current-limiter variant changes a few rows.
BmsAlertTable {
    id: root

    // Named in the advice of the reference voltage failure.
    property string productName: "Rezur OVA"
    property int underVoltageWarningLevel: AlarmsAndErrors.EventLevel.Warning
    // Read-out error code to the code of the record shown for it.
    property var chargerErrorCodes: ({ "116": 116, "119": 119, "120": 33 })

    readonly property string _underVoltageDescription: qsTr("Under voltage protection is activated in the event that the battery does not allow discharge")
    readonly property string _underVoltageAdvice: qsTr("1 - Switch off/disconnect loads and recharge the battery <br>2 - Check charging system and battery for proper operation")
    readonly property string _overTemperatureDescription: qsTr("Over temperature protection is activated in the event of excessive internal temperature.<br>")
    readonly property string _overTemperatureAdvice: qsTr("1- Make sure that the correct fuse rating has been selected. Choosing the right fuse will also prevent overheating of the alternator and/or DC cabling..<br>2- Check for loose/high resistance connections and ensure that appropriate gauge wiring is used in the installation.<br>3- Do not install the Zezur ORO DA unit in a location exposed to high temperature or radiant heat. Relocate Zezur ORO DA to a cooler position or provide additional active cooling.")
    readonly property string _shortCircuitDescription: qsTr("Short circuit protection is activated in the event of a short circuit, an overload condition or excessive inrush current. <br>")
    readonly property string _shortCircuitAdvice: qsTr("1 - Check for a potential short circuit condition.<br>2 - Confirm that the load current draw does not exceed the Rezur OVA current rating.<br>3 - Check for loose/high resitance connections and ensure that appropriate gauge wiring is used in the installation.")
    readonly property string _contactDealer: qsTr("Contact your dealer")
    readonly property string _settingsCorrupt: qsTr("Settings data is corrupt")
    readonly property string _resetDefaults: qsTr("Go to the settings page and reset to factory defaults")

    readonly property var bmsFlags: ({
            "11": _record("bmsAlarmUnderVoltage", qsTr("A-B11: Under voltage"), "ic_alarm_low_voltage",
                          AlarmsAndErrors.EventLevel.Alarm, _underVoltageDescription, _underVoltageAdvice),
            "12": _record("bmsWarningUnderVoltage", qsTr("W-B12: Under voltage warning"), "ic_warning",
                          underVoltageWarningLevel, qsTr("Urgent intervention required to prevent system shutdown"),
                          _underVoltageAdvice),
            "15": _record("bmsAlarmOverTemperature", qsTr("A-B15: Over temperature"), "ic_alarm_over_temp",
                          AlarmsAndErrors.EventLevel.Alarm, _overTemperatureDescription, _overTemperatureAdvice)
        })

    function _error(id, name, icon, description, advice) {
        return _record(id, name, icon, AlarmsAndErrors.EventLevel.Error, description, advice)
    }

    bmsErrors: ({
            "30": _error("bmsErrorCalibrationLost", qsTr("E-B30: Calibration lost"), "ic_alarm_calibration_data_lost",
                         undefined, _contactDealer),
            "31": _error("bmsErrorInvalidSettings", qsTr("E-B31: Settings data invalid/corrupt"),
                         "ic_alarm_settings_data_lost", _settingsCorrupt, _resetDefaults),
            "32": _error("bmsErrorBMSCableFailure", qsTr("E-B32: Battery BMS Cable not connected or defect"),
                         "ic_alarm_bms_connection_lost",
                         qsTr("Detached or defect battery BMS cable (with M8 circular connector) detected."),
                         qsTr("When BMS cables are neither detached nor defect, this can happen when the pre-alarm feature is enabled while using batteries not supporting this feature.<br>1 - Check if battery supports pre-alarm feature. if not:.<br>2 - Go to settings page and disable pre-alarm feature.")),
            "33": _error("bmsErrorHardwareFailure", qsTr("E-B33: Reference Voltage failure"),
                         "ic_alarm_hardware_failure", qsTr("Internal malfunction - reference voltage failure/missing"),
                         qsTr("Contact dealer for support - Fault is not user correctable and %1 requires replacement").arg(
                             productName)),
            "116": _error("bmsErrorCalibrationLost", qsTr("E-B116: Calibration lost"), "ic_alarm_calibration_data_lost",
                          undefined, _contactDealer),
            "119": _error("bmsErrorInvalidSettings", qsTr("E-B119: Settings data invalid/corrupt"),
                          "ic_alarm_settings_data_lost", _settingsCorrupt, _resetDefaults)
        })

    readonly property var chargerErrors: {
        var m = {}
        for (var code in chargerErrorCodes)
            m[code] = bmsErrors[String(chargerErrorCodes[code])]
        return m
    }

    function _levels(warningId, warningName, alarmId, alarmName, icon, description, advice) {
        return {
            "1": _record(warningId, warningName, icon, AlarmsAndErrors.EventLevel.Warning, description, advice),
            "2": _record(alarmId, alarmName, icon, AlarmsAndErrors.EventLevel.Alarm, description, advice)
        }
    }

    // The value-1 record of the internal temperature is a warning although
    // its name reads A-B15: the name is the device's, the grade the app's.
    alarmsAndWarnings: ({
            "/Alarms/ShortCircuit": _levels("bmsAlarmShortCircuit", qsTr("W-A12: Short circuit"), "bmsAlarmShortCircuit",
                                            qsTr("A-A12: Short circuit"), "ic_alarm_short_circuit",
                                            _shortCircuitDescription, _shortCircuitAdvice),
            "/Alarms/HighInternalTemperature": _levels("bmsAlarmOverTemperature", qsTr("A-B15: Over temperature"),
                                                       "highInternalTemperature", qsTr("A-B15: Over temperature"),
                                                       "ic_alarm_over_temp", _overTemperatureDescription,
                                                       _overTemperatureAdvice),
            "/Alarms/LowCellVoltage": _levels("bmsAlarmUnderVoltage", qsTr("W-B11: Under voltage"), "bmsAlarmUnderVoltage",
                                              qsTr("A-B11: Under voltage"), "ic_alarm_low_voltage",
                                              _underVoltageDescription, _underVoltageAdvice)
        })

    function notifyBmsFlags(value) {
        if (!_defined(value) || !drawer)
            return
        var bits = [11, 12, 15]
        for (var i = 0; i < bits.length; ++i) {
            var record = _forDrawer(bmsFlags[String(bits[i])])
            if (Utils.hasFlag(value, bits[i]))
                drawer.alarmCreated(record)
            else
                drawer.alarmRemoved(record)
        }
    }
}
