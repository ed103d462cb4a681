import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The developers' page of the smart chargers: identity and custom name,
// charge controls the settings pages do not offer, raw live values, the
// state and custom-state bits, the networking status, and the restart,
// restore, identify and reset-detection actions. A debug build reaches it
// from the product-info page.
SettingsPage {
    id: root

    readonly property int lowCurrentOff: 0
    readonly property int lowCurrentOn: 1
    readonly property int lowCurrentNight: 2
    readonly property ChargerError errorFormatter: ChargerError {}
    readonly property alias customName: customNameItem
    readonly property alias productId: productIdItem
    readonly property alias lowCurrentMode: lowCurrentModeItem
    readonly property alias hasLowCurrentMode: hasLowCurrentModeItem
    readonly property alias hasNightMode: hasNightModeItem
    readonly property alias customState: customStateItem
    readonly property alias restoreDefaults: restoreDefaultsItem
    readonly property bool lowCurrentModeKnown: lowCurrentModeItem.valid

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    // Values the smart charger items carry; other families have none.
    function _itemOf(group, name) {
        return items && items[group] && items[group][name] ? items[group][name] : null
    }

    function bitText(mask) {
        return customStateItem.valid && (Number(customStateItem.value) & mask) !== 0 ? "active" : "inactive"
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

    ZUdiItem { id: customNameItem; bind: root._p("/CustomName") }
    ZUdiItem { id: productIdItem; bind: root._p("/ProductId") }
    ZUdiItem { id: lowCurrentModeItem; bind: root._p("/Lmw/LowCurrentMode/Mode") }
    ZUdiItem { id: hasLowCurrentModeItem; bind: root._p("/Capabilities/HasLowCurrentMode") }
    ZUdiItem { id: hasNightModeItem; bind: root._p("/Capabilities/HasNightMode") }
    ZUdiItem { id: customStateItem; bind: root._p("/CustomState") }
    ZUdiItem { id: restoreDefaultsItem; bind: root._p("/Settings/RestoreDefaults") }
    ZUdiItem { id: batteryType; bind: root._p("/Settings/BatteryType") }
    ZUdiItem { id: timeLeft; bind: root._p("/Lmw/LowCurrentMode/TimeLeft") }
    ZUdiItem { id: chargerMaxCurrent; bind: root._p("/Charger/MaxCurrent") }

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
            objectName: "outputsRow"
            name: qsTr("Outputs")
            item: ZUdiItem { bind: root._p("/NrOfOutputs") }
        }
        SettingItemText {
            objectName: "customNameRow"
            name: qsTr("Custom name")
            item: customNameItem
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
                customNameItem.setValue(root.presetName(values.get(currentIndex).value))
            }
        }
    }

    ItemsGroup {
        SettingItem {
            objectName: "restartRow"
            name: qsTr("Restart charge process")
            item: batteryType
            locked: root.items && root.items.lockSettingsController
                    ? root.items.lockSettingsController.settingLocked(batteryType.bind) === true : false
            VButton {
                objectName: "restartButton"
                implicitHeight: 40
                text: qsTr("Restart")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                // The charger restarts its charge on a write of its type.
                onClicked: {
                    if (batteryType.valid)
                        batteryType.setValue(batteryType.value)
                }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "batteryTypeRow"
            description: qsTr("Battery Type")
            item: batteryType
            values: ListModel {
                ListElement { text: "normal"; value: 0 }
                ListElement { text: "normal + recondition"; value: 1 }
                ListElement { text: "high"; value: 2 }
                ListElement { text: "high + recondition"; value: 3 }
                ListElement { text: "li-ion"; value: 4 }
            }
        }
        OptionalSpinBox {
            objectName: "acInputLimitRow"
            name: qsTr("AC input current limit")
            item: root._itemOf("settings", "acInputCurrentLimit")
            realTo: 100
            decimals: 1
            unit: "A"
        }
        OptionalSpinBox {
            objectName: "chargeCurrentRow"
            name: qsTr("Charge current")
            item: root._itemOf("battery_settings", "chargeCurrentLimit")
            realTo: 100
            decimals: 1
            unit: "A"
        }
        SettingItemSwitch {
            objectName: "lowCurrentModeRow"
            name: qsTr("Low current mode")
            item: lowCurrentModeItem
            checkedValue: root.lowCurrentOn
            uncheckedValue: root.lowCurrentOff
            enabled: root.lowCurrentModeKnown && Number(hasLowCurrentModeItem.value) === 1
        }
        // Night mode is the third value of the same item.
        SettingItemSwitch {
            objectName: "nightModeRow"
            name: qsTr("Night mode")
            item: lowCurrentModeItem
            checkedValue: root.lowCurrentNight
            uncheckedValue: root.lowCurrentOff
            enabled: root.lowCurrentModeKnown && Number(hasNightModeItem.value) === 1
        }
        SettingItemText {
            objectName: "timeLeftRow"
            name: qsTr("Low current mode time left")
            item: timeLeft
            text: timeLeft.valid ? String(timeLeft.value) + "s" : "---"
        }
        OptionalSpinBox {
            objectName: "voltageLossRow"
            name: qsTr("Max voltage loss compensation")
            item: ZUdiItem { bind: root._p("/Settings/MaxVoltageLossCompensation") }
            realTo: 10
            decimals: 2
            unit: "V"
        }
        OptionalSpinBox {
            objectName: "rebulkCurrentRow"
            name: qsTr("Re-bulk current")
            item: ZUdiItem { bind: root._p("/Settings/RebulkCurrent") }
            realTo: chargerMaxCurrent.valid && Number(chargerMaxCurrent.value) > 0 ? Number(chargerMaxCurrent.value) : 100
            decimals: 1
            unit: "A"
        }
    }

    ItemsGroup {
        headerText: qsTr("Live data")

        LiveRow { name: qsTr("Voltage - Output 1"); path: "/Dc/0/Voltage"; unit: "V"; decimals: 2 }
        LiveRow { name: qsTr("Voltage - Output 2"); path: "/Dc/1/Voltage"; unit: "V"; decimals: 2 }
        LiveRow { name: qsTr("Voltage - Output 3"); path: "/Dc/2/Voltage"; unit: "V"; decimals: 2 }
        LiveRow { name: qsTr("Current - Output 1"); path: "/Dc/0/Current"; unit: "A"; decimals: 1 }
        LiveRow { name: qsTr("Current - Output 2"); path: "/Dc/1/Current"; unit: "A"; decimals: 1 }
        LiveRow { name: qsTr("Current - Output 3"); path: "/Dc/2/Current"; unit: "A"; decimals: 1 }
        LiveRow { name: qsTr("Battery Temperature"); path: "/Dc/0/Temperature"; unit: "°C"; decimals: 2 }
        LiveRow { name: qsTr("Charger Temperature"); path: "/Charger/Temperature"; unit: "°C"; decimals: 2 }
        LiveRow { name: qsTr("CPU temperature"); path: "/Kpl/CpuTemperature"; unit: "°C"; decimals: 2 }
        SettingItemText {
            objectName: "acInputCurrentRow"
            name: qsTr("AC input current")
            item: root._itemOf("live_data", "acInCurrent")
            visible: item !== null && item.valid
            text: item ? item.text : ""
        }
        LiveRow { name: qsTr("AC input voltage"); path: "/Ac/ActiveIn/L1/V"; unit: "V"; decimals: 1 }
    }

    ItemsGroup {
        SettingItemText {
            objectName: "chargerStateRow"
            name: qsTr("Charger state")
            text: systemState.text
            SystemState { id: systemState; bind: root._p("/State") }
        }
        SettingItemText {
            objectName: "errorRow"
            name: qsTr("Error")
            item: ZUdiItem { id: errorCode; bind: root._p("/ErrorCode") }
            text: errorCode.valid ? root.errorFormatter.description(errorCode.value) : ""
        }
        BitRow { objectName: "safeModeBitRow"; name: qsTr("Safe mode"); mask: 1 }
        BitRow { name: qsTr("Recondition"); mask: 2 }
        BitRow { name: qsTr("Repeated absorption"); mask: 4 }
        BitRow { name: qsTr("Low current mode"); mask: 128 }
    }

    ItemsGroup {
        headerText: qsTr("Dimming")

        BitRow { name: qsTr("Low mains"); mask: 8 }
        BitRow { name: qsTr("Temperature"); mask: 16 }
        BitRow { name: qsTr("Input current"); mask: 64 }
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
        SettingItemSwitch {
            objectName: "identifyRow"
            name: qsTr("Identify")
            item: ZUdiItem { bind: root._p("/Identify") }
        }
    }

    ItemsGroup {
        objectName: "networkingGroup"
        headerText: qsTr("Networking")

        StatusSwitch { name: qsTr("NetworkStatus - Group master"); path: "/Link/NetworkStatus/GroupMaster" }
        StatusSwitch { name: qsTr("NetworkStatus - Instance master"); path: "/Link/NetworkStatus/InstanceMaster" }
        StatusSwitch { name: qsTr("NetworkStatus - Standalone"); path: "/Link/NetworkStatus/Standalone" }
        StatusSwitch { name: qsTr("NetworkStatus - ICharge"); path: "/Link/NetworkStatus/ICharge" }
        StatusSwitch { name: qsTr("NetworkStatus - ISense"); path: "/Link/NetworkStatus/ISense" }
        StatusSwitch { name: qsTr("NetworkStatus - TSense"); path: "/Link/NetworkStatus/TSense" }
        StatusSwitch { name: qsTr("NetworkStatus - VSense"); path: "/Link/NetworkStatus/VSense" }
    }

    ItemsGroup {
        // Only the user's switching writes; a new value moves the switch.
        SettingItemSwitch {
            objectName: "resetDetectionRow"
            name: "ResetDetection"
            item: ZUdiItem { bind: root._p("/ResetDetection") }
            enabled: item.valid
        }
    }

    component OptionalSpinBox: SettingItemSpinBox {
        visible: item !== null && item.valid
        enabled: visible
        realFrom: 0
        realStepSize: Math.pow(10, -decimals)
    }

    component LiveRow: SettingItemText {
        id: liveRow
        property string path: ""
        property string unit: ""
        property int decimals: -1
        item: ZUdiItem { bind: root._p(liveRow.path); unit: liveRow.unit; decimals: liveRow.decimals }
        visible: item.valid
        text: item.text
    }

    component BitRow: SettingItemText {
        property int mask: 0
        text: root.bitText(mask)
    }

    // Shows the device's status; no one operates it.
    component StatusSwitch: SettingItemSwitch {
        id: statusSwitch
        property string path: ""
        item: ZUdiItem { bind: root._p(statusSwitch.path) }
        enabled: false

        function writeWanted(val) {
            return false
        }
    }

    DialogInputText {
        id: customNameDialog
        objectName: "customNameDialog"
        title: qsTr("Custom name")
        width: 250
        textItem.maximumLength: 20
        onAboutToShow: text = customNameItem.valid && customNameItem.value !== undefined ? String(customNameItem.value) : ""
        onAccepted: customNameItem.setValue(text)
    }

    VMessageDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        destructive: true
        title: qsTr("Restore device?")
        text: qsTr("All settings will reset to factory defaults.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: restoreDefaultsItem.setValue(1)
    }
}
