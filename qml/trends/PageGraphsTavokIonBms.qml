import QtQuick
import qml

// The Trends tab of an ion BMS: live values only. The rezur OVA uses the same
// page and key, so both remember one series choice.
PageGraphs {
    id: root

    // A reconnected device starts with fresh live lines.
    onConnectedChanged: if (connected) graphsOverview.resetGraphs()

    productFamily: "TavokIonBms"

    graphsOverview.inputGraphs: [
        GraphItem {
            label: qsTr("Voltage")
            rawValue: root.liveValue("batteryVoltage")
            unit: root.liveUnit("batteryVoltage")
            numDecimals: 2
        },
        GraphItem {
            label: qsTr("Current")
            rawValue: root.liveValue("batteryCurrent")
            unit: root.liveUnit("batteryCurrent")
            numDecimals: 1
        },
        GraphItem {
            label: qsTr("Power")
            rawValue: root.liveValue("batteryPower")
            unit: root.liveUnit("batteryPower")
            numDecimals: 0
        },
        GraphItem {
            label: qsTr("Consumed Amp Hours")
            rawValue: root.liveValue("consumedAmphours")
            unit: root.liveUnit("consumedAmphours")
            numDecimals: 0
        },
        GraphItem {
            label: qsTr("State of Charge")
            rawValue: root.liveValue("soc")
            unit: root.liveUnit("soc")
            numDecimals: 0
        }
    ]
}
