import QtQuick
import qml

// The Trends tab of a battery sensor: the alternator sensor's page over the
// battery's voltage and temperature, with the voltage as the day's bars and
// no speed.
PageGraphsRavindel {
    id: root

    voltageKxreg: 0xED8D
    temperatureKxreg: 0xEC88

    temperatureGraph.rawValue: root.liveValue("batteryTemp")
    voltageGraph.rawValue: root.liveValue("batteryVoltage")
    voltageGraph.unit: root.liveUnit("batteryVoltage")

    productFamily: "Quiltar"

    trendsOverview.defaultKxreg: voltageKxreg
    trendsOverview.mainBarConfig.kxregId: voltageKxreg
    trendsOverview.mainBarConfig.name: qsTr("Voltage")
    trendsOverview.mainBarConfig.unit: "V"
    trendsOverview.mainBarConfig.yAxisMinStep: 0.01

    graphsOverview.inputGraphs: [temperatureGraph, voltageGraph]
}
