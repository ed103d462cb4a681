import QtQuick
import qml

// What a QF device page gives its item set over a scanned device: the
// frame's flags that the set reads by name and an alerts drawer that keeps
// every call it is handed, in order.
Item {
    id: harness

    property string bindPrefix: ""
    property bool isDemoProduct: false
    property bool itemsLoadAllowed: true
    readonly property alias items: set
    property var log: []

    property var notifications: QtObject {
        function alarmCreated(a) { harness.log = harness.log.concat(["+" + a.id + ":" + a.level]) }
        function alarmRemoved(a) { harness.log = harness.log.concat(["-" + a.id]) }
    }

    function clearLog() { log = [] }

    // Stores a value as a settings row would.
    function store(group, name, value) { set[group][name].setValue(value) }

    ZUdiItemsRodavaviDA {
        id: set
        bindPrefix: harness.bindPrefix
    }
}
