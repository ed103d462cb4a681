import QtQuick
import com.tamselo.kxlib 1.0
import qml
import "../js/Utils.js" as Utils

// The Trends tab of a solar charger: the day's yield and load beside the
// battery voltage, and the charger's live values with their stored trends.
PageGraphs {
    id: root

    readonly property int batteryVoltageKxreg: 0xED8D
    readonly property int batteryTemperatureKxreg: 0xEC88
    readonly property int loadCurrentKxreg: 0xEC89
    readonly property int inputPowerKxreg: 0xEC8A
    readonly property int batteryCurrentKxreg: 0xED8F
    readonly property int inputVoltageKxreg: 0xEDBB

    readonly property bool isSingleTracker: solar.isSingleTracker
    readonly property bool hasLoadOutputCurrent: items ? Number(items.capabilities.hasLoadCurrent.value) === 1 : false
    readonly property string solar1CustomName: solar.solar1CustomName
    readonly property string solar2CustomName: solar.solar2CustomName
    readonly property string solar3CustomName: solar.solar3CustomName
    readonly property string solar4CustomName: solar.solar4CustomName

    readonly property ChargerTrendSeries solar: ChargerTrendSeries {
        items: root.items
        batteryVoltageKxreg: root.batteryVoltageKxreg
        batteryCurrentKxreg: root.batteryCurrentKxreg
        batteryTemperatureKxreg: root.batteryTemperatureKxreg
        voltageKxreg: root.inputVoltageKxreg
        powerKxreg: root.inputPowerKxreg
        currentIsComputed: true
        overallCurrentDecimals: 2
        overallCurrentNeedsVoltage: true
    }

    readonly property GraphItem loadCurrentGraph: GraphItem {
        label: qsTr("Load Current")
        rawValue: solar.valueOf("loadOutputCurrent")
        unit: solar.unitOf("loadOutputCurrent")
        numDecimals: 1
        kxregId: root.loadCurrentKxreg
        enabled: root.hasLoadOutputCurrent
    }

    // Averages of a register over the day: one per hour of the clock for the
    // chart, or one per hour the clock went through (dayHours) for the
    // export and the day's totals, which count a repeated hour twice.
    function averages(kxreg, day, partial, dayHours) {
        return dayHours ? _manager.getDayHourAverages(kxreg, day, partial)
                        : _manager.getHourlyAverages(kxreg, day, partial)
    }

    // The load a day's chart draws and exports: current times voltage hour by hour.
    function dayLoad(day, dayHours) {
        var current = averages(loadCurrentKxreg, day, true, dayHours)
        var voltage = averages(batteryVoltageKxreg, day, false, dayHours)
        return current.map(function (c, h) {
            var v = voltage[h]
            return isNaN(c) || isNaN(v) ? 0 : c * v
        })
    }

    function _sum(values) {
        return values.reduce(function (total, v) { return total + (isNaN(v) ? 0 : v) }, 0)
    }

    productFamily: "SolarChargers"

    trendsOverview.defaultKxreg: batteryVoltageKxreg
    trendsOverview.mainBarConfig.kxregId: inputPowerKxreg
    trendsOverview.mainBarConfig.name: qsTr("Solar")
    trendsOverview.mainBarConfig.unit: "Wh"
    trendsOverview.mainBarConfig.numDecimals: 0
    trendsOverview.mainBarConfig.partialValues: true
    trendsOverview.mainBarConfig.yAxisMinStep: 1
    trendsOverview.secondBarConfig.kxregId: loadCurrentKxreg
    trendsOverview.secondBarConfig.name: qsTr("Load")
    trendsOverview.secondBarConfig.unit: "Wh"
    trendsOverview.secondBarConfig.barColor: "#FA717F"
    trendsOverview.secondBarConfig.barHighlightColor: "#FCB8B7"
    trendsOverview.secondBarConfig.numDecimals: 0
    trendsOverview.lineConfig.kxregId: batteryVoltageKxreg
    trendsOverview.lineConfig.name: qsTr("Battery")
    trendsOverview.lineConfig.unit: "V"
    trendsOverview.lineConfig.numDecimals: 2
    trendsOverview.lineConfig.yAxisMinStep: 0.01
    trendsOverview.customLoadDataCallback: function (overview) {
        var day = overview.selectedDay
        overview.chart.setBarData(_manager.getHourlyAverages(inputPowerKxreg, day,
                                                             overview.mainBarConfig.partialValues))
        overview.chart.setSecondBarData(dayLoad(day, false))
        overview.chart.setLineData(_manager.getHourlyAverages(batteryVoltageKxreg, day, false))
    }
    trendsOverview.csvSeriesCallback: function (config, day) {
        return config === trendsOverview.secondBarConfig ? dayLoad(day, true) : undefined
    }
    trendsOverview.updateSummaryCallback: function (overview) {
        var day = overview.selectedDay
        var model = overview.summaryDataModel
        model.clear()
        model.append({
                         "title": qsTr("Yield"),
                         "value": Utils.fixed(_sum(averages(inputPowerKxreg, day,
                                                            overview.mainBarConfig.partialValues, true)), 0),
                         "unit": "Wh",
                         "icon": "qrc:/theme/ic_pv_yield_today_solid_gray.svg"
                     })
        if (hasLoadOutputCurrent)
            model.append({
                             "title": qsTr("Load"),
                             "value": Utils.fixed(_sum(dayLoad(day, true)), 0),
                             "unit": "Wh",
                             "icon": "qrc:/theme/ic_output_solid_gray.svg"
                         })
    }

    graphsOverview.calculateCurrent: true
    graphsOverview.voltageAndPowerKxregs: [inputVoltageKxreg, inputPowerKxreg]
    graphsOverview.inputGraphs: [loadCurrentGraph, solar.voltage]
        .concat(solar.asArray(solar.trackerVoltages))
        .concat([solar.power, solar.batteryTemperature])
        .concat(solar.asArray(solar.trackerPowers))
        .concat([solar.batteryVoltage, solar.batteryCurrent, solar.current])
        .concat(solar.asArray(solar.trackerCurrents))
}
