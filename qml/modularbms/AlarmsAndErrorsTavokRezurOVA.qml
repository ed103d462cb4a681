import QtQml
import qml

// What the program knows of a modular BMS's errors, warnings and alarms: a
// record per error code and a warning and an alarm record per alarm item,
// turned into entries of the device page's alert drawer. The read-out cache
// makes one without a page and asks only getAlarmIfActive and bmsErrors.
// Some ids ("bmsConcatorError", the KX.Can alarm's "bmsAlarmUnderVoltage")
// are what entries have always been raised and cleared under; they stay.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _error(id, name, icon, description, advice) {
        var r = {
            "id": id,
            "name": name,
            "icon": "qrc:/theme/" + icon + ".svg",
            "level": AlarmsAndErrors.EventLevel.Error
        }
        if (description !== undefined)
            r.description = description
        if (advice !== undefined)
            r.advice = advice
        return r
    }

    readonly property string _contactDealer: qsTr("Contact your dealer")
    readonly property string _settingsCorrupt: qsTr("Settings data is corrupt")
    readonly property string _resetDefaults: qsTr("Go to the settings page and reset to factory defaults")

    readonly property var bmsErrors: ({
            "9": _error("bmsErrorVoltageNotAllowed", qsTr("E-B09: Battery voltage not allowed"),
                        "ic_alarm_bat_volt_high", qsTr("Battery voltage is too high or too low"),
                        qsTr("Check your batteries and/or settings")),
            "11": _error("bmsErrorHardware", qsTr("E-B11: Hardware error"), "ic_alarm_hardware_fail",
                         undefined, _contactDealer),
            "25": _error("bmsErrorPreCharge", qsTr("E-B25: Pre-charge error"), "ic_alarm_circle",
                         qsTr("The resistance is too low to pre-charge"), qsTr("Disconnect some DC loads")),
            "26": _error("bmsConcatorError", qsTr("E-B26: Contactor error"), "ic_alarm_bms_connection_lost",
                         undefined, _contactDealer),
            "30": _error("bmsErrorCalibrationLost", qsTr("E-B30: Calibration lost"),
                         "ic_alarm_calibration_data_lost", undefined, _contactDealer),
            "31": _error("bmsErrorInvalidSettings", qsTr("E-B31: Settings data invalid/corrupt"),
                         "ic_alarm_settings_data_lost", _settingsCorrupt, _resetDefaults),
            "32": _error("bmsErrorM8Cable", qsTr("E-B32: Battery M8 BMS cable not connected or defect"),
                         "ic_alarm_bms_connection_lost", undefined, qsTr("Check the battery M8 cabling")),
            "34": _error("bmsErrorSysVoltage", qsTr("E-B34: Wrong system voltage"), "ic_alarm_bat_volt_high",
                         undefined, qsTr("Check battery voltage settings")),
            "35": _error("bmsErrorTimeout", qsTr("E-B35: Pre-charge timeout"), "ic_alarm_max_bulk_time_exc",
                         qsTr("The system capacitance is too high or the resistance is too low to pre-charge"),
                         qsTr("Disconnect some DC loads or chargers.")),
            "36": _error("bmsErrorATCATDFailure", qsTr("E-B36: ATC/ATD failure"), "ic_alarm_circle",
                         qsTr("The system did not respond to charger shutdown or load disable."),
                         qsTr("Check your CAN bus and ATC/ATD wiring.")),
            "44": _error("bmsErrorBatterySafetyLock", qsTr("E-B44: Battery Safety Lock"), "ic_alarm_circle", "", ""),
            "116": _error("bmsErrorB116CalibrationLost", qsTr("E-B116: Calibration lost"),
                          "ic_alarm_calibration_data_lost", undefined, _contactDealer),
            "119": _error("bmsErrorB119InvalidSettings", qsTr("E-B119: Settings data invalid/corrupt"),
                          "ic_alarm_settings_data_lost", _settingsCorrupt, _resetDefaults)
        })

    // One row: the warning (1) and the alarm (2) of an alarm item, sharing
    // icon, description and advice unless the row gives two advices.
    function _row(id, warningId, warningName, alarmId, alarmName, icon, description, warningAdvice,
                  alarmAdvice, warningLevel) {
        function record(rid, name, level, advice) {
            var r = {
                "id": rid,
                "name": name,
                "icon": "qrc:/theme/" + icon + ".svg",
                "level": level
            }
            if (description !== undefined)
                r.description = description
            if (advice !== undefined)
                r.advice = advice
            return r
        }
        return {
            "id": id,
            "1": record(warningId, warningName, warningLevel === undefined ? AlarmsAndErrors.EventLevel.Warning
                                                                           : warningLevel, warningAdvice),
            "2": record(alarmId, alarmName, AlarmsAndErrors.EventLevel.Alarm,
                        alarmAdvice === undefined ? warningAdvice : alarmAdvice)
        }
    }

    readonly property string _firmwareAdvice: qsTr("Go to the battery page and check the status of each battery to identify the one preventing the firmware update. ")
                                              + "<a href='" + Utils.shortLink("ngut") + "'>"
                                              + qsTr("Click here for more information.") + "</a>"
    readonly property string _kxcanText: qsTr("KX.Can has been disconnected while working in parallel mode")

    readonly property var alarmsAndWarnings: ({
            "/Alarms/LowCellVoltage": _row("bmsLowCellVoltage", "bmsLowCellVoltageWarning",
                                           qsTr("W-B01: Low Cell Voltage."), "bmsLowCellVoltageAlarm",
                                           qsTr("A-B01: Low Cell Voltage."), "ic_alarm_cell_under_voltage",
                                           undefined,
                                           qsTr("Charge battery or reduce load to prevent system shutdown"),
                                           qsTr("Charge battery or reduce load to prevent imminent system shutdown")),
            "/Alarms/HighCurrent": _row("bmsChargeCurrent", "bmsChargeCurrentWarning",
                                        qsTr("W-B02: High charge current"), "bmsChargeCurrentAlarm",
                                        qsTr("A-B02: High charge current"), "ic_alarm_controler_over_curr",
                                        undefined, qsTr("Reduce current to prevent system shutdown"),
                                        qsTr("Reduce current to prevent imminent system shutdown")),
            "/Alarms/HighInternalTemperature": _row("bmsOverTemperature", "bmsOverTemperatureWarning",
                                                    qsTr("W-B03: High BMS temperature"), "bmsOverTemperatureAlarm",
                                                    qsTr("A-B03: High BMS temperature"), "ic_alarm_over_temp",
                                                    undefined,
                                                    qsTr("Check ambient temperature and/or check if the fans are running")),
            "/Alarms/Contactor": _row("bmsContactor", "bmsContactorWarning", qsTr("W-B04: Bad contactor"),
                                      "bmsContactorAlarm", qsTr("A-B04: Bad contactor"),
                                      "ic_alarm_bms_connection_lost", undefined,
                                      qsTr("Reduce current to prevent system shutdown. Contact your dealer"),
                                      qsTr("Reduce current to prevent imminent system shutdown. Contact your dealer")),
            "/Alarms/BmsCable": _row("bmsCableDisconnected", "bmsCableDisconnected",
                                     qsTr("W-B05: Battery communication lost"), "bmsCableDisconnectedAlarm",
                                     qsTr("A-B05: Battery communication lost"), "ic_alarm_bms_connection_lost",
                                     undefined, qsTr("BMS cable disconnected"), undefined,
                                     AlarmsAndErrors.EventLevel.Alarm),
            "/Alarms/LoadDisconnect": _row("bmsLoadDisconnect", "bmsLoadDisconnectWarning",
                                           qsTr("W-B06: Load will disconnect"), "bmsLoadDisconnectAlarm",
                                           qsTr("A-B06: Load disconnected"), "ic_alarm_bms_connection_lost"),
            "/Alarms/LowSoc": _row("alarmLowSoc", "alarmLowSocWarning", qsTr("W-B07: Low SOC"), "alarmLowSocAlarm",
                                   qsTr("A-B07: Low SOC"), "ic_alarm_low_soc"),
            "/Alarms/KxcanDisconnected": _row("kxcanDisconnected", "kxcanDisconnected",
                                              qsTr("W-B10: KX.Can disconnected"), "bmsAlarmUnderVoltage",
                                              qsTr("A-B10: KX.Can disconnected"), "ic_alarm_bms_connection_lost",
                                              _kxcanText,
                                              qsTr("Check that the communication cables are tightly connected. If the problem persists, check the state of the cables and replace them if necessary.")),
            "/Alarms/FirmwareUpdateFailure": _row("firmwareUpdateFailure", "firmwareUpdateFailureWarning",
                                                  qsTr("W-B11: Pending battery firmware update"),
                                                  "firmwareUpdateFailureAlarm",
                                                  qsTr("A-B11: Pending battery firmware update"),
                                                  "ic_alarm_hardware_failure",
                                                  qsTr("One of the battery cells is preventing the pending firmware update from being installed."),
                                                  _firmwareAdvice),
            "/Alarms/HighBatteryTemperature": _row("highBatteryTemperature", "highBatteryTemperatureWarning",
                                                   qsTr("W-B09: High temperature"), "highBatteryTemperatureAlarm",
                                                   qsTr("A-B09: High temperature"), "ic_alarm_over_temp", "", ""),
            "/Alarms/HighCellVoltage": _row("highCellVoltage", "highCellVoltageWarning",
                                            qsTr("W-B12: High cell voltage"), "highCellVoltageAlarm",
                                            qsTr("A-B12: High cell voltage"), "ic_alarm_cell_over_voltage", "", ""),
            "/Alarms/LowBatteryTemperature": _row("lowBatteryTemperature", "lowBatteryTemperatureWarning",
                                                  qsTr("W-B13: Low temperature"), "lowBatteryTemperatureAlarm",
                                                  qsTr("A-B13: Low temperature"), "ic_alarm_under_temp", "", ""),
            "/Alarms/CellMeasurementsFault": _row("invalidMeasurements", "invalidMeasurementsWarning",
                                                  qsTr("W-B14: Cell measurements fault"), "invalidMeasurementsAlarm",
                                                  qsTr("A-B14: Cell measurements fault"), "ic_alarm_circle", "", "")
        })

    readonly property var errorDescriptions: ({
            "0": qsTr("No Error"),
            "9": qsTr("Battery voltage not allowed"),
            "11": qsTr("Hardware error"),
            "13": qsTr("Overvoltage"),
            "25": qsTr("Pre-charger error"),
            "26": qsTr("Contactor error"),
            "30": qsTr("Calibration lost"),
            "31": qsTr("Settings invalid"),
            "32": qsTr("BMS cable error"),
            "34": qsTr("Wrong system voltage"),
            "35": qsTr("Pre-charge timeout"),
            "36": qsTr("ATC/ATD failure"),
            "44": qsTr("Battery Safety Lock"),
            "116": qsTr("Calibration lost"),
            "119": qsTr("Settings invalid")
        })

    function _defined(v) {
        return v !== undefined && v !== null
    }

    function getErrorText(value) {
        if (!_defined(value))
            return qsTr("Unknown error")
        var text = errorDescriptions[String(value)]
        return text !== undefined ? text : "Error #" + value
    }

    function notifyBmsErrors(value) {
        if (!_defined(value) || !drawer)
            return
        var codes = Object.keys(bmsErrors).map(Number).sort(function (a, b) {
            return a - b
        })
        for (var i = 0; i < codes.length; ++i) {
            var record = bmsErrors[String(codes[i])]
            if (codes[i] === Number(value))
                drawer.alarmCreated(record)
            else
                drawer.alarmRemoved(record)
        }
    }

    // Service uids hold no "/": the item path starts at the first one.
    function _path(item) {
        var bind = item && item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        return slash === -1 ? "" : bind.substring(slash)
    }

    function getAlarmIfActive(item) {
        if (!item || !_defined(item.value))
            return undefined
        var row = alarmsAndWarnings[_path(item)]
        var v = Number(item.value)
        return row !== undefined && (v === 1 || v === 2) ? row[String(v)] : ""
    }

    function notifyAlarms(item) {
        if (!item || !_defined(item.value) || !drawer)
            return
        var row = alarmsAndWarnings[_path(item)]
        if (row === undefined)
            return
        var v = Number(item.value)
        if ((v === 1 || v === 2) && row[String(v)] !== undefined) {
            drawer.alarmCreated(row[String(v)])
            return
        }
        drawer.alarmRemoved(row["1"])
        drawer.alarmRemoved(row["2"])
    }
}
