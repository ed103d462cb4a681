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

    readonly property var _live: items ? items.live_data : null
    readonly property var _trackers: _live ? _live.nrOfTrackers : null
    readonly property int _trackerCount: _trackers && _trackers.value !== undefined ? Number(_trackers.value) : 0
    readonly property bool isSingleTracker: !_trackers || _trackers.state === KxQuickItem.Offline
                                            || _trackers.value === undefined || Number(_trackers.value) <= 1
    readonly property bool hasLoadOutputCurrent: items ? Number(items.capabilities.hasLoadCurrent.value) === 1 : false
    readonly property string solar1CustomName: _trackerName(1)
    readonly property string solar2CustomName: _trackerName(2)
    readonly property string solar3CustomName: _trackerName(3)
    readonly property string solar4CustomName: _trackerName(4)

    function _item(name) {
        return _live ? _live[name] : null
    }
    function _valueOf(name) {
        var item = _item(name)
        return item ? item.value : undefined
    }
    function _unitOf(name) {
        var item = _item(name)
        return item ? item.unit : ""
    }
    function _trackerName(t) {
        var item = _item("pvNameTr" + t)
        return item && item.valid ? String(item.value) : qsTr("Solar %1").arg(t)
    }
    function _trackerLabel(t, text) {
        return _trackerCount >= Math.max(2, t) ? text : ""
    }
    // The power over the voltage, 0 while the power is not above 0.
    function _current(powerName, voltageName) {
        var voltage = _item(voltageName)
        var power = Number(_valueOf(powerName))
        return voltage && voltage.valid && power > 0 ? power / Number(voltage.value) : 0
    }

    // The load a day's chart draws and exports: current times voltage hour by hour.
    function dayLoad(day) {
        var current = _manager.getHourlyAverages(loadCurrentKxreg, day, true)
        var voltage = _manager.getHourlyAverages(batteryVoltageKxreg, day, false)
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
        overview.chart.setBarData(_manager.getHourlyAverages(inputPowerKxreg, day, true))
        overview.chart.setSecondBarData(dayLoad(day))
        overview.chart.setLineData(_manager.getHourlyAverages(batteryVoltageKxreg, day, false))
    }
    trendsOverview.csvSeriesCallback: function (config, day) {
        return config === trendsOverview.secondBarConfig ? dayLoad(day) : undefined
    }
    trendsOverview.updateSummaryCallback: function (overview) {
        var day = overview.selectedDay
        var model = overview.summaryDataModel
        model.clear()
        model.append({
                         "title": qsTr("Yield"),
                         "value": Utils.fixed(_sum(_manager.getHourlyAverages(inputPowerKxreg, day, true)), 0),
                         "unit": "Wh",
                         "icon": "qrc:/theme/ic_pv_yield_today_solid_gray.svg"
                     })
        if (hasLoadOutputCurrent)
            model.append({
                             "title": qsTr("Load"),
                             "value": Utils.fixed(_sum(dayLoad(day)), 0),
                             "unit": "Wh",
                             "icon": "qrc:/theme/ic_output_solid_gray.svg"
                         })
    }

    graphsOverview.calculateCurrent: true
    graphsOverview.voltageAndPowerKxregs: [inputVoltageKxreg, inputPowerKxreg]
    graphsOverview.inputGraphs: [
        GraphItem {
            label: qsTr("Load Current")
            rawValue: root._valueOf("loadOutputCurrent")
            unit: root._unitOf("loadOutputCurrent")
            numDecimals: 1
            kxregId: root.loadCurrentKxreg
            enabled: root.hasLoadOutputCurrent
        },
        GraphItem {
            label: root.isSingleTracker ? qsTr("Solar Voltage") : ""
            rawValue: root._valueOf("pvVoltage")
            unit: root._unitOf("pvVoltage")
            numDecimals: 2
            kxregId: root.inputVoltageKxreg
        },
        GraphItem {
            label: root._trackerLabel(1, qsTr("%1 Voltage").arg(root.solar1CustomName))
            rawValue: root._valueOf("pvVoltageTr1")
            unit: root._unitOf("pvVoltageTr1")
            numDecimals: 2
        },
        GraphItem {
            label: root._trackerLabel(2, qsTr("%1 Voltage").arg(root.solar2CustomName))
            rawValue: root._valueOf("pvVoltageTr2")
            unit: root._unitOf("pvVoltageTr2")
            numDecimals: 2
        },
        GraphItem {
            label: root._trackerLabel(3, qsTr("%1 Voltage").arg(root.solar3CustomName))
            rawValue: root._valueOf("pvVoltageTr3")
            unit: root._unitOf("pvVoltageTr3")
            numDecimals: 2
        },
        GraphItem {
            label: root._trackerLabel(4, qsTr("%1 Voltage").arg(root.solar4CustomName))
            rawValue: root._valueOf("pvVoltageTr4")
            unit: root._unitOf("pvVoltageTr4")
            numDecimals: 2
        },
        GraphItem {
            label: root.isSingleTracker ? qsTr("Solar Power") : ""
            rawValue: root._valueOf("pvPower")
            unit: root._unitOf("pvPower")
            numDecimals: 0
            kxregId: root.inputPowerKxreg
        },
        GraphItem {
            label: qsTr("Battery Temperature")
            rawValue: root._valueOf("batteryTemp")
            value: rawValue === undefined ? undefined : TemperatureUnitConverter.toDisplayUnit(rawValue)
            unit: TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol()
            numDecimals: 0
            kxregId: root.batteryTemperatureKxreg
            enabled: root._item("batteryTemp") ? root._item("batteryTemp").valid : false
        },
        GraphItem {
            label: root._trackerLabel(1, qsTr("%1 Power").arg(root.solar1CustomName))
            rawValue: root._valueOf("pvPowerTr1")
            unit: root._unitOf("pvPowerTr1")
            numDecimals: 0
        },
        GraphItem {
            label: root._trackerLabel(2, qsTr("%1 Power").arg(root.solar2CustomName))
            rawValue: root._valueOf("pvPowerTr2")
            unit: root._unitOf("pvPowerTr2")
            numDecimals: 0
        },
        GraphItem {
            label: root._trackerLabel(3, qsTr("%1 Power").arg(root.solar3CustomName))
            rawValue: root._valueOf("pvPowerTr3")
            unit: root._unitOf("pvPowerTr3")
            numDecimals: 0
        },
        GraphItem {
            label: root._trackerLabel(4, qsTr("%1 Power").arg(root.solar4CustomName))
            rawValue: root._valueOf("pvPowerTr4")
            unit: root._unitOf("pvPowerTr4")
            numDecimals: 0
        },
        GraphItem {
            label: qsTr("Battery Voltage")
            rawValue: root._valueOf("batteryVoltage")
            unit: root._unitOf("batteryVoltage")
            numDecimals: 2
            kxregId: root.batteryVoltageKxreg
        },
        GraphItem {
            label: qsTr("Battery Current")
            rawValue: root._valueOf("batteryCurrent")
            unit: root._unitOf("batteryCurrent")
            numDecimals: 1
            kxregId: root.batteryCurrentKxreg
        },
        GraphItem {
            label: root.isSingleTracker ? qsTr("Solar Current") : ""
            rawValue: root._current("pvPower", "pvVoltage")
            unit: root._unitOf("pvCurrent")
            numDecimals: 2
            isCurrent: true
        },
        GraphItem {
            label: root._trackerLabel(1, qsTr("%1 Current").arg(root.solar1CustomName))
            rawValue: root._current("pvPowerTr1", "pvVoltageTr1")
            unit: root._unitOf("pvCurrentTr1")
            numDecimals: 2
        },
        GraphItem {
            label: root._trackerLabel(2, qsTr("%1 Current").arg(root.solar2CustomName))
            rawValue: root._current("pvPowerTr2", "pvVoltageTr2")
            unit: root._unitOf("pvCurrentTr2")
            numDecimals: 2
        },
        GraphItem {
            label: root._trackerLabel(3, qsTr("%1 Current").arg(root.solar3CustomName))
            rawValue: root._current("pvPowerTr3", "pvVoltageTr3")
            unit: root._unitOf("pvCurrentTr3")
            numDecimals: 2
        },
        GraphItem {
            label: root._trackerLabel(4, qsTr("%1 Current").arg(root.solar4CustomName))
            rawValue: root._current("pvPowerTr4", "pvVoltageTr4")
            unit: root._unitOf("pvCurrentTr4")
            numDecimals: 2
        }
    ]
}
