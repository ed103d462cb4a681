import QtQuick
import qml

// The Trends tab of an irradiance sensor: the day's estimated power and
// irradiance beside the panel temperature; the day has no summary.
PageGraphs {
    id: root

    readonly property int irrandiaceKxReg: 0x10C0
    readonly property int estimatedPowerKxReg: 0xEDBC
    readonly property int temperatureKxReg: 0xECA1

    readonly property var _live: items ? items.live_data : null

    function _valueOf(name) {
        return _live && _live[name] ? _live[name].value : undefined
    }
    function _unitOf(name) {
        return _live && _live[name] ? _live[name].unit : ""
    }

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
            rawValue: root._valueOf("irradiance")
            unit: root._unitOf("irradiance")
            numDecimals: 1
            kxregId: root.irrandiaceKxReg
        },
        GraphItem {
            label: qsTr("Estimated power")
            rawValue: root._valueOf("panelPower")
            unit: root._unitOf("panelPower")
            numDecimals: root._live && root._live.panelPower ? Math.max(0, root._live.panelPower.decimals) : 1
            kxregId: root.estimatedPowerKxReg
        },
        GraphItem {
            label: qsTr("Temperature")
            rawValue: root._valueOf("panelTemperature")
            value: rawValue === undefined ? undefined : TemperatureUnitConverter.toDisplayUnit(rawValue)
            unit: TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol()
            numDecimals: 2
            kxregId: root.temperatureKxReg
        }
    ]
}
