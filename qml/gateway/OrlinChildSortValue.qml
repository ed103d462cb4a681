import QtQuick
import com.tamselo.kxlib 1.0
import qml

// The sort key of one device behind a gateway: its custom name, then its
// product family. The product id is read once: it does not change, and an
// item left bound could outlive the tree at shutdown.
KxQItemSortDelegate {
    id: root

    property int pid: 0
    readonly property string customName: item && item.value !== undefined && item.value !== null
                                         ? String(item.value) : ""
    readonly property string productName: pid > 0 ? String(DevicePages.details(pid).family || "") : ""

    sortValue: customName + productName

    property var _pidItem: ZUdiItem {
        bind: root.buddy ? root.buddy.id + "/ProductId" : ""
        onValueChanged: {
            if (value === undefined || value === null)
                return
            root.pid = Number(value)
            root._pidItem = null
            destroy()
        }
    }
}
