import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The battery of a QF inverter/charger: nominal voltage, capacity, current
// limits, presets, chemistry, BMS control, shared sense, shutdown on low SOC,
// the low-battery voltages and the sustain voltage. Pairs of levels stay
// apart: setting one past the other moves the other first. Expert rows show
// only after the caution is accepted, afresh on every visit.
SettingsPage {
    id: root

    readonly property var _battery: items !== null ? items.battery_settings : null
    readonly property var _voltage: _battery !== null ? _battery.batteryVoltageSetting : null
    readonly property int batteryVoltageFactor: _voltage !== null && _voltage.valid
                                                ? Math.trunc(Number(_voltage.value) / 12) : 1
    readonly property real minBatteryVoltage: items !== null && items.live_data.minChargeVoltage.valid
                                              ? Number(items.live_data.minChargeVoltage.value)
                                              : _voltage !== null && _voltage.valid ? 9 * batteryVoltageFactor : 0
    readonly property real maxBatteryVoltage: items !== null && items.live_data.maxChargeVoltage.valid
                                              ? Number(items.live_data.maxChargeVoltage.value)
                                              : _voltage !== null && _voltage.valid ? 17.39 * batteryVoltageFactor
                                                                                    : 1000
    readonly property int userDefinedType: 255
    // A battery type without a value, or 255, is user defined; any other is
    // a preset of the device, whose charge values the device fixes.
    readonly property bool userDefined: _battery === null || !_battery.batteryType.valid
                                        || Number(_battery.batteryType.value) === userDefinedType
    // On a live device and a demo alike: a user-defined battery must leave
    // the charge rows open.
    readonly property bool usingDefaultSettings: !userDefined
    property bool expertModeEnabled: false
    readonly property bool _qfSmart: {
        if (typeof isDorvaQfSmart !== "undefined")
            return isDorvaQfSmart === true
        var id = items !== null && items.common.productId.valid ? Number(items.common.productId.value) : 0
        return id >= 0xA441 && id <= 0xA445
    }
    readonly property bool _lithium: _battery !== null && _battery.battteryChemistry.valid
                                     && Number(_battery.battteryChemistry.value) === 2
    readonly property bool _dynamicCutoff: items !== null && items.dyncutoff_settings.dynCutoffVoltageEnabled.valid
                                           && Number(items.dyncutoff_settings.dynCutoffVoltageEnabled.value) === 1
    readonly property bool _dynamicCutoffOff: items !== null && items.dyncutoff_settings.dynCutoffVoltageEnabled.valid
                                              && Number(items.dyncutoff_settings.dynCutoffVoltageEnabled.value) === 0
    readonly property real _chargerMax: _battery !== null && _battery.chargerMaxCurrent.valid
                                        ? Number(_battery.chargerMaxCurrent.value) : -1
    readonly property var _settingsManager: typeof SettingsManager !== "undefined" ? SettingsManager : null

    readonly property string _dischargeDescription: qsTr("Be aware that this limit only applies when the grid is used. In inverter mode this limit is ignored, so you will have to pay attention to the loads that are connected to AC output 1.")

    function _value(item, fallback) {
        return item !== null && item !== undefined && item.valid ? Number(item.value) : fallback
    }

    function adjustRangeHigher(val, higher, d) {
        if (higher.item.valid && val >= Number(higher.item.value))
            higher.item.setValue(Math.min(val + d, higher.realTo))
    }

    function adjustRangeLower(val, lower, d) {
        if (lower.item.valid && val <= Number(lower.item.value))
            lower.item.setValue(Math.max(val - d, lower.realFrom))
    }

    title: qsTr("Battery")

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    // Every row reads the device's items: made only once the page has them.
    Loader {
        objectName: "batteryContent"
        width: parent ? parent.width : 0
        active: root.items !== null
        sourceComponent: Component {
            Column {
                width: parent ? parent.width : 0

                ItemsGroup {
                    objectName: "batteryGroup"

                    SettingItemText {
                        objectName: "batteryVoltageRow"
                        name: qsTr("Battery voltage")
                        item: root._battery.batteryVoltageSetting
                        enabled: false
                        function getValueConversion(val) {
                            return val === undefined || val === null ? "--" : String(val) + "V"
                        }
                    }
                    SettingItemSpinBox {
                        objectName: "capacityRow"
                        name: qsTr("Battery Capacity")
                        item: root.items.dyncutoff_settings.batteryCapacity
                        realFrom: 0
                        realTo: 10000000
                        realStepSize: 1
                        decimals: 0
                        unit: "Ah"
                    }
                    SettingItemSpinBox {
                        objectName: "chargeCurrentRow"
                        name: qsTr("Max charge current")
                        item: root._battery.chargeCurrentLimit
                        realFrom: root._value(root._battery.chargerMinCurrent, 0)
                        realTo: root._value(root._battery.chargerMaxCurrent, 99999)
                        realStepSize: 1
                        decimals: 0
                        unit: "A"
                    }
                    SettingItemSpinBoxSwitch {
                        objectName: "dischargeSwitchRow"
                        name: qsTr("Max discharge current")
                        item: root._battery.dischargeCurrentLimit
                        visible: !root._battery.maxDischargeCurrent.valid
                        dialogDescription: root._dischargeDescription
                        switchText: qsTr("Enable limit")
                        disabledText: qsTr("Disabled")
                        realFrom: 1.0
                        realTo: root._chargerMax >= 0 ? 2 * root._chargerMax : 99999
                        disabledValue: realTo
                        defaultValue: root._chargerMax >= 0 ? root._chargerMax : 100
                        realStepSize: 1.0
                        decimals: 0
                        unit: "A"
                    }
                    SettingItemSpinBox {
                        objectName: "dischargeRow"
                        name: qsTr("Max discharge current")
                        item: root._battery.dischargeCurrentLimit
                        visible: root._battery.maxDischargeCurrent.valid
                        dialogDescription: root._dischargeDescription
                        realFrom: 1.0
                        realTo: root._value(root._battery.maxDischargeCurrent, 1)
                        realStepSize: 1.0
                        decimals: 0
                        unit: "A"
                    }
                    SettingItemBatteryPresets {
                        objectName: "presetRow"
                        name: qsTr("Battery preset")
                        items: root.items
                        batteryVoltageFactor: root.batteryVoltageFactor
                        productPresetsSelectable: true
                        productPresets: ListModel {
                            ListElement {
                                name: qsTr("Normal")
                                value: 1
                            }
                            ListElement {
                                name: qsTr("High")
                                value: 2
                            }
                            ListElement {
                                name: qsTr("LiFePO4 2-wire BMS")
                                value: 3
                            }
                        }
                        factoryDefaultValue: -1
                        autoEqualizationIsOnOff: true
                        clipValues: ({
                                         "eq_volt": [0, 15.5],
                                         "equalisation_current_percentage": [0, 6]
                                     })
                        hasEqCurrentPercentage: true
                        hasBatteryChemistry: true
                        hasShutdownAndRestart: true
                        hasDynamicCutOff: true
                        hasrebulkVoltageOffset: true
                        hasPeukertExponent: true
                        hasChargeEfficiency: true
                        hasDischargeFloor: true
                        hasAdaptiveMode: true
                        hasLowTemperatureCutOff: false
                        hasRemoteInputMode: false
                        hasStorage: root._battery.storageVoltage.valid
                        hasSocBulkFinished: root._battery.socWhenBulkFinished.valid
                    }
                    SettingItemRadioButtonDialog {
                        objectName: "chemistryRow"
                        name: qsTr("Battery chemistry")
                        item: root._battery.battteryChemistry
                        enabled: root.userDefined
                        values: ListModel {
                            ListElement {
                                text: qsTr("OPzS/OPzV")
                                value: 0
                            }
                            ListElement {
                                text: qsTr("Gel/AGM")
                                value: 1
                            }
                            ListElement {
                                text: qsTr("Lithium (LiFePo4)")
                                value: 2
                            }
                        }
                    }
                    SettingItemRadioButtonDialog {
                        objectName: "remoteModeRow"
                        name: qsTr("Remote Mode")
                        item: root._battery.remoteMode
                        enabled: root.userDefined
                        values: ListModel {
                            ListElement {
                                text: qsTr("Remote on/off")
                                value: 0
                            }
                            ListElement {
                                text: qsTr("2-wire BMS")
                                value: 1
                            }
                        }
                    }
                    SettingItemSwitch {
                        id: expertRow
                        objectName: "expertModeRow"
                        name: qsTr("Expert mode")
                        item: ZUdiItem {
                            value: 0
                        }
                        onToggled: {
                            if (checked)
                                expertDialog.open()
                            else
                                root.expertModeEnabled = false
                        }
                    }
                    SubpageItem {
                        objectName: "bmsRow"
                        name: qsTr("BMS controlled")
                        value: qsTr("Yes")
                        visible: root.items.settings.bmsPresent.valid && Number(root.items.settings.bmsPresent.value) === 1
                        subPage: typeof ProductsHelper !== "undefined" && ProductsHelper.pageUrl("PageSettingsBmsControl.qml") !== ""
                                 ? [ProductsHelper.pageUrl("PageSettingsBmsControl.qml"), {
                                        "bindPrefix": root.bindPrefix,
                                        "items": root.items
                                    }] : undefined
                    }
                }

                ItemsGroup {
                    objectName: "sharedSenseGroup"
                    headerText: qsTr("Shared sense")
                    show: svsRow.show || stsRow.show

                    SenseSwitch {
                        id: svsRow
                        objectName: "svsRow"
                        name: qsTr("Shared voltage sense (SVS)")
                        item: root._battery.sharedVoltageSense
                    }
                    SenseSwitch {
                        id: stsRow
                        objectName: "stsRow"
                        name: qsTr("Shared temperature sense (STS)")
                        item: root._battery.sharedTemperatureSense
                    }
                }

                ItemsGroup {
                    objectName: "lowSocGroup"
                    headerText: qsTr("Low SOC shutdown")

                    SettingItemSwitch {
                        id: socShutdownRow
                        objectName: "socShutdownRow"
                        name: qsTr("Shutdown on low SOC")
                        item: root._battery.socLowShutdownEnabled
                    }
                    SettingItemSpinBox {
                        id: socShutdownLevelRow
                        objectName: "socShutdownLevelRow"
                        name: qsTr("Shutdown SOC level")
                        item: root._battery.socLowShutdown
                        enabled: socShutdownRow.checked
                        realFrom: 1
                        realTo: 99
                        realStepSize: 1
                        decimals: 0
                        unit: "%"
                        function setValueConversion(val) {
                            root.adjustRangeHigher(val, socRestartLevelRow, 1)
                            return val
                        }
                    }
                    SettingItemSpinBox {
                        id: socRestartLevelRow
                        objectName: "socRestartLevelRow"
                        name: qsTr("Restart SOC level")
                        item: root._battery.socLowRestart
                        enabled: socShutdownRow.checked
                        realFrom: 1
                        realTo: 99
                        realStepSize: 1
                        decimals: 0
                        unit: "%"
                        function setValueConversion(val) {
                            root.adjustRangeLower(val, socShutdownLevelRow, 0.1)
                            return val
                        }
                    }
                }

                ItemsGroup {
                    objectName: "dynCutoffGroup"
                    headerText: qsTr("Dynamic cut off")

                    SubpageItem {
                        objectName: "dynCutoffRow"
                        name: qsTr("Dynamic cut off")
                        value: root._dynamicCutoff ? qsTr("Enabled") : qsTr("Disabled")
                        notifications: root.items.getPreviewSettings("dyncutoff_settings")
                        safePush: false
                        subPage: typeof ProductsHelper !== "undefined"
                                 && ProductsHelper.pageUrl("PageSettingsRodavaviDADynCutoff.qml") !== ""
                                 ? [ProductsHelper.pageUrl("PageSettingsRodavaviDADynCutoff.qml"), {
                                        "bindPrefix": root.bindPrefix,
                                        "items": root.items
                                    }] : undefined
                    }
                    LowVoltageRow {
                        id: shutdownVoltageRow
                        objectName: "shutdownVoltageRow"
                        name: qsTr("Low battery shut down")
                        item: root._battery.lowBatteryShutdownVoltage
                        enabled: root._dynamicCutoffOff && root.userDefined
                        valueText: root._dynamicCutoff ? qsTr("Dynamic") : "%1%2"
                        function setValueConversion(val) {
                            root.adjustRangeHigher(val, restartVoltageRow, 0.1)
                            return val
                        }
                    }
                    LowVoltageRow {
                        id: restartVoltageRow
                        objectName: "restartVoltageRow"
                        name: qsTr("Low battery restart & alarm")
                        item: root._battery.lowBatteryVoltageAlarm
                        enabled: root.userDefined
                        function setValueConversion(val) {
                            root.adjustRangeLower(val, shutdownVoltageRow, 0.1)
                            return val
                        }
                    }
                    LowVoltageRow {
                        objectName: "chargeDetectRow"
                        name: qsTr("Charge detect")
                        item: root._battery.lowBatteryVoltageAlarmClear
                        enabled: root.userDefined
                    }
                }

                ItemsGroup {
                    objectName: "sustainGroup"
                    headerText: qsTr("Sustain voltage")
                    show: root._qfSmart && root._battery.sustainVoltageFirst24h.valid
                          && root._battery.sustainVoltageAfter24h.valid

                    SettingItemSpinBox {
                        objectName: "sustainFirstRow"
                        name: qsTr("During the first 24 hours")
                        item: root._battery.sustainVoltageFirst24h
                        show: !root._lithium
                        realFrom: 0
                        realTo: 100
                        realStepSize: 0.01
                        decimals: 2
                        unit: "V"
                    }
                    SettingItemSpinBox {
                        objectName: "sustainAfterRow"
                        name: root._lithium ? qsTr("Sustain voltage") : qsTr("After the first 24 hours")
                        item: root._battery.sustainVoltageAfter24h
                        realFrom: 0.01
                        realTo: 100
                        realStepSize: 0.01
                        decimals: 2
                        unit: "V"
                    }
                    SettingItem {
                        objectName: "sustainInfoRow"
                        description: qsTr("Click for more info. about sustain voltage.")
                        onClicked: sustainDialog.open()
                    }
                }

                VMessageDialog {
                    id: expertDialog

                    objectName: "expertDialog"
                    closePolicy: Popup.NoAutoClose
                    title: qsTr("Caution!")
                    text: qsTr("The defaults work well for most installations. <br><br>Change expert settings only if your equipment has special requirements.")
                    onAccepted: root.expertModeEnabled = true
                    onRejected: expertRow.item.value = 0
                }

                VMessageDialog {
                    id: sustainDialog

                    objectName: "sustainDialog"
                    title: qsTr("Sustain voltage")
                    standardButtons: Dialog.Ok
                    text: qsTr("When batteries are left in a deep discharged state during a prolonged period, there is a severe chance that they will be damaged.<br>To prevent this, the sustain mechanism will kick in and keep the batteries at a minimum voltage by charging them with a small current whenever necessary.<br>For more info, refer to the ")
                          + "<a href=\"" + Utils.webLink("manual/energy-storage/controlling-depth-of-discharge.html") + "\">"
                          + qsTr("controlling depth of discharge chapter") + "</a>" + qsTr(" of the ") + "<a href=\""
                          + Utils.webLink("manual/energy-storage/index.html") + "\">" + qsTr("Energy Storage manual") + "</a>."
                }
            }
        }
    }

    // 0 off, 1 on, 2 forced off, 3 forced on; only the free states can be
    // switched.
    component SenseSwitch: SettingItemSwitch {
        readonly property int _state: item.valid ? Number(item.value) : -1

        function getValueConversion(val) {
            return Number(val) === 1 || Number(val) === 3 ? 1 : 0
        }

        show: item.valid
        enabled: _state === 0 || _state === 1
        description: _state === 2 ? qsTr("Forced off") : _state === 3 ? qsTr("Forced on") : ""
    }

    component LowVoltageRow: SettingItemSpinBox {
        realFrom: root._value(root._battery.dcOutMinVoltageSetpoint, 0)
        realTo: root._value(root._battery.dcOutMaxVoltageSetpoint, 100)
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }
}
