import QtQml
import com.tamselo.kxlib 1.0
import qml

// Writes the newest of a run of values to one item. The box answers one
// write at a time, so a level bar committing every few milliseconds would
// otherwise queue each step and land the released level seconds after the
// finger left: while a write is on its way, later values replace each other
// and the last one waiting goes out once the box has answered.
QtObject {
    id: root

    property ZUdiItem item: null

    property var _held: undefined
    property bool _holding: false

    function write(value) {
        if (!item)
            return
        if (item.state === KxQuickItem.Storing) {
            _held = value
            _holding = true
            return
        }
        item.setValue(value)
    }

    readonly property Connections _answer: Connections {
        target: root.item
        function onStateChanged() {
            if (!root._holding || root.item.state === KxQuickItem.Storing)
                return
            var value = root._held
            root._holding = false
            root._held = undefined
            root.item.setValue(value)
        }
    }
}
