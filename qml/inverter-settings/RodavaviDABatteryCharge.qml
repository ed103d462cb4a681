import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The charge algorithm on the battery page: charge voltages, bulk,
// absorption, equalization, temperature compensation and the battery
// limits.
Loader {
    // The battery page: its items and the state the rows share.
    property Item page: null

    width: parent ? parent.width : 0
    active: page !== null && page.items !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                objectName: "chargeVoltagesGroup"
                headerText: qsTr("Charge voltages")

                ChargeVoltageRow {
                    objectName: "absorptionVoltageRow"
                    name: qsTr("Absorption voltage")
                    item: page._battery.absorptionVoltage
                }
                SettingItemSpinBoxSwitch {
                    objectName: "floatVoltageSwitchRow"
                    name: qsTr("Float voltage")
                    item: page._battery.floatVoltage
                    visible: page._storageMode
                    enabled: !page.usingDefaultSettings
                    switchText: qsTr("Float enabled")
                    disabledText: qsTr("Disabled")
                    disabledValue: 0
                    defaultValue: 13.8 * page.batteryVoltageFactor
                    realFrom: 0
                    realTo: page.maxBatteryVoltage
                    realStepSize: 0.01
                    decimals: 2
                    unit: "V"
                    dialogDescription: page.pvDescription(tempRealValue)
                    function isEnabled() {
                        return item !== null && item.valid && Number(item.value) > 0
                    }
                }
                ChargeVoltageRow {
                    objectName: "floatVoltageRow"
                    name: qsTr("Float voltage")
                    item: page._battery.floatVoltage
                    visible: !page._storageMode
                    dialogDescription: page.pvDescription(tempRealValue)
                }
                ChargeVoltageRow {
                    objectName: "equalizationVoltageRow"
                    name: qsTr("Equalization voltage")
                    item: page._battery.equalizationVoltage
                    realTo: page._value(page._battery.maxEqVoltage, page.maxBatteryVoltage)
                }
                ChargeVoltageRow {
                    objectName: "storageVoltageRow"
                    name: qsTr("Storage voltage")
                    item: page._battery.storageVoltage
                    visible: page._storageMode
                }
            }

            ItemsGroup {
                objectName: "bulkGroup"
                headerText: qsTr("Bulk")
                show: page.expertModeEnabled

                SettingItemSpinBox {
                    objectName: "rebulkRow"
                    name: qsTr("Re-bulk voltage offset")
                    item: page._battery.rebulkVoltageOffset
                    enabled: page.expertModeEnabled && !page.usingDefaultSettings
                    realFrom: 0.01
                    realTo: 5.2
                    realStepSize: 0.01
                    decimals: 2
                    unit: "V"
                    dialogDescription: qsTr("When the battery voltage drops <b>%1V</b> below the float voltage for one minute the charge cycle will restart.<br><br> Resulting voltage at which the charge cycle will restart: <b>%2V</b>").arg(Number(Number(tempRealValue).toPrecision(6))).arg(page._battery.floatVoltage.valid ? Number((Number(page._battery.floatVoltage.value) - tempRealValue).toPrecision(6)) : "--")
                }
            }

            ItemsGroup {
                objectName: "absorptionGroup"
                headerText: qsTr("Absorption")
                show: page.expertModeEnabled

                SettingItemRadioButtonDialog {
                    objectName: "adaptiveRow"
                    name: qsTr("Absorption duration")
                    item: page._battery.adaptiveMode
                    enabled: !page.usingDefaultSettings
                    buttonText: page._adaptive ? qsTr("Adaptive") : qsTr("Fixed")
                    dialog.width: Math.min(350, 0.9 * page.width)
                    dialog.height: Math.min(500, 0.9 * page.height)
                    values: page.absorptionChoices
                    Component.onCompleted: values.setProperty(1, "description", qsTr("The same length of absorption is applied every day (when there is enough solar power). Be aware that this option can result in overcharging your batteries, especially for lead batteries and systems with shallow daily discharges. See your battery manufacturer for recommended settings.<br><br>") + "<a href=\"" + Utils.shortLink("TamseloConnect-mppt-adaptive") + "\">" + qsTr("See manual for details.") + "</a>")
                }
                SettingItemTimerHours {
                    objectName: "absorptionTimeRow"
                    name: page._adaptive ? qsTr("Maximum absorption time") : qsTr("Absorption time")
                    description: page._adaptive ? qsTr("The actual duration is determined by the battery voltage when the solar charger starts up in the morning.") : ""
                    item: page._battery.absorptionMaxTime
                    enabled: !page.usingDefaultSettings
                }
                SettingItemSpinBoxSwitch {
                    objectName: "tailCurrentRow"
                    name: qsTr("Tail current")
                    item: page._battery.tailCurrent
                    enabled: page.expertModeEnabled && !page.usingDefaultSettings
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
                    item: page._battery.repAbsInterval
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
                SettingItemTimerHours {
                    objectName: "repeatedAbsorptionDurationRow"
                    name: qsTr("Repeated absorption duration")
                    item: page._battery.repAbsDuration
                    visible: item.valid && page._value(page._battery.repAbsInterval, 0) > 0
                }
            }

            ItemsGroup {
                objectName: "equalizationGroup"
                headerText: qsTr("Equalization")

                SettingItemSpinBox {
                    objectName: "eqCurrentRow"
                    name: qsTr("Equalization current percentage")
                    description: qsTr("Maximum current during equalization will be this percentage of the max charge current.")
                    item: page._battery.equalisationCurrentPercentage
                    visible: page.expertModeEnabled
                    enabled: page.expertModeEnabled && !page.usingDefaultSettings
                    realFrom: 0
                    realTo: page._value(page._battery.maxEqCurrentPercentage, 100)
                    realStepSize: 1
                    decimals: 0
                    unit: "%"
                }
                SettingItemSpinBoxSwitch {
                    objectName: "autoEqualizeRow"
                    name: qsTr("Automatic equalization")
                    item: page._battery.autoEqualize
                    enabled: page._eqPossible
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
                    item: page._battery.equalisationAutoStop
                    visible: page.expertModeEnabled
                    enabled: page.expertModeEnabled && !page.usingDefaultSettings
                    buttonMinWidth: 190
                    values: page.eqStopModeChoices
                }
                SettingItemTimerHours {
                    objectName: "eqDurationRow"
                    name: page._value(page._battery.equalisationAutoStop, 0) === 1 ? qsTr("Maximum equalization duration")
                                                                                   : qsTr("Equalization duration")
                    item: page._battery.equalisationDuration
                    visible: page.expertModeEnabled
                    enabled: page.expertModeEnabled && !page.usingDefaultSettings
                }
                RodavaviDABatteryActionRow {
                    id: manualEqRow

                    readonly property bool equalising: page.items.live_data.state.valid
                                                       && Number(page.items.live_data.state.value) === page.eqState

                    objectName: "manualEqRow"
                    name: qsTr("Manual equalization")
                    item: page.items.commands.linkCommand
                    visible: page._value(page.items.capabilities.hasManualEqualization, 0) === 1
                    enabled: page._eqPossible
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
                    item: page._battery.temperatureCompensation
                    enabled: !page.usingDefaultSettings
                    switchText: qsTr("Compensate temperature")
                    disabledText: qsTr("Disabled")
                    disabledValue: 0
                    defaultValue: -16.2 * page.batteryVoltageFactor / page._tempScaler
                    realFrom: (page._voltage !== null && page._voltage.valid ? -30 * page.batteryVoltageFactor : -90) / page._tempScaler
                    realTo: 30 * page.batteryVoltageFactor / page._tempScaler
                    realStepSize: 0.01
                    decimals: 2
                    unit: "mV/" + page._tempUnit
                    dialogDescription: qsTr("Coefficient is in mV per degree %1 for the whole battery bank, not per cell.").arg(TemperatureUnitConverter.getTemperatureUnit() === 1 ? qsTr("Fahrenheit") : qsTr("Celsius"))
                    function getValueConversion(val) {
                        return val === undefined ? undefined : Number(val) / page._tempScaler
                    }
                    function setValueConversion(val) {
                        return Number(val) * page._tempScaler
                    }
                }
            }

            ItemsGroup {
                objectName: "limitsGroup"
                headerText: qsTr("Battery limits")

                SettingItemSpinBoxSwitch {
                    objectName: "lowTempCutOffRow"
                    name: qsTr("Low temperature cut-off")
                    item: page._battery.lowBatteryTempLevel
                    enableItem: page._battery.lowBatteryTempCurrent
                    disabledByValue: false
                    enabledValue: 0
                    disabledValue: 0xFFFF
                    enableOffByInvalid: true
                    enabled: !page.usingDefaultSettings
                    switchText: qsTr("Cut-off at low temperature")
                    disabledText: qsTr("Disabled")
                    realFrom: TemperatureUnitConverter.toDisplayUnit(-10)
                    realTo: TemperatureUnitConverter.toDisplayUnit(10)
                    realStepSize: 1
                    decimals: 0
                    unit: page._tempUnit
                    dialogDescription: page._value(page.items.settings.bmsPresent, 0) === 1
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

            VMessageDialog {
                id: eqDialog
                objectName: "eqDialog"
                closePolicy: Popup.NoAutoClose
                title: qsTr("Manual equalization")
                text: manualEqRow.equalising ? qsTr("Stop equalization?")
                                             : qsTr("<b>Start equalization?</b><br>The duration of the equalisation cycle is limited to a maximum of 1 hour.")
                // The command follows the state at the moment of OK.
                onAccepted: page.items.commands.linkCommand.setValue(manualEqRow.equalising ? page.stopEqCommand : page.startEqCommand)
            }
        }
    }

    component ChargeVoltageRow: SettingItemSpinBox {
        enabled: !page.usingDefaultSettings
        realFrom: page.minBatteryVoltage
        realTo: page.maxBatteryVoltage
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }
}
