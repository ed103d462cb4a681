import QtQml
import qml

// What the program knows of a compact BMS's errors, warnings and alarms: a
// record per error code, a warning and an alarm record per alarm item, and the
// short texts of the last-error list. Its own items follow the device's alarm
// and error values and raise and clear entries in the drawer of the page it
// lives in; without a drawer (a device list, the read-out cache) the tables
// and getAlarmIfActive still serve. Some ids ("bmsConcatorError", the shared
// ids of 30/116 and 31/119) are what entries have always been raised and
// cleared under; they stay.
BmsAlertTable {
    id: root

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property ZUdiItem alarmBmsCable: ZUdiItem {
        bind: _p("/Alarms/BmsCable")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmHighCurrent: ZUdiItem {
        bind: _p("/Alarms/HighCurrent")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmHighBmsTemperature: ZUdiItem {
        bind: _p("/Alarms/HighInternalTemperature")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmHighCellVoltage: ZUdiItem {
        bind: _p("/Alarms/HighCellVoltage")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmLowCellVoltage: ZUdiItem {
        bind: _p("/Alarms/LowCellVoltage")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmLoadDisconnect: ZUdiItem {
        bind: _p("/Alarms/LoadDisconnect")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmLowSoc: ZUdiItem {
        bind: _p("/Alarms/LowSoc")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmLowBankVoltage: ZUdiItem {
        bind: _p("/Alarms/LowBankVoltage")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmHighBatteryTemperature: ZUdiItem {
        bind: _p("/Alarms/HighBatteryTemperature")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmLowBatteryTemperature: ZUdiItem {
        bind: _p("/Alarms/LowBatteryTemperature")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmBattFwUpdate: ZUdiItem {
        bind: _p("/Alarms/FirmwareUpdateFailure")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem alarmCellMeasurementsFault: ZUdiItem {
        bind: _p("/Alarms/CellMeasurementsFault")
        alertSource: true
        onValueChanged: root.notifyAlarms(self)
    }
    readonly property ZUdiItem bmsError: ZUdiItem {
        bind: _p("/Bms/Error")
        text: root.getErrorText(value)
        alertSource: true
        onValueChanged: root.notifyBmsErrors(value)
    }

    function _error(id, name, icon, description, advice) {
        return _record(id, name, icon, AlarmsAndErrors.EventLevel.Error, description, advice)
    }

    readonly property string _contactDealer: qsTr("Contact your dealer")
    readonly property string _settingsCorrupt: qsTr("Settings data is corrupt")
    readonly property string _configInvalid: qsTr("Battery configuration is not correct")
    readonly property string _restartAdvice: qsTr("2- Turn the product off and back on again, after issue has been solved.")

    bmsErrors: ({
            "1": _error("bmsErrorBatteryInit", qsTr("E-B01: Battery configuration invalid"), "ic_alarm_bat_volt_high",
                        _configInvalid,
                        qsTr("1- Check ´Battery´ tab for more details.<br><br>2- Check if batteries BMS cables are all connected.<br><br>")),
            "5": _error("bmsErrorNrofBatteries", qsTr("E-B05: Battery configuration invalid"), "ic_alarm_bat_volt_high",
                        _configInvalid,
                        qsTr("1- Check ´Battery´ tab for more details.<br><br>2- Check if battery BMS cables are connected correctly.<br><br>")),
            "9": _error("bmsErrorVoltageNotAllowed", qsTr("E-B09: Battery voltage not allowed"),
                        "ic_alarm_bat_volt_high", qsTr("Battery voltage is too high or too low"),
                        qsTr("Check your batteries and/or settings")),
            "11": _error("bmsErrorHardware", qsTr("E-B11: Hardware error"), "ic_alarm_hardware_fail", undefined,
                         _contactDealer),
            "15": _error("bmsErrorOverTemperature", qsTr("E-B15: High temperature"), "ic_alarm_over_temp", undefined,
                         qsTr("Check ambient temperature and/or check if the fans are running")),
            "16": _error("bmsErrorUnderTemperature", qsTr("E-B16: Low temperature"), "ic_alarm_under_temp", undefined,
                         qsTr("Check ambient temperature and/or check if the heaters are active")),
            "25": _error("bmsErrorPreCharge", qsTr("E-B25: Pre-charge error"), "ic_alarm_circle",
                         qsTr("The resistance is too low to pre-charge"), qsTr("Disconnect some DC loads")),
            "26": _error("bmsConcatorError", qsTr("E-B26: Contactor error"), "ic_alarm_bms_connection_lost", undefined,
                         _contactDealer),
            "27": _error("bmsErrorOverCurrent", qsTr("E-B27: High current"), "ic_alarm_overload"),
            "30": _error("bmsErrorCalibrationLost", qsTr("E-B30: Calibration lost"), "ic_alarm_calibration_data_lost",
                         undefined, _contactDealer),
            "31": _error("bmsErrorInvalidSettings", qsTr("E-B31: Settings data invalid/corrupt"),
                         "ic_alarm_settings_data_lost", _settingsCorrupt,
                         qsTr("Go to the settings page and reset to factory defaults")),
            "32": _error("bmsErrorM8Cable", qsTr("E-B32: Battery M8 BMS cable not connected or defect"),
                         "ic_alarm_bms_connection_lost", undefined, qsTr("Check the battery M8 cabling")),
            "34": _error("bmsErrorSysVoltage", qsTr("E-B34: Wrong system voltage"), "ic_alarm_bat_volt_high",
                         undefined, qsTr("Check battery voltage settings")),
            "35": _error("bmsErrorTimeout", qsTr("E-B35: Pre-charge timeout"), "ic_alarm_max_bulk_time_exc",
                         qsTr("The system capacitance is too high or the resistance is too low to pre-charge"),
                         qsTr("Disconnect some DC loads or chargers.")),
            "36": _error("bmsErrorATCATDFailure", qsTr("E-B36: ATC/ATD failure"), "ic_alarm_circle",
                         qsTr("The system did not respond to charger shutdown or load disable."),
                         qsTr("1- Check your ATC/ATD wiring.<br><br>2- Turn the product off and back on again, after issue has been solved.")),
            "42": _error("bmsErrorHighCellVoltage", qsTr("E-B42: High Cell voltage"), "ic_alarm_circle",
                         qsTr("Voltage level of one or more cells is too high.<br>") + qsTr("Charging is dis-allowed."),
                         qsTr("1- Check battery setup.<br><br>2- Turn the product off and back on again, after issue has been solved.")),
            "43": _error("bmsErrorExternalDisconnection", qsTr("E-B43: External Disconnection Signal"),
                         "ic_alarm_circle"),
            "44": _error("bmsErrorBatterySafetyLock", qsTr("E-B44: Battery Safety Lock"), "ic_alarm_circle",
                         qsTr("Voltage level of one or more cells has crossed protection threshold.<br>")
                         + qsTr("Both charging and discharging are dis-allowed."),
                         qsTr("1- Check cell voltages.<br><br>2- Turn the product off and back on again, after issue has been solved.")),
            "116": _error("bmsErrorCalibrationLost", qsTr("E-B116: Calibration lost"),
                          "ic_alarm_calibration_data_lost", undefined, _contactDealer),
            "119": _error("bmsErrorInvalidSettings", qsTr("E-B119: Settings data invalid/corrupt"),
                          "ic_alarm_settings_data_lost", _settingsCorrupt,
                          qsTr("Go to the settings page and reset to factory defaults.<br>Bluetooth bonding information will also reset and product must be removed from the Bluetooth paired devices list in order to connect again."))
        })

    // The warning (1) and the alarm (2) of one alarm item; they share icon
    // and description, and the advice unless two are given.
    function _group(warningId, warningName, alarmId, alarmName, icon, description, warningAdvice, alarmAdvice) {
        return {
            "1": _record(warningId, warningName, icon, AlarmsAndErrors.EventLevel.Warning, description,
                         warningAdvice),
            "2": _record(alarmId, alarmName, icon, AlarmsAndErrors.EventLevel.Alarm, description,
                         alarmAdvice === undefined ? warningAdvice : alarmAdvice)
        }
    }

    readonly property string _firmwareAdvice: qsTr("Go to the battery page and check the status of each battery to identify the one preventing the firmware update. <a href='%1'>Click here for more information.</a>").arg(Utils.shortLink("ngut"))

    alarmsAndWarnings: ({
            "/Alarms/LowCellVoltage": _group("bmsLowCellVoltageWarning", qsTr("W-B01: Low Cell Voltage."),
                                             "bmsLowCellVoltageAlarm", qsTr("A-B01: Low Cell Voltage."),
                                             "ic_alarm_cell_under_voltage", undefined,
                                             qsTr("Charge battery or reduce load to prevent system shutdown"),
                                             qsTr("Charge battery or reduce load to prevent imminent system shutdown")),
            "/Alarms/HighCurrent": _group("bmsHighCurrentWarning", qsTr("W-B02: High current"), "bmsHighCurrentAlarm",
                                          qsTr("A-B02: High current"), "ic_alarm_controler_over_curr", undefined,
                                          qsTr("Reduce current to prevent system shutdown"),
                                          qsTr("Reduce current to prevent imminent system shutdown")),
            "/Alarms/HighInternalTemperature": _group("bmsOverTemperatureWarning", qsTr("W-B03: High BMS temperature"),
                                                      "bmsOverTemperatureAlarm", qsTr("A-B03: High BMS temperature"),
                                                      "ic_alarm_over_temp", undefined,
                                                      qsTr("Check ambient temperature and/or check if the fans are running")),
            "/Alarms/Contactor": _group("bmsContactorWarning", qsTr("W-B04: Bad contactor"), "bmsContactorAlarm",
                                        qsTr("A-B04: Bad contactor"), "ic_alarm_bms_connection_lost", undefined,
                                        qsTr("Reduce current to prevent system shutdown. Contact your dealer"),
                                        qsTr("Reduce current to prevent imminent system shutdown. Contact your dealer")),
            "/Alarms/BmsCable": _group("bmsCableDisconnected", qsTr("W-B05: BMS cable fault"),
                                       "bmsCableDisconnectedAlarm", qsTr("A-B05: BMS cable fault"),
                                       "ic_alarm_bms_connection_lost", undefined, qsTr("BMS cable disconnected")),
            "/Alarms/LoadDisconnect": _group("bmsLoadDisconnectWarning", qsTr("W-B06: Load will disconnect"),
                                             "bmsLoadDisconnectAlarm", qsTr("A-B06: Load disconnected"),
                                             "ic_alarm_bms_connection_lost"),
            "/Alarms/LowSoc": _group("alarmLowSocWarning", qsTr("W-B07: Low SOC"), "alarmLowSocAlarm",
                                     qsTr("A-B07: Low SOC"), "ic_alarm_low_soc"),
            "/Alarms/LowBankVoltage": _group("alarmLowBankVoltageWarning", qsTr("W-B08: Low bank voltage"),
                                             "alarmLowBankVoltageAlarm", qsTr("A-B08: Low bank voltage"),
                                             "ic_alarm_low_voltage"),
            "/Alarms/HighBatteryTemperature": _group("alarmHighBatteryTemperatureWarning",
                                                     qsTr("W-B09: High battery temperature"),
                                                     "alarmHighBatteryTemperatureAlarm",
                                                     qsTr("A-B09: High battery temperature"), "ic_alarm_over_temp"),
            // Both levels carry the warning's name: the device never
            // escalates this one beyond a pending update.
            "/Alarms/FirmwareUpdateFailure": _group("firmwareUpdateFailureWarning",
                                                    qsTr("W-B11: Pending battery firmware update"),
                                                    "firmwareUpdateFailureAlarm",
                                                    qsTr("W-B11: Pending battery firmware update"),
                                                    "ic_alarm_hardware_failure",
                                                    qsTr("One of the battery cells is preventing the pending firmware update from being installed."),
                                                    _firmwareAdvice),
            "/Alarms/HighCellVoltage": _group("highCellVoltageWarning", qsTr("W-B12: High Cell Voltage."),
                                              "highCellVoltageAlarm", qsTr("A-B12: High Cell Voltage."),
                                              "ic_alarm_cell_under_voltage"),
            "/Alarms/LowBatteryTemperature": _group("lowBatteryTemperatureWarning",
                                                    qsTr("W-B13: Low battery temperature"),
                                                    "lowBatteryTemperatureAlarm",
                                                    qsTr("A-B13: Low battery temperature"), "ic_alarm_over_temp"),
            "/Alarms/CellMeasurementsFault": _group("invalidMeasurementsWarning",
                                                    qsTr("W-B14: Cell measurements fault"),
                                                    "invalidMeasurementsAlarm",
                                                    qsTr("A-B14: Cell measurements fault"), "ic_alarm_circle")
        })

    readonly property var errorDescriptions: ({
            "1": qsTr("Invalid battery config"),
            "2": qsTr("No battery found"),
            "5": qsTr("Invalid battery config"),
            "9": qsTr("Battery voltage not allowed"),
            "11": qsTr("Hardware error"),
            "13": qsTr("Overvoltage"),
            "25": qsTr("Pre-charger error"),
            "26": qsTr("Contactor error"),
            "27": qsTr("High current"),
            "30": qsTr("Calibration lost"),
            "31": qsTr("Settings invalid"),
            "32": qsTr("BMS cable error"),
            "34": qsTr("Wrong system voltage"),
            "35": qsTr("Pre-charge timeout"),
            "36": qsTr("ATC/ATD failure"),
            "42": qsTr("High cell voltage"),
            "43": qsTr("External Disconnection Signal"),
            "44": qsTr("Battery Safety Lock"),
            "116": qsTr("Calibration lost"),
            "119": qsTr("Settings invalid")
        })

    function getErrorText(value) {
        if (!_defined(value))
            return qsTr("Unknown error")
        var code = Number(value)
        if (code === 0)
            return qsTr("No error")
        var text = "E-B" + (code < 10 ? "0" : "") + code
        var description = errorDescriptions[String(code)]
        return description !== undefined ? text + ": " + description : text
    }
}
