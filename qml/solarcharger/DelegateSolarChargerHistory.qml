import QtQuick
import qml

// One day of a solar charger's detailed history: the day's name, its bar
// against the graph's scale, its values on the rows whose captions the graph
// draws at its left, and its errors. The graph raises its scale from `yield`.
Rectangle {
    id: root

    property string bindPrefix: ""
    property var items: null
    property real maxYield: 0
    property int day: 0
    property bool hasLoadCurrent: items && items.capabilities ? items.capabilities.hasLoadCurrent.value === 1 : false

    readonly property var _yieldItem: _item("Yield")
    readonly property real yield: _number("Yield")
    readonly property real consumption: _number("Consumption")
    readonly property int timeInBulk: _number("TimeInBulk")
    readonly property int timeInAbsorption: _number("TimeInAbsorption")
    readonly property int timeInFloat: _number("TimeInFloat")
    readonly property int totalTime: timeInBulk + timeInAbsorption + timeInFloat
    // A day the device holds no value for reads "--", as in the export.
    readonly property string scaledYield: _energyText("Yield")
    readonly property string scaledConsumption: _energyText("Consumption")
    readonly property real barAreaHeight: Math.max(0.2 * height, height - 255)
    readonly property real maxHeight: yield > 0 && maxYield > 0 ? barAreaHeight * yield / maxYield : 0
    readonly property alias barArea: barArea
    readonly property alias errors: errors
    // Where the rows start; the graph's captions use the same offsets.
    readonly property real firstRowsY: 76 + barAreaHeight

    function _item(field) {
        var history = items ? items.history : null
        return history ? history["historyDay" + day + field] : null
    }
    function _number(field) {
        var item = _item(field)
        return item && item.valid ? Number(item.value) : 0
    }
    function _energyText(field) {
        var item = _item(field)
        return item && item.valid ? Utils.scaleEnergyUnitFromKwh(Number(item.value)) : "--"
    }
    function _text(field) {
        var item = _item(field)
        return item ? item.text : ""
    }

    width: 72
    color: day % 2 === 0 ? "#12000000" : "transparent"

    HistoryDayLabel {
        day: root.day
    }

    SolarChargerHistoryBar {
        id: barArea
        objectName: "barArea"
        x: 8
        y: 50
        width: parent.width - 16
        height: root.barAreaHeight
        clip: true
        visible: root.yield > 0
        maxHeight: root.maxHeight
        timeInBulk: root.timeInBulk
        timeInAbsorption: root.timeInAbsorption
        timeInFloat: root.timeInFloat
        yieldValid: root._yieldItem !== null && root._yieldItem !== undefined && root._yieldItem.valid
    }

    Column {
        id: solarRows
        objectName: "solarRows"
        x: 16
        y: root.firstRowsY
        spacing: 1

        SolarChargerHistoryValue { text: root.scaledYield }
        SolarChargerHistoryValue { text: root._text("MaxPower") }
        SolarChargerHistoryValue { text: root._text("MaxPvVoltage") }
    }

    Column {
        id: batteryRows
        objectName: "batteryRows"
        x: 16
        y: solarRows.y + solarRows.height + 31
        spacing: 1

        SolarChargerHistoryValue { text: root._text("MaxBatteryVoltage") }
        SolarChargerHistoryValue { text: root._text("MinBatteryVoltage") }
    }

    // Keeps its place while hidden: the error marker is set from it.
    SolarChargerHistoryValue {
        id: consumptionRow
        objectName: "consumptionRow"
        x: 16
        y: batteryRows.y + batteryRows.height + 12
        visible: root.hasLoadCurrent
        text: root.scaledConsumption
    }

    SolarChargerHistoryErrorsDelegate {
        id: errors
        objectName: "errors"
        y: root.hasLoadCurrent ? consumptionRow.y + consumptionRow.height + 8 : batteryRows.y + batteryRows.height + 8
        bindPrefix: root.bindPrefix
        day: root.day
        items: root.items
    }
}
