import QtQml
import qml

// The error and alarm vocabulary shared by the two inverter/charger families:
// the rows are one design and differ only where `hsFamily` says so, so each
// family's type is this table with the switch set.
QtObject {
    id: root

    property bool hsFamily: false

    // The device page's alert drawer, found by name in the creating scope;
    // the read-only users (instant readout) have none and never notify.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _icon(name) {
        return "qrc:/theme/" + name + ".svg"
    }

    function _row(code, name, icon, description, advice) {
        return {
            "id": "error" + code,
            "name": name,
            "description": description,
            "advice": advice,
            "icon": _icon(icon),
            "level": AlarmsAndErrors.EventLevel.Error
        }
    }

    function _buildErrors(hs) {
        var t = {}
        var remoteTemp = qsTr("The remote temperature sensor reports a value that cannot be right, most likely because it is shorted or connected to a battery terminal.")
        var remoteTempAdvice = qsTr("Check the wiring of the remote temperature sensor. This error will auto-reset once the sensor is connected properly.")
        var vsense = qsTr("The remote voltage sense wires report a voltage that cannot be right, most likely because they are connected in reverse polarity.")
        var vsenseAdvice = qsTr("Check that the voltage sense wires are connected to the right battery terminals. This error will auto-reset once they are.")
        var internalTemp = qsTr("The internal temperature measurement reports a value out of range.")
        var internalTempAdvice = qsTr("Switch the unit off and on again. If the error persists the unit is probably faulty, contact your dealer.")
        var pvShutdown = qsTr("The PV Input is internally shorted in order to protect the battery from over-charging.")
        var pvShutdownAdvice = qsTr("Check that the battery voltage setting matches the battery and that no other charger charges it at a higher voltage. Disconnect the PV array and the battery, wait 3 minutes, then reconnect the battery first and the PV array next.")
        var overload = qsTr("The Inverter can supply more power than the nominal power level for a short time. If the time is exceed the inverter stops.")
        var overloadAdvice = qsTr("Wait 30 seconds and then restart. After three restarts followed by another overload within 30 seconds of restarting, the inverter will shutdown and remain off. To restart the inverter, switch it Off, then On. If the error persists reduce the load on the AC out terminal by switching off or disconnecting appliances.")
        var selfTest = qsTr("The inverter did not pass its self test at start-up.")
        var selfTestAdvice = qsTr("Disconnect all AC wiring and switch the unit off and on again. If the error persists the unit is probably faulty, contact your dealer.")
        var relayTest = qsTr("The AC input relay did not pass its test before connecting to the AC input.")
        var relayTestAdvice = qsTr("Check the AC input wiring for a neutral that is connected to ground elsewhere. Switch the unit off and on again; if the error persists the unit is probably faulty.")
        var faulty = qsTr("If the unit does not work, this error means that the unit is faulty.")
        var faultyAdvice = qsTr("If the error is only present in the history data and the unit operates normally, this error can be ignored safely. If not, the unit is faulty and needs to be replaced.")
        var supply = qsTr("An internal supply voltage is out of range.")
        var supplyAdvice = qsTr("Switch the unit off and on again. If the error persists the unit is probably faulty, contact your dealer.")
        var network = qsTr("The units on the same CAN bus do not agree on how the system is configured.")
        var dealerAdvice = supplyAdvice
        var fanAdvice = qsTr("Check that the air inlets and outlets are free and nothing blocks the fan. Switch the unit off and on again; if the error persists the fan is probably faulty, contact your dealer.")
        var solarAdvice = qsTr("Disconnect the PV array, switch the unit off and on again and reconnect the PV array. If the error persists the unit is probably faulty, contact your dealer.")
        var restartAdvice = qsTr("This error will not auto-reset. Check the installation and restart the unit using the power-switch.")

        t[1] = _row(1, qsTr("#1 Battery temperature too high"), "ic_alarm_over_temp",
                    qsTr("The battery temperature measured by the sensor is above the allowed maximum; charging has stopped."),
                    qsTr("Let the battery cool down and check its ventilation. This error will auto-reset once the temperature has dropped."))
        t[2] = _row(2, qsTr("#2 Battery voltage too high"), "ic_alarm_bat_volt_high",
                    qsTr("The battery voltage is above the allowed maximum, often because another charger is connected or the battery voltage setting is too low."),
                    qsTr("Check the other charging sources and the battery voltage setting. This error will auto-reset after the battery voltage has dropped."))
        t[3] = _row(3, qsTr("#3 Remote temperature sensor failure"), "ic_alarm_remote_sensor_failure", remoteTemp, remoteTempAdvice)
        t[4] = _row(4, qsTr("#4 Remote temperature sensor failure"), "ic_alarm_remote_sensor_failure", remoteTemp, remoteTempAdvice)
        t[5] = _row(5, qsTr("#5 Remote temperature sensor failure (connection lost)"), "ic_alarm_remote_sensor_failure",
                    qsTr("The unit lost the connection with its remote temperature sensor."),
                    qsTr("Check the wiring of the remote temperature sensor. This error will not auto-reset."))
        t[6] = _row(6, qsTr("#6 Remote battery voltage sense failure"), "ic_alarm_batt_volt_sensor_fail", vsense, vsenseAdvice)
        t[7] = _row(7, qsTr("#7 Remote battery voltage sense failure"), "ic_alarm_batt_volt_sensor_fail", vsense, vsenseAdvice)
        t[8] = _row(8, qsTr("#8 Remote battery voltage sense failure (connection lost)"), "ic_alarm_batt_volt_sensor_fail",
                    qsTr("The unit lost the connection with its remote voltage sense wires."),
                    qsTr("Check the voltage sense wires and their fuses. This error will not auto-reset."))
        t[9] = _row(9, qsTr("#9 Battery voltage wire losses too high"), "ic_alarm_controler_over_curr",
                    qsTr("The voltage lost over the battery cables is too high, usually because of loose connections or cables that are too thin or too long."),
                    qsTr("Fasten the battery cable connections and check the battery fuse; use thicker or shorter battery cables if needed."))
        t[10] = _row(10, qsTr("#10 Battery voltage too low"), "ic_alarm_bat_volt_high",
                     qsTr("The battery voltage has dropped below the lowest level at which the unit can operate."),
                     qsTr("Charge the battery or reduce the load, and check the battery cables and the battery voltage settings. The unit resumes once the battery voltage has risen."))
        t[11] = _row(11, qsTr("#11 Battery high ripple voltage"), "ic_alarm_dc_ripple",
                     qsTr("High DC ripple is usually caused by loose DC cable connections and/or too thin DC wiring."),
                     qsTr("After the inverter has switched off due to high DC ripple voltage, it waits 30 seconds and then restarts. After three restarts followed by a shutdown due to high DC ripple within 30 seconds of restarting, the inverter will shutdown and stop retrying. To restart the inverter, switch it Off and then On. Continuous high DC ripple reduces the inverter life expectancy."))
        t[12] = _row(12, qsTr("#12 Battery low SoC"), "ic_alarm_low_soc",
                     qsTr("The battery state of charge has dropped below the lowest level the unit allows."),
                     qsTr("Charge the battery or reduce the load. This error will auto-reset once the state of charge has risen."))
        t[13] = _row(13, qsTr("#13 Battery mid-point voltage issue"), "ic_alarm_bat_volt_high",
                     qsTr("The two halves of the battery bank differ too much in voltage, which points at a faulty battery or a balancing problem."),
                     qsTr("Check the batteries, their connections and the mid-point wiring; have the bank balanced or replace the faulty battery."))
        t[14] = _row(14, qsTr("#14 Low battery temperature"), "ic_alarm_under_temp",
                     qsTr("Charging has stopped because the battery temperature is too low. This protects the battery and does not necessarily indicate a problem."),
                     qsTr("Charging resumes once the battery has warmed up. If this protection should not have triggered, ask your installer to adjust the related setting."))
        t[15] = _row(15, qsTr("#15 Battery relay faulty"), "ic_alarm_relay_failure",
                     qsTr("The relay between the unit and the battery does not switch as it should."),
                     qsTr("Check the wiring of the battery relay and switch the unit off and on again. If the error persists the relay or the unit is probably faulty."))
        t[16] = _row(16, qsTr("#16 Battery lost"), "ic_alarm_battery_missing",
                     qsTr("The unit no longer detects a battery at its DC terminals."),
                     qsTr("Check the battery cables, fuses and battery switch."))
        t[17] = _row(17, qsTr("#17 Controller overheated despite reduced output current"), "ic_alarm_over_temp",
                     qsTr("The unit became too hot even though it had already reduced its output current."),
                     qsTr("Check the ambient temperature and look for obstructions near the air inlets and outlets. This error will auto-reset after the unit has cooled down."))
        t[18] = _row(18, qsTr("#18 Controller over-current"), "ic_alarm_controler_over_curr",
                     qsTr("The current through the power stage of the unit was higher than it can handle."),
                     qsTr("Disconnect the unit from all power sources, wait 3 minutes and power it up again. If the error persists the unit is probably faulty."))
        t[19] = _row(19, qsTr("#19 Charger current polarity reversed"), "ic_alarm_controler_over_curr",
                     qsTr("Current flows through the charger in the wrong direction, usually because a battery is connected with reverse polarity."),
                     qsTr("Disconnect the unit from all power sources, check the polarity of the battery connection and reconnect. If the error persists the unit is probably faulty."))
        t[20] = _row(20, qsTr("#20 Maximum Bulk-time exceeded"), "ic_alarm_max_bulk_time_exc",
                     qsTr("This error can only occur when the maximum bulk-time protection is active. This error is generated when the battery-absorption-voltage is not reached after 10 hours of charging."),
                     qsTr("If you see this error, then update to the latest firmware. If you then still have the error, perform a reset to factory defaults of the configuration, and reconfigure the solar charger."))
        t[21] = _row(21, qsTr("#21 Current sensor issue"), "ic_alarm_current_sens_issue",
                     qsTr("The current measurement reports a value that cannot be right."),
                     qsTr("Disconnect all wires and reconnect them. If the error persists the unit is probably faulty. This error will not auto-reset."))
        t[22] = _row(22, qsTr("#22 Internal temperature sensor failure"), "ic_alarm_remote_sensor_failure", internalTemp, internalTempAdvice)
        t[23] = _row(23, qsTr("#23 Internal temperature sensor failure"), "ic_alarm_remote_sensor_failure", internalTemp, internalTempAdvice)
        t[24] = _row(24, qsTr("#24 Internal fan not detected"), "ic_alarm_fan_failure",
                     qsTr("The unit cannot detect its internal fan."), fanAdvice)
        t[25] = _row(25, qsTr("#25 Charger internal fan over-current"), "ic_alarm_fan_failure",
                     qsTr("The internal fan draws too much current, usually because it is blocked or worn."), fanAdvice)
        t[26] = _row(26, qsTr("#26 Terminal overheated"), "ic_alarm_over_temp",
                     qsTr("A power terminal became too hot, usually because of a loose connection or too thin wiring."),
                     qsTr("Check the wiring and fasten the terminal bolts. This error will auto-reset."))
        t[27] = _row(27, qsTr("#27 Charger short circuit"), "ic_alarm_short_circuit",
                     qsTr("The charger output detected a short circuit."),
                     qsTr("Remove the short circuit and check the battery wiring. This error will auto-reset."))
        t[28] = _row(28, qsTr("#28 Power stage issue"), "ic_alarm_controler_over_curr",
                     qsTr("The power stage of the unit reports a fault."),
                     qsTr("Disconnect all wires and reconnect them. If the error persists the unit is probably faulty. This error will not auto-reset."))
        t[29] = _row(29, qsTr("#29 Over-Charge protection"), "ic_alarm_overload",
                     qsTr("The battery voltage stayed above the charge voltage for too long, so charging has stopped to protect the battery."),
                     qsTr("Check for other chargers on the same battery and make sure the charge voltages agree. This error will auto-reset."))
        t[31] = _row(31, qsTr("#31 Input voltage out of range"), "ic_alarm_voltage_clipping",
                     qsTr("The input voltage is outside the range the unit can work with."),
                     qsTr("Check the input source and its wiring. The unit resumes once the input voltage is within its range again."))
        t[32] = _row(32, qsTr("#32 Input voltage too low"), "ic_alarm_low_voltage",
                     qsTr("The input voltage is below the lowest level at which the unit can work."),
                     qsTr("Check the input source and its wiring. The unit resumes once the input voltage has risen."))
        t[33] = _row(33, qsTr("#33 PV over-voltage"), "ic_alarm_pv_over_voltage",
                     qsTr("The PV voltage is above the maximum of the unit; the array's open-circuit voltage is critical for this unit."),
                     qsTr("Check the PV array configuration and, if needed, re-arrange the panels. This error will auto-reset after the PV voltage has dropped to a safe level."))
        t[34] = _row(34, qsTr("#34 PV over-current"), "ic_alarm_pv_over_current",
                     qsTr("The current from the PV array has exceeded the maximum of the unit."),
                     qsTr("Disconnect the unit from all power sources, wait 3 minutes and power it up again. If the error persists the unit is probably faulty, contact your dealer."))
        t[35] = _row(35, qsTr("#35 PV over-power"), "ic_alarm_overload",
                     hs ? qsTr("The internal DC voltage is too high.")
                        : qsTr("If you are using firmware v1.08 or newer this error indicates that the internal DC voltage is too high."),
                     qsTr("This error will auto-reset. If it keeps returning, check the PV array configuration and the battery connection."))
        t[36] = _row(36, qsTr("#36 Input polarity issue"), "ic_alarm_inverse_polarity",
                     qsTr("The input is connected with reverse polarity."),
                     qsTr("Disconnect the input at once and connect it with the right polarity. If the error persists the unit is probably faulty."))
        t[37] = _row(37, qsTr("#37 Input voltage absent"), "ic_alarm_input_lost",
                     qsTr("The unit finds no voltage on its input."),
                     qsTr("Check the input source, its fuse or breaker and the input wiring."))
        t[38] = _row(38, qsTr("#38 PV Input shutdown"), "ic_alarm_pv_shutdown", pvShutdown, pvShutdownAdvice)
        t[39] = _row(39, qsTr("#39 PV Input shutdown"), "ic_alarm_pv_shutdown", pvShutdown,
                     qsTr("The unit resumes operation by itself once the battery voltage has dropped below the float level for 1 minute. If the error persists the unit is probably faulty."))
        if (hs)
            t[40] = _row(40, qsTr("#40 Inverter internal failure"), "ic_alarm_cpu_over_voltage",
                         qsTr("The charger detected a critical internal fault."),
                         qsTr("This error will auto-reset up to 3 times, whereafter a manual reset is required. If error persists contact your dealer."))
        else
            t[40] = _row(40, qsTr("#40 PV Input failed to shutdown"), "ic_alarm_pv_general",
                         qsTr("If the charger is unable to turn off the PV input, it will go into a safe mode in order to protect the battery from over-charging or having a high voltage on the battery terminals. In order to do that, the charger will stop charging and disconnect its own output."),
                         qsTr("The charger will become faulty."))
        t[41] = _row(41, qsTr("#41 Inverter shutdown (PV isolation)"), "ic_alarm_pv_general",
                     qsTr("The isolation resistance of the PV array is too low."),
                     qsTr("Check the PV array cabling and panels for insulation faults; the inverter restarts by itself once the issue is resolved."))
        t[42] = _row(42, qsTr("#42 Inverter shutdown (PV isolation)"), "ic_alarm_pv_general",
                     qsTr("The ground leakage current in the PV array exceeds the allowed 30mA limit."),
                     hs ? qsTr("Check the PV array cabling and panel isolation, and restart the unit.")
                        : qsTr("Check the PV array cabling and panel isolation, and restart the unit using the power-switch."))
        t[43] = _row(43, qsTr("#43 Inverter shutdown (Ground Fault)"), "ic_alarm_ground_fault",
                     qsTr("The voltage difference between Neutral and Ground is too high."),
                     hs ? qsTr("This error will not auto-reset. Check the installation and restart the unit.") : restartAdvice)
        t[50] = _row(50, qsTr("#50 Inverter overload, Inverter peak current"), "ic_alarm_overload", overload, overloadAdvice)
        t[51] = _row(51, qsTr("#51 Inverter temperature too high"), "ic_alarm_over_temp",
                     qsTr("A high ambient temperature or enduring high load may result in shut down to over temperature."),
                     qsTr("Reduce load and/or move inverter to better ventilated area and check for obstructions near the fan outlets. The inverter will restart after 30 seconds."))
        t[52] = _row(52, qsTr("#52 Inverter overload, Inverter peak current"), "ic_alarm_overload", overload, overloadAdvice)
        t[53] = _row(53, qsTr("#53 Inverter output voltage"), "ic_alarm_overload",
                     qsTr("The inverter could not keep its output voltage, usually because the load draws too much current."),
                     qsTr("Reduce the load on the AC output. The inverter restarts by itself after 30 seconds."))
        t[54] = _row(54, qsTr("#54 Inverter output voltage"), "ic_alarm_overload",
                     qsTr("The output voltage of the inverter is out of range."),
                     qsTr("Reduce the load on the AC output and check the AC output wiring. If the error persists the unit is probably faulty."))
        t[55] = _row(55, qsTr("#55 Inverter seft test failed"), "ic_alarm_test_failed", selfTest, selfTestAdvice)
        t[56] = _row(56, qsTr("#56 Inverter self test failed"), "ic_alarm_test_failed", selfTest, selfTestAdvice)
        t[57] = _row(57, qsTr("#57 Inverter AC voltage on output"), "ic_alarm_over_voltage",
                     qsTr("There was already an AC voltage on the AC output before the inverter switched on."),
                     qsTr("Make sure the AC output is not connected to the grid, a generator or another inverter."))
        t[58] = _row(58, qsTr("#58 Inverter self test failed"), "ic_alarm_test_failed", selfTest, selfTestAdvice)
        t[59] = _row(59, qsTr("#59 ACIN1 relay test fault"), "ic_alarm_relay_failure", relayTest, relayTestAdvice)
        t[60] = _row(60, qsTr("#60 ACIN2 relay test fault"), "ic_alarm_relay_failure", relayTest, relayTestAdvice)
        t[65] = _row(65, qsTr("#65 Communication warning"), "ic_alarm_comunication_warning",
                     qsTr("Communication with one of the paralleled units was lost."),
                     qsTr("Check the communication cables. To clear the warning, switch the unit off and on again."))
        t[66] = _row(66, qsTr("#66 Incompatible device"), "ic_alarm_incompat_dev",
                     qsTr("The unit is connected to another unit with different settings or firmware."),
                     qsTr("Make sure all settings are the same and update all units to the latest firmware."))
        t[67] = _row(67, qsTr("#67 BMS Connection lost"), "ic_alarm_bms_connection_lost",
                     qsTr("The unit is configured to be controlled by a BMS, but no longer receives its messages; charging has stopped as a precaution."),
                     qsTr("Check the connection between the unit and the BMS."))
        t[68] = _row(68, qsTr("#68 Network misconfigured"), "ic_alarm_calibration_data_lost",
                     qsTr("More than one network source tries to control the unit."),
                     qsTr("Make sure only one device controls the unit, for example by leaving a parallel network that is not needed."))
        t[69] = _row(69, qsTr("#69 Network misconfigured"), "ic_alarm_calibration_data_lost",
                     qsTr("There are units present on the same CAN bus that have different system configurations."),
                     qsTr("Ensure that all units are set to either \"Single Phase\" or \"Three Phase\". All units will remain off until the configuration is fixed, after which the units will resume operation."))
        if (hs)
            t[70] = _row(70, qsTr("#70 Network misconfigured"), "ic_alarm_calibration_data_lost",
                         qsTr("There are units present with incompatible firmware on the CAN bus."),
                         qsTr("Refer to the manual for more information."))
        else
            t[70] = _row(70, qsTr("#70 Network misconfigured"), "ic_alarm_calibration_data_lost",
                         qsTr("The Inverter QF model used cannot be paired with a Dorva QF and/or Transfer Switch. Only Inverter QF models with a production code newer than HQYYWW can be used for this purpose.Only the incompatible Inverter QF units will remain off."),
                         qsTr("Ensure that all units are set to either \"Single Phase\" or \"Three Phase\"."))
        t[71] = _row(71, qsTr("#71 Network misconfigured"), "ic_alarm_calibration_data_lost", network,
                     qsTr("Give all units on the CAN bus the same system configuration; they resume operation once it agrees."))
        t[72] = _row(72, qsTr("#72 Phase rotation error"), "ic_alarm_ac_phase_issue",
                     qsTr("The phases of the AC input are connected in the wrong order."),
                     qsTr("Have the AC input wiring checked and swap two phases so that the phase order is right."))
        t[73] = _row(73, qsTr("#73 Multiple AC inputs"), "ic_alarm_circle",
                     qsTr("More than one AC input is connected, while the system is set up for one."),
                     qsTr("Connect only one AC input, or change the system configuration so that it matches the wiring."))
        if (hs)
            t[74] = _row(74, qsTr("#74 Phase overload"), "ic_alarm_phase_overload",
                         qsTr("One phase carries more load than the unit can supply on it."),
                         qsTr("Spread the loads more evenly over the phases or reduce the load on the overloaded phase."))
        else
            t[74] = _row(74, qsTr("#74 Too many units in parallel"), "ic_alarm_incompat_dev",
                         qsTr("The number of inverters in parallel doesn't match with the transfer capabilities of the ac input relay of the Dorva QF or Transfer switch. <br>Current firmware does not support parallel units and a grid connection, so any combination of a Dorva QF with a grid connection with more than one unit in parallel will trigger this error code on the Dorva QF."),
                         qsTr("The inverters remain operational, they won't connect to the grid. Once the issue is resolved the units will connect."))
        if (!hs) {
            t[75] = _row(75, qsTr("#75 Network misconfigured"), "ic_alarm_calibration_data_lost",
                         qsTr("Three phase operation is not yet certified in combination with the selected grid code."),
                         qsTr("The inverters remain operational, they won't connect to the grid."))
            t[77] = _row(77, qsTr("#77 Settings sync disabled"), "ic_alarm_user_settings",
                         qsTr("This unit is part of a system in which one or more units have 'System settings sync' enabled, but this unit does not."),
                         qsTr("Enable the 'System settings sync' for this unit or disable it for all other units in the system."))
        }
        var shutdownNames = [qsTr("#80 PV Input shutdown"), qsTr("#81 PV Input shutdown"), qsTr("#82 PV Input shutdown"),
                             qsTr("#83 PV Input shutdown"), qsTr("#84 PV Input shutdown"), qsTr("#85 PV Input shutdown"),
                             qsTr("#86 PV Input shutdown"), qsTr("#87 PV Input shutdown")]
        var resetAdvice = qsTr("Disconnect the PV array and the battery, wait 3 minutes, then reconnect the battery first and the PV array next. If the error persists the unit is probably faulty.")
        for (var code = 80; code <= 87; ++code)
            t[code] = _row(code, shutdownNames[code - 80], "ic_alarm_pv_shutdown", pvShutdown,
                           code <= 83 ? resetAdvice : pvShutdownAdvice)
        t[113] = _row(113, qsTr("#113 Flash memory error"), "ic_alarm_hardware_failure",
                      qsTr("The unit cannot read or write its internal memory."), dealerAdvice)
        t[114] = _row(114, qsTr("#114 CPU temperature too high"), "ic_alarm_cpu_over_temperature",
                      qsTr("The processor of the unit is too hot."),
                      qsTr("This error will reset after the CPU has cooled down. If it persists, check the ambient temperature and the air inlets and outlets of the unit."))
        t[115] = _row(115, qsTr("#115 CAN/SCI critical communication lost"), "ic_alarm_comunication_warning",
                      qsTr("The internal controllers of the unit lost their communication with each other."), dealerAdvice)
        t[116] = _row(116, qsTr("#116 Calibration data lost"), "ic_alarm_calibration_data_lost", faulty, faultyAdvice)
        t[117] = _row(117, qsTr("#117 Incompatible firmware"), "ic_alarm_calibration_data_lost",
                      qsTr("The firmware does not match the hardware of the unit, usually after an interrupted update."),
                      qsTr("Update the unit again to the latest firmware."))
        t[118] = _row(118, qsTr("#118 Incompatible hardware"), "ic_alarm_incompat_dev",
                      qsTr("The firmware does not support the hardware of this unit."),
                      qsTr("Update the unit to the latest firmware. If the error persists, contact your dealer."))
        t[119] = _row(119, qsTr("#119 Settings data missing"), "ic_alarm_settings_data_lost",
                      qsTr("The unit cannot read its settings and has stopped."),
                      qsTr("Restore the factory defaults, switch the unit off and on again and reconfigure it. This error will not auto-reset."))
        t[120] = _row(120, qsTr("#120 Reference voltage failure"), "ic_alarm_hardware_general_error",
                      qsTr("An internal reference voltage is out of range."), dealerAdvice)
        t[121] = _row(121, qsTr("#121 Tester fail"), "ic_alarm_test_failed", faulty, faultyAdvice)
        t[122] = _row(122, qsTr("#122 History data invalid"), "ic_alarm_calibration_data_lost",
                      qsTr("The stored history could not be read and has been reset; the unit operates normally."),
                      qsTr("No action is needed; the unit starts a new history."))
        t[123] = _row(123, qsTr("#123 kWh counters data invalid"), "ic_alarm_calibration_data_lost",
                      qsTr("The stored energy counters could not be read and have been reset; the unit operates normally."),
                      qsTr("No action is needed; the counters start again from zero."))
        t[180] = _row(180, qsTr("#180 Pre-charge unsuccessful"), hs ? "ic_alarm_cpu_over_voltage" : "ic_alarm_circle",
                      hs ? qsTr("Pre-charging the charger's internal bus was unsuccessful.")
                         : qsTr("The unit could not pre-charge its internal bus before connecting."),
                      qsTr("Check the battery and its connections, then switch the unit off and on again. If the error persists the unit is probably faulty, contact your dealer."))
        t[200] = _row(200, qsTr("#200 Internal DC voltage error"), "ic_alarm_test_failed",
                      qsTr("An internal DC voltage measurement is out of range."),
                      qsTr("This error will not auto-reset. Restart the unit using the power-switch; if the error persists the unit is probably faulty."))
        if (hs)
            t[201] = _row(201, qsTr("#201 Internal DC voltage error"), "ic_alarm_test_failed",
                          qsTr("An internal voltage measurement does not match certain criteria."),
                          qsTr("This error will not auto-reset. Check the installation and restart the unit using the power-switch. If the error persists, the unit is most likely faulty and must be sent in for repair/replacement."))
        else
            t[201] = _row(201, qsTr("#201 Internal DC voltage error"), "ic_alarm_test_failed",
                          qsTr("An internal (high-) voltage measurement does not match certain criteria."),
                          qsTr("Update the firmware to v1.08 or later. The limits were too strict in earlier versions.After this, if the error still occurs, then it means that a measurement circuit inside the unit is broken.<br>This error will not auto-reset. Check the installation and restart the unit using the power-switch. If the error persists, the unit is most likely faulty and must be sent in for repair/replacement."))
        t[202] = _row(202, qsTr("#202 Internal GFCI sensor error"), "ic_alarm_test_failed",
                      qsTr("The internal ground-fault current sensor did not pass its test."),
                      qsTr("Restart the unit using the power-switch. If the error persists the unit is probably faulty."))
        t[203] = _row(203, qsTr("#203 Internal supply voltage error"), "ic_alarm_cpu_over_voltage", supply, supplyAdvice)
        t[205] = _row(205, qsTr("#205 Internal supply voltage error"), "ic_alarm_cpu_over_voltage", supply, supplyAdvice)
        t[212] = _row(212, qsTr("#212 Internal supply voltage error"), "ic_alarm_cpu_over_voltage", supply, supplyAdvice)
        t[215] = _row(215, qsTr("#215 Internal supply voltage error"), "ic_alarm_cpu_over_voltage", supply, supplyAdvice)
        t[220] = _row(220, qsTr("#220 Solar relay faulty"), "ic_alarm_relay_failure",
                      hs ? qsTr("The diagnostics found an error with the internal solar control hardware.")
                         : qsTr("The unit found a fault in its internal solar relay."), solarAdvice)
        t[221] = _row(221, qsTr("#221 Solar short protection enabled"), "ic_alarm_short_circuit",
                      hs ? qsTr("The diagnostics found an error with the internal solar control hardware.")
                         : qsTr("The unit found a fault in its solar short-circuit protection."), solarAdvice)
        t[222] = _row(222, qsTr("#222 PV connection failed"), "ic_alarm_pv_general",
                      hs ? qsTr("The diagnostics found an error while connecting the solar to the charger.")
                         : qsTr("The unit could not connect the PV array to the charger."),
                      qsTr("Check the wiring and the voltage of the PV array, then switch the unit off and on again. If the error persists the unit is probably faulty, contact your dealer."))
        return t
    }

    function _level(id, icon, warning, alarm) {
        var rec = { "id": id }
        rec[1] = { "id": id, "name": warning, "icon": _icon(icon), "level": AlarmsAndErrors.EventLevel.Warning }
        rec[2] = { "id": id, "name": alarm, "icon": _icon(icon), "level": AlarmsAndErrors.EventLevel.Alarm }
        return rec
    }

    function _buildAlarms(hs) {
        var a = {}
        if (!hs)
            a["/Alarms/LowSoc"] = _level("lowSocAlarm", "ic_alarm_low_soc", qsTr("Low SOC warning"), qsTr("Low SOC alarm"))
        a["/Alarms/LowVoltage"] = _level("lowVoltageAlarm", "ic_alarm_low_voltage",
                                         qsTr("Low battery voltage warning"), qsTr("Low battery voltage alarm"))
        a["/Alarms/HighVoltage"] = _level("highVoltageAlarm", "ic_alarm_over_voltage",
                                          qsTr("High battery voltage warning"), qsTr("High battery voltage alarm"))
        a["/Alarms/HighTemperature"] = hs ? _level("highTemperatureAlarm", "ic_alarm_over_temp",
                                                   qsTr("High battery temperature warning"), qsTr("High battery temperature alarm"))
                                          : _level("highTemperatureAlarm", "ic_alarm_over_temp",
                                                   qsTr("High temperature warning"), qsTr("High temperature alarm"))
        a["/Alarms/Overload"] = _level("overloadAlarm", "ic_alarm_overload", qsTr("Overload warning"), qsTr("Overload alarm"))
        a["/Alarms/Ripple"] = _level("dcrippleAlarm", "ic_alarm_dc_ripple", qsTr("DC ripple warning"), qsTr("DC ripple alarm"))
        a["/Alarms/LowVoltageAcOut"] = _level("lowAcOutVoltageAlarm", "ic_alarm_low_ac",
                                              qsTr("Low AC output voltage warning"), qsTr("Low AC output voltage alarm"))
        a["/Alarms/HighVoltageAcOut"] = _level("highAcOutVoltageAlarm", "ic_alarm_high_ac",
                                               qsTr("High AC output voltage warning"), qsTr("High AC output voltage alarm"))
        a["/Alarms/ShortCircuit"] = _level("shortCircuitAlarm", "ic_alarm_short_circuit",
                                           qsTr("Short circuit warning"), qsTr("Short circuit alarm"))
        a["/Alarms/GridLost"] = _level("gridLostAlarm", "ic_alarm_grid_lost", qsTr("Grid lost warning"), qsTr("Grid lost alarm"))
        a["/Alarms/PhaseRotation"] = _level("phaseRotationAlarm", "ic_alarm_ac_phase_issue",
                                            qsTr("Phase rotation warning"), qsTr("Phase rotation alarm"))
        a["/Alarms/EnergyMeterMissing"] = _level("energyMeterMissing", "ic_alarm_energy_meter_missing",
                                                 qsTr("Energy meter missing warning"), qsTr("Energy meter missing alarm"))
        if (hs)
            a["/Alarms/EnergyMeterMiswired"] = _level("energyMeterMiswired", "ic_alarm_energy_meter_missing",
                                                      qsTr("Energy meter miswired warning"), qsTr("Energy meter miswired alarm"))
        return a
    }

    readonly property var errors: _buildErrors(hsFamily)
    readonly property var alarmsAndWarnings: _buildAlarms(hsFamily)
    // Ascending codes: the order in which a change of code walks the rows.
    readonly property var _codes: Object.keys(errors).map(Number).sort(function (x, y) { return x - y })

    function _path(item) {
        var bind = item && item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        return slash < 0 ? "" : bind.substring(slash)
    }

    // Exactly the row of the current code stays active; every other row is
    // cleared, so 0 and codes without a row only clear.
    function notifyErrors(value) {
        if (value === undefined || value === null || !drawer)
            return
        var code = parseInt(value, 10)
        for (var i = 0; i < _codes.length; ++i) {
            var row = errors[_codes[i]]
            if (_codes[i] === code)
                drawer.alarmCreated(row)
            else
                drawer.alarmRemoved(row)
        }
    }

    // What a unit already reports when its item set is made: those values
    // can arrive before this table has found its drawer, so their change
    // went unseen.
    function notifyCurrent(errorItem, alarmGroup) {
        notifyErrors(errorItem.value)
        for (var name in alarmGroup) {
            var item = alarmGroup[name]
            if (item && item.objectName === "ZUdiItem")
                notifyAlarms(item)
        }
    }

    // Warning and alarm of one path share an id, so the drawer keeps one
    // entry per path whose level follows the item.
    function notifyAlarms(item) {
        if (!item || item.value === undefined || !drawer)
            return
        var record = alarmsAndWarnings[_path(item)]
        if (!record)
            return
        var level = parseInt(item.value, 10)
        if (level === 1 || level === 2)
            drawer.alarmCreated(record[level])
        else
            drawer.alarmRemoved(record)
    }

    function getAlarmIfActive(item) {
        if (!item || item.value === undefined)
            return undefined
        var record = alarmsAndWarnings[_path(item)]
        var level = parseInt(item.value, 10)
        if (record && (level === 1 || level === 2))
            return record[level]
        return ""
    }
}
