import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// What a developer needs of a compact BMS: its identity, the registers of
// the old and the new BMS sets, the history and battery configuration, the
// custom name (typed or from a preset), the factory defaults and the
// reset-detection flag. Opened from product info in a debug build only. The
// labels of the register rows are the register names and stay untranslated.
SettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property ZUdiItem customName: ZUdiItem { bind: Utils.path(root.bindPrefix, "/CustomName") }
    readonly property ZUdiItem productId: ZUdiItem { bind: Utils.path(root.bindPrefix, "/ProductId") }
    readonly property ZUdiItem restoreDefaults: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Settings/RestoreDefaults")
    }
    readonly property BmsOffReasonTexts _reasons: BmsOffReasonTexts {}

    function _has(item) {
        return item.valid && item.value !== undefined && item.value !== null
    }
    function decimalText(item) {
        return _has(item) ? String(Number(item.value)) : ""
    }
    function reasonText(item) {
        return _has(item) ? decimalText(item) + ": " + _reasons.allowOffReasonText(item.value) : ""
    }
    function balancerText(item) {
        if (!_has(item))
            return ""
        var v = Number(item.value)
        var names = [QT_TR_NOOP("Unknown"), QT_TR_NOOP("Balanced"), QT_TR_NOOP("Balancing"), QT_TR_NOOP("Imbalance")]
        return v + ": " + (v >= 0 && v < names.length ? qsTr(names[v]) : "--")
    }

    title: qsTr("Debug")

    BmsDebugIdentityGroup {
        id: identity
        bindPrefix: root.bindPrefix
        customName: root.customName

        // An action, not a state: every close on an entry writes, the same
        // entry again included; the box keeps showing the last one.
        SettingItemComboBox {
            objectName: "presetRow"
            name: qsTr("Custom name preset")
            item: ZUdiItem {}
            checkValidValue: false
            ignoreSameValueAndSend: true
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Serial"); value: 0 }
                ListElement { text: QT_TR_NOOP("Serial + version"); value: 1 }
                ListElement { text: QT_TR_NOOP("Default"); value: 2 }
            }
            function commitValue(val) {
                identity.applyPreset(val)
            }
        }
    }

    ItemsGroup {
        objectName: "oldRegistersGroup"
        headerText: "Old BMS kxregs"
        RegisterRow { objectName: "stateRow"; description: "State"; path: "/State"; shown: root.decimalText(item) }
        RegisterRow {
            objectName: "allowToChargeReasonRow"
            description: "Allow to charge Off Reason"
            path: "/AllowToChargeOffReason"
            shown: root.reasonText(item)
        }
        RegisterRow {
            objectName: "allowToDischargeReasonRow"
            description: "Allow to discharge Off Reason"
            path: "/AllowToDischargeOffReason"
            shown: root.reasonText(item)
        }
        RegisterRow { description: "Battery Voltage"; path: "/Dc/0/Voltage"; decimals: 2; unit: "V" }
        RegisterRow {
            objectName: "shortUptimeRow"
            description: "Uptime"
            path: "/Uptime"
            shown: Utils.secondsToString(root._has(item) ? Number(item.value) : undefined)
        }
        RegisterRow {
            objectName: "bmsFlagsRow"
            description: "BMS Flags"
            path: "/Bms/Flags"
            shown: root._has(item) ? "0x" + (Number(item.value) >>> 0).toString(16) : ""
        }
        RegisterRow { description: "BMS Error"; path: "/Bms/Error"; shown: root.decimalText(item) }
        RegisterRow { description: "errorCode"; path: "/ErrorCode"; shown: root.decimalText(item) }
        RegisterRow { description: "Pramel error"; path: "/Errors/PramelErrors"; shown: root.decimalText(item) }
    }

    ItemsGroup {
        objectName: "newRegistersGroup"
        headerText: "New general BMS kxregs"
        RegisterRow {
            objectName: "balancerRow"
            description: "Balancer status"
            path: "/Balancer/Status"
            shown: root.balancerText(item)
        }
        RegisterRow { description: "Battery Capacity"; path: "/Settings/BatteryCapacity"; decimals: 0; unit: "Ah" }
        RegisterRow { description: "Min Cell Voltate"; path: "/System/MinCellVoltage"; decimals: 2; unit: "V" }
        RegisterRow { description: "Max Cell Voltage"; path: "/System/MaxCellVoltage"; decimals: 2; unit: "V" }
        TemperatureRow { objectName: "minCellTemperatureRow"; description: "Min Cell Temperature"; path: "/System/MinCellTemperature" }
        TemperatureRow { description: "Max Cell Temperature"; path: "/System/MaxCellTemperature" }
        RegisterRow { description: "Battery Voltage Setting"; path: "/Settings/BatteryVoltageSetting"; decimals: 2; unit: "V" }
    }

    ItemsGroup {
        objectName: "historyRegistersGroup"
        headerText: "History Kxregs"
        RegisterRow { description: "Min Cell Voltage"; path: "/History/MinCellVoltage"; decimals: 2; unit: "V" }
        RegisterRow { description: "Max Cell Voltate"; path: "/History/MaxCellVoltage"; decimals: 2; unit: "V" }
    }

    ItemsGroup {
        objectName: "configurationGroup"
        headerText: "Battery Configuration Kxregs"
        RegisterRow { description: "Number of Batteries"; path: "/System/NrOfBatteries"; decimals: 0 }
        RegisterRow { description: "Number of Cells"; path: "/System/NrOfCellsPerBattery"; decimals: 0 }
        RegisterRow { description: "Nr of Parallel Batteries"; path: "/System/BatteriesParallel"; decimals: 0 }
        RegisterRow { description: "Nr of Series Batteries"; path: "/System/BatteriesSeries"; decimals: 0 }
    }

    BmsDebugRestoreGroup {
        restoreDefaults: root.restoreDefaults
        lockable: false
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

    // A register as the item formats it (with `decimals` and `unit`), or as
    // `shown` says where the row decodes it.
    component RegisterRow: SettingItemText {
        id: registerRow
        property string path: ""
        property alias decimals: rowItem.decimals
        property alias unit: rowItem.unit
        property alias unitConverter: rowItem.unitConverter
        property string shown: rowItem.text
        valueMaximumWidth: width * 0.6
        item: ZUdiItem {
            id: rowItem
            bind: Utils.path(root.bindPrefix, registerRow.path)
        }
        text: shown
    }

    // In the user's temperature unit; the device reports Celsius.
    component TemperatureRow: RegisterRow {
        unitConverter: TemperatureUnitConverter
        unit: TemperatureUnitConverter.getDisplayUnitString()
        decimals: 0
    }
}
