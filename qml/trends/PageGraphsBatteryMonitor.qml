import QtQuick
import qml
import "../js/Utils.js" as Utils
import "TrendsFigures.js" as TrendsFigures

// The Trends tab of a battery monitor or shunt: the charge moved hour by hour
// beside the state of charge, and the monitor's live values with their
// stored trends. A monitor that measures a source draws its current negated.
PageGraphs {
    id: root

    readonly property int voltageKxreg: 0xED8D
    readonly property int currentKxreg: 0xED8C
    readonly property int auxKxreg: 0xEC86
    readonly property int stateOfChargeKxreg: 0xEC87

    readonly property var _misc: items ? items.misc_settings : null
    readonly property bool isBatteryMonitor: _misc ? _misc.isBatteryMonitor : true
    readonly property bool invertCurrent: _misc ? _misc.isSource : false
    readonly property var _auxItem: _misc ? _misc.miscAuxiliaryInputMode : null
    readonly property int _auxMode: _auxItem && _auxItem.valid ? Number(_auxItem.value) : -1

    function _decimalsOf(name) {
        var item = liveItem(name)
        return item ? Math.max(0, item.decimals) : 0
    }
    function _signed(value) {
        return invertCurrent && value !== undefined && value !== null ? -value : value
    }

    // The auxiliary input's series as its mode makes it; mode 3 records nothing.
    readonly property var _aux: {
        switch (_auxMode) {
        case 0:
            return { "label": qsTr("Starter battery"), "item": "starterBatteryVoltage", "unit": "V" }
        case 1:
            return { "label": qsTr("Mid-point voltage deviation"), "item": "midVoltageDeviation", "unit": "%" }
        case 2:
            return { "label": qsTr("Temperature"), "item": "batteryTemp",
                     "unit": TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol() }
        case 3:
            return { "label": "", "item": "", "unit": " " }
        default:
            return { "label": qsTr("Aux Input"), "item": "", "unit": " " }
        }
    }

    function _reload() {
        if (_manager !== null && _manager.trendsFetched)
            trendsOverview.loadData()
    }
    onIsBatteryMonitorChanged: _reload()
    onInvertCurrentChanged: _reload()

    productFamily: "BatteryMonitors"

    trendsOverview.defaultKxreg: voltageKxreg
    trendsOverview.mainBarConfig.kxregId: currentKxreg
    trendsOverview.mainBarConfig.name: qsTr("Charge")
    trendsOverview.mainBarConfig.unit: "Ah"
    trendsOverview.mainBarConfig.partialValues: true
    trendsOverview.mainBarConfig.invertValues: invertCurrent
    trendsOverview.mainBarConfig.barNegativeColor: "#FA717F"
    trendsOverview.mainBarConfig.barNegativeHighlightColor: "#FCB8B7"
    trendsOverview.mainBarConfig.yAxisMinStep: 0.01
    trendsOverview.mainBarConfig.yAxisSymmetric: isBatteryMonitor
    trendsOverview.lineConfig.kxregId: isBatteryMonitor ? stateOfChargeKxreg : 0
    trendsOverview.lineConfig.name: qsTr("SOC")
    trendsOverview.lineConfig.unit: "%"
    trendsOverview.lineConfig.numDecimals: 1
    trendsOverview.lineConfig.lineColor: "#4790D0"
    trendsOverview.lineConfig.lineHighlightColor: "#4790D0"
    trendsOverview.lineConfig.yAxisMinStep: 1
    // The figures keep the register's own sign, whatever the bars show.
    trendsOverview.updateSummaryCallback: function (overview) {
        var day = overview.selectedDay
        var toBattery = 0
        var fromBattery = 0
        // Every hour the clock went through counts, a repeated one twice.
        _manager.getDayHourAverages(currentKxreg, day, true).forEach(function (v) {
            var charge = isNaN(v) ? 0 : v
            if (charge > 0)
                toBattery += charge
            else
                fromBattery += charge
        })
        var model = overview.summaryDataModel
        model.clear()
        model.append({ "title": qsTr("From battery"), "value": Utils.fixed(fromBattery, 0), "unit": "Ah", "icon": "" })
        model.append({ "title": qsTr("To battery"), "value": Utils.fixed(toBattery, 0), "unit": "Ah", "icon": "" })
        if (isBatteryMonitor) {
            var low = _manager.getDailyMin(stateOfChargeKxreg, day)
            var high = _manager.getDailyMax(stateOfChargeKxreg, day)
            model.append({ "title": qsTr("SOC min/max"),
                           "value": TrendsFigures.minMax(low, 1, high, high === 100 ? 0 : 1),
                           "unit": "%", "icon": "" })
        }
    }

    graphsOverview.invertCurrent: invertCurrent
    graphsOverview.calculatePower: true
    graphsOverview.voltageAndCurrentKxregs: [voltageKxreg, currentKxreg]
    graphsOverview.inputGraphs: [
        GraphItem {
            label: qsTr("State of Charge")
            rawValue: root.liveValue("soc")
            unit: root.liveUnit("soc")
            numDecimals: 0
            kxregId: root.stateOfChargeKxreg
            enabled: root.isBatteryMonitor
        },
        GraphItem {
            label: root._aux.label
            rawValue: root._aux.item !== "" ? root.liveValue(root._aux.item) : undefined
            value: root._auxMode === 2 && rawValue !== undefined ? TemperatureUnitConverter.toDisplayUnit(rawValue) : rawValue
            unit: root._aux.unit
            numDecimals: root._aux.item !== "" ? root._decimalsOf(root._aux.item) : 0
            kxregId: root.auxKxreg
            enabled: root._auxItem ? root._auxItem.valid : false
        },
        GraphItem {
            label: qsTr("Voltage")
            rawValue: root.liveValue("batteryVoltage")
            unit: root.liveUnit("batteryVoltage")
            numDecimals: 2
            kxregId: root.voltageKxreg
        },
        GraphItem {
            label: qsTr("Current")
            rawValue: root.liveValue("batteryCurrent")
            value: root._signed(rawValue)
            unit: root.liveUnit("batteryCurrent")
            numDecimals: 1
            kxregId: root.currentKxreg
        },
        GraphItem {
            label: qsTr("Power")
            rawValue: root.liveValue("batteryPower")
            value: root._signed(rawValue)
            unit: root.liveUnit("batteryPower")
            numDecimals: 0
            isPower: true
        },
        GraphItem {
            label: qsTr("Consumed Amp Hours")
            rawValue: root.liveValue("consumedAmphours")
            unit: root.liveUnit("consumedAmphours")
            numDecimals: 0
            enabled: root.isBatteryMonitor
        }
    ]
}
