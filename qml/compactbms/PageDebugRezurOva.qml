import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// What a developer needs of a rezur OVA (both variants): its identity, four
// values set directly, the custom name (typed or from a preset), the factory
// defaults and the reset-detection flag. Opened from product info in a
// debug build only.
SettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property ZUdiItem customName: ZUdiItem { bind: Utils.path(root.bindPrefix, "/CustomName") }
    readonly property ZUdiItem productId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ProductId") }
    readonly property ZUdiItem restoreDefaults: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Settings/RestoreDefaults")
    }
    readonly property ZUdiItem _productName: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ProductName") }
    readonly property ZUdiItem _serial: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Serial") }
    readonly property ZUdiItem _firmware: ZUdiItem { bind: Utils.path(root.bindPrefix, "/FirmwareVersion") }

    // The device's name, unless it holds nothing before its first NUL; then
    // the product table's. Shown uncut: the cut only decides.
    function productText() {
        if (!productId.valid)
            return ""
        var name = _productName.valid && _productName.value !== null ? String(_productName.value) : ""
        if (name.split("\u0000")[0] === "") {
            var device = typeof ProductsHelper !== "undefined" ? ProductsHelper.device(String(Number(productId.value))) : ({})
            name = [device.family, device.model].filter(function (p) {
                return p !== undefined && p !== ""
            }).join(" ")
        }
        return name + " (" + Number(productId.value).toString(16) + ")"
    }
    function _versionText(item) {
        return item.valid ? Utils.firmwareVersion(item.value) : ""
    }

    title: qsTr("Debug")

    ItemsGroup {
        objectName: "identityGroup"

        SettingItemText {
            objectName: "productRow"
            name: qsTr("Product")
            text: root.productText()
        }
        SettingItemText {
            objectName: "serialRow"
            name: qsTr("Serial number")
            item: root._serial
        }
        SettingItemText {
            objectName: "uptimeRow"
            name: qsTr("Uptime")
            item: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Uptime") }
            text: item.valid ? Utils.formatDuration(Number(item.value)) : "--"
        }
        SettingItemText {
            objectName: "firmwareRow"
            name: qsTr("Firmware version")
            text: root._versionText(root._firmware)
        }
        SettingItemText {
            objectName: "bootloaderRow"
            name: qsTr("Bootloader version")
            item: ZUdiItem { bind: Utils.path(root.bindPrefix, "/BootloaderVersion") }
            text: root._versionText(item)
        }
        SettingItemText {
            objectName: "hardwareRow"
            name: qsTr("Hardware version")
            item: ZUdiItem { bind: Utils.path(root.bindPrefix, "/HardwareVersion") }
        }
        SettingItemText {
            objectName: "customNameRow"
            name: qsTr("Custom name")
            item: root.customName
            acceptMouseEvents: true
            onClicked: customNameDialog.open()
        }
        SettingItemRadioButtonDialog {
            id: presetRow
            objectName: "presetRow"
            name: qsTr("Custom name preset")
            item: ZUdiItem {}
            buttonText: ""
            values: ListModel {
                ListElement { text: qsTr("Serial"); value: 0 }
                ListElement { text: qsTr("Serial + version"); value: 1 }
                ListElement { text: qsTr("Default"); value: 2 }
            }
            // The choice is an action, not a state: nothing to show.
            function onAcceptedAction() {
                var choice = currentIndex > -1 ? values.get(currentIndex).value : -1
                var serial = root._serial.valid ? String(root._serial.value) : ""
                if (choice === 0)
                    root.customName.setValue(serial)
                else if (choice === 1)
                    root.customName.setValue(serial + " - " + root._versionText(root._firmware))
                else if (choice === 2)
                    root.customName.setValue("")
            }
            dialog.onOpened: currentIndex = -1
        }
    }

    ItemsGroup {
        objectName: "relayGroup"
        DebugValueRow { description: "Relay high voltage set"; path: "/Settings/Relay/0/HighVoltage"; unit: "V" }
        DebugValueRow { description: "Relay high voltage clear"; path: "/Settings/Relay/0/HighVoltageClear"; unit: "V" }
    }

    ItemsGroup {
        objectName: "outputGroup"
        DebugValueRow { description: "Output voltage"; path: "/Load/V"; unit: "V" }
        // Celsius whatever the user's unit: this is the raw device value.
        DebugValueRow { description: "Internal temperature"; path: "/Cpu/0/Temperature"; unit: "°C" }
    }

    ItemsGroup {
        objectName: "restoreGroup"
        SettingItem {
            objectName: "restoreRow"
            name: qsTr("Restore default settings")
            item: root.restoreDefaults
            checkValidValue: false
            acceptMouseEvents: false
            VButton {
                objectName: "restoreButton"
                text: qsTr("Restore")
                Layout.preferredHeight: 40
                onClicked: restoreDialog.open()
            }
        }
    }

    ItemsGroup {
        objectName: "resetDetectionGroup"
        SettingItemSwitch {
            objectName: "resetDetectionRow"
            name: "ResetDetection"
            item: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ResetDetection") }
            enabled: item.valid
        }
    }

    DialogInputText {
        id: customNameDialog
        objectName: "customNameDialog"
        title: qsTr("Custom name")
        width: 250
        textItem.maximumLength: 20
        onOpened: text = root.customName.valid && root.customName.value !== null ? String(root.customName.value) : ""
        onAccepted: root.customName.setValue(text)
    }

    VMessageDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        title: qsTr("Restore device?")
        text: qsTr("All settings will reset to factory defaults.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: root.restoreDefaults.setValue(1)
    }

    component DebugValueRow: SettingItemSpinBox {
        property string path: ""
        item: ZUdiItem { bind: Utils.path(root.bindPrefix, path) }
        decimals: 2
    }
}
