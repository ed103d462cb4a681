import QtQuick
import qml

// The EV charging station's error and warning tables, one entry per bit,
// and the two calls that turn a bit field into entries of the device page's
// alert drawer. The instant-readout set makes an instance of its own and
// reads the tables only.
QtObject {
    id: root

    // The device page's alert drawer, found by name in the creating scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    // The station reports up to 53 bits: the largest integer a double holds.
    readonly property int lastBit: 52

    readonly property string manualLink: "<a href='" + Utils.evcsManualLink + "'>"
                                         + qsTr("Click here to open the manual.") + ".</a> ."

    function _entry(id, name, description, advice, icon, level) {
        return {
            "id": id,
            "name": name,
            "description": description,
            "advice": advice,
            "icon": "qrc:/theme/" + icon,
            "level": level
        }
    }

    readonly property var evcsErrors: {
        var e = AlarmsAndErrors.EventLevel.Error
        var installer = qsTr("Contact your installer for help.")
        return {
            "0": _entry("evcsGNDTestError", qsTr("E-01: GND not present."), qsTr("Contact your installer."),
                        manualLink, "ic_ground_error.svg", e),
            "1": _entry("evcsWeldedTestError", qsTr("E-02: Welded contacts"), qsTr("Contact your installer"),
                        manualLink, "ic_alarm_hardware_fail.svg", e),
            "2": _entry("evcsCPTestError", qsTr("E-03: CP input short-circuit"), qsTr("Contact your installer."),
                        manualLink, "ic_alarm_circle.svg", e),
            "3": _entry("evcsRCDError", qsTr("E-04: Residual current"), qsTr("Contact your installer."),
                        manualLink, "ic_alarm_circle.svg", e),
            "4": _entry("evcsOverheating", qsTr("E-05: Over temperature"),
                        qsTr("Remove EVCS from direct sunlight or contact your installer."), manualLink,
                        "ic_alarm_over_temp.svg", e),
            "5": _entry("evcsLightSensorFault", qsTr("E-06: Light sensor IC fault"),
                        qsTr("The EVCS can't communicate with the light sensor IC."), manualLink,
                        "ic_alarm_hardware_failure.svg", e),
            "6": _entry("evcsTamperDetected", qsTr("E-07: Tamper detected"), qsTr("The EVCS has detected tampering."),
                        manualLink, "ic_alarm_circle.svg", e),
            "30": _entry("evcsWeldedContactsL1", qsTr("E-31: Welded contacts L1"),
                         qsTr("The EVCS has detected welded contacts of the power relay on L1."), installer,
                         "ic_alarm_circle.svg", e),
            "31": _entry("evcsWeldedContactsL2", qsTr("E-32: Welded contacts L2"),
                         qsTr("The EVCS has detected welded contacts of the power relay on L2."), installer,
                         "ic_alarm_circle.svg", e),
            "32": _entry("evcsWeldedContactsL3", qsTr("E-33: Welded contacts L3"),
                         qsTr("The EVCS has detected welded contacts of the power relay on L3."), installer,
                         "ic_alarm_circle.svg", e),
            "33": _entry("evcsWeldedContactsNeutralLine", qsTr("E-34"),
                         qsTr("The EVCS has detected welded contacts of the relay on neutral line."), installer,
                         "ic_alarm_circle.svg", e),
            "34": _entry("evcsL1NReversed", qsTr("E-35: L1-N reversed"),
                         qsTr("The EVCS has detected that the L1 and Neutral lines are swapped at the mains input."),
                         qsTr("Correct the mains wiring: connect Phase (L1) to the L1 input and Neutral (N) to the N input."),
                         "ic_alarm_circle.svg", e),
            "35": _entry("evcsIncorrectMainsWiring", qsTr("E-36: Incorrect mains wiring"),
                         qsTr("The EVCS has detected incorrect mains wiring or a missing protective earth (PE) connection."),
                         [qsTr("Check the mains wiring: ensure that Phase (L1) is connected to the L1 input and Neutral (N) to the N input."),
                          qsTr("Check that the protective earth (PE) line is connected to the PE input."),
                          qsTr("Contact your installer if the issue persists.")].join("<br>"),
                         "ic_alarm_circle.svg", e),
            "36": _entry("evcsRCDICFault", qsTr("E-37: RCD IC fault"), qsTr("The EVCS has detected a fault in the RCD IC."),
                         installer, "ic_alarm_circle.svg", e),
            "37": _entry("evcsEVCableFault", qsTr("E-38: EV cable fault"),
                         qsTr("The EVCS has detected a faulty diode in the EV cable."), qsTr("Replace the EV cable."),
                         "ic_alarm_circle.svg", e)
        }
    }

    readonly property var evcsWarnings: {
        var w = AlarmsAndErrors.EventLevel.Warning
        return {
            "0": _entry("evcsSetupNeeded", qsTr("W-101: Initial setup not completed"),
                        qsTr("Open the settings pane and perform the initial setup."), manualLink,
                        "ic_alarm_calibration_data_lost.svg", w),
            "1": _entry("evcsBlockedWarning", qsTr("W-102: EVCS Externally Blocked by grid operator"),
                        qsTr("Contact your grid operator."), manualLink, "ic_warning.svg", w),
            "2": _entry("evcsHighTempWarning", qsTr("W-103: EVCS high temperature detected"),
                        qsTr("Remove EVCS from direct sunlight or contact your installer."), manualLink,
                        "ic_alarm_over_temp.svg", w),
            "3": _entry("evcsNqCommWarning", qsTr("W-104: NQ communication warning"),
                        qsTr("Check NQ device IP address and QPN portal ID configuration."), manualLink,
                        "ic_alarm_comunication_warning.svg", w),
            "4": _entry("evcsOverloadDetected", qsTr("W-105: Overload detected"), "", manualLink,
                        "ic_alarm_overload.svg", w),
            "5": _entry("evcsOverloadActive", qsTr("W-106: Overload active"), "", manualLink,
                        "ic_alarm_overload.svg", w),
            "6": _entry("evcsScheduleFailed", qsTr("W-107: Scheduled mode failed - time sync issue"),
                        qsTr("The EVCS can’t synchronise the local date/time and the user switches to scheduled mode."),
                        manualLink, "ic_alarm_user_settings.svg", w),
            "7": _entry("evcsChargingLimitByExternalSwitch", qsTr("W-108: Charging limited by an external switch"),
                        qsTr("The EVCS is charging and the limit was activated by a special HW switch or over Modbus TCP."),
                        manualLink, "ic_alarm_overload.svg", w),
            "8": _entry("evcsInverterOverTemp", qsTr("W-109: Charging limited due to inverter overtemperature"),
                        qsTr("The EVCS is charging and an inverter reported overtemperature."), manualLink,
                        "ic_alarm_over_temp.svg", w),
            "9": _entry("evcsDisplayFwFileBroken", qsTr("W-110: Can't update display FW due to broken file"),
                        qsTr("Please perform update again."), manualLink, "ic_alarm_calibration_data_lost.svg", w),
            "10": _entry("evcsDisplayFwCommErr", qsTr("W-111: Can't update display FW due to communication issues"),
                         qsTr("The EVCS can't update the display firmware due to communication issues."), manualLink,
                         "ic_alarm_comunication_warning.svg", w),
            "11": _entry("evcsDisplayFwInstalling",
                         qsTr("W-112: Updating display FW. EV charging will be available after a while"),
                         qsTr("The EVCS is updating the display firmware. Charging will be available after the update ends."),
                         manualLink, "ic_alarm_settings_data_lost.svg", w),
            "12": _entry("evcsNqCertificateMismatch", qsTr("W-113: NQ device certificate mismatch"),
                         qsTr("Please repeat the pairing process."), manualLink, "ic_alarm_settings_data_lost.svg", w),
            "30": _entry("evcsChargeLimitedByCable", qsTr("W-131: Charging current limited by EV cable rating"),
                         qsTr("The EVCS current setpoint exceeds the rating of the connected EV charging cable."),
                         qsTr("Reduce the current setpoint or use an EV charging cable with a higher current rating."),
                         "ic_alarm_settings_data_lost.svg", w)
        }
    }

    function _pad2(n) {
        return n < 10 ? "0" + n : String(n)
    }

    // Bits without a table entry still reach the drawer, by code alone.
    function genericError(bit) {
        return {
            "id": "generror" + bit,
            "name": "E-" + _pad2(bit + 1),
            "description": "",
            "advice": manualLink,
            "icon": "qrc:/theme/ic_alarm_circle.svg"
        }
    }

    function genericWarning(bit) {
        return {
            "id": "genwarning" + bit,
            "name": "W-" + (101 + bit),
            "description": "",
            "advice": manualLink,
            "icon": "qrc:/theme/ic_warning.svg"
        }
    }

    // Every call visits all bits: set bits are raised again (in bit order,
    // with a fresh seen time), clear bits are cleared.
    function _apply(value, table, generic) {
        if (value === undefined || value === null || !drawer)
            return
        for (var bit = 0; bit <= lastBit; ++bit) {
            var entry = table[String(bit)]
            if (Utils.hasFlagExtended(value, bit))
                drawer.alarmCreated(entry !== undefined ? entry : generic(bit))
            else
                drawer.alarmRemoved(entry !== undefined ? entry : { "id": generic(bit).id })
        }
    }

    function notifyEVCSErrors(value) {
        _apply(value, evcsErrors, genericError)
    }

    function notifyEVCSWarnings(value) {
        _apply(value, evcsWarnings, genericWarning)
    }
}
