import QtQuick
import qml

// The Trends tab of an ion BMS: live values only. The rezur OVA uses the same
// page and key, so both remember one series choice.
PageGraphs {
    id: root

    readonly property var _live: items ? items.live_data : null

    function _valueOf(name) {
        return _live && _live[name] ? _live[name].value : undefined
    }
    function _unitOf(name) {
        return _live && _live[name] ? _live[name].unit : ""
    }

    // A reconnected device starts with fresh live lines.
    onConnectedChanged: if (connected) graphsOverview.resetGraphs()

    productFamily: "TavokIonBms"

    graphsOverview.inputGraphs: [
        GraphItem {
            label: qsTr("Voltage")
            rawValue: root._valueOf("batteryVoltage")
            unit: root._unitOf("batteryVoltage")
            numDecimals: 2
        },
        GraphItem {
            label: qsTr("Current")
            rawValue: root._valueOf("batteryCurrent")
            unit: root._unitOf("batteryCurrent")
            numDecimals: 1
        },
        GraphItem {
            label: qsTr("Power")
            rawValue: root._valueOf("batteryPower")
            unit: root._unitOf("batteryPower")
            numDecimals: 0
        },
        GraphItem {
            label: qsTr("Consumed Amp Hours")
            rawValue: root._valueOf("consumedAmphours")
            unit: root._unitOf("consumedAmphours")
            numDecimals: 0
        },
        GraphItem {
            label: qsTr("State of Charge")
            rawValue: root._valueOf("soc")
            unit: root._unitOf("soc")
            numDecimals: 0
        }
    ]
}
