import QtQml
import qml
import "../devicelist/DevicePages.js" as DevicePages
import "KxbusNames.js" as KxbusNames

// The connection state of a bus service in the device list. The service is
// there as soon as the interface is found, before any unit has answered, and
// it may never get a product id: this object turns its few items into one
// state, the row's status line and the page a click opens.
QtObject {
    id: root

    property string bindPrefix: ""
    readonly property var product: DevicePages.details(productId.valid ? Number(productId.value) : -1)

    readonly property QtObject kxbusSystemStates: QtObject {
        readonly property int connectable: 0
        readonly property int connecting: 1
        readonly property int notDetected: 2
        readonly property int unrecognised: 3
        readonly property int newSystem: 4
        readonly property int incompatibleFw: 5
    }
    readonly property int kxbusSystemState: getState()
    readonly property var page: getPage()

    // The units are asked for this long before the bus counts as not found.
    property Timer connectionTimer: Timer {
        interval: 30000
        running: true
        repeat: false
    }

    property ZUdiItem productId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ProductId") }
    property ZUdiItem firmwareVersion: ZUdiItem { bind: Utils.path(root.bindPrefix, "/FirmwareVersion") }
    property ZUdiItem shortId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ShortIds") }
    property ZUdiItem kxbusError: ZUdiItem { bind: Utils.path(root.bindPrefix, "/KxbusError") }
    property ZUdiItem jdxNotResponding: ZUdiItem { bind: Utils.path(root.bindPrefix, "/JdxNotResponding") }
    // A new round of asking the units opens a new window (a running timer
    // is left as it is).
    property ZUdiItem connect: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Connect")
        onValueChanged: {
            if (valid && Number(value) === 1)
                root.connectionTimer.start()
        }
    }

    function _hasValue(item) {
        return item.valid && item.value !== undefined && item.value !== null
    }

    function getState() {
        var timedOut = !connectionTimer.running
                || (_hasValue(jdxNotResponding) && Number(jdxNotResponding.value) === 1)
        var validPid = _hasValue(productId)
        var error = _hasValue(kxbusError) ? Number(kxbusError.value) : 0
        if (!timedOut && !validPid)
            return kxbusSystemStates.connecting
        if (validPid && error === 3 && _hasValue(shortId) && Number(shortId.value) === 1)
            return kxbusSystemStates.newSystem
        if (error === 3 || error === 4 || error === 17)
            return kxbusSystemStates.unrecognised
        if (!validPid)
            return kxbusSystemStates.notDetected
        if (_hasValue(firmwareVersion) && Number(firmwareVersion.value) < 0x200)
            return kxbusSystemStates.incompatibleFw
        return kxbusSystemStates.connectable
    }

    // The page of a state by its file name; empty while the program has no
    // such page.
    function _pageOf(fileName) {
        var helper = DevicePages._helper()
        var url = helper && typeof helper.pageUrl === "function" ? helper.pageUrl(String(fileName)) : ""
        return url !== "" ? [url, { bindPrefix: root.bindPrefix }] : ""
    }

    function troubleshootingPageName(state) {
        if (state === kxbusSystemStates.unrecognised)
            return "PageKxbusSystemTroubleshooting.qml"
        if (state === kxbusSystemStates.notDetected || state === kxbusSystemStates.incompatibleFw)
            return "PageKxbusTroubleshooting.qml"
        return ""
    }

    function getPage() {
        var state = kxbusSystemState
        if (state === kxbusSystemStates.connectable || state === kxbusSystemStates.newSystem)
            return product.page ? _pageOf(product.page) : ""
        if (state === kxbusSystemStates.connecting)
            return ""
        return _pageOf(troubleshootingPageName(state))
    }

    // Told by the row when a click found no page to open.
    function explainNoPage() {
        var name = troubleshootingPageName(kxbusSystemState)
        if (name !== "")
            console.warn("Bus device " + bindPrefix + ": " + name + " is not part of this program yet")
        else if (kxbusSystemState !== kxbusSystemStates.connecting)
            console.warn("Bus device " + bindPrefix + ": no page for product " + String(productId.value))
    }

    function getStatusText() {
        switch (kxbusSystemState) {
        case kxbusSystemStates.connecting:
            return qsTr("Retrieving data")
        case kxbusSystemStates.unrecognised:
            return qsTr("The Parallel or multi-phase system is not recognised, click for more details.")
        case kxbusSystemStates.incompatibleFw:
            return qsTr("Firmware version not supported, update it to version 200 or higher with %1")
                    .arg(KxbusNames.flashTool)
        case kxbusSystemStates.notDetected:
            return qsTr("Can't connect, click for details")
        }
        return product.model
    }
}
