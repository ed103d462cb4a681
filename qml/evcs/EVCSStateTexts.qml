import QtQml

// The charging station's state texts. Firmware up to v1.25 names state 5
// otherwise, has no state 25 and sends the state as it is.
QtObject {
    readonly property var texts: ({
                                            "0": qsTr("Disconnected"),
                                            "1": qsTr("Connected"),
                                            "2": qsTr("Charging"),
                                            "3": qsTr("Charged"),
                                            "4": qsTr("Waiting for sun"),
                                            "6": qsTr("Waiting for start"),
                                            "7": qsTr("Low SoC"),
                                            "8": qsTr("GND not present"),
                                            "9": qsTr("Welded contacts"),
                                            "10": qsTr("CP input short-circuit"),
                                            "11": qsTr("Residual current"),
                                            "12": qsTr("Undervoltage detected"),
                                            "13": qsTr("Overvoltage detected"),
                                            "14": qsTr("Overtemperature"),
                                            "20": qsTr("Charging limit"),
                                            "21": qsTr("Start charging"),
                                            "22": qsTr("Switching to 3 phase mode"),
                                            "23": qsTr("Switching to 1 phase mode"),
                                            "24": qsTr("Stop charging")
                                        })

    function _int(v) {
        return parseInt(String(v), 10)
    }

    function getStateString(state, str, currentFirmware) {
        var key = currentFirmware ? _int(state) : state
        if (String(key) === "5")
            return currentFirmware ? qsTr("Waiting for Tag") : qsTr("Waiting for RFID")
        if (currentFirmware && String(key) === "25")
            return qsTr("Standby")
        var text = texts[String(key)]
        return text !== undefined ? text : str
    }
}
