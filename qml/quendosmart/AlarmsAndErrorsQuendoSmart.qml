import QtQml
import qml
import "../chargecycle/ErrorCodeFeed.js" as ErrorCodeFeed

// The error table of the Quendo Smart DC-DC converters: the codes the
// converter reports in /ErrorCode as the alerts the user sees, of which only
// the current code's stays active in the page's alert drawer. The family's
// instant-readout values look codes up here as well.
QtObject {
    id: root

    // The device page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null

    function _row(code, name, icon, description) {
        return {
            "id": "error" + code,
            "name": name,
            "level": AlarmsAndErrors.EventLevel.Error,
            "icon": "qrc:/theme/" + icon,
            "description": description,
            "advice": ""
        }
    }

    function _buildErrors() {
        var t = {}
        t[2] = _row(2, qsTr("#2 Battery voltage too high"), "ic_alarm_over_voltage.svg",
                    qsTr("This error can be due to other charging equipment connected to the battery."))
        t[20] = _row(20, qsTr("#20 Bulk time expired"), "ic_alarm_over_voltage.svg", "")
        t[27] = _row(27, qsTr("#27 Short-circuit"), "ic_alarm_short_circuit.svg", "")
        t[116] = _row(116, qsTr("#116 Calibration data lost"), "ic_alarm_calibration_data_lost.svg", "")
        t[119] = _row(119, qsTr("#119 Charging is disabled because settings data is missing"),
                      "ic_alarm_settings_data_lost.svg", "")
        t[120] = _row(120, qsTr("#120 Internal error"), "ic_alarm_short_circuit.svg", "")
        return t
    }

    readonly property var errors: _buildErrors()
    readonly property var _codes: ErrorCodeFeed.sortedCodes(errors)

    function notifyErrors(value) {
        ErrorCodeFeed.notify(drawer, errors, _codes, value)
    }
}
