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
    readonly property var _settingsManager: SettingsManager
    readonly property bool _storageMode: items !== null && _value(items.capabilities.hasStorageMode, 0) === 1
    readonly property bool _adaptive: _battery !== null && _value(_battery.adaptiveMode, 0) === 1
    // Equalisation is possible unless its voltage is 0 (no value counts as
    // possible).
    readonly property bool _eqPossible: _battery === null || !_battery.equalizationVoltage.valid
                                        || Number(_battery.equalizationVoltage.value) !== 0
    readonly property real _tempScaler: TemperatureUnitConverter.getDisplayUnitScaler()
    readonly property string _tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    readonly property int eqState: 0x07
    readonly property int startEqCommand: 0x01
    readonly property int stopEqCommand: 0x02

    // The float description names the highest PV voltage that float voltage
    // allows.
    function pvDescription(floatVoltage) {
        return qsTr("The maximum open circuit voltage of the PV array must be less than 8 times the minimum battery voltage when at float.<br><br>The unit will shut down and trigger an alarm if your PV input voltage exceeds this.<br><br>The maximum PV input voltage is <b>%1V</b> for this float voltage").arg(Math.round(Math.min(8 * Number(floatVoltage), 450)))
    }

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
                        subPage: ProductsHelper.pageUrl("PageSettingsBmsControl.qml") !== ""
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
                        subPage: ProductsHelper.pageUrl("PageSettingsRodavaviDADynCutoff.qml") !== ""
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

                ItemsGroup {
                    objectName: "chargeVoltagesGroup"
                    headerText: qsTr("Charge voltages")

                    ChargeVoltageRow {
                        objectName: "absorptionVoltageRow"
                        name: qsTr("Absorption voltage")
                        item: root._battery.absorptionVoltage
                    }
                    SettingItemSpinBoxSwitch {
                        objectName: "floatVoltageSwitchRow"
                        name: qsTr("Float voltage")
                        item: root._battery.floatVoltage
                        visible: root._storageMode
                        enabled: !root.usingDefaultSettings
                        switchText: qsTr("Float enabled")
                        disabledText: qsTr("Disabled")
                        disabledValue: 0
                        defaultValue: 13.8 * root.batteryVoltageFactor
                        realFrom: 0
                        realTo: root.maxBatteryVoltage
                        realStepSize: 0.01
                        decimals: 2
                        unit: "V"
                        dialogDescription: root.pvDescription(tempRealValue)
                        function isEnabled() {
                            return item !== null && item.valid && Number(item.value) > 0
                        }
                    }
                    ChargeVoltageRow {
                        objectName: "floatVoltageRow"
                        name: qsTr("Float voltage")
                        item: root._battery.floatVoltage
                        visible: !root._storageMode
                        dialogDescription: root.pvDescription(tempRealValue)
                    }
                    ChargeVoltageRow {
                        objectName: "equalizationVoltageRow"
                        name: qsTr("Equalization voltage")
                        item: root._battery.equalizationVoltage
                        realTo: root._value(root._battery.maxEqVoltage, root.maxBatteryVoltage)
                    }
                    ChargeVoltageRow {
                        objectName: "storageVoltageRow"
                        name: qsTr("Storage voltage")
                        item: root._battery.storageVoltage
                        visible: root._storageMode
                    }
                }

                ItemsGroup {
                    objectName: "bulkGroup"
                    headerText: qsTr("Bulk")
                    show: root.expertModeEnabled

                    SettingItemSpinBox {
                        objectName: "rebulkRow"
                        name: qsTr("Re-bulk voltage offset")
                        item: root._battery.rebulkVoltageOffset
                        enabled: root.expertModeEnabled && !root.usingDefaultSettings
                        realFrom: 0.01
                        realTo: 5.2
                        realStepSize: 0.01
                        decimals: 2
                        unit: "V"
                        dialogDescription: qsTr("When the battery voltage drops <b>%1V</b> below the float voltage for one minute the charge cycle will restart.<br><br> Resulting voltage at which the charge cycle will restart: <b>%2V</b>").arg(Number(Number(tempRealValue).toPrecision(6))).arg(root._battery.floatVoltage.valid ? Number((Number(root._battery.floatVoltage.value) - tempRealValue).toPrecision(6)) : "--")
                    }
                }

                ItemsGroup {
                    objectName: "absorptionGroup"
                    headerText: qsTr("Absorption")
                    show: root.expertModeEnabled

                    SettingItemRadioButtonDialog {
                        objectName: "adaptiveRow"
                        name: qsTr("Absorption duration")
                        item: root._battery.adaptiveMode
                        enabled: !root.usingDefaultSettings
                        buttonText: root._adaptive ? qsTr("Adaptive") : qsTr("Fixed")
                        dialog.width: Math.min(350, 0.9 * root.width)
                        dialog.height: Math.min(500, 0.9 * root.height)
                        values: ListModel {
                            ListElement {
                                text: qsTr("Adaptive absorption")
                                value: 1
                                description: qsTr("When only shallow discharges occur, the absorption time is kept short in order to prevent overcharging of the battery. After a deep discharge the absorption time is automatically increased to make sure that the battery is completely recharged.")
                            }
                            ListElement {
                                text: qsTr("Fixed absorption")
                                value: 0
                                description: ""
                            }
                        }
                        Component.onCompleted: values.setProperty(1, "description", qsTr("The same length of absorption is applied every day (when there is enough solar power). Be aware that this option can result in overcharging your batteries, especially for lead batteries and systems with shallow daily discharges. See your battery manufacturer for recommended settings.<br><br>") + "<a href=\"" + Utils.shortLink("TamseloConnect-mppt-adaptive") + "\">" + qsTr("See manual for details.") + "</a>")
                    }
                    HoursRow {
                        objectName: "absorptionTimeRow"
                        name: root._adaptive ? qsTr("Maximum absorption time") : qsTr("Absorption time")
                        description: root._adaptive ? qsTr("The actual duration is determined by the battery voltage when the solar charger starts up in the morning.") : ""
                        item: root._battery.absorptionMaxTime
                        enabled: !root.usingDefaultSettings
                    }
                    SettingItemSpinBoxSwitch {
                        objectName: "tailCurrentRow"
                        name: qsTr("Tail current")
                        item: root._battery.tailCurrent
                        enabled: root.expertModeEnabled && !root.usingDefaultSettings
                        switchText: qsTr("Enable tail current")
                        disabledText: qsTr("Disabled")
                        disabledValue: 0
                        defaultValue: 1
                        realFrom: 0.0
                        realTo: 6500
                        realStepSize: 0.1
                        decimals: 1
                        unit: "A"
                        dialogDescription: qsTr("The solar charger will end absorption and switch to float when the charge current drops below the tail current threshold.<br><br>Note that the monitored current depends on the model and system configuration. ") + "<a href=\"" + Utils.shortLink("TamseloConnect-mppt-tailcurrent") + "\">" + qsTr("See manual for details.") + "</a>"
                    }
                    SettingItemSpinBoxSwitch {
                        objectName: "repeatedAbsorptionRow"
                        name: qsTr("Repeated absorption")
                        item: root._battery.repAbsInterval
                        visible: item.valid
                        switchText: qsTr("Enabled")
                        disabledText: qsTr("Disabled")
                        disabledValue: 0
                        defaultValue: 1
                        realFrom: 0
                        realTo: 45
                        realStepSize: 1
                        decimals: 0
                        unit: qsTr(" days")
                        valueText: item.valid && Number(item.value) === 1 ? qsTr("Every day") : qsTr("Every %1%2")
                        dialogDescription: qsTr("The repeated absorption mechanism is used to:<ul style='margin-left: -32px;'><li style='margin-bottom: 12px;'> Insert an absorption charge periodically, in case when the unit is operating in 'keep batteries charged' mode.</li><li style='margin-bottom: 12px;'> Top up the battery to 100% periodically. This synchronizes the battery SoC and allows balancing in lithium batteries.</li></ul><p style='margin-top: 8px; font-size: 4px'> </p>")
                    }
                    HoursRow {
                        objectName: "repeatedAbsorptionDurationRow"
                        name: qsTr("Repeated absorption duration")
                        item: root._battery.repAbsDuration
                        visible: item.valid && root._value(root._battery.repAbsInterval, 0) > 0
                    }
                }

                ItemsGroup {
                    objectName: "equalizationGroup"
                    headerText: qsTr("Equalization")

                    SettingItemSpinBox {
                        objectName: "eqCurrentRow"
                        name: qsTr("Equalization current percentage")
                        description: qsTr("Maximum current during equalization will be this percentage of the max charge current.")
                        item: root._battery.equalisationCurrentPercentage
                        visible: root.expertModeEnabled
                        enabled: root.expertModeEnabled && !root.usingDefaultSettings
                        realFrom: 0
                        realTo: root._value(root._battery.maxEqCurrentPercentage, 100)
                        realStepSize: 1
                        decimals: 0
                        unit: "%"
                    }
                    SettingItemSpinBoxSwitch {
                        objectName: "autoEqualizeRow"
                        name: qsTr("Automatic equalization")
                        item: root._battery.autoEqualize
                        enabled: root._eqPossible
                        switchText: qsTr("Equalize periodically")
                        disabledText: qsTr("Disabled")
                        disabledValue: 0
                        defaultValue: 30
                        realFrom: 0
                        realTo: 250
                        realStepSize: 1
                        decimals: 0
                        unit: qsTr(" days")
                        valueText: item.valid && Number(item.value) === 1 ? qsTr("Every day") : qsTr("Every %1%2")
                        function isEnabled() {
                            return enabled && item !== null && Number(item.value) !== 0
                        }
                    }
                    SettingItemRadioButtonDialog {
                        objectName: "eqStopModeRow"
                        name: qsTr("Equalization stop mode")
                        item: root._battery.equalisationAutoStop
                        visible: root.expertModeEnabled
                        enabled: root.expertModeEnabled && !root.usingDefaultSettings
                        buttonMinWidth: 190
                        values: ListModel {
                            ListElement {
                                text: qsTr("Automatic, on voltage")
                                value: 1
                            }
                            ListElement {
                                text: qsTr("Fixed time")
                                value: 0
                            }
                        }
                    }
                    HoursRow {
                        objectName: "eqDurationRow"
                        name: root._value(root._battery.equalisationAutoStop, 0) === 1 ? qsTr("Maximum equalization duration")
                                                                                       : qsTr("Equalization duration")
                        item: root._battery.equalisationDuration
                        visible: root.expertModeEnabled
                        enabled: root.expertModeEnabled && !root.usingDefaultSettings
                    }
                    ActionRow {
                        id: manualEqRow

                        readonly property bool equalising: root.items.live_data.state.valid
                                                           && Number(root.items.live_data.state.value) === root.eqState

                        objectName: "manualEqRow"
                        name: qsTr("Manual equalization")
                        item: root.items.commands.linkCommand
                        visible: root._value(root.items.capabilities.hasManualEqualization, 0) === 1
                        enabled: root._eqPossible
                        buttonText: equalising ? qsTr("Stop") : qsTr("Start now")
                        onButtonClicked: eqDialog.open()
                    }
                }

                ItemsGroup {
                    objectName: "compensationGroup"
                    headerText: qsTr("Voltage compensation")

                    SettingItemSpinBoxSwitch {
                        objectName: "tempCompensationRow"
                        name: qsTr("Temperature compensation")
                        item: root._battery.temperatureCompensation
                        enabled: !root.usingDefaultSettings
                        switchText: qsTr("Compensate temperature")
                        disabledText: qsTr("Disabled")
                        disabledValue: 0
                        defaultValue: -16.2 * root.batteryVoltageFactor / root._tempScaler
                        realFrom: (root._voltage !== null && root._voltage.valid ? -30 * root.batteryVoltageFactor : -90) / root._tempScaler
                        realTo: 30 * root.batteryVoltageFactor / root._tempScaler
                        realStepSize: 0.01
                        decimals: 2
                        unit: "mV/" + root._tempUnit
                        dialogDescription: qsTr("Coefficient is in mV per degree %1 for the whole battery bank, not per cell.").arg(TemperatureUnitConverter.getTemperatureUnit() === 1 ? qsTr("Fahrenheit") : qsTr("Celsius"))
                        function getValueConversion(val) {
                            return val === undefined ? undefined : Number(val) / root._tempScaler
                        }
                        function setValueConversion(val) {
                            return Number(val) * root._tempScaler
                        }
                    }
                }

                ItemsGroup {
                    objectName: "limitsGroup"
                    headerText: qsTr("Battery limits")

                    SettingItemSpinBoxSwitch {
                        objectName: "lowTempCutOffRow"
                        name: qsTr("Low temperature cut-off")
                        item: root._battery.lowBatteryTempLevel
                        enableItem: root._battery.lowBatteryTempCurrent
                        disabledByValue: false
                        enabledValue: 0
                        disabledValue: 0xFFFF
                        enabled: !root.usingDefaultSettings
                        switchText: qsTr("Cut-off at low temperature")
                        disabledText: qsTr("Disabled")
                        realFrom: TemperatureUnitConverter.toDisplayUnit(-10)
                        realTo: TemperatureUnitConverter.toDisplayUnit(10)
                        realStepSize: 1
                        decimals: 0
                        unit: root._tempUnit
                        dialogDescription: root._value(root.items.settings.bmsPresent, 0) === 1
                                           ? qsTr("Prevent damage in Lithium batteries by disabling the charger during low temperature conditions.<br><b>Warning: This setting will not take effect because there is a BMS controlling the charger.</b><br>")
                                           : qsTr("Prevent damage in Lithium batteries by disabling the charger during low temperature conditions.<br><b>Warning: This setting only takes effect when the battery temperature is shared by other device, for example by a Zcm in a DA.Raruz network.</b><br>")
                        function isEnabled() {
                            return enableItem !== null && enableItem.valid && Number(enableItem.value) !== 0xFFFF
                        }
                        function getValueConversion(val) {
                            return val === undefined ? undefined : TemperatureUnitConverter.toDisplayUnit(val)
                        }
                        function setValueConversion(val) {
                            return TemperatureUnitConverter.toInternalUnit(val)
                        }
                    }
                }

                ItemsGroup {
                    objectName: "monitorGroup"
                    headerText: qsTr("Battery monitor")
                    show: root.expertModeEnabled

                    MonitorRow {
                        objectName: "peukertRow"
                        name: qsTr("Peukert exponent")
                        item: root._battery.batteryPeukertExponent
                        realFrom: 1
                        realTo: 1.5
                        realStepSize: 0.01
                        decimals: 2
                        unit: ""
                    }
                    MonitorRow {
                        objectName: "chargeEfficiencyRow"
                        name: qsTr("Charge efficiency factor")
                        item: root._battery.batteryChargeEfficiency
                        realFrom: 50
                        realTo: 100
                    }
                    MonitorRow {
                        objectName: "dischargeFloorRow"
                        name: qsTr("Discharge floor")
                        item: root._battery.dischargeFloor
                        realTo: 99
                    }
                    MonitorRow {
                        objectName: "socBulkFinishedRow"
                        name: qsTr("State of charge when bulk finished")
                        item: root._battery.socWhenBulkFinished
                        visible: item.valid
                        realTo: 100
                    }
                    ActionRow {
                        objectName: "synchronizeRow"
                        name: qsTr("Synchronize SOC to 100%")
                        item: root._battery.synchronizeBattery
                        buttonText: qsTr("Synchronize")
                        onButtonClicked: syncDialog.open()
                    }
                }

                VMessageDialog {
                    id: eqDialog
                    objectName: "eqDialog"
                    closePolicy: Popup.NoAutoClose
                    title: qsTr("Manual equalization")
                    text: manualEqRow.equalising ? qsTr("Stop equalization?")
                                                 : qsTr("<b>Start equalization?</b><br>The duration of the equalisation cycle is limited to a maximum of 1 hour.")
                    // The command follows the state at the moment of OK.
                    onAccepted: root.items.commands.linkCommand.setValue(manualEqRow.equalising ? root.stopEqCommand : root.startEqCommand)
                }

                VMessageDialog {
                    id: syncDialog
                    objectName: "syncDialog"
                    closePolicy: Popup.NoAutoClose
                    title: qsTr("Synchronize")
                    text: qsTr("Set battery SOC to 100%?")
                    onAccepted: root._battery.synchronizeBattery.setValue(1)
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

    component ChargeVoltageRow: SettingItemSpinBox {
        enabled: !root.usingDefaultSettings
        realFrom: root.minBatteryVoltage
        realTo: root.maxBatteryVoltage
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }

    component MonitorRow: SettingItemSpinBox {
        enabled: !root.usingDefaultSettings
        realFrom: 0
        realStepSize: 1
        decimals: 0
        unit: "%"
    }

    // The device keeps hours; the row edits minutes and writes the exact
    // fraction back.
    component HoursRow: SettingItemTimer {
        maximumTime: 1440
        function getValueConversion(val) {
            return Math.round(Number(val) * 100) / 100 * 60
        }
        function setValueConversion(val) {
            return Number(val) / 60
        }
    }

    // A row that only offers a button; the settings lock still guards it.
    component ActionRow: SettingItem {
        id: actionRow

        property string buttonText: ""
        signal buttonClicked

        acceptMouseEvents: false
        locked: _lock !== null && item !== null && _lock.settingLocked(item.bind) === true

        VButton {
            Layout.preferredHeight: 40
            Layout.minimumWidth: 80
            text: actionRow.buttonText
            background: Rectangle {
                radius: 4
                color: VStyle.buttonBackgroundColor
            }
            contentItem: VLabel {
                text: actionRow.buttonText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: VStyle.titleTextColor
            }
            onClicked: actionRow.buttonClicked()
        }
    }

    component LowVoltageRow: SettingItemSpinBox {
        realFrom: root._value(root._battery.dcOutMinVoltageSetpoint, 0)
        realTo: root._value(root._battery.dcOutMaxVoltageSetpoint, 100)
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }
}
