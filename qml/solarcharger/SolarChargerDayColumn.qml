import QtQuick
import QtQuick.Controls
import qml

// One day of a solar charger's daily history as a column: the day's name,
// its yield as a bar against the graph's scale and its main values. The
// graph raises its scale from `yield`.
Item {
    id: root

    property int day: 0
    property var items: null
    property real maxYield: 0
    property bool hasLoadCurrent: false
    // The full-window graph's columns: narrow, a date instead of a name, no
    // value rows, and no bar for a day the device does not hold.
    property bool compact: false

    readonly property var _history: items ? items.history : null
    function _item(field) {
        return _history ? _history["historyDay" + day + field] : null
    }
    readonly property var _yieldItem: _item("Yield")
    readonly property real yield: _yieldItem && _yieldItem.valid ? Number(_yieldItem.value) : 0
    readonly property bool dayHeld: !compact || (_history !== null && _history.historyAvailableDays.valid
                                                 && Number(_history.historyAvailableDays.value) >= day)
    readonly property real barAreaTop: compact ? 0 : 50
    readonly property real barAreaHeight: compact ? Math.max(0, height - 50) : Math.max(0.2 * height, height - 255)
    // A scale of 0 (no day with a yield yet) draws no bar rather than
    // dividing by it.
    readonly property real barHeight: maxYield > 0 && yield > 0 ? barAreaHeight * Math.min(yield / maxYield, 1) : 0

    function _text(field) {
        var item = _item(field)
        return item ? item.text : "--"
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: !root.compact && root.day % 2 === 0 ? 0.07 : 0
    }

    Label {
        visible: !root.compact
        y: 16
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        opacity: 0.5
        color: VStyle.titleTextColor
        text: root.day === 0 ? qsTr("Today") : root.day === 1 ? qsTr("Yesterday") : qsTr("%1 days ago").arg(root.day)
    }

    Item {
        id: barArea
        objectName: "barArea"
        x: root.compact ? 0 : 8
        y: root.barAreaTop
        width: parent.width - 2 * x
        height: root.barAreaHeight
        clip: !root.compact

        Rectangle {
            objectName: "bar"
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.barHeight
            visible: root.yield > 0 && root.dayHeld
            color: VStyle.darkSafeAccent("#c0d2e3")
        }
    }

    Column {
        visible: !root.compact
        x: 16
        y: 76 + root.barAreaHeight
        spacing: 1

        Repeater {
            model: [Utils.scaleEnergyUnitFromKwh(root.yield), root._text("MaxPower"), root._text("MaxPvVoltage"),
                    "", root._text("MaxBatteryVoltage"), root._text("MinBatteryVoltage"), "",
                    root.hasLoadCurrent ? Utils.scaleEnergyUnitFromKwh(root._item("Consumption") && root._item("Consumption").valid
                                                                       ? Number(root._item("Consumption").value) : 0) : ""]
            delegate: Label {
                required property string modelData
                height: 16
                font.pixelSize: 12
                color: VStyle.titleTextColor
                text: modelData
            }
        }
    }

    Label {
        visible: root.compact
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.barAreaHeight + 9
        font.pixelSize: 14
        opacity: 0.4
        color: VStyle.titleTextColor
        text: new Date(Date.now() - root.day * 86400000).getDate()
    }
}
