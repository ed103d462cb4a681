import QtQuick
import qml

// One charge cycle as a column of the cycle graph: its caption, the charge
// of each phase stacked and scaled to the graph's largest total, the summary
// and battery rows beside the graph's headings, and its error marker.
Rectangle {
    id: root

    // The cycle number: 0 the active cycle.
    property int cycle: 0
    property var items: null
    property real maxCharge: 0

    readonly property bool historyValid: _valid("StartTime")
    readonly property int timeInBulk: _number("BulkTime")
    readonly property int timeInAbsorption: _number("AbsorptionTime")
    readonly property int timeInRecondition: _number("ReconditionTime")
    readonly property int timeInFloat: _number("FloatTime")
    readonly property int timeInStorage: _number("StorageTime")
    readonly property real chargeInBulk: _number("BulkCharge")
    readonly property real chargeInAbsorption: _number("AbsorptionCharge")
    readonly property real chargeInRecondition: _number("ReconditionCharge")
    readonly property real chargeInFloat: _number("FloatCharge")
    readonly property real chargeInStorage: _number("StorageCharge")
    // -1: the sum's first member is missing, shown as "--".
    readonly property int chargeTime: _valid("BulkTime") ? timeInBulk + timeInAbsorption : -1
    readonly property real charge: _valid("BulkCharge") ? chargeInBulk + chargeInAbsorption : -1
    readonly property real postCharge: _valid("ReconditionCharge")
                                       ? chargeInRecondition + chargeInFloat + chargeInStorage : -1
    readonly property real totalCharge: _valid("BulkCharge")
                                        ? chargeInBulk + chargeInAbsorption + chargeInRecondition
                                          + chargeInFloat + chargeInStorage : -1
    readonly property real barAreaHeight: Math.max(0.2 * height, height - 255)
    readonly property real maxHeight: totalCharge > 0 && maxCharge > 0 ? barAreaHeight * totalCharge / maxCharge : 0
    readonly property alias bar: bar

    function _item(field) {
        var history = items ? items.history : null
        return history ? history["historyCycle" + cycle + field] : null
    }
    function _valid(field) {
        var item = _item(field)
        return item ? item.valid : false
    }
    function _number(field) {
        var item = _item(field)
        return item && item.valid ? Number(item.value) : 0
    }
    function _text(field) {
        var item = _item(field)
        return item ? item.text : "--"
    }

    width: 95
    color: cycle % 2 === 0 ? "#12000000" : "transparent"

    // The graph widens its columns to hold the longest text of the language;
    // eliding is for what still will not fit.
    component Row16: VLabel {
        height: 16
        width: root.width - 16
        elide: Text.ElideRight
        lineHeight: 16
        lineHeightMode: Text.FixedHeight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
        color: VStyle.titleTextColor
    }

    VLabel {
        objectName: "cycleLabel"
        y: 16
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        opacity: 0.5
        color: VStyle.titleTextColor
        text: root.cycle === 0 ? qsTr("Active cycle") : qsTr("Cycle %1").arg(root.cycle)
    }

    ChargeCycleHistoryBar {
        id: bar
        objectName: "bar"
        x: 8
        y: 50
        width: parent.width - 16
        height: root.barAreaHeight
        clip: true
        visible: root.totalCharge > 0
        maxHeight: root.maxHeight
        historyValid: root.historyValid
        totalCharge: Math.max(root.totalCharge, 0)
        times: [root.timeInBulk, root.timeInAbsorption, root.timeInRecondition, root.timeInFloat, root.timeInStorage]
        charges: [root.chargeInBulk, root.chargeInAbsorption, root.chargeInRecondition, root.chargeInFloat,
            root.chargeInStorage]
    }

    Column {
        id: infoColumn
        objectName: "infoColumn"
        x: 16
        y: 76 + root.barAreaHeight
        spacing: 1
        Row16 {
            objectName: "statusRow"
            text: root.items ? root.items.getTerminationReason(root._item("TerminationReason")
                                                               ? root._item("TerminationReason").value : undefined)
                             : "--"
        }
        Row16 {
            objectName: "elapsedRow"
            text: root.chargeTime === -1 ? "--" : Utils.secondsToString(root.chargeTime)
        }
        Row16 {
            objectName: "chargeRow"
            text: root.charge === -1 ? "--" : Utils.scaleChargeUnitFromAh(root.charge)
        }
        Row16 {
            objectName: "maintainRow"
            text: root.postCharge === -1 ? "--" : Utils.scaleChargeUnitFromAh(root.postCharge)
        }
    }

    Column {
        id: batteryColumn
        objectName: "batteryColumn"
        x: 16
        y: infoColumn.y + infoColumn.height + 31
        spacing: 1
        Row16 {
            objectName: "batteryTypeRow"
            text: root.items ? root.items.getBatteryType(root._item("BatteryType")
                                                         ? root._item("BatteryType").value : undefined)
                             : "unknown"
        }
        Row16 {
            objectName: "startVoltageRow"
            text: root._text("StartVoltage")
        }
        Row16 {
            objectName: "endVoltageRow"
            text: root._text("EndVoltage")
        }
    }

    ChargeCycleHistoryErrorsDelegate {
        objectName: "errors"
        y: batteryColumn.y + batteryColumn.height + 5
        items: root.items
        cycle: root.cycle
    }
}
