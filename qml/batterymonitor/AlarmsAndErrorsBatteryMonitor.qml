import QtQml
import qml

// The alarms a battery monitor reports, keyed by item path, as the alert
// records the page's drawer and the instant read-out show. The high-voltage
// alarm keeps the id it has always been raised under ("hightVoltage"): an
// entry raised under it must be cleared under the same id.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _row(id, name, icon) {
        return {
            "id": id,
            "name": name,
            "icon": "qrc:/theme/" + icon + ".svg",
            "level": AlarmsAndErrors.EventLevel.Alarm
        }
    }

    readonly property var alarms: ({
            "/Alarms/LowSoc": _row("lowSoc", qsTr("Low SOC"), "ic_alarm_low_soc"),
            "/Alarms/LowVoltage": _row("lowVoltage", qsTr("Low voltage"), "ic_alarm_low_voltage"),
            "/Alarms/HighVoltage": _row("hightVoltage", qsTr("High voltage"), "ic_alarm_over_voltage"),
            "/Alarms/LowStarterVoltage": _row("lowStarterVoltage", qsTr("Low starter voltage"),
                                              "ic_alarm_low_starter_voltage"),
            "/Alarms/HighStarterVoltage": _row("highStarterVoltage", qsTr("High starter voltage"),
                                               "ic_alarm_high_starter_voltage"),
            "/Alarms/HighTemperature": _row("highTemperature", qsTr("High temperature"), "ic_alarm_over_temp"),
            "/Alarms/LowTemperature": _row("lowTemperature", qsTr("Low temperature"), "ic_alarm_under_temp"),
            "/Alarms/MidVoltage": _row("midVoltage", qsTr("Mid voltage"), "ic_alarm_mid_voltage_alarm"),
            "/Alarms/FuseBlown": _row("fuseBlown", qsTr("Fuse blown"), "ic_alarm_circle")
        })

    // Service uids hold no "/": the item path starts at the first one.
    function _path(item) {
        var bind = item && item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        return slash === -1 ? "" : bind.substring(slash)
    }

    function getAlarmIfActive(item) {
        if (!item || item.value === undefined)
            return undefined
        var record = alarms[_path(item)]
        var v = parseInt(item.value, 10)
        return record !== undefined && (v === 1 || v === 2) ? record : ""
    }

    function notifyAlarms(item) {
        if (!item || item.value === undefined || item.value === null || !drawer)
            return
        var record = alarms[_path(item)]
        if (record === undefined)
            return
        if (Number(item.value) > 0)
            drawer.alarmCreated(record)
        else
            drawer.alarmRemoved(record)
    }
}
