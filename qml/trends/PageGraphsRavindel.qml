import QtQuick
import qml
import "TrendsFigures.js" as TrendsFigures

// The Trends tab of an alternator sensor: the day's speed beside the
// temperature, a day summary of voltage and temperature, and the live values.
// The battery sensor's page is this one over the battery's registers.
PageGraphs {
    id: root

    property int voltageKxreg: 0x1200
    property int temperatureKxreg: 0x1201
    readonly property int speedKxreg: 0x1202

    readonly property GraphItem speedGraph: GraphItem {
        label: qsTr("Speed")
        rawValue: root.liveValue("alternatorSpeed")
        unit: root.liveUnit("alternatorSpeed")
        numDecimals: 0
        kxregId: root.speedKxreg
    }
    readonly property GraphItem temperatureGraph: TemperatureGraphItem {
        label: qsTr("Temperature")
        rawValue: root.liveValue("alternatorTemp")
        kxregId: root.temperatureKxreg
    }
    readonly property GraphItem voltageGraph: GraphItem {
        label: qsTr("Voltage")
        rawValue: root.liveValue("alternatorVoltage")
        unit: root.liveUnit("alternatorVoltage")
        numDecimals: 2
        kxregId: root.voltageKxreg
    }

    productFamily: "Ravindel"

    trendsOverview.defaultKxreg: speedKxreg
    trendsOverview.mainBarConfig.kxregId: speedKxreg
    trendsOverview.mainBarConfig.name: qsTr("Speed")
    trendsOverview.mainBarConfig.unit: "RPM"
    trendsOverview.mainBarConfig.yAxisMinStep: 100
    trendsOverview.lineConfig.kxregId: temperatureKxreg
    trendsOverview.lineConfig.name: qsTr("Temperature")
    trendsOverview.lineConfig.unit: TemperatureUnitConverter.getDisplayUnitString()
    trendsOverview.lineConfig.yAxisMinStep: 1
    // The stored temperatures come in the display unit already.
    trendsOverview.updateSummaryCallback: function (overview) {
        var day = overview.selectedDay
        var model = overview.summaryDataModel
        model.clear()
        model.append({
                         "title": qsTr("Batt. min/max"),
                         "value": TrendsFigures.minMax(_manager.getDailyMin(voltageKxreg, day), 2,
                                                       _manager.getDailyMax(voltageKxreg, day), 2),
                         "unit": "V",
                         "icon": "qrc:/theme/ic_battery_voltage_solid_gray.svg"
                     })
        model.append({
                         "title": qsTr("Temp. min/max"),
                         "value": TrendsFigures.minMax(_manager.getDailyMin(temperatureKxreg, day), 1,
                                                       _manager.getDailyMax(temperatureKxreg, day), 1),
                         "unit": TemperatureUnitConverter.getDisplayUnitString(),
                         "icon": "qrc:/theme/ic_temperature_solid_gray.svg"
                     })
    }

    graphsOverview.inputGraphs: [speedGraph, temperatureGraph, voltageGraph]
}
