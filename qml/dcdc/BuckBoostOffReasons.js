.pragma library

// Why a Quendo XS converter is off: the bits 0 to 15 of its /DeviceOffReason
// explained. A bit without a text of its own is named by its value, so a
// reason of newer firmware still shows; higher bits are never shown.

var bitCount = 16

function _table() {
    var settingsIcon = "qrc:/theme/ic_alarm_settings_data_lost.svg"
    var bmsIcon = "qrc:/theme/ic_alarm_bms_connection_lost.svg"
    var t = {}
    t[0x0001] = [qsTr("#1: Low input voltage"),
                 qsTr("The device disabled because the input voltage is too low."),
                 qsTr("Check the input power supply has enough power."),
                 "qrc:/theme/ic_alarm_low_voltage.svg"]
    t[0x0002] = [qsTr("#2: Physical switch"),
                 qsTr("The device is disabled to make configuration changes."),
                 qsTr("Close the settings menu to resume the normal operation."),
                 settingsIcon]
    t[0x0004] = [qsTr("#3: Disabled in settings"),
                 qsTr("The device has been disabled in the settings."),
                 qsTr("Check the \"Output enabled\" setting in the main settings page."),
                 settingsIcon]
    t[0x0008] = [qsTr("#4: Disabled by remote or BMS"),
                 qsTr("The charger is disabled via Remote on/off input."),
                 qsTr("Is this an unexpected behaviour? On models that have the green remote on/off terminal block, check that the short connecting the two terminals is in place and properly tightened."),
                 bmsIcon]
    t[0x0010] = [qsTr("#5: Internal reason"),
                 qsTr("The device is in alarm state and it is preventing normal operation."),
                 qsTr("Check the alarm notification and take the convenient actions to clear it."),
                 "qrc:/theme/ic_alarm_hardware_failure.svg"]
    t[0x0040] = [qsTr("#7: Charge disabled by BMS"),
                 qsTr("For systems with Lithium batteries and a BMS, this is common and usually means that the BMS has disabled the charger because the batteries are fully charged. Charging will automatically resume when necessary."),
                 qsTr("Check the alarm notification and take the convenient actions to clear it."),
                 bmsIcon]
    t[0x0080] = [qsTr("#8: Engine shutdown detected"),
                 qsTr("Engine shutdown detected by the device according to the configured settings."),
                 qsTr("Is this an unexpected behaviour? Then check if the engine shutdown settings are correctly configured according to your alternator."),
                 settingsIcon]
    t[0x0200] = [qsTr("#9 Low battery temperature"),
                 qsTr("The charging has been stopped because the battery temperature is too low. This is a part of the battery protection mechanism and it is not necessarily indicating a problem."),
                 qsTr("Lithium batteries can be damaged by charging them at low temperatures. If you think that this protection shouldn't have been triggered, contact your installer to adjust the related setting."),
                 "qrc:/theme/ic_alarm_under_temp.svg"]
    return t
}

function _hex4(value) {
    var s = value.toString(16)
    while (s.length < 4)
        s = "0" + s
    return "0x" + s
}

// The bit set as the device reports it; no value or no number is none.
function mask(value) {
    if (value === undefined || value === null || value === "")
        return 0
    var n = Number(value)
    return isFinite(n) ? (n >>> 0) & 0xFFFF : 0
}

function details(bitValue) {
    var row = _table()[bitValue]
    if (!row)
        row = [_hex4(bitValue), qsTr("Unknown off reason"), qsTr("Ask for support"),
               "qrc:/theme/ic_alarm_hardware_failure.svg"]
    return {
        "id": "r" + bitValue,
        "name": row[0],
        "description": row[1],
        "advice": row[2],
        "icon": row[3]
    }
}

function setBits(value) {
    var m = mask(value)
    var out = []
    for (var bit = 0; bit < bitCount; ++bit) {
        if (((m >>> bit) & 1) === 1)
            out.push(1 << bit)
    }
    return out
}

function shortText(value) {
    return setBits(value).map(function (b) { return details(b).name }).join(", ")
}
