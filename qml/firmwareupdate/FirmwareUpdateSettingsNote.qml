import QtQml
import com.tamselo.tamselo_connect 1.0
import qml

// A serial update whose firmware went on but whose settings did not all go
// back, or one out of the boot loader, where there were no settings to carry
// over, has not failed: the page says the firmware was updated and shows
// this note of what to check. The names of the settings not written back
// reach the device's items just before the result.
QtObject {
    id: notes

    property string bindPrefix: ""
    // The extension of the firmware file whose updater gave the result.
    property string extension: ""
    property UpdaterErrorTexts errorTexts: null
    // The note of the last result; "" when the result needs none.
    property string note: ""

    // Each takes a result (of the hub's start register, or of a gateway)
    // and tells whether it is one of these notes rather than a failure.
    function takeHubResult(value) {
        note = text(value, false, _notRestored.valid ? _notRestored.value : "")
        return note !== ""
    }

    function takeGatewayResult(value) {
        note = text(value, true, "")
        return note !== ""
    }

    // A failed serial update that erased nothing and left the device running
    // the firmware it had says so after its result, where a successful one
    // names its settings.
    function runsPreviousFirmware() {
        return extension === ".dup" && _previousFirmware.valid && _previousFirmware.value === true
    }

    // The serial updater's codes for a firmware that was updated while its
    // settings were not all carried over.
    readonly property var _settingsCodes: [94, 95, 99]
    readonly property int _notMigratedCode: 100

    // `notRestored` names, comma-separated, the settings the updater could
    // not write back, by the labels of the firmware file's settings list.
    // The texts keep the result texts' translation context, which they were
    // translated under.
    function text(value, gateway, notRestored) {
        var code = gateway ? Number(value) : Number(value) - 0x8000
        if (extension !== ".dup")
            return ""
        // Updated out of a running boot loader (an earlier update broken
        // off): the program had no settings to carry over. The table's own
        // text for this code speaks of a command-line switch.
        if (!gateway && code === _notMigratedCode)
            return "D%1 ".arg(code) + qsTranslate("FirmwareUpdateResultTexts", "Product updated successfully. It was found in its boot loader, where its settings cannot be read: it now runs with its default settings. Check the product settings.")
        if (_settingsCodes.indexOf(code) === -1)
            return ""
        var result = errorTexts.description("dup", code)
        var names = String(notRestored || "").split(",").filter(function (label) {
            return label !== ""
        })
        // A list too long to carry ends in the number of the labels left out.
        var more = names.length > 0 ? /^\+(\d+)$/.exec(names[names.length - 1]) : null
        if (more)
            names.pop()
        names = names.map(function (label) {
            return label.replace(/_/g, " ")
        })
        if (more)
            result += " " + qsTranslate("FirmwareUpdateResultTexts", "Not restored: %1 and %n more.", "", Number(more[1])).arg(names.join(", "))
        else if (names.length > 0)
            result += " " + qsTranslate("FirmwareUpdateResultTexts", "Not restored: %1.").arg(names.join(", "))
        return result
    }

    property ZUdiItem _notRestored: ZUdiItem {
        bind: Utils.path(notes.bindPrefix, "/Update/StartResultNotRestored")
    }

    property ZUdiItem _previousFirmware: ZUdiItem {
        bind: Utils.path(notes.bindPrefix, "/Update/StartResultPreviousFirmware")
    }
}
