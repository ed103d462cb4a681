import QtQuick
import qml

// What the program knows of a lithium battery's error word (one error per
// bit) and of the alarm bits of its BMS flag word, raised into the device
// page's alert drawer. The instant-readout value set makes its own instance
// and reads only the tables, level included.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _entry(id, name, description, advice, icon, level) {
        var r = {
            "id": id,
            "name": name,
            "description": description,
            "icon": "qrc:/theme/" + icon,
            "level": level
        }
        // The under-temperature alarm has no advice at all, not an empty one.
        if (advice !== undefined)
            r.advice = advice
        return r
    }

    readonly property var slFlags: {
        var error = AlarmsAndErrors.EventLevel.Error
        var contact = qsTr("Contact your dealer.")
        var mismatch = qsTr("Impossible difference between internal voltage measurements.")
        return {
            "0": _entry("E-SL1", qsTr("E-SL1: Balancer failure"),
                        qsTr("An internal failure in the cell balancing system."),
                        qsTr("Impossible to fix in the field. Contact your dealer."),
                        "ic_alarm_hardware_failure.svg", error),
            "1": _entry("E-SL2", qsTr("E-SL2: Internal communication failure"),
                        qsTr("There is a problem with the communication of controllers in the battery."),
                        qsTr("Reinstall a firmware update, to trigger a reset of the controllers. In case that doesn’t help, contact your dealer."),
                        "ic_alarm_comunication_warning.svg", error),
            "2": _entry("E-SL3", qsTr("E-SL3: Cell 2 voltage error"), mismatch, contact,
                        "ic_alarm_over_voltage.svg", error),
            "3": _entry("E-SL4", qsTr("E-SL4: Cell 3 voltage error"), mismatch, contact,
                        "ic_alarm_over_voltage.svg", error),
            "4": _entry("E-SL5", qsTr("E-SL5: Balancer 1 update error"), "", "",
                        "ic_alarm_hardware_failure.svg", error),
            "5": _entry("E-SL6", qsTr("E-SL6: Balancer 2 update error"), "", "",
                        "ic_alarm_hardware_failure.svg", error),
            "6": _entry("E-SL7", qsTr("E-SL7: Balancer 3 update error"), "", "",
                        "ic_alarm_hardware_failure.svg", error),
            "7": _entry("E-SL119", qsTr("E-SL119: Settings data lost"), qsTr("Settings data is corrupt."),
                        qsTr("Go to the settings page and reset settings to factory defaults. Bluetooth bonding information will also reset and product must be removed from the Bluetooth paired devices list in order to connect again."),
                        "ic_alarm_settings_data_lost.svg", error)
        }
    }

    readonly property var bmsFlags: {
        var alarm = AlarmsAndErrors.EventLevel.Alarm
        return {
            "9": _entry("overvoltagealarm", qsTr("A-SL9: Over voltage alarm"),
                        qsTr("Cell voltage above 3.95V. Note that, when installed correctly, this situation can never occur."),
                        qsTr("Ask the installer to check that all chargers are controlled by the allow-to-charge contact."),
                        "ic_alarm_over_voltage.svg", alarm),
            "11": _entry("undervoltagealarm", qsTr("A-SL11: Under voltage alarm"),
                         qsTr("Battery fully discharged, and loads are disabled. The cell voltage is below the configured \"Allow to discharge\" cell voltage."),
                         qsTr("Recharge the battery as soon as possible."),
                         "ic_alarm_low_voltage.svg", alarm),
            "12": _entry("undervoltagewarning", qsTr("W-SL12: Under voltage pre-alarm"),
                         qsTr("Voltage of one or more cells is below the configured pre-alarm threshold."),
                         qsTr("Recharge the battery and/or reduce the load to prevent a system shutdown."),
                         "ic_alarm_low_voltage.svg", AlarmsAndErrors.EventLevel.PreAlarm),
            "15": _entry("overtempalarm", qsTr("A-SL15: Over temperature alarm"),
                         qsTr("Charging is disabled due to high cell temperature."),
                         qsTr("Check the system, for example for too high ambient temperature and/or too high charge current."),
                         "ic_alarm_over_temp.svg", alarm),
            "22": _entry("undertempalarm", qsTr("A-SL22: Under temperature alarm"),
                         qsTr("Charging is disabled due to low cell temperature."), undefined,
                         "ic_alarm_under_temp.svg", alarm),
            "24": _entry("hardwarefailurealarm", qsTr("E-SL24: Hardware failure alarm"), "",
                         qsTr("Contact your dealer."), "ic_alarm_hardware_failure.svg", alarm)
        }
    }

    // Every pass posts each set bit's entry again (the drawer replaces it by
    // id) and withdraws the others; a value not yet known changes nothing.
    function _notify(table, value) {
        if (value === undefined || value === null || !drawer)
            return
        var bits = Object.keys(table).map(Number).sort(function (a, b) {
            return a - b
        })
        for (var i = 0; i < bits.length; ++i) {
            var record = table[String(bits[i])]
            if (Utils.hasFlag(value, bits[i]))
                drawer.alarmCreated(record)
            else
                drawer.alarmRemoved(record)
        }
    }

    function notifyBmsFlags(value) {
        _notify(bmsFlags, value)
    }

    function notifySLFlags(value) {
        _notify(slFlags, value)
    }
}
