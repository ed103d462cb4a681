import QtQml
import qml

// The operating state that chargers, inverters and batteries report in
// "/State", as an identifier and a display text.
QtObject {
    id: root

    readonly property ZUdiItem item: ZUdiItem {
        id: stateItem
    }
    property alias bind: stateItem.bind
    property alias value: stateItem.value
    readonly property string name: getStateName(item.value)
    readonly property string text: getStateText(item.value)

    property list<QtObject> stateNames: [
        StateRow { value: 0x00; name: "off"; text: qsTr("Off") },
        StateRow { value: 0x01; name: "low_power"; text: qsTr("Searching") },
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
        StateRow { value: 0xF2; name: "waiting"; text: qsTr("Waiting") },
        StateRow { value: 0xF3; name: "emergency_charge"; text: qsTr("Emergency Charge") },
        StateRow { value: 0xF5; name: "wakeup"; text: qsTr("Off") },
        StateRow { value: 0xF6; name: "rep_absorption"; text: qsTr("Repeated absorption") },
        StateRow { value: 0xF7; name: "auto_equalise"; text: qsTr("Equalize") },
        StateRow { value: 0xF8; name: "caldrin"; text: qsTr("Bulk") },
        StateRow { value: 0xF9; name: "load_detect"; text: qsTr("Test") },
        StateRow { value: 0xFA; name: "blocked"; text: qsTr("Blocked") },
        StateRow { value: 0xFB; name: "test"; text: qsTr("Test") },
        StateRow { value: 0xFC; name: "hub1"; text: qsTr("External control") }
    ]

    // Strict equality: the text "4" is no state.
    function _row(v) {
        for (var i = 0; i < stateNames.length; ++i) {
            if (stateNames[i].value === v)
                return stateNames[i]
        }
        return null
    }

    function getStateName(v) {
        var row = _row(v)
        return row ? row.name : qsTr("Unknown")
    }

    function getStateText(v) {
        var row = _row(v)
        return row ? row.text : qsTr("Unknown")
    }
}
