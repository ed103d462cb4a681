import QtQml

// A read-out component whose values and alarms a test sets directly: a
// nameless value, a hidden one and alarm entries of any form, which no real
// set gives.
QtObject {
    property string bindPrefix
    property string customName
    property var alarmList: []
    signal instantReadoutChanged()
    property list<QtObject> values: [
        ReadoutValue { name: "Battery"; icon: "qrc:/theme/ic_battery_soc_solid_gray.svg"; text: "12.80 V"; show: true; summary: 1 },
        ReadoutValue { name: "Load"; text: "3.0 A"; show: true },
        ReadoutValue { name: ""; icon: "qrc:/theme/ic_x.svg"; text: "nameless"; show: true; summary: 3 },
        ReadoutValue { name: "Yield"; text: "0 kWh"; show: false; summary: 2 }
    ]
    function getAlarms() { return alarmList }
}
