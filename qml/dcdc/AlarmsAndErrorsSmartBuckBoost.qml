import QtQml
import qml
import "../chargecycle/ErrorCodeFeed.js" as ErrorCodeFeed

// The error table of the Quendo XS DC-DC converters: every code the
// converter reports in /ErrorCode as the alert the user sees, and the feed
// that keeps only the current code's entry active in the page's alert drawer.
// The instant-readout values of the family look codes up here as well.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _row(code, name, level, icon, description, advice) {
        return {
            "id": "error" + code,
            "name": name,
            "level": level,
            "icon": "qrc:/theme/" + icon,
            "description": description,
            "advice": advice
        }
    }

    function _buildErrors() {
        var error = AlarmsAndErrors.EventLevel.Error
        var warning = AlarmsAndErrors.EventLevel.Warning
        var faulty = qsTr("Disconnect all wires, and then reconnect all wires.If the error persists the charge controller is probably faulty. This error will not auto-reset.")
        var t = {}
        t[1] = _row(1, qsTr("#1 Battery temperature too high"), error, "ic_alarm_over_voltage.svg",
                    qsTr("This error can be due to other charging equipment connected to the battery."),
                    qsTr("This error will auto-reset after the battery temperature has dropped."))
        t[2] = _row(2, qsTr("#2 Battery voltage too high"), error, "ic_alarm_bat_volt_high.svg",
                    qsTr("This error can be due to other charging equipment connected to the battery. This error can also occur if the charger is connected to a battery with a too high voltage or a voltage not suitable for this model."),
                    qsTr("This error will auto-reset after the battery voltage has dropped."))
        t[17] = _row(17, qsTr("#17 Controller overheated despite reduced output current"), error, "ic_alarm_over_temp.svg", "",
                     qsTr("Check the ambient temperature and check if the product is properly mounted for cooling. This error will auto-reset after charger has cooled down."))
        t[21] = _row(21, qsTr("#21 Current sensor issue"), error, "ic_alarm_current_sens_issue.svg",
                     qsTr("Current measurement out of range."),
                     qsTr("Disconnect all wires, and then reconnect all wires. If the error remains, please contact the dealer, there might be a hardware defect. This error will not auto-reset."))
        t[26] = _row(26, qsTr("#26 Terminal overheated"), error, "ic_alarm_over_temp.svg",
                     qsTr("Power terminals overheated."),
                     qsTr("Check wiring, including the wiring type and type of strands, and/or fasten bolts if possible. This error will auto-reset."))
        t[28] = _row(28, qsTr("#28 Power stage issue"), error, "ic_alarm_controler_over_curr.svg", "", faulty)
        t[33] = _row(33, qsTr("#33 Input voltage too high"), error, "ic_alarm_pv_over_voltage.svg", "",
                     qsTr("Check connections. This error will auto-reset after input voltage has dropped to safe limit."))
        t[67] = _row(67, qsTr("#67 BMS Connection lost"), warning, "ic_alarm_bms_connection_lost.svg",
                     qsTr("The charger is configured to be controlled by a BMS, but it does not receive any control messages from a BMS. The charger stopped charging, as a safety precaution."),
                     qsTr("Check the connection between the charger and the BMS.") + "<br>"
                     + qsTr("When the charger needs to operate in stand-alone mode again, not controlled by a BMS, it needs to be reset to factory defaults with TamseloConnect, and then reconfigure it.")
                     + "<br><br>"
                     + qsTr("Note that chargers automatically configure themselves to be BMS-controlled when they are connected via a NQ Device."))
        t[116] = _row(116, qsTr("#116 Calibration data lost"), error, "ic_alarm_calibration_data_lost.svg", "",
                      qsTr("The unit is faulty, contact your dealer for a replacement."))
        t[117] = _row(117, qsTr("#117 Incompatible firmware"), error, "ic_alarm_calibration_data_lost.svg", "",
                      qsTr("Try to update the unit with a valid firmware. If you can't do it, contact your dealer for support."))
        t[119] = _row(119, qsTr("#119 Settings data missing"), error, "ic_alarm_settings_data_lost.svg",
                      qsTr("Charging is disabled because settings data is missing."),
                      qsTr("Restore settings to default. This error will auto-reset after settings are restored to default."))
        t[120] = _row(120, qsTr("#120 Internal supply voltage error"), error, "ic_alarm_short_circuit.svg",
                      qsTr("Internal supply voltage is out of range."), faulty)
        t[122] = _row(122, qsTr("#122 History data is corrupted"), warning, "ic_alarm_settings_data_lost.svg", "",
                      qsTr("This error will not auto-reset.Clear the history data in TamseloConnect to reset this error."))
        t[150] = _row(150, qsTr("#150 Battery temperature too high"), warning, "ic_alarm_over_temp.svg",
                      qsTr("This warning can be due to other charging equipment connected to the battery. Temperature compensation will not be applied."),
                      qsTr("This warning will auto-reset after the battery temperature has dropped."))
        t[151] = _row(151, qsTr("#151 Battery temperature too low"), warning, "ic_alarm_under_temp.svg",
                      qsTr("The charging has been stopped because the battery temperature is too low. This is part of the battery protection mechanism and it is not necessarily indicating a problem."),
                      qsTr("Lithium batteries can be damaged by charging them at low temperatures. If you think that this protection shouldn't have been triggered, contact your installer to adjust the related setting."))
        t[160] = _row(160, qsTr("#160 Controller overheated - derating current"), warning, "ic_alarm_over_temp.svg",
                      qsTr("Current derate based on controller internal temperature."),
                      qsTr("Check the ambient temperature and check if the product is properly mounted for cooling. This warning will auto-reset after charger has cooled down."))
        t[161] = _row(161, qsTr("#161 Short circuit detected"), warning, "ic_alarm_controler_over_curr.svg",
                      qsTr("Over-current condition detected on the battery side."),
                      qsTr("This warning will auto-reset. If the warning does not auto-reset, disconnect the charge controller from all power-sources, wait 3 minutes, and power up again. If the warning persists, the charge controller is probably faulty."))
        t[162] = _row(162, qsTr("#162 Power stage issue"), warning, "ic_alarm_controler_over_curr.svg",
                      qsTr("Current rating limited to half of nominal current"),
                      qsTr("Disconnect all wires, and then reconnect all wires. If the warning persists the charge controller is probably faulty. This warning will not auto-reset."))
        return t
    }

    readonly property var errors: _buildErrors()
    readonly property var _codes: ErrorCodeFeed.sortedCodes(errors)

    function notifyErrors(value) {
        ErrorCodeFeed.notify(drawer, errors, _codes, value)
    }
}
