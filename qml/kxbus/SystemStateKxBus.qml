import QtQml
import qml

// The states of the bus inverter/chargers and their texts. 0x101 is no state
// of the unit: the page puts it in place of a charge state while renewable
// energy is preferred. A value outside the table reads "Initialising" while
// only the dongle is up (its bus interface not yet initialised), else
// "Unknown".
SystemState {
    id: root

    property int interfaceOperatingMode: -1
    property int overrideState: -1

    // The base's list would take these rows after its own, so the bus rows
    // are a list of their own that the lookup below reads.
    property list<QtObject> kxbusStates: [
        StateRow { value: 0x00; name: "off"; text: qsTr("Off") },
        StateRow { value: 0x01; name: "low_power"; text: qsTr("AES - Load below threshold") },
        StateRow { value: 0x02; name: "fault"; text: qsTr("Fault") },
        StateRow { value: 0x03; name: "bulk"; text: qsTr("Bulk") },
        StateRow { value: 0x04; name: "absorption"; text: qsTr("Absorption") },
        StateRow { value: 0x05; name: "float"; text: qsTr("Float") },
        StateRow { value: 0x06; name: "storage"; text: qsTr("Storage") },
        StateRow { value: 0x07; name: "equalize"; text: qsTr("Equalize") },
        StateRow { value: 0x08; name: "passthru"; text: qsTr("Passthru") },
        StateRow { value: 0x09; name: "inverting"; text: qsTr("Inverting") },
        StateRow { value: 0x0A; name: "assisting"; text: qsTr("Assisting") },
        StateRow { value: 0x0B; name: "psu"; text: qsTr("Power Supply Mode") },
        StateRow { value: 0xF4; name: "sustain"; text: qsTr("Sustain") },
        StateRow { value: 0xFA; name: "blocked"; text: qsTr("Blocked") },
        StateRow { value: 0xFB; name: "test"; text: qsTr("Test") },
        StateRow { value: 0xFC; name: "external_control"; text: qsTr("Ext. control") },
        StateRow { value: 0x101; name: "sustain"; text: qsTr("Sustain") }
    ]

    function _row(v) {
        for (var i = 0; i < kxbusStates.length; ++i) {
            if (kxbusStates[i].value === v)
                return kxbusStates[i]
        }
        return null
    }

    function getStateText(v) {
        var shown = overrideState !== -1 ? overrideState : v
        var row = _row(shown)
        if (row)
            return row.text
        return interfaceOperatingMode === 0 ? qsTr("Initialising") : qsTr("Unknown")
    }
}
