import QtQuick
import qml

// The error a charge cycle recorded: a cycle record holds one error code,
// shown like a day's errors (a dash for none, else a counted disc whose click
// lists the text).
SolarChargerHistoryErrorsDelegate {
    property int cycle: 0

    // A code not read yet, or 0, is no error; the other three slots stay empty.
    function _code(k) {
        var history = items ? items.history : null
        var item = k === 1 && history ? history["historyCycle" + cycle + "Error"] : null
        return item && item.valid ? Number(item.value) : 0
    }
}
