import QtQml
import qml

// One value of an instant-readout set. It shows either its own inner item,
// bound through `bind`, or another item of the set given as `item`; its
// format is the item's. Declared only inside a set's file, where
// `deviceBroadcastData` names the set.
QtObject {
    id: root

    property alias bind: ownItem.bind
    readonly property ZUdiItem _own: ownItem
    property string name
    property string icon
    property bool show: item ? item.valid : false
    property int summary: 0
    property var value: item ? item.value : undefined
    property string text: item ? item.text : ""

    // The own item is the default itself, not a binding to it, so that a
    // set can adjust it through grouped settings (item.unit: "V").
    property ZUdiItem item: ZUdiItem {
        id: ownItem
        onValueChanged: root._notifyChanged()
        onValidChanged: root._notifyChanged()
    }

    function _notifyChanged() {
        if (!item || !item.valid)
            return
        if (typeof deviceBroadcastData === "undefined" || !deviceBroadcastData
                || typeof deviceBroadcastData.instantReadoutChanged !== "function")
            return
        deviceBroadcastData.instantReadoutChanged()
    }

    onNameChanged: _notifyChanged()
}
