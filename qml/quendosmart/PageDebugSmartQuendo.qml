import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The developers' page of the Quendo Smart converters: identity and custom
// name, the battery type and a restart of the charge, the voltage-loss
// compensation, raw temperatures and voltage, state, error and temperature
// dimming, and the restore, identify and reset-detection actions. A debug
// build reaches it from the product-info page.
SettingsPage {
    id: root

    readonly property ChargerError errorFormatter: ChargerError {}
    readonly property alias customName: customNameItem
    readonly property alias productId: productIdItem
    readonly property alias customState: customStateItem
    readonly property alias restoreDefaults: restoreDefaultsItem
    readonly property var _lock: items && items.lockSettingsController ? items.lockSettingsController : null

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function dimmingText() {
        return customStateItem.valid && (Number(customStateItem.value) & 0x10) !== 0 ? "active" : "inactive"
    }

    function presetName(preset) {
        var serial = identity.serialNumber.valid && identity.serialNumber.value !== undefined
                ? String(identity.serialNumber.value) : ""
        if (preset === 0)
            return serial
        if (preset === 1)
            return serial + " - " + (identity.firmwareVersion.valid
                                     ? Utils.firmwareVersion(identity.firmwareVersion.value) : "")
        return ""
    }

    title: qsTr("Debug")

    ZUdiItem { id: customNameItem; bind: root._p("/CustomName") }
    ZUdiItem { id: productIdItem; bind: root._p("/ProductId") }
    ZUdiItem { id: customStateItem; bind: root._p("/CustomState") }
    ZUdiItem { id: restoreDefaultsItem; bind: root._p("/Settings/RestoreDefaults") }
    ZUdiItem { id: batteryType; bind: root._p("/Settings/BatteryType") }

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
            item: ZUdiItem { id: outputs; bind: root._p("/NrOfOutputs") }
            text: outputs.valid && outputs.value !== undefined ? String(outputs.value) : ""
        }
        SettingItemText {
            objectName: "customNameRow"
            name: qsTr("Custom name")
            item: customNameItem
            text: customNameItem.valid && customNameItem.value !== undefined ? String(customNameItem.value) : ""
            onClicked: customNameDialog.open()
        }
        SettingItemRadioButtonDialog {
            objectName: "customNamePresetRow"
            name: qsTr("Custom name preset")
            checkValidValue: false
            item: ZUdiItem {}
            locked: root._lock ? root._lock.settingLocked(customNameItem.bind) === true : false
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
            locked: root._lock ? root._lock.settingLocked(batteryType.bind) === true : false
            VButton {
                objectName: "restartButton"
                implicitHeight: 40
                text: qsTr("Restart")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                // The converter restarts its charge on a write of its type;
                // without a type known there is nothing to send.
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
        SettingItemSpinBox {
            objectName: "voltageLossRow"
            name: qsTr("Max voltage loss compensation")
            item: ZUdiItem { bind: root._p("/Settings/MaxVoltageLossCompensation") }
            visible: item.valid
            enabled: visible
            realFrom: 0
            realTo: 10
            decimals: 2
            realStepSize: 0.01
            unit: "V"
        }
    }

    ItemsGroup {
        objectName: "measurementsGroup"
        LiveRow { objectName: "outputVoltageRow"; name: qsTr("Voltage - Output 1"); path: "/Dc/0/Voltage"; unit: "V" }
        LiveRow { name: qsTr("Battery Temperature"); path: "/Dc/0/Temperature"; unit: "°C" }
        LiveRow { name: qsTr("Charger Temperature"); path: "/Charger/Temperature"; unit: "°C" }
        LiveRow { objectName: "cpuTemperatureRow"; name: qsTr("CPU temperature"); path: "/Kpl/CpuTemperature"; unit: "°C" }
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
        SettingItemText {
            objectName: "dimmingRow"
            name: qsTr("Temperature dimming")
            text: root.dimmingText()
        }
    }

    ItemsGroup {
        SettingItem {
            objectName: "restoreRow"
            name: qsTr("Restore default settings")
            locked: root._lock ? root._lock.settingsLocked === true : false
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
        // Only the user's switching writes; a new value moves the switch.
        SettingItemSwitch {
            objectName: "resetDetectionRow"
            name: "ResetDetection"
            item: ZUdiItem { bind: root._p("/ResetDetection") }
            enabled: item.valid
        }
    }

    component LiveRow: SettingItemText {
        id: liveRow
        property string path: ""
        property string unit: ""
        item: ZUdiItem { bind: root._p(liveRow.path); unit: liveRow.unit; decimals: 2 }
        visible: item.valid
        text: item.text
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
