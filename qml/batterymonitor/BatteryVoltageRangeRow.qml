import QtQuick
import qml

// A pair of voltage levels of a battery monitor or shunt, 0.1 V apart at
// least, up to the model's highest voltage.
SettingItemAlarmRangeSlider {
    property real maxVoltage: 95

    switchText: name
    decimals: 1
    stepSize: 0.1
    unit: "V"
    from: 0
    to: maxVoltage
    setText: qsTr("Set value")
    clearText: qsTr("Clear value")
}
