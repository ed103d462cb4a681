import QtQuick
import QtQuick.Controls
import qml
import "../devicelist/DevicePages.js" as DevicePages

// What the two bus troubleshooting pages share: the unit a forced detection
// found and its product details, the installer password before an update,
// and the firmware list of the bus units that hands its file to the
// product's update page.
VPage {
    id: root

    // The details of the last unit found; null until one is found.
    property var product: null
    readonly property var _appWindow: appWindow
    readonly property bool updateUnlocked: _appWindow !== null && _appWindow.installerKxBusPassEntered === true
    readonly property int detectedPid: _number(detectedProductId)
    readonly property int hostBreak: _number(hostBreakState)
    readonly property alias passwordCheckDialog: passwordCheckDialog
    readonly property alias firmwareFileList: firmwareFileListComponent

    readonly property ZUdiItem forceDetection: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Update/ForceDetection") }
    readonly property ZUdiItem hostBreakState: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Update/HostBreakState") }
    readonly property ZUdiItem detectedProductId: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Update/DetectedProductId")
        onValueChanged: root._takeProduct()
        onValidChanged: root._takeProduct()
    }
    readonly property ZUdiItem kxbusSystemProductsIds: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Devices/ProductIds") }

    function _number(item) {
        if (!item.valid || item.value === undefined || item.value === null)
            return 0
        var n = Number(item.value)
        return isNaN(n) ? 0 : n
    }

    // A later 0 or a lost value keeps the details of the unit found.
    // Read from the item: the handler may run before the bindings on it,
    // and the value may come before the item is valid.
    function _takeProduct() {
        var pid = _number(detectedProductId)
        if (pid > 0)
            product = DevicePages.details(pid)
    }

    // The units' product ids for the firmware list. Without the interface's
    // list the unit found stands for the system.
    function getKxbusProductIds() {
        var v = kxbusSystemProductsIds.value
        if (kxbusSystemProductsIds.valid && v !== undefined && v !== null)
            return Utils.kxbusProductIds(v)
        return detectedPid > 0 ? [detectedPid] : []
    }

    // The lists go through the page stack, which holds them back while the
    // page must not be left.
    function openFirmwareFileList() {
        return _appWindow ? _appWindow.stackView.safePush(firmwareFileListComponent) : null
    }

    // The update page lands on this page: the list has left the stack.
    function pushUpdatePage(details, properties) {
        var helper = ProductsHelper
        var page = details ? Utils.pageOrPlaceholder(helper, _appWindow, details.firmwareUpdatePage, properties)
                           : null
        return page && _appWindow ? _appWindow.pushPage(page) : null
    }

    title: qsTr("Inverter/Charger")
    background: Rectangle { color: VStyle.backgroundPrimaryColor }

    Component.onCompleted: _takeProduct()
    // A held host break keeps every unit in update mode: it ends with the page.
    Component.onDestruction: {
        if (hostBreak !== 0)
            forceDetection.setValue(0)
    }

    Component {
        id: firmwareFileListComponent
        PageListFirmwareFiles {
            productIdFilter: root.getKxbusProductIds()
            showBuiltInAndUserFirmware: true
            product: root.product
            onFileSelected: (file, pid) => root.pushUpdatePage(root.product, {
                                                               bindPrefix: root.bindPrefix,
                                                               product: root.product,
                                                               manualFirmwareFile: file,
                                                               comesFromTroubleshooting: true
                                                           })
        }
    }

    DialogKxbusInstallerPassword {
        id: passwordCheckDialog
        objectName: "passwordCheckDialog"
    }
}
