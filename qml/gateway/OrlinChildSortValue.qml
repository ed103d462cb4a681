import QtQuick
import com.tamselo.kxlib 1.0
import qml

// The sort key of one device behind a gateway: its custom name, then its
// product family. The product id is read once: it does not change, and an
// item left bound could outlive the tree at shutdown.
KxQItemSortDelegate {
    id: root

    // The child model hands each delegate its item and buddy as context
    // properties, not as properties of this object.
    readonly property var _item: typeof item !== "undefined" ? item : null
    readonly property var _buddy: typeof buddy !== "undefined" ? buddy : null
    property int pid: 0
    readonly property string customName: _item && _item.value !== undefined && _item.value !== null
                                         ? String(_item.value) : ""
    readonly property string productName: pid > 0 ? String(DevicePages.details(pid).family || "") : ""

    sortValue: customName + productName

    property var _pidItem: ZUdiItem {
        bind: root._buddy ? root._buddy.id + "/ProductId" : ""
        onValueChanged: {
            if (value === undefined || value === null)
                return
            root.pid = Number(value)
            root._pidItem = null
            destroy()
        }
    }
}
