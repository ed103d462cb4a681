import QtQml
import qml
import "ErrorCodeFeed.js" as ErrorCodeFeed

// The error table of the smart AC chargers: every code the charger reports
// in /ErrorCode as the alert the user sees, and the feed that keeps exactly
// the current code's entry active in the page's alert drawer.
QtObject {
    id: root

    // The bulk time limit in hours, as its owner shows it.
    property string bulkMaxTime: "--"
    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _row(code, name, icon, description, advice) {
        var row = {
            "id": "error" + code,
            "name": name,
            "advice": advice,
            "icon": "qrc:/theme/" + icon,
            "level": AlarmsAndErrors.EventLevel.Error
        }
        if (description !== undefined)
            row.description = description
        return row
    }

    function _buildErrors(bulkHours) {
        var t = {}
        t[2] = _row(2, qsTr("#2 Battery voltage too high"), "ic_alarm_bat_volt_high.svg",
                    qsTr("This error can be due to other charging equipment connected to the battery. This error can also occur if the charger is connected to a battery with a too high voltage or a voltage not suitable for this model."),
                    qsTr("This error will auto-reset after the battery voltage has dropped."))
        t[10] = _row(10, qsTr("#10 Battery voltage too low"), "ic_alarm_low_voltage.svg",
                     qsTr("The charging has been stopped because the battery voltage is too low."),
                     qsTr("This error will auto-reset after the battery voltage has increased above the threshold."))
        t[14] = _row(14, qsTr("#14 Low battery temperature"), "ic_alarm_under_temp.svg",
                     qsTr("The charging has been stopped because the battery temperature is too low. This is part of the battery protection mechanism and it is not necessarily indicating a problem."),
                     qsTr("Lithium batteries can be damaged by charging them at low temperatures. If you think that this protection shouldn't have been triggered, contact your installer to adjust the related setting."))
        t[18] = _row(18, qsTr("#18 Controller over-current"), "ic_alarm_controler_over_curr.svg", undefined,
                     qsTr("Disconnect the charge controller from all power-sources, wait 3 minutes, and power up again. If the error persists the charge controller is probably faulty. This error will auto-reset."))
        t[20] = _row(20, qsTr("#20 Maximum Bulk-time exceeded"), "ic_alarm_over_voltage.svg",
                     qsTr("This error can only occur when the maximum bulk-time protection is active. It is generated when the battery-absorption-voltage is not reached after %1 hours of charging.").arg(bulkHours),
                     qsTr("This protection is default enabled on the Alvest Smart IP43 Charger. This error will not auto-reset."))
        t[23] = _row(23, qsTr("#23 Internal temperature sensor failure"), "ic_alarm_remote_sensor_failure.svg", "",
                     qsTr("Disconnect the battery and AC power and wait 1 minute before reconnecting. If the error persists the charger is probably faulty. This error will not auto-reset."))
        t[27] = _row(27, qsTr("#27 Short-circuit"), "ic_alarm_short_circuit.svg",
                     qsTr("This error will auto-reset after the short-circuit has been resolved."), "")
        t[31] = _row(31, qsTr("#31 Input voltage measurement out of range"), "ic_alarm_high_ac.svg",
                     qsTr("The input current limit may not be working as expected."),
                     qsTr("If the charger is powered by a DC source, try lowering the supply voltage or remove this warning by setting the input current limit to its maximum value.\nIn other cases disconnect the charger from the input to prevent damage."))
        t[32] = _row(32, qsTr("#32 Low mains"), "ic_alarm_low_ac.svg",
                     qsTr("The charging has been stopped because the mains voltage is too low."),
                     qsTr("This error will auto-reset after the mains voltage has increased above the low voltage level."))
        // The paralleling text belongs to the communication warning and the
        // BMS text to the lost BMS connection, as the icons say.
        t[66] = _row(66, qsTr("#66 Communication warning"), "ic_alarm_incompat_dev.svg",
                     qsTr("The charger is being paralleled to another charger that has different settings and/or a different charge algorithm."),
                     qsTr("Make sure all settings are the same and update firmware on all chargers to the latest version."))
        t[67] = _row(67, qsTr("#67 BMS Connection lost"), "ic_alarm_bms_connection_lost.svg",
                     qsTr("The charger is configured to be controlled by a BMS, but it does not receive any control messages from a BMS. The charger stopped charging, as a safety precaution."),
                     qsTr("Check the connection between the charger and the BMS.\nWhen the charger needs to operate in stand-alone mode again, not controlled by a BMS, it needs to be reset.\n\nReset the charger to factory defaults with TamseloConnect, and then reconfigure it.\n\nNote that chargers automatically configure themselves to be BMS-controlled when they are connected to one; either direct or via a NQ device."))
        t[116] = _row(116, qsTr("#116 Calibration data lost"), "ic_alarm_calibration_data_lost.svg", "",
                      qsTr("The unit is faulty, contact your dealer for a replacement."))
        t[119] = _row(119, qsTr("#119 Settings data lost"), "ic_alarm_settings_data_lost.svg",
                      qsTr("Charging is disabled because settings data is missing"),
                      qsTr("Go to the settings page and reset settings to factory defaults.\nBluetooth bonding information will also reset and product must be removed from the bluetooth paired devices list in order to connect again."))
        t[120] = _row(120, qsTr("#120 Internal error"), "ic_alarm_short_circuit.svg", "", "")
        t[122] = _row(122, qsTr("#122 History data is invalid"), "ic_alarm_settings_data_lost.svg", "", "")
        return t
    }

    readonly property var errors: _buildErrors(bulkMaxTime)
    readonly property var _codes: ErrorCodeFeed.sortedCodes(errors)

    function notifyErrors(value) {
        ErrorCodeFeed.notify(drawer, errors, _codes, value)
    }
}
