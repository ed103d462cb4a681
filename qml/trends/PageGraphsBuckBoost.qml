import QtQuick
import qml
import "../js/Utils.js" as Utils

// The Trends tab of a DC-DC converter: live values only. The input's current
// and power take the output's sign, so both sides read the same direction.
PageGraphs {
    id: root

    // Set by the device page while the converter works as a charger.
    property bool inChargerMode: false

    function _matchingOutput(input, output) {
        return Utils.matchSign(liveValue(input), liveValue(output))
    }

    // A reconnected device starts with fresh live lines.
    onConnectedChanged: if (connected) graphsOverview.resetGraphs()

    productFamily: "QuendoXS"

    graphsOverview.inputGraphs: [
        GraphItem {
            label: qsTr("Input Voltage")
            rawValue: root.liveValue("inputVoltage")
            unit: root.liveUnit("inputVoltage")
        },
        GraphItem {
            label: qsTr("Input Current")
            rawValue: root._matchingOutput("inputCurrent", "outputCurrent")
            unit: root.liveUnit("inputCurrent")
        },
        GraphItem {
            label: qsTr("Input Power")
            rawValue: root._matchingOutput("inputPower", "outputPower")
            unit: root.liveUnit("inputPower")
        },
        GraphItem {
            label: qsTr("Output Voltage")
            rawValue: root.liveValue("outputVoltage")
            unit: root.liveUnit("outputVoltage")
        },
        GraphItem {
            label: qsTr("Output Current")
            rawValue: root.liveValue("outputCurrent")
            unit: root.liveUnit("outputCurrent")
        },
        GraphItem {
            label: qsTr("Output Power")
            rawValue: root.liveValue("outputPower")
            unit: root.liveUnit("outputPower")
        },
        GraphItem {
            label: qsTr("Battery Temperature")
            rawValue: root.liveValue("batteryTemp")
            unit: root.liveUnit("batteryTemp")
            enabled: root.inChargerMode && !!root.liveItem("batteryTemp") && root.liveItem("batteryTemp").valid === true
        }
    ]
}
