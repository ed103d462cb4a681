import QtQml

// One day's yield split between the PV trackers: the day's total, each
// tracker's share (-1 for a tracker without data) and what the trackers do
// not account for. The bar and the values column of a day read the same
// split, so that a "Pv Inverter" segment and its line always agree.
QtObject {
    id: root

    property var items: null
    property int day: 0

    readonly property real yield: {
        var item = _item("Yield")
        return item && item.valid ? Number(item.value) : 0
    }
    readonly property real yieldTr0: _tracker(0)
    readonly property real yieldTr1: _tracker(1)
    readonly property real yieldTr2: _tracker(2)
    readonly property real yieldTr3: _tracker(3)
    readonly property real trTotalYield: Math.max(yieldTr0, 0) + Math.max(yieldTr1, 0) + Math.max(yieldTr2, 0)
                                         + Math.max(yieldTr3, 0)
    // Rounding in the device's own figures leaves small differences; only a
    // share above 100 Wh counts as energy from elsewhere. The difference is
    // taken to the micro-kWh first, so that 1.1 - 1.0 is 0.100, not a hair
    // above it.
    readonly property real _rest: Math.round((yield - trTotalYield) * 1e6) / 1e6
    readonly property real pvInverterYield: _rest > 0.100 ? _rest : -1

    function _item(field) {
        var history = items ? items.history : null
        return history ? history["historyDay" + day + field] : null
    }
    function _tracker(t) {
        var item = _item("YieldTr" + t)
        return item && item.valid ? Number(item.value) : -1
    }
    function text(field) {
        var item = _item(field)
        return item ? item.text : ""
    }
}
