import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The developers' page of the load-disconnect switch: identity with the
// uptime, the custom name and its presets, the relay's high-voltage levels,
// raw output voltage and internal temperature, the factory reset and the
// reset-detection flag. A debug build reaches it from the product-info page.
SettingsPage {
    id: root

    property string bindPrefix: ""

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function presetName(preset) {
        var serial = identity.serialNumber.valid ? String(identity.serialNumber.value) : ""
        if (preset === 0)
            return serial
        if (preset === 1)
            return serial + " - " + Utils.firmwareVersion(identity.firmwareVersion.value)
        return ""
    }

    title: qsTr("Debug")

    ZUdiItem { id: customName; bind: root._p("/CustomName") }
    ZUdiItem { id: restoreDefaults; bind: root._p("/Settings/RestoreDefaults") }

    ItemsGroup {
        objectName: "identityGroup"
        DebugIdentityRows {
            id: identity
            Layout.fillWidth: true
            width: parent ? parent.width : 0
            bindPrefix: root.bindPrefix
            showUptime: true
        }
        SettingItemText {
            objectName: "customNameRow"
            name: qsTr("Custom name")
            item: customName
            onClicked: customNameDialog.open()
        }
        SettingItemRadioButtonDialog {
            objectName: "customNamePresetRow"
            name: qsTr("Custom name preset")
            checkValidValue: false
            item: ZUdiItem {}
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Serial"); value: 0 }
                ListElement { text: QT_TR_NOOP("Serial + version"); value: 1 }
                ListElement { text: QT_TR_NOOP("Default"); value: 2 }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                customName.setValue(root.presetName(values.get(currentIndex).value))
            }
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            description: "Relay high voltage set"
            item: ZUdiItem { bind: root._p("/Settings/Relay/0/HighVoltage") }
            decimals: 2
            unit: "V"
        }
        SettingItemSpinBox {
            description: "Relay high voltage clear"
            item: ZUdiItem { bind: root._p("/Settings/Relay/0/HighVoltageClear") }
            decimals: 2
            unit: "V"
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            description: "Output voltage"
            item: ZUdiItem { bind: root._p("/Load/V") }
            decimals: 2
            unit: "V"
        }
        SettingItemSpinBox {
            description: "Internal temperature"
            item: ZUdiItem { bind: root._p("/SmartGuldren/InternalTemperature") }
            decimals: 2
            unit: "°C"
        }
    }

    ItemsGroup {
        SettingItem {
            objectName: "restoreRow"
            name: qsTr("Restore default settings")
            locked: root.items && root.items.lockSettingsController
                    ? root.items.lockSettingsController.settingsLocked === true : false
            VButton {
                objectName: "restoreButton"
                implicitHeight: 40
                text: qsTr("Restore")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: restoreDialog.open()
            }
        }
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "resetDetectionRow"
            name: "ResetDetection"
            item: ZUdiItem { bind: root._p("/ResetDetection") }
            enabled: item.valid
        }
    }

    DialogInputText {
        id: customNameDialog
        objectName: "customNameDialog"
        title: qsTr("Custom name")
        width: 250
        textItem.maximumLength: 20
        onAboutToShow: text = customName.valid && customName.value !== undefined ? String(customName.value) : ""
        onAccepted: customName.setValue(text)
    }

    VMessageDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        destructive: true
        title: qsTr("Restore device?")
        text: qsTr("All settings will reset to factory defaults.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: restoreDefaults.setValue(1)
    }
}
