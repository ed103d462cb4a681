import QtQml

// Why an inverter/charger is disconnected from the grid: its
// /Ac/In/1/DisconnectionReason bit field (also the layout of its protection
// log entries) as one alert record per reason. Stateless: every call works
// on its arguments only.
QtObject {
    id: root

    readonly property int _UNDER_VOLTAGE_STAGE1: 0x1
    readonly property int _UNDER_VOLTAGE_STAGE2: 0x2
    readonly property int _UNDER_VOLTAGE_STAGE3: 0x4
    readonly property int _OVER_VOLTAGE_STAGE1: 0x8
    readonly property int _OVER_VOLTAGE_STAGE2: 0x10
    readonly property int _OVER_VOLTAGE_STAGE3: 0x20
    readonly property int _OVER_VOLTAGE_10_MINUTES: 0x40
    readonly property int _UNDER_FREQ_STAGE1: 0x80
    readonly property int _UNDER_FREQ_STAGE2: 0x100
    readonly property int _UNDER_FREQ_STAGE3: 0x200
    readonly property int _OVER_FREQ_STAGE1: 0x400
    readonly property int _OVER_FREQ_STAGE2: 0x800
    readonly property int _OVER_FREQ_STAGE3: 0x1000
    readonly property int _PE_NEUTRAL_VOLTAGE: 0x2000
    readonly property int _USER: 0x4000
    readonly property int _OVERCHARGE_PROTECTION: 0x8000
    readonly property int _RELAY_TEST_FAILED: 0x10000
    readonly property int _PROTECTION: 0x20000
    readonly property int _PVRISO_PROTECTION: 0x40000
    readonly property int _ROCOF_LIMIT: 0x80000
    readonly property int _AUX_INPUT: 0x100000
    readonly property int _CONDITIONAL_DISCONNECT: 0x200000
    readonly property int _PHASE_ISSUE: 0x400000
    readonly property int _UACIN_GUARD: 0x800000
    readonly property int _CANSYNC: 0x1000000
    readonly property int _PHASE_UNLOCK: 0x2000000
    readonly property int _FALSE_FEEDIN: 0x10000000
    readonly property int _IGNORE_ACIN: 0x20000000
    // The sign bit: a signed 32-bit constant, as the unit's field is read.
    readonly property int _SOURCE_SECONDARY: 0x80000000 | 0

    function _reasons() {
        return [
            { "mask": _UNDER_VOLTAGE_STAGE1 | _UNDER_VOLTAGE_STAGE2 | _UNDER_VOLTAGE_STAGE3, "name": qsTr("AC input too low"), "icon": "ic_alarm_low_ac",
              "description": qsTr("The AC input voltage is too low."),
              "advice": qsTr("The grid count connection will be re-established when the AC input voltage recovers safe values.") },
            { "mask": _OVER_VOLTAGE_STAGE1 | _OVER_VOLTAGE_STAGE2 | _OVER_VOLTAGE_STAGE3 | _OVER_VOLTAGE_10_MINUTES, "name": qsTr("AC input too high"), "icon": "ic_alarm_high_ac",
              "description": qsTr("The AC input voltage is too high."),
              "advice": qsTr("The grid connection will be re-established when the AC input voltage recovers safe values.") },
            { "mask": _UNDER_FREQ_STAGE1 | _UNDER_FREQ_STAGE2 | _UNDER_FREQ_STAGE3, "name": qsTr("AC input frequency too low"), "icon": "ic_alarm_ac_low_freq",
              "description": qsTr("The AC input frequency is too low."),
              "advice": qsTr("The grid connection will be re-established when the AC input frequency recovers normal values.") },
            { "mask": _OVER_FREQ_STAGE1 | _OVER_FREQ_STAGE2 | _OVER_FREQ_STAGE3, "name": qsTr("AC input frequency too high"), "icon": "ic_alarm_ac_high_freq",
              "description": qsTr("The AC input frequency is too high."),
              "advice": qsTr("The grid connection will be re-established when the AC input frequency recovers normal values.") },
            { "mask": _PE_NEUTRAL_VOLTAGE, "name": qsTr("PE to Neutral voltage too high"), "icon": "ic_alarm_over_voltage",
              "description": qsTr("The voltage difference between Neutral and Ground is too high."),
              "advice": qsTr("This error will not auto-reset. Check the installation and restart the unit using the power-switch.") },
            { "mask": _USER, "name": qsTr("Disconnected due to the user configuration"), "icon": "ic_alarm_user_settings",
              "description": qsTr("Based on the settings, the unit has determined that the grid input is not required."),
              "advice": qsTr("If the unit is not working as not expected, check the On/Off mode is set correctly. Modes 'off' and 'inverter only' will disconnect from the grid. Mode 'charger only' conditionally connects to the grid if battery needs a charge.") },
            { "mask": _OVERCHARGE_PROTECTION, "name": qsTr("Battery over-charge protection"), "icon": "ic_alarm_overload",
              "description": qsTr("To prevent over-charging the battery the grid is disconnected."),
              "advice": qsTr("The unit automatically reconnects as soon as the BMS indicates that the battery accepts a charge or if the battery voltage dropped to safe levels in case there is no BMS in the setup.") },
            { "mask": _RELAY_TEST_FAILED, "name": qsTr("AC Input Relay test failed"), "icon": "ic_alarm_relay_failure",
              "description": qsTr("A contact issue was found during the AC input relay test."),
              "advice": qsTr("Perform a relay retest by switching the unit off and on again. If the problem persists the unit is probably faulty.") },
            { "mask": _PROTECTION, "name": qsTr("Device protection"), "icon": "ic_alarm_overload",
              "description": qsTr("A protection prohibits grid connection."),
              "advice": qsTr("Check the error code to find the cause of the issue.") },
            { "mask": _PVRISO_PROTECTION, "name": qsTr("PV isolation failure"), "icon": "ic_alarm_short_circuit",
              "description": qsTr("PV panel isolation resistance too low."),
              "advice": qsTr("Check the PV array cabling and panel isolation, the inverter will restart automatically once the issue is resolved.") },
            { "mask": _AUX_INPUT, "name": qsTr("Auxiliary input active"), "icon": "ic_alarm_aux_input",
              "description": qsTr("At least one auxiliary input port is configured as \"AC IN connect\" but its input is not active."),
              "advice": qsTr("Is this an unexpected behaviour? Check if the configuration of aux inputs is correct. If it is, check the external device which controls the aux input.") },
            { "mask": _CONDITIONAL_DISCONNECT, "name": qsTr("AC input connection disabled"), "icon": "ic_alarm_user_settings",
              "description": qsTr("The conditional AC input mechanism prevents a grid connection."),
              "advice": qsTr("Conditional AC input connection is enabled, so the device only connects to the AC input if all the conditions are met. Check if the conditions in \"AC input control\" settings are configured correctly.") },
            { "mask": _PHASE_ISSUE, "name": qsTr("Multi-phase issue"), "icon": "ic_alarm_ac_phase_issue",
              "description": qsTr("Insufficient phases, phase rotation or phase angle is incorrect (applies to 2 or 3-phase systems)."),
              "advice": qsTr("The unit automatically connects to the grid if the phases are present and have the correct phase angles.") },
            { "mask": _UACIN_GUARD, "name": qsTr("Bad quality of the AC input"), "icon": "ic_alarm_ac_noisy_signal",
              "description": qsTr("Due to the \"UPS feature\" being enabled, a precise sine wave is required at the AC input."),
              "advice": qsTr("The UPS feature can not handle a poor-quality sine wave. Consider disabling this setting. The grid connection will be re-established automatically if the grid is within normal operating range.") },
            { "mask": _CANSYNC, "name": qsTr("3-phase/parallel configuration issue"), "icon": "ic_alarm_comunication_warning",
              "description": qsTr("Configuration issue in a parallel or 3-phase setup."),
              "advice": qsTr("Check if there is an error code explaining what the issue is. As soon as the issue is resolved the units will re-connect to the grid.") },
            { "mask": _PHASE_UNLOCK, "name": qsTr("PLL out of lock"), "icon": "ic_alarm_pll_out_of_lock",
              "description": qsTr("The unit disconnected from the grid due to a phase or frequency jump."),
              "advice": qsTr("The grid connection will be re-established automatically if the grid is within normal operating range. If the issue keeps occurring check if the unit is configured properly, not all generator types are supported and some generator types require a specific configuration.") },
            { "mask": _FALSE_FEEDIN | _ROCOF_LIMIT, "name": qsTr("Grid disconnected"), "icon": "ic_alarm_low_voltage",
              "description": qsTr("Anti-islanding detection."),
              "advice": qsTr("Check if the grid is still present, a fuse might be broken. The grid connection will be re-established automatically if the grid is within normal operating range.") },
            { "mask": _IGNORE_ACIN, "name": qsTr("AC input connection disabled"), "icon": "ic_alarm_user_settings",
              "description": qsTr("AC input connection is disabled by the NQ device."),
              "advice": qsTr("NQ generator control uses this to start/stop the generator while keeping the Dorva disconnected.") },
            { "mask": _SOURCE_SECONDARY, "name": qsTr("Internal AC input monitoring"), "icon": "ic_alarm_hardware_failure",
              "description": qsTr("The backup monitoring circuit indicates a mismatch with the measurements of the primary circuit."),
              "advice": qsTr("Perform a retest by switching the unit off and on again. If the problem persists the unit is probably faulty.") }
        ]
    }

    // One fresh record per reason with a bit set, in the table's order (not
    // bit order); callers may change what they get.
    function listAllReasons(reasonValue) {
        var value = Number(reasonValue) | 0
        var result = []
        var reasons = _reasons()
        for (var i = 0; i < reasons.length; ++i) {
            var r = reasons[i]
            if ((value & r.mask) !== 0)
                result.push({
                    "id": "r" + r.mask,
                    "name": r.name,
                    "description": r.description,
                    "advice": r.advice,
                    "icon": "qrc:/theme/" + r.icon + ".svg"
                })
        }
        return result
    }

    // A snapshot of the value given: the drawer is emptied first.
    function showPopupAlarm(popup, reasonValue) {
        var list = listAllReasons(reasonValue)
        popup.removeAllNotifications()
        for (var i = 0; i < list.length; ++i)
            popup.alarmCreated(list[i])
    }
}
