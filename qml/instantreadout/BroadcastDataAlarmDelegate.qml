import QtQuick
import qml

// The alarm row of the instant-readout block: the device's active alarms in
// one row, its marker in the shown alarm's colour, taking turns every five
// seconds when there are several. `value` is the list getAlarms() returned.
BroadcastDataDelegate {
    id: root

    readonly property var _entry: Array.isArray(value) && valueIndex >= 0 && valueIndex < value.length
                                  ? value[valueIndex] : null

    function getTypeName() {
        switch (_entry && _entry.level !== undefined ? Number(_entry.level) : 0) {
        case BroadcastDataDelegate.ValueTypes.Warning:
            return qsTr("Warning")
        case BroadcastDataDelegate.ValueTypes.Alarm:
        case BroadcastDataDelegate.ValueTypes.PreAlarm:
            return qsTr("Alarm")
        case BroadcastDataDelegate.ValueTypes.Error:
            return qsTr("Error")
        }
        return ""
    }

    function _entryName(index) {
        const entry = Array.isArray(value) ? value[index] : undefined
        return entry && entry.name !== undefined && entry.name !== null ? String(entry.name) : ""
    }

    value: []
    name: getTypeName()
    valueType: _entry && _entry.level !== undefined ? Number(_entry.level) : 0
    show: false
    numberOfValues: 0
    foldState: show ? "unfolded" : "folded"

    // The ids of the entries of the list on show.
    property var _shownIds: []

    function _ids(list) {
        return list.map(entry => entry && typeof entry === "object"
                        ? String(entry.id !== undefined ? entry.id : entry.name) : String(entry))
    }

    // A list of other alarms starts again at its first entry. The same alarms
    // reported again (a polled device re-reads its error code) keep their
    // turn, or the row would never get past the first.
    onValueChanged: {
        const list = Array.isArray(value) ? value : []
        const ids = _ids(list)
        const same = ids.length === _shownIds.length && ids.every((id, i) => id === _shownIds[i])
        _shownIds = ids
        numberOfValues = list.length
        if (!same || valueIndex >= list.length)
            valueIndex = 0
        setText(_entryName(valueIndex))
    }
    onNumberOfValuesChanged: {
        if (!show && numberOfValues > 0) {
            waitAndShow.start()
        } else if (numberOfValues <= 0) {
            waitAndShow.stop()
            show = false
        }
    }

    Timer {
        id: waitAndShow
        objectName: "waitAndShow"
        interval: 1000
        onTriggered: root.show = true
    }

    Timer {
        id: turnTimer
        objectName: "turnTimer"
        interval: 5000
        repeat: true
        running: root.numberOfValues > 1
        onTriggered: {
            root.valueIndex = root.valueIndex + 1 < root.numberOfValues ? root.valueIndex + 1 : 0
            root.setText(root._entryName(root.valueIndex))
        }
    }
}
