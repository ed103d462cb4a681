import QtQuick
import qml

// The state block of a bus unit's overview: "Off" while the switch is off,
// "Sustain" in place of a charge state while renewable energy is preferred,
// else the unit's state. It only reads items.
SystemStateWidget {
    id: root

    property string bindPrefix: ""
    property int switchState: 3
    property int interfaceOperatingMode: -1

    readonly property ZUdiItem _state: ZUdiItem { bind: Utils.path(root.bindPrefix, "/State") }
    readonly property ZUdiItem _preferRenewable: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Dc/0/PreferRenewableEnergy")
    }
    readonly property var displayedState: {
        if (switchState === 4)
            return 0
        if (!_state.valid || _state.value === null || _state.value === undefined)
            return undefined
        var s = Number(_state.value)
        if (s >= 3 && s <= 7 && _preferRenewable.valid && Number(_preferRenewable.value) === 1)
            return sustainState
        return s
    }

    // The picture of the battery on the overview for the displayed state.
    function stateIcon() {
        switch (displayedState) {
        case absorptionState:
            return "qrc:/theme/ic_kpl_battery_absorption.svg"
        case floatState:
        case equalizeState:
            return "qrc:/theme/ic_kpl_battery_float.svg"
        case storageState:
        case sustainState:
            return "qrc:/theme/ic_kpl_battery_storage.svg"
        }
        return "qrc:/theme/ic_kpl_battery_bulk.svg"
    }

    // The base's holder stays unbound and takes the displayed state; the
    // texts come from the bus table.
    followsStateItem: false
    systemStateValue: root.displayedState
    systemStateWidget: SystemStateKxBus {
        interfaceOperatingMode: root.interfaceOperatingMode
    }
}
