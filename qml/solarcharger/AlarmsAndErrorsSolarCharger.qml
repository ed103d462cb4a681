import QtQml
import qml

// The error table of the solar chargers: every error code the charger
// reports in /ErrorCode as the alert the user sees, and the feed that keeps
// exactly the current code's entry active in the page's alert drawer.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    readonly property string _pvShortResetUrl: Utils.webLink("support/pv-short-relay-reset")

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

    function _pvInputShutdownAdvice(recovery) {
        return qsTr("Prior to any other trouble shooting, make sure to update to the latest firmware version.<br><br>Possible reasons for this error to occur:<br><br>- The Battery voltage (12/24/36/48V) is set incorrectly. Use TamseloConnect to set the right Battery Voltage.<br><br>- There is another charger connected to the battery charging at a higher voltage. Make sure that charge voltages configured in the MPPT match the other chargers in the system. In case equalisation is set in one of the other chargers, then configure the same in the MPPT. Even when the MPPT is not used for equalisation.<br><br>- The battery is disconnected using a manual switch, without first disconnecting the PV array. If necessary the voltage trip-level for the PV Short protection can be increased by raising the Equalization voltage set-point; which works even when Equalization itself is not enabled.<br><br>- The battery is disconnected using a Lithium charge relay connected to the “allow-to-charge” output of a BMS. Consider wiring this signal to the Remote terminal of the charger instead. This shuts down the charger gracefully.")
               + "<br><br>" + qsTr("To recover from this error state:") + "<br>" + recovery + "<br><br>"
               + qsTr("If the error persists the charge controller is probably faulty.")
    }

    function _buildErrors() {
        var t = {}
        var remoteTemp = qsTr("Most likely cause: the remote T-sense connector is connected to the BAT+ or BAT- terminal.")
        var remoteTempAdvice = qsTr("Check if the T-sense connector is properly connected to a remote temperature sensor. This error will auto-reset after proper connection.")
        var vsense = qsTr("Most likely cause: the remote V-sense connector is connected in reverse polarity to the BAT+ or BAT- terminals.")
        var vsenseAdvice = qsTr("Check if the V-sense connector is properly connected to the battery terminals.")
        var overVoltage = qsTr("- The Battery voltage (12/24/48V) is set, or auto-detected, incorrectly. Disable auto-detect and set the Battery Voltage to a fixed voltage.<br><br>- There is another device connected to the battery, which is configured to a higher voltage. For example a DorvaPlus, configured to equalise at 17 Volts, while in the MPPT this is not configured.<br><br>- The battery is disconnected using a manual switch. Ideally the charger should be switched off before disconnecting the battery. If necessary the voltage trip-level for the PV Short protection can be increased by raising the Equalization voltage set-point (note: equalization does not have to be enabled in this case).<br><br>- The battery is disconnected using a Lithium charge relay connected to the “allow-to-charge” output of a BMS. Consider wiring this signal to the Remote terminal of the charger instead. ")

        t[2] = _row(2, qsTr("#2 Battery voltage too high"), "ic_alarm_bat_volt_high.svg",
                    qsTr("This error can be due to other charging equipment connected to the battery or a fault in the charge controller. This error can also occur if the battery voltage is set to a lower voltage than the actual battery voltage."),
                    qsTr("This error will auto-reset after the battery voltage has dropped."))
        t[3] = _row(3, qsTr("#3 Remote temperature sensor failure"), "ic_alarm_remote_sensor_failure.svg",
                    remoteTemp, remoteTempAdvice)
        t[4] = _row(4, qsTr("#4 Remote temperature sensor failure"), "ic_alarm_remote_sensor_failure.svg",
                    remoteTemp, remoteTempAdvice)
        t[5] = _row(5, qsTr("#5 Remote temperature sensor failure (connection lost)"),
                    "ic_alarm_remote_sensor_failure.svg", undefined,
                    qsTr("Check if the T-sense connector is properly connected to a remote temperature sensor. This error will not auto-reset."))
        t[6] = _row(6, qsTr("#6 Remote battery voltage sense failure"), "ic_alarm_batt_volt_sensor_fail.svg",
                    vsense, vsenseAdvice)
        t[7] = _row(7, qsTr("#7 Remote battery voltage sense failure"), "ic_alarm_batt_volt_sensor_fail.svg",
                    vsense, vsenseAdvice)
        t[8] = _row(8, qsTr("#8 Remote battery voltage sense failure (connection lost)"),
                    "ic_alarm_batt_volt_sensor_fail.svg", undefined, vsenseAdvice)
        t[14] = _row(14, qsTr("#14: Low battery temperature"), "ic_alarm_under_temp.svg",
                     qsTr("The charging has been stopped because the battery temperature is too low. This is part of the battery protection mechanism and it is not necessarily indicating a problem."),
                     qsTr("Lithium batteries can be damaged by charging them at low temperatures. If you think that this protection shouldn't have been triggered, contact your installer to adjust the related setting."))
        t[17] = _row(17, qsTr("#17 Controller overheated despite reduced output current"), "ic_alarm_over_temp.svg",
                     undefined,
                     qsTr("Check the ambient temperature and check for obstructions near the heatsink. This error will auto-reset after charger has cooled down."))
        t[18] = _row(18, qsTr("#18 Controller over-current"), "ic_alarm_controler_over_curr.svg", undefined,
                     qsTr("Disconnect the charge controller from all power-sources, wait 3 minutes, and power up again. If the error persists the charge controller is probably faulty. This error will auto-reset."))
        t[20] = _row(20, qsTr("#20 Maximum Bulk-time exceeded"), "ic_alarm_max_bulk_time_exc.svg",
                     qsTr("This error can only occur when the maximun bulk-time protection is active. This error is generated when the battery-absorption-voltage is not reached after 10 hours of charging."),
                     qsTr("This protection is default disabled in all Solar Chargers. It is default enabled on the Morrin-i and the Morrin IP44. Our advice is to not enable it on solar chargers. This error will not auto-reset."))
        t[21] = _row(21, qsTr("#21 Current sensor issue"), "ic_alarm_current_sens_issue.svg", undefined,
                     qsTr("Disconnect all wires, and then reconnect all wires. Also, make sure the minus on the MPPT charge controller (PV minus/Battery minus) is not bypassing the charge controller. If the error remains, please contact the dealer, there might be a hardware defect. This error will not auto-reset."))
        t[26] = _row(26, qsTr("#26 Terminal overheated"), "ic_alarm_over_temp.svg", undefined,
                     qsTr("Power terminals overheated, check wiring, including the wiring type and type of strands, and/or fasten bolts if possible. This error will auto-reset."))
        t[28] = _row(28, qsTr("#28 Power stage issue"), "ic_alarm_controler_over_curr.svg", undefined,
                     qsTr("Disconnect all wires, and then reconnect all wires. If the error persists the charge controller is probably faulty. This error will not auto-reset."))
        t[33] = _row(33, qsTr("#33 PV over-voltage"), "ic_alarm_pv_over_voltage.svg",
                     qsTr(" This error is an indication that the PV-array configuration with regard to open-circuit voltage is critical for this charger."),
                     qsTr("Check configuration, and if required, re-organise panels. This error will auto-reset after PV-voltage has dropped to safe limit."))
        t[34] = _row(34, qsTr("#34 PV over-current"), "ic_alarm_pv_over_current.svg",
                     qsTr("The current from the solar-panel array has exceeded 75A. This error could be generated due to an internal system fault."),
                     qsTr("Disconnect the charger from all power-sources, wait 3 minutes, and power-up again. If the error persists the controller is probably faulty, contact your dealer."))
        t[38] = _row(38, qsTr("#38 Input shutdown due to battery over-voltage"), "ic_alarm_bat_volt_high.svg",
                     overVoltage,
                     qsTr("First disconnect the solar panels and disconnect the battery. Wait for 3 minutes, then reconnect the battery first and next the panels.<br>If the error persists the charge controller is probably faulty."))
        t[39] = _row(39, qsTr("#39 Input shutdown due to battery over-voltage"), "ic_alarm_bat_volt_high.svg",
                     overVoltage,
                     qsTr("The charger will automatically resume operation once the battery voltage drops below the float level for 1 minute.<br>If the error persists the charge controller is probably faulty."))
        t[41] = _row(41, qsTr("#41 PV isolation failure"), "ic_alarm_pv_general.svg",
                     qsTr("PV panel isolation resistance too low."),
                     qsTr("The charger continues to operate, but the PV array cabling and panels should be checked for insulation faults."))
        t[65] = _row(65, qsTr("#65 Communication warning"), "ic_alarm_comunication_warning.svg",
                     qsTr("Communication with one of the paralleled controllers was lost."),
                     qsTr("To clear the warning, switch the controller off and back on."))
        t[66] = _row(66, qsTr("#66 Communication warning"), "ic_alarm_incompat_dev.svg",
                     qsTr("The controller is being paralleled to another controller that has different settings and/or a different charge algorithm."),
                     qsTr("Make sure all settings are the same and update firmware on all chargers to the latest version."))
        t[67] = _row(67, qsTr("#67 BMS Connection lost"), "ic_alarm_bms_connection_lost.svg",
                     qsTr("The charger is configured to be controlled by a BMS, but it does not receive any control messages from a BMS. The charger stopped charging, as a safety precaution."),
                     qsTr("Check the connection between the charger and the BMS.\nWhen the charger needs to operate in stand-alone mode again, not controlled by a BMS, it needs to be reset:\n\n- KX.Can solar chargers, go into the setup menu, and change setting ‘BMS’ from ‘Y’ to ‘N’ (setup item 31).\n\n- ZA.Vuravi solar chargers, reset the charger to factory defaults with TamseloConnect, and then reconfigure it.\n\nNote that (solar-)chargers automatically configure themselves to be BMS-controlled when they are connected to one; either direct or via a Fendra NQ or Orlin NQ."))
        t[68] = _row(68, qsTr("#68 Network misconfigured"), "ic_alarm_calibration_data_lost.svg",
                     qsTr("Conflicting network sources trying to take control of the charger.<br> The typical reason for the error to show is that the charger is configured to operate in parallel using our wireless DA.Raruz protocol; and at the same time it is part of an Energy Storage System (ESS). Or its used in an installation with an intelligent battery. In all those cases, the charger is being externally controlled, and should not at the same time be configured for parallel operation."),
                     qsTr("Disable the parallel operation by going to settings, then “DA.Raruz networking” and choose “Leave network”."))

        var shutdown = qsTr("The PV Input is internally shorted in order to protect the battery from over-charging the battery.")
        var resetLink = qsTr("- Disconnect the solar panels and disconnect the battery, then follow the ")
                + "<a href='" + _pvShortResetUrl + "'>" + qsTr("reset procedure described here") + "</a>."
        var reconnect = qsTr("- Disconnect the solar panels and disconnect the battery. Wait for 1 minute, then reconnect the battery first and next the panels.")
        var names = [qsTr("#80 PV Input shutdown"), qsTr("#81 PV Input shutdown"), qsTr("#82 PV Input shutdown"),
                     qsTr("#83 PV Input shutdown"), qsTr("#84 PV Input shutdown"), qsTr("#85 PV Input shutdown"),
                     qsTr("#86 PV Input shutdown"), qsTr("#87 PV Input shutdown")]
        for (var code = 80; code <= 87; ++code)
            t[code] = _row(code, names[code - 80], "ic_alarm_bat_volt_high.svg", shutdown,
                           _pvInputShutdownAdvice(code <= 83 ? resetLink : reconnect))

        t[114] = _row(114, qsTr("#114 CPU temperature too high"), "ic_alarm_over_temp.svg", undefined,
                      qsTr("This error will reset after the CPU has cooled down. If the error persists, check the ambient temperature and check for obstructions near the air inlet and outlet holes of the charger cabinet. Check manual for mounting instructions with regard to cooling. If error persists the controller is probably faulty."))
        t[116] = _row(116, qsTr("#116 Calibration data lost"), "ic_alarm_calibration_data_lost.svg", undefined,
                      qsTr("The unit is faulty, contact your dealer for a replacement."))
        t[119] = _row(119, qsTr("#119 Settings data lost"), "ic_alarm_settings_data_lost.svg",
                      qsTr("The charger cannot read its configuration, and stopped."),
                      qsTr("This error will not auto-reset. To get it working again:\n\n1 - Restore the charge controller to factory defaults.\n2 - Disconnect the charge controller from all power sources\n3 - Wait 3 minutes, and power up again.\n4 - Reconfigure the charger."))
        return t
    }

    readonly property var errors: _buildErrors()

    // Exactly the row of the current code stays active; every other row is
    // marked as cleared. No code, 0 and unknown codes match no row.
    function notifyErrors(value) {
        if (!drawer)
            return
        var current = (value === undefined || value === null) ? NaN : parseInt(value, 10)
        for (var key in errors) {
            var row = errors[key]
            if (parseInt(key, 10) === current)
                drawer.alarmCreated(row)
            else
                drawer.alarmRemoved(row)
        }
    }
}
