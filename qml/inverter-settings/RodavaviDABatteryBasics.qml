import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The battery itself on the battery page: voltage, capacity, current
// limits, preset, chemistry, remote mode, expert mode and BMS control, and
// the shared voltage and temperature sense.
Loader {
    // The battery page: its items and the state the rows share.
    property Item page: null

    width: parent ? parent.width : 0
    active: page !== null && page.items !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                objectName: "batteryGroup"

                SettingItemText {
                    objectName: "batteryVoltageRow"
                    name: qsTr("Battery voltage")
                    item: page._battery.batteryVoltageSetting
                    enabled: false
                    function getValueConversion(val) {
                        return val === undefined || val === null ? "--" : String(val) + "V"
                    }
                }
                SettingItemSpinBox {
                    objectName: "capacityRow"
                    name: qsTr("Battery Capacity")
                    item: page.items.dyncutoff_settings.batteryCapacity
                    realFrom: 0
                    realTo: 10000000
                    realStepSize: 1
                    decimals: 0
                    unit: "Ah"
                }
                SettingItemSpinBox {
                    objectName: "chargeCurrentRow"
                    name: qsTr("Max charge current")
                    item: page._battery.chargeCurrentLimit
                    realFrom: page._value(page._battery.chargerMinCurrent, 0)
                    realTo: page._value(page._battery.chargerMaxCurrent, 99999)
                    realStepSize: 1
                    decimals: 0
                    unit: "A"
                }
                SettingItemSpinBoxSwitch {
                    objectName: "dischargeSwitchRow"
                    name: qsTr("Max discharge current")
                    item: page._battery.dischargeCurrentLimit
                    visible: !page._battery.maxDischargeCurrent.valid
                    dialogDescription: page._dischargeDescription
                    switchText: qsTr("Enable limit")
                    disabledText: qsTr("Disabled")
                    realFrom: 1.0
                    realTo: page._chargerMax >= 0 ? 2 * page._chargerMax : 99999
                    disabledValue: realTo
                    defaultValue: page._chargerMax >= 0 ? page._chargerMax : 100
                    realStepSize: 1.0
                    decimals: 0
                    unit: "A"
                }
                SettingItemSpinBox {
                    objectName: "dischargeRow"
                    name: qsTr("Max discharge current")
                    item: page._battery.dischargeCurrentLimit
                    visible: page._battery.maxDischargeCurrent.valid
                    dialogDescription: page._dischargeDescription
                    realFrom: 1.0
                    realTo: page._value(page._battery.maxDischargeCurrent, 1)
                    realStepSize: 1.0
                    decimals: 0
                    unit: "A"
                }
                SettingItemBatteryPresets {
                    objectName: "presetRow"
                    name: qsTr("Battery preset")
                    items: page.items
                    batteryVoltageFactor: page.batteryVoltageFactor
                    productPresetsSelectable: true
                    productPresets: page.presetChoices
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
                    hasStorage: page._battery.storageVoltage.valid
                    hasSocBulkFinished: page._battery.socWhenBulkFinished.valid
                }
                SettingItemRadioButtonDialog {
                    objectName: "chemistryRow"
                    name: qsTr("Battery chemistry")
                    item: page._battery.battteryChemistry
                    enabled: page.userDefined
                    values: page.chemistryChoices
                }
                SettingItemRadioButtonDialog {
                    objectName: "remoteModeRow"
                    name: qsTr("Remote Mode")
                    item: page._battery.remoteMode
                    enabled: page.userDefined
                    values: page.remoteModeChoices
                }
                SettingItemExpertMode {
                    objectName: "expertModeRow"
                    name: qsTr("Expert mode")
                    cautionTitle: qsTr("Caution!")
                    cautionText: qsTr("The defaults work well for most installations. <br><br>Change expert settings only if your equipment has special requirements.")
                    onExpertModeChosen: on => page.expertModeEnabled = on
                }
                SubpageItem {
                    objectName: "bmsRow"
                    name: qsTr("BMS controlled")
                    value: qsTr("Yes")
                    visible: page.items.settings.bmsPresent.valid && Number(page.items.settings.bmsPresent.value) === 1
                    subPage: ProductsHelper.pageUrl("PageSettingsBmsControl.qml") !== ""
                             ? [ProductsHelper.pageUrl("PageSettingsBmsControl.qml"), {
                                    "bindPrefix": page.bindPrefix,
                                    "items": page.items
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
                    item: page._battery.sharedVoltageSense
                }
                SenseSwitch {
                    id: stsRow
                    objectName: "stsRow"
                    name: qsTr("Shared temperature sense (STS)")
                    item: page._battery.sharedTemperatureSense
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
}
