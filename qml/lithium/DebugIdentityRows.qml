import QtQuick
import QtQuick.Layouts
import qml

// The identity rows of the product debug pages: product, serial, firmware,
// bootloader and hardware versions, with the uptime after the serial where
// a page wants it.
ColumnLayout {
    id: root

    property string bindPrefix: ""
    property bool showUptime: false
    readonly property alias serialNumber: serialItem
    readonly property alias firmwareVersion: firmwareItem

    spacing: 0

    // A name counts as missing when it is empty up to its first NUL: some
    // devices fill the register with zeros.
    function productText() {
        var name = productName.valid && productName.value !== undefined && productName.value !== null
                ? String(productName.value) : ""
        var nul = name.indexOf("\u0000")
        if (nul !== -1 && name.substring(0, nul) === "")
            name = ""
        if (!productId.valid || productId.value === undefined || productId.value === null)
            return name
        if (name === "" && ProductsHelper) {
            var record = Products.getDevice(productId.value)
            name = record ? String(record.family || "") + " " + String(record.model || "") : ""
        }
        return name + " (" + Number(productId.value).toString(16) + ")"
    }

    ZUdiItem { id: productName; bind: Utils.path(root.bindPrefix, "/ProductName") }
    ZUdiItem { id: productId; bind: Utils.path(root.bindPrefix, "/ProductId") }
    ZUdiItem { id: serialItem; bind: Utils.path(root.bindPrefix, "/Serial") }
    ZUdiItem { id: firmwareItem; bind: Utils.path(root.bindPrefix, "/FirmwareVersion") }
    ZUdiItem { id: bootloaderItem; bind: Utils.path(root.bindPrefix, "/BootloaderVersion") }
    ZUdiItem { id: hardwareItem; bind: Utils.path(root.bindPrefix, "/HardwareVersion") }
    ZUdiItem { id: uptimeItem; bind: root.showUptime ? Utils.path(root.bindPrefix, "/Uptime") : "" }

    SettingItemText {
        objectName: "productRow"
        Layout.fillWidth: true
        name: qsTr("Product")
        item: productId
        valueMaximumWidth: width * 0.6
        text: root.productText()
    }
    SettingItemText {
        objectName: "serialRow"
        Layout.fillWidth: true
        name: qsTr("Serial number")
        item: serialItem
        text: serialItem.valid && serialItem.value !== undefined ? String(serialItem.value) : ""
    }
    SettingItemText {
        objectName: "uptimeRow"
        Layout.fillWidth: true
        visible: root.showUptime
        name: qsTr("Uptime")
        item: uptimeItem
        text: uptimeItem.valid ? Utils.formatDuration(uptimeItem.value) : "--"
    }
    SettingItemText {
        objectName: "firmwareRow"
        Layout.fillWidth: true
        name: qsTr("Firmware version")
        item: firmwareItem
        text: firmwareItem.valid ? Utils.firmwareVersion(firmwareItem.value) : ""
    }
    SettingItemText {
        objectName: "bootloaderRow"
        Layout.fillWidth: true
        name: qsTr("Bootloader version")
        item: bootloaderItem
        text: bootloaderItem.valid ? Utils.firmwareVersion(bootloaderItem.value) : ""
    }
    SettingItemText {
        objectName: "hardwareRow"
        Layout.fillWidth: true
        name: qsTr("Hardware version")
        item: hardwareItem
        text: hardwareItem.valid && hardwareItem.value !== undefined ? String(hardwareItem.value) : ""
    }
}
