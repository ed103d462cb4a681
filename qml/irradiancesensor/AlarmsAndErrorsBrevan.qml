import QtQml
import qml

// The irradiance sensor's error codes and alarm levels, and what turns an
// item's value into an alert of the device page's drawer. Both level entries
// of an alarm share one id, so a path shows at most one alert: a warning that
// becomes an alarm replaces it, and a level of 0 ends it.
//
// `notifications` is the drawer; an object made outside a device page has
// none and only looks values up.
QtObject {
    id: root

    property var notifications: null

    readonly property var errors: ({
            "116": {
                "id": "error116",
                "name": qsTr("#116 Calibration data lost"),
                "description": "",
                "advice": qsTr("The unit is faulty, contact your dealer for a replacement."),
                "icon": "qrc:/theme/ic_alarm_calibration_data_lost.svg",
                "level": AlarmsAndErrors.EventLevel.Error
            },
            "119": {
                "id": "error119",
                "name": qsTr("#119 Settings data invalid/corrupt"),
                "description": qsTr("Settings data is corrupt"),
                "advice": qsTr("Go to the settings page and reset settings to factory defaults.")
                          + "<br>" + qsTr(
                              "Bluetooth bonding information will also reset and product must be removed from the bluetooth paired devices list in order to connect again."),
                "icon": "qrc:/theme/ic_alarm_settings_data_lost.svg",
                "level": AlarmsAndErrors.EventLevel.Error
            },
            "120": {
                "id": "error120",
                "name": qsTr("#120 Internal error"),
                "description": "",
                "advice": "",
                "icon": "qrc:/theme/ic_alarm_short_circuit.svg",
                "level": AlarmsAndErrors.EventLevel.Error
            },
            "121": {
                "id": "error121",
                "name": qsTr("#121 Tester fail"),
                "description": qsTr("Unit is in Test mode"),
                "icon": "qrc:/theme/ic_alarm_test_failed.svg",
                "level": AlarmsAndErrors.EventLevel.Error
            },
            "122": {
                "id": "error122",
                "name": qsTr("#122 History data is invalid"),
                "description": "",
                "advice": "",
                "icon": "qrc:/theme/ic_alarm_settings_data_lost.svg",
                "level": AlarmsAndErrors.EventLevel.Error
            }
        })

    readonly property var alarmsAndWarnings: ({
            "/Alarms/LowVoltage": _alarm("lowVoltageAlarm", qsTr("Low battery voltage warning"),
                                         qsTr("Low battery voltage alarm"),
                                         "qrc:/theme/ic_alarm_low_voltage.svg"),
            "/Alarms/HighVoltage": _alarm("highVoltageAlarm", qsTr("High battery voltage warning"),
                                          qsTr("High battery voltage alarm"),
                                          "qrc:/theme/ic_alarm_over_voltage.svg"),
            "/Alarms/HighTemperature": _alarm("highTemperatureAlarm",
                                              qsTr("High temperature warning"),
                                              qsTr("High temperature alarm"),
                                              "qrc:/theme/ic_alarm_over_temp.svg"),
            "/Alarms/LowTemperature": _alarm("lowTemperatureAlarm",
                                             qsTr("Low temperature warning"),
                                             qsTr("Low temperature alarm"),
                                             "qrc:/theme/ic_alarm_over_temp.svg"),
            "/Alarms/ConfigurationIncomplete": _alarm("configurationIncomplete",
                                                      qsTr("Configuration incomplete warning"),
                                                      qsTr("Configuration incomplete alarm"),
                                                      "qrc:/theme/ic_alarm_settings_data_lost.svg")
        })

    function _alarm(id, warningName, alarmName, icon) {
        return {
            "id": id,
            "1": {
                "id": id,
                "name": warningName,
                "icon": icon,
                "level": AlarmsAndErrors.EventLevel.Warning
            },
            "2": {
                "id": id,
                "name": alarmName,
                "icon": icon,
                "level": AlarmsAndErrors.EventLevel.Alarm
            }
        }
    }

    // The item's path below its service. The uid, not `bind`, which reads
    // empty while the service is missing.
    function _path(item) {
        var uid = String(item.uid !== undefined ? item.uid : item.bind)
        var slash = uid.indexOf("/")
        return slash === -1 ? "" : uid.substring(slash)
    }

    // The level entry for a value of exactly 1 or 2; null for any other.
    function _levelEntry(entry, value) {
        if ((value === 1 || value === 2) && entry[value] !== undefined)
            return entry[value]
        return null
    }

    function getAlarmIfActive(item) {
        if (!item || item.value === undefined)
            return undefined
        var entry = alarmsAndWarnings[_path(item)]
        if (entry === undefined)
            return ""
        var level = _levelEntry(entry, item.value)
        return level !== null ? level : ""
    }

    // The sensor reports its registers over and over, and each report
    // announces the value again: an alert the drawer lists as it stands is
    // left alone. Raised again, the drawer would take its row out and put it
    // back (the drawer hidden for that moment, the page's panes growing and
    // shrinking under it) and show its card anew after the user had seen it.
    function _post(alarm) {
        var index = typeof notifications.getExistingAlarm === "function"
                ? notifications.getExistingAlarm(alarm.id) : -1
        if (index !== -1) {
            var row = notifications.alertsModel.get(index)
            if (row.deletionTime === "" && row.name === String(alarm.name)
                    && notifications.alarmAt(index).level === alarm.level)
                return
        }
        notifications.alarmCreated(alarm)
    }

    function notifyAlarms(item) {
        if (!item || item.value === undefined || !notifications)
            return
        var entry = alarmsAndWarnings[_path(item)]
        if (entry === undefined)
            return
        var level = _levelEntry(entry, item.value)
        if (level !== null)
            _post(level)
        else
            notifications.alarmRemoved(entry)
    }

    function notifyErrors(value) {
        if (value === undefined || !notifications)
            return
        var codes = Object.keys(errors).map(Number).sort(function (a, b) {
            return a - b
        })
        for (var i = 0; i < codes.length; ++i) {
            var entry = errors[codes[i]]
            if (codes[i] === parseInt(value, 10))
                _post(entry)
            else
                notifications.alarmRemoved(entry)
        }
    }
}
