import QtQuick
import qml

// One charge cycle in the full-window view: a slim stacked bar with its own
// guide lines, which run on over the gap to the next column, and the cycle
// number under it. A missing value counts as 0 here; there are no rows that
// could show "--".
Rectangle {
    id: root

    // The cycle number: 0 the active cycle.
    property int cycle: 0
    property var items: null
    property real maxCharge: 0
    // The gap after the column, which its guide lines bridge.
    property real spacing: 3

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
    readonly property real charged: chargeInBulk + chargeInAbsorption
    readonly property real postCharge: chargeInRecondition + chargeInFloat + chargeInStorage
    readonly property real totalCharge: charged + postCharge
    readonly property real maxHeight: totalCharge > 0 && maxCharge > 0 ? bar.height * totalCharge / maxCharge : 0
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

    width: 32
    color: "transparent"

    ChargeCycleHistoryBar {
        id: bar
        objectName: "bar"
        anchors.top: parent.top
        width: parent.width
        height: parent.height - 50
        visible: root.totalCharge > 0
        maxHeight: root.maxHeight
        historyValid: root.historyValid
        totalCharge: root.totalCharge
        times: [root.timeInBulk, root.timeInAbsorption, root.timeInRecondition, root.timeInFloat, root.timeInStorage]
        charges: [root.chargeInBulk, root.chargeInAbsorption, root.chargeInRecondition, root.chargeInFloat,
            root.chargeInStorage]
        colorFilter: function (c) {
            return VStyle.darkSafeAccent(c)
        }
        popupTextColor: VStyle.darkSafeAccent("#2e6392")
        popupTitle: qsTr("Cycle %1").arg(root.cycle)
    }

    component Guide: Rectangle {
        width: root.width + root.spacing
        height: 1
        opacity: 0.3
        color: VStyle.darkSafeAccent("#ffffff")
    }
    Guide {
        objectName: "maxLine"
        y: bar.y - 1
    }
    Guide {
        objectName: "halfLine"
        y: bar.y + bar.height / 2
    }
    Guide {
        objectName: "baseLine"
        y: bar.y + bar.height + 1
        height: 2
        opacity: 1
    }

    VLabel {
        objectName: "cycleNumber"
        y: bar.y + bar.height + 9
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 14
        lineHeight: 14
        lineHeightMode: Text.FixedHeight
        opacity: 0.4
        color: VStyle.titleTextColor
        text: root.cycle
    }
}
