import QtQuick
import qml

// One day's figures under its bar in the per-tracker history: the day's
// totals, three lines per tracker and, when the graph asks, the share that
// the trackers do not account for. Its lines stand beside the captions the
// graph draws at its left. It reads the graph's `items`.
Rectangle {
    id: root

    property int index: 0
    property bool showPvInverterData: false
    property string bindPrefix: ""

    readonly property int day: index
    // The graph's data-item object, reached through the scope the graph
    // makes the column in.
    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property real yield: yields.yield
    readonly property real yieldTr0: yields.yieldTr0
    readonly property real yieldTr1: yields.yieldTr1
    readonly property real yieldTr2: yields.yieldTr2
    readonly property real yieldTr3: yields.yieldTr3
    readonly property real trTotalYield: yields.trTotalYield
    readonly property real pvInverterYield: yields.pvInverterYield
    readonly property string scaledYield: Utils.scaleEnergyUnitFromKwh(yield)
    readonly property string scaledPvInverterYield: pvInverterYield > -1 ? Utils.scaleEnergyUnitFromKwh(pvInverterYield)
                                                                         : "--"
    readonly property int trackerCount: {
        var count = _items && _items.live_data ? _items.live_data.nrOfTrackers : null
        return count && count.valid ? Math.max(Number(count.value), 0) : 0
    }

    width: 72
    height: totals.height + trackers.height + 64 + (showPvInverterData ? remainder.height + 32 : 0)
    color: index % 2 === 0 ? "#12000000" : "transparent"

    SolarTrackerDayYields {
        id: yields
        items: root._items
        day: root.index
    }

    Column {
        id: totals
        objectName: "totals"
        x: 16
        y: 25
        width: parent.width

        SolarChargerHistoryValue { text: root.scaledYield }
        SolarChargerHistoryValue { text: yields.text("MaxPower") }
        SolarChargerHistoryValue { text: yields.text("MaxPvVoltage") }
    }

    Column {
        id: trackers
        objectName: "trackers"
        x: 16
        y: totals.y + totals.height + 28
        width: parent.width
        spacing: 29

        Repeater {
            model: root.trackerCount
            delegate: Column {
                required property int index
                SolarChargerHistoryValue { text: yields.text("YieldTr" + index) }
                SolarChargerHistoryValue { text: yields.text("MaxPowerTr" + index) }
                SolarChargerHistoryValue { text: yields.text("MaxPvVoltageTr" + index) }
            }
        }
    }

    SolarChargerHistoryValue {
        id: remainder
        objectName: "remainder"
        x: 16
        y: trackers.y + trackers.height + 28
        visible: root.showPvInverterData
        text: root.scaledPvInverterYield
    }
}
