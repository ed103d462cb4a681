import QtQuick
import qml

// The Trends tab of an irradiance sensor: the day's estimated power and
// irradiance beside the panel temperature; the day has no summary.
PageGraphs {
    id: root

    readonly property int irrandiaceKxReg: 0x10C0
    readonly property int estimatedPowerKxReg: 0xEDBC
    readonly property int temperatureKxReg: 0xECA1

    productFamily: "Brevan"

    trendsOverview.defaultKxreg: irrandiaceKxReg
    trendsOverview.mainBarConfig.kxregId: estimatedPowerKxReg
    trendsOverview.mainBarConfig.name: qsTr("Power")
    trendsOverview.mainBarConfig.unit: "W"
    trendsOverview.mainBarConfig.barColor: "#3E8DF7"
    trendsOverview.mainBarConfig.barHighlightColor: "#AECFF7"
    trendsOverview.mainBarConfig.numDecimals: 1
    trendsOverview.mainBarConfig.yAxisMinStep: 0.01
    trendsOverview.secondBarConfig.kxregId: irrandiaceKxReg
    trendsOverview.secondBarConfig.name: qsTr("Irradiance")
    trendsOverview.secondBarConfig.unit: "W/m2"
    trendsOverview.secondBarConfig.barColor: "#F7AB3E"
    trendsOverview.secondBarConfig.barHighlightColor: "#FBD59E"
    trendsOverview.secondBarConfig.numDecimals: 1
    trendsOverview.secondBarConfig.yAxisMinStep: 0.1
    trendsOverview.lineConfig.kxregId: temperatureKxReg
    trendsOverview.lineConfig.name: qsTr("Temperature")
    trendsOverview.lineConfig.unit: TemperatureUnitConverter.getDisplayUnitString()
    trendsOverview.lineConfig.numDecimals: 1
    trendsOverview.lineConfig.yAxisMinStep: 0.1
    trendsOverview.updateSummaryCallback: function (overview) {
        overview.summaryDataModel.clear()
    }

    graphsOverview.inputGraphs: [
        GraphItem {
            label: qsTr("Irradiance")
            rawValue: root.liveValue("irradiance")
            unit: root.liveUnit("irradiance")
            numDecimals: 1
            kxregId: root.irrandiaceKxReg
        },
        GraphItem {
            label: qsTr("Estimated power")
            rawValue: root.liveValue("panelPower")
            unit: root.liveUnit("panelPower")
            numDecimals: root.liveItem("panelPower") ? Math.max(0, root.liveItem("panelPower").decimals) : 1
            kxregId: root.estimatedPowerKxReg
        },
        TemperatureGraphItem {
            label: qsTr("Temperature")
            rawValue: root.liveValue("panelTemperature")
            numDecimals: 2
            kxregId: root.temperatureKxReg
        }
    ]
}
