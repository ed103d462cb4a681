import QtQuick
import qml

// The battery voltage a smart charger charges for: "Auto", then the lowest
// voltage it supports and every 6 V step up to the highest. Hidden and
// disabled until the charger has told its range.
SettingItemRadioButtonDialog {
    id: root

    property var batterySettings: null
    // The settings pages show it only for the charger function.
    property bool chargerModeSelected: true
    readonly property bool rangeKnown: batterySettings !== null && batterySettings.chargerMinVoltage.valid
                                       && batterySettings.chargerMaxVoltage.valid

    function setVoltageRange() {
        if (!rangeKnown)
            return
        voltages.clear()
        voltages.append({ "text": qsTr("Auto"), "value": 0 })
        var low = Number(batterySettings.chargerMinVoltage.value)
        var high = Number(batterySettings.chargerMaxVoltage.value)
        // A device-given range is bounded before it becomes a list.
        var steps = Math.min(Math.max(0, Math.floor((high - low) / 6)), 32)
        for (var k = 0; k <= steps; ++k)
            voltages.append({ "text": (low + 6 * k) + "V", "value": low + 6 * k })
    }

    objectName: "batteryVoltageRow"
    name: qsTr("Battery voltage")
    item: batterySettings ? batterySettings.batteryVoltage : null
    visible: rangeKnown && voltages.count > 1 && chargerModeSelected
    enabled: rangeKnown
    values: ListModel {
        id: voltages
        ListElement { text: "Auto"; value: 0 }
        ListElement { text: "6V"; value: 6 }
        ListElement { text: "12V"; value: 12 }
        ListElement { text: "24V"; value: 24 }
        ListElement { text: "36V"; value: 36 }
        ListElement { text: "48V"; value: 48 }
    }

    onRangeKnownChanged: setVoltageRange()
    Component.onCompleted: setVoltageRange()
    Connections {
        target: root.batterySettings ? root.batterySettings.chargerMinVoltage : null
        function onValueChanged() { root.setVoltageRange() }
    }
    Connections {
        target: root.batterySettings ? root.batterySettings.chargerMaxVoltage : null
        function onValueChanged() { root.setVoltageRange() }
    }
}
