import QtQuick
import qml

// The energy meter's error codes (one at a time) and its phase-rotation
// alarm, raised into the device page's alert drawer. The instant-readout
// value set makes its own instance and reads the tables and
// getAlarmIfActive only.
Item {
    id: root

    // The device page's alert drawer, found by name in the creating scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _error(code, name, icon, advice, level) {
        return {
            "id": "error" + code,
            "name": name,
            "description": "",
            "advice": advice,
            "icon": "qrc:/theme/" + icon,
            "level": level
        }
    }

    readonly property var errors: {
        var error = AlarmsAndErrors.EventLevel.Error
        return {
            "116": _error(116, qsTr("#116 Calibration data lost"), "ic_alarm_calibration_data_lost.svg",
                          qsTr("The unit is faulty, contact your dealer for a replacement."), error),
            "119": _error(119, qsTr("#119 Settings data lost"), "ic_alarm_settings_data_lost.svg",
                          qsTr("This error will not auto-reset. To get it working again, restore the energy meter to factory defaults using TamseloConnect. Or by pressing the RESET button for 10 seconds on the device and release the button once the LED goes blank."),
                          error),
            "123": _error(123, qsTr("#123 Energy counter data is invalid"), "ic_alarm_settings_data_lost.svg",
                          qsTr("This error will not auto-reset. Reset the energy counters by pressing the 'Reset energy counters' button in the Energy tab."),
                          AlarmsAndErrors.EventLevel.Warning)
        }
    }

    readonly property var alarmsAndWarnings: ({
                                                  "/Alarms/PhaseRotation": {
                                                      "id": "phaseRotation",
                                                      "1": {
                                                          "id": "phaseRotation",
                                                          "name": qsTr("Wrong phase rotation detected"),
                                                          "description": "",
                                                          "icon": "qrc:/theme/ic_warning.svg",
                                                          "level": AlarmsAndErrors.EventLevel.Warning
                                                      }
                                                  }
                                              })

    function _valued(item) {
        return item && item.value !== undefined && item.value !== null
    }

    // The item's path without its service: the uid holds no slash.
    function _path(item) {
        var bind = item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        return slash === -1 ? "" : bind.substring(slash)
    }

    function getAlarmIfActive(item) {
        if (!_valued(item))
            return undefined
        var row = alarmsAndWarnings[_path(item)]
        if (!row)
            return ""
        var v = Number(item.value)
        if ((v === 1 || v === 2) && row[String(v)])
            return row[String(v)]
        return ""
    }

    function notifyAlarms(item) {
        if (!_valued(item) || !drawer)
            return
        var row = alarmsAndWarnings[_path(item)]
        if (!row)
            return
        var entry = getAlarmIfActive(item)
        if (entry)
            drawer.alarmCreated(entry)
        else
            drawer.alarmRemoved(row)
    }

    function notifyErrors(value) {
        if (value === undefined || value === null || !drawer)
            return
        var codes = Object.keys(errors)
        for (var i = 0; i < codes.length; ++i) {
            if (parseInt(codes[i]) === parseInt(value))
                drawer.alarmCreated(errors[codes[i]])
            else
                drawer.alarmRemoved(errors[codes[i]])
        }
    }
}
