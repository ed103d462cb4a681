import QtQuick
import com.tamselo.tamselo_connect 1.0
import qml

// The updates of one device page: whether a device of its service needs a
// mandatory update, and the update page pushed for it once while the device
// is connected. The frame reads `list`, `mandatoryAvailable` and `pageActive`
// and calls check() when the connection or the update list changes.
QtObject {
    id: updates

    // The device page; its product record, connection and window are read
    // by name, as the frame's other parts do.
    property Item page: null
    property string bindPrefix: ""
    property bool pageActive: false

    readonly property DeviceUpdatesList list: DeviceUpdatesList {
        serviceName: updates.bindPrefix
    }
    readonly property bool mandatoryAvailable: list.mandatoryDevice !== ""

    property Component _productIdComponent: Component {
        ZUdiItem {}
    }

    function check() {
        if (page === null || !page.completed || !page.connected || !mandatoryAvailable || pageActive)
            return
        var uid = list.mandatoryDevice
        if (uid === "")
            return
        var record = page.product
        if (uid !== bindPrefix) {
            var other = _productIdComponent.createObject(page, { "bind": uid + "/ProductId" })
            if (other.value !== undefined && other.value !== null)
                record = DevicePages.details(other.value)
            other.destroy()
        }
        var appWindow = page._appWindow
        if (!appWindow || !record.firmwareUpdatePage)
            return
        var url = page._optionalUrl(record.firmwareUpdatePage)
        if (url === "")
            return
        var updatePage = appWindow.pushPage([url, { "bindPrefix": uid }])
        if (updatePage) {
            pageActive = true
            updatePage.Component.destruction.connect(updates._closed)
        }
    }

    function _closed() {
        pageActive = false
    }
}
