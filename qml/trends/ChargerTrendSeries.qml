import QtQuick
import com.tamselo.kxlib 1.0
import qml

// The series a solar charger and an inverter/charger both offer: the battery's
// voltage, current and temperature; the overall solar voltage, current and
// power of a single-tracker device, and per tracker the same three, named after
// the user's tracker names and listed only for as many trackers as the device
// has. The family page places them in its own order among its other series.
QtObject {
    id: series

    // The device's data-item object.
    property var items
    // The stored trends, where the family records them.
    property int batteryVoltageKxreg: -1
    property int batteryCurrentKxreg: -1
    property int batteryTemperatureKxreg: -1
    property int voltageKxreg: -1
    property int powerKxreg: -1
    property bool currentIsComputed: false
    property int overallCurrentDecimals: 1
    // Solar chargers compute the overall current only while the voltage is known.
    property bool overallCurrentNeedsVoltage: false

    readonly property var _live: items ? items.live_data : null
    readonly property var _trackers: _live ? _live.nrOfTrackers : null
    readonly property int trackerCount: _trackers && _trackers.value !== undefined ? Number(_trackers.value) : 0
    readonly property bool isSingleTracker: !_trackers || _trackers.state === KxQuickItem.Offline
                                            || _trackers.value === undefined || Number(_trackers.value) <= 1
    readonly property string solar1CustomName: _trackerName(1)
    readonly property string solar2CustomName: _trackerName(2)
    readonly property string solar3CustomName: _trackerName(3)
    readonly property string solar4CustomName: _trackerName(4)

    // The inverter/chargers of the HS family report no overall solar voltage:
    // a single-tracker device shows its one tracker's instead.
    readonly property string _overallVoltageName: _item("pvVoltage") ? "pvVoltage" : "pvVoltageTr1"

    function _item(name) {
        return _live ? _live[name] : null
    }
    function valueOf(name) {
        var item = _item(name)
        return item ? item.value : undefined
    }
    function unitOf(name) {
        var item = _item(name)
        return item ? item.unit : ""
    }
    function isValid(name) {
        var item = _item(name)
        return item ? item.valid === true : false
    }
    function _trackerName(t) {
        var item = _item("pvNameTr" + t)
        return item && item.valid ? String(item.value) : qsTr("Solar %1").arg(t)
    }
    function _customName(t) {
        return [solar1CustomName, solar2CustomName, solar3CustomName, solar4CustomName][t - 1]
    }
    // Trackers 1 and 2 show from two trackers on, 3 and 4 only where they exist.
    function _trackerLabel(t, field) {
        if (trackerCount < Math.max(2, t))
            return ""
        var name = _customName(t)
        if (field === "Voltage")
            return qsTr("%1 Voltage").arg(name)
        if (field === "Current")
            return qsTr("%1 Current").arg(name)
        return qsTr("%1 Power").arg(name)
    }
    // The power over the voltage, 0 while the power is not above 0.
    function _current(powerName, voltageName, needsVoltage) {
        var power = Number(valueOf(powerName))
        if (needsVoltage && !isValid(voltageName))
            return 0
        return power > 0 ? power / Number(valueOf(voltageName)) : 0
    }

    component TrackerSeries: GraphItem {
        required property int tracker
        required property string field

        label: series._trackerLabel(tracker, field)
        rawValue: field === "Current" ? series._current("pvPowerTr" + tracker, "pvVoltageTr" + tracker, true)
                                      : series.valueOf("pv" + field + "Tr" + tracker)
        unit: series.unitOf("pv" + field + "Tr" + tracker)
        numDecimals: field === "Power" ? 0 : 2
    }

    readonly property GraphItem voltage: GraphItem {
        label: series.isSingleTracker ? qsTr("Solar Voltage") : ""
        rawValue: series.valueOf(series._overallVoltageName)
        unit: series.unitOf(series._overallVoltageName)
        numDecimals: 2
        kxregId: series.voltageKxreg
    }
    readonly property GraphItem current: GraphItem {
        label: series.isSingleTracker ? qsTr("Solar Current") : ""
        rawValue: series._current("pvPower", series._overallVoltageName, series.overallCurrentNeedsVoltage)
        unit: series.unitOf(series._item("pvCurrent") ? "pvCurrent" : "pvCurrentTr1")
        numDecimals: series.overallCurrentDecimals
        isCurrent: series.currentIsComputed
    }
    readonly property GraphItem power: GraphItem {
        label: series.isSingleTracker ? qsTr("Solar Power") : ""
        rawValue: series.valueOf("pvPower")
        unit: series.unitOf("pvPower")
        numDecimals: 0
        kxregId: series.powerKxreg
    }

    readonly property GraphItem batteryVoltage: GraphItem {
        label: qsTr("Battery Voltage")
        rawValue: series.valueOf("batteryVoltage")
        unit: series.unitOf("batteryVoltage")
        numDecimals: 2
        kxregId: series.batteryVoltageKxreg
    }
    readonly property GraphItem batteryCurrent: GraphItem {
        label: qsTr("Battery Current")
        rawValue: series.valueOf("batteryCurrent")
        unit: series.unitOf("batteryCurrent")
        numDecimals: 1
        kxregId: series.batteryCurrentKxreg
    }
    readonly property GraphItem batteryTemperature: TemperatureGraphItem {
        label: qsTr("Battery Temperature")
        rawValue: series.valueOf("batteryTemp")
        kxregId: series.batteryTemperatureKxreg
        enabled: series.isValid("batteryTemp")
    }

    readonly property list<GraphItem> trackerVoltages: [
        TrackerSeries { tracker: 1; field: "Voltage" },
        TrackerSeries { tracker: 2; field: "Voltage" },
        TrackerSeries { tracker: 3; field: "Voltage" },
        TrackerSeries { tracker: 4; field: "Voltage" }
    ]
    readonly property list<GraphItem> trackerCurrents: [
        TrackerSeries { tracker: 1; field: "Current" },
        TrackerSeries { tracker: 2; field: "Current" },
        TrackerSeries { tracker: 3; field: "Current" },
        TrackerSeries { tracker: 4; field: "Current" }
    ]
    readonly property list<GraphItem> trackerPowers: [
        TrackerSeries { tracker: 1; field: "Power" },
        TrackerSeries { tracker: 2; field: "Power" },
        TrackerSeries { tracker: 3; field: "Power" },
        TrackerSeries { tracker: 4; field: "Power" }
    ]

    // A list property as a plain array, so pages can splice the series into theirs.
    function asArray(list) {
        var out = []
        for (var i = 0; i < list.length; ++i)
            out.push(list[i])
        return out
    }
}
