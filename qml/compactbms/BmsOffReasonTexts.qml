import QtQml

// The reason words of the compact BMS families as text: the names of the set
// bits in the device's own order, joined by "," without a blank (pages split
// the text there, one row per reason). The allow-to-charge and
// allow-to-discharge words carry fewer reasons, in another order.
QtObject {
    readonly property var _names: ({
            "0": qsTr("Not allowed by battery"),
            "1": qsTr("Alternator/Starter voltage too low"),
            "2": qsTr("Temperature too high"),
            "3": qsTr("REMOTE disconnected"),
            "4": qsTr("Internal reason"),
            "6": qsTr("Battery voltage above charge limit"),
            "7": qsTr("Disabled by user")
        })

    function _join(reason, bits) {
        if (reason === undefined || reason === null)
            return ""
        var v = Number(reason)
        var parts = []
        for (var i = 0; i < bits.length; ++i) {
            if (v & (1 << bits[i]))
                parts.push(_names[String(bits[i])])
        }
        return parts.join(",")
    }

    function chargeOffReasonText(reason) {
        return _join(reason, [0, 1, 2, 3, 4, 6, 7])
    }

    function allowOffReasonText(reason) {
        return _join(reason, [0, 3, 7, 4])
    }
}
