import QtQml
import qml

// The alarm table of the standalone inverters: each alarm item's value 1
// raises its warning, 2 its alarm (the same drawer id, so one replaces the
// other), anything else withdraws it; no value changes nothing.
QtObject {
    id: root

    // The device page's alert drawer, found by name in the creating scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _entry(id, icon, warning, alarm) {
        var record = { "id": id }
        var source = "qrc:/theme/" + icon + ".svg"
        record[1] = { "id": id, "name": warning, "icon": source, "level": AlarmsAndErrors.EventLevel.Warning }
        record[2] = { "id": id, "name": alarm, "icon": source, "level": AlarmsAndErrors.EventLevel.Alarm }
        return record
    }

    readonly property var alarmsAndWarnings: ({
            "/Alarms/LowVoltage": _entry("lowVoltageAlarm", "ic_alarm_low_voltage",
                                         qsTr("Low battery voltage warning"), qsTr("Low battery voltage alarm")),
            "/Alarms/HighVoltage": _entry("highVoltageAlarm", "ic_alarm_over_voltage",
                                          qsTr("High battery voltage warning"), qsTr("High battery voltage alarm")),
            "/Alarms/HighTemperature": _entry("highTemperatureAlarm", "ic_alarm_over_temp",
                                              qsTr("High temperature warning"), qsTr("High temperature alarm")),
            "/Alarms/LowTemperature": _entry("lowTemperatureAlarm", "ic_alarm_over_temp",
                                             qsTr("Low temperature warning"), qsTr("Low temperature alarm")),
            "/Alarms/Overload": _entry("overloadAlarm", "ic_alarm_overload",
                                       qsTr("Overload warning"), qsTr("Overload alarm")),
            "/Alarms/Ripple": _entry("dcrippleAlarm", "ic_alarm_dc_ripple",
                                     qsTr("DC ripple warning"), qsTr("DC ripple alarm")),
            "/Alarms/LowVoltageAcOut": _entry("lowAcOutVoltageAlarm", "ic_alarm_low_ac",
                                              qsTr("Low AC output voltage warning"), qsTr("Low AC output voltage alarm")),
            "/Alarms/HighVoltageAcOut": _entry("highAcOutVoltageAlarm", "ic_alarm_high_ac",
                                               qsTr("High AC output voltage warning"), qsTr("High AC output voltage alarm"))
        })

    function notifyAlarms(item) {
        if (!item || item.value === undefined || item.value === null || !drawer)
            return
        var bind = item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        var record = slash < 0 ? undefined : alarmsAndWarnings[bind.substring(slash)]
        if (!record)
            return
        var level = item.value
        if ((level === 1 || level === 2) && record[level] !== undefined)
            drawer.alarmCreated(record[level])
        else
            drawer.alarmRemoved(record)
    }
}
