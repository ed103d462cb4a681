import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The charger's battery: nominal voltage (changed only with a typed code),
// charge current, on and off, presets, and in headed groups the charge
// voltages, bulk, absorption, equalisation, temperature compensation and
// low-temperature cut-off. Less common rows show behind "Expert mode",
// which every new page starts without.
SettingsPage {
    id: root

    readonly property var _battery: items ? items.battery_settings : null
    readonly property ZUdiItem _voltage: _battery ? _battery.batteryVoltageSetting : null
    readonly property int batteryVoltageFactor: _voltage && _voltage.valid
                                                ? Math.floor(Number(_voltage.value) / 12) : 0
    readonly property real minBatteryVoltage: items && items.live_data.minChargeVoltage.valid
                                              ? Number(items.live_data.minChargeVoltage.value)
                                              : _voltage && _voltage.valid ? 9 * batteryVoltageFactor : 0
    readonly property real maxBatteryVoltage: items && items.live_data.maxChargeVoltage.valid
                                              ? Number(items.live_data.maxChargeVoltage.value)
                                              : _voltage && _voltage.valid ? 17.39 * batteryVoltageFactor
                                                                           : 1000
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    // A battery type without a value is the user-defined one.
    readonly property int _batteryType: _battery && _battery.batteryType.valid
                                        ? Number(_battery.batteryType.value) : userDefinedType
    readonly property bool usingDefaultSettings: _demo ? _batteryType !== userDefinedType
                                                       : _battery !== null && _battery.batteryType.valid
    property bool expertModeEnabled: false
    readonly property bool isMpptQF: items !== null && items.live_data.nrOfTrackers.valid
                                     && Number(items.live_data.nrOfTrackers.value) > 1
    readonly property bool batteryVoltageAutodetectEnabled: _battery !== null
                                                            && _battery.batteryVoltageMode.valid
                                                            && Number(_battery.batteryVoltageMode.value) === 0
    readonly property var _settings: items ? items.settings : null
    readonly property bool chargerEnabled: _settings !== null && _settings.mode.valid
                                           && Number(_settings.mode.value) === chargerOn
    readonly property var _profile: ProfileManager.activeProfile

    readonly property int chargerOn: 0x01
    readonly property int chargerOff: 0x04
    readonly property int remoteOnOffMode: 0x2
    readonly property int userDefinedType: 255

    readonly property string _manualTailCurrent: Utils.solarChargerManual("tail-current")

    function _number(item) {
        return item && item.valid ? Number(item.value) : 0
    }

    // Preset bounds per 12 V, handed to the preset row whenever one of its
    // inputs changes.
    function clipBatteryPreset(qf, minVoltage, maxVoltage, factor) {
        var clip = {}
        if (qf) {
            clip["eq_volt"] = [0, 15.5]
            clip["equalisation_current_percentage"] = [0, 6]
        } else if (factor > 0) {
            var batMin = minVoltage / factor
            var batMax = maxVoltage / factor
            clip["abs_volt"] = [batMin, batMax]
            clip["float_volt"] = [batMin, batMax]
            clip["eq_volt"] = [0, batMax]
        }
        return clip
    }

    // The switch shows the device's mode again whenever that changes.
    function _copyChargerMode() {
        chargerValue.value = _settings && _settings.mode.valid ? Number(_settings.mode.value)
                                                               : undefined
    }

    // Switching on turns the remote on/off feature on first.
    function _writeChargerMode(mode) {
        _settings.remoteControlUsed.setValue(_number(_settings.remoteControlUsed) | remoteOnOffMode)
        _settings.mode.setValue(mode)
    }

    function applyVoltage(voltage) {
        voltageRow.feedback = true
        if (voltage === _number(_voltage) && batteryVoltageAutodetectEnabled)
            _battery.batteryVoltageMode.setValue(voltage)
        _voltage.setValue(voltage)
    }

    title: qsTr("Settings")

    onChargerEnabledChanged: _copyChargerMode()
    Component.onCompleted: _copyChargerMode()

    CardSettingsNotification {
        objectName: "chargerDisabledCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Charger disabled")
        description: qsTr("Charger should be disabled during maintenance tasks only.")
        show: root._settings !== null && root._settings.mode.valid
              && Number(root._settings.mode.value) !== root.chargerOn
        wildCardButton.text: qsTr("Enable charger")
        wildCardButton.visible: true
        onWildCardButtonPressed: root._settings.mode.setValue(root.chargerOn)
    }

    ItemsGroup {
        SettingItemText {
            objectName: "voltageTextRow"
            name: qsTr("Battery voltage")
            item: root._voltage
            visible: root.isMpptQF || !voltageRow.visible
            enabled: false
            text: item && item.valid ? item.value + "V" : ""
        }
        SettingItemRadioButtonDialog {
            id: voltageRow
            objectName: "voltageRow"

            property int minVoltage: root._battery && root._battery.chargerMinVoltage.valid
                                     ? Number(root._battery.chargerMinVoltage.value) : -1
            property int maxVoltage: root._battery && root._battery.chargerMaxVoltage.valid
                                     ? Number(root._battery.chargerMaxVoltage.value) : -1

            function setVoltageRange() {
                if (minVoltage < 0 || maxVoltage < 0)
                    return
                voltages.clear()
                for (var k = Math.floor(minVoltage / 12); k <= Math.floor(maxVoltage / 12); ++k)
                    voltages.append({
                                        "text": (k * 12) + "V",
                                        "value": k * 12
                                    })
            }
            // The pick goes to the confirmation; the row writes back what the
            // device holds.
            function setValueConversion(val) {
                confirmDialog.selectedBatteryVoltage = val
                confirmDialog.open()
                return item.value
            }

            name: qsTr("Battery voltage")
            item: root._voltage
            visible: !root.isMpptQF && voltages.count > 1
            enabled: visible && minVoltage >= 0 && maxVoltage >= 0
            report: root.batteryVoltageAutodetectEnabled
            feedback: !root.batteryVoltageAutodetectEnabled
            values: ListModel {
                id: voltages

                ListElement {
                    text: "12V"
                    value: 12
                }
                ListElement {
                    text: "24V"
                    value: 24
                }
                ListElement {
                    text: "36V"
                    value: 36
                }
                ListElement {
                    text: "48V"
                    value: 48
                }
            }

            onMinVoltageChanged: setVoltageRange()
            onMaxVoltageChanged: setVoltageRange()
            Component.onCompleted: setVoltageRange()
        }
        SettingItemSpinBox {
            objectName: "chargeCurrentRow"
            name: qsTr("Max charge current")
            item: root._battery ? root._battery.chargeCurrentLimit : null
            realFrom: 0
            realTo: root._battery && root._battery.chargerMaxCurrent.valid
                    ? Number(root._battery.chargerMaxCurrent.value) : 500
            realStepSize: 1
            decimals: 0
            unit: "A"
        }
        SettingItemSwitch {
            objectName: "chargerEnabledRow"
            name: qsTr("Charger enabled")
            item: ZUdiItem {
                id: chargerValue
            }
            checkedValue: root.chargerOn
            uncheckedValue: root.chargerOff
            valueKnown: root._settings !== null && root._settings.mode.valid
            writtenItem: root._settings !== null ? root._settings.mode : null
            onWriteRefused: root._copyChargerMode()

            onToggled: {
                if (checked)
                    root._writeChargerMode(root.chargerOn)
                else
                    chargerOffDialog.open()
            }
        }
        SettingItemBatteryPresets {
            id: presetRow
            objectName: "presetRow"
            name: qsTr("Battery preset")
            items: root.items
            batteryVoltageFactor: root.batteryVoltageFactor
            locked: absorptionRow.locked
            productPresetsSelectable: root.isMpptQF
            productPresets: ListModel {
                ListElement {
                    name: QT_TR_NOOP("Normal")
                    value: 1
                }
                ListElement {
                    name: QT_TR_NOOP("High")
                    value: 2
                }
                ListElement {
                    name: QT_TR_NOOP("LiFePO4 2-wire BMS")
                    value: 3
                }
            }
            factoryDefaultValue: root.isMpptQF ? -1 : 1
            factoryPresetTailCurrentMultiplier: root._battery && root._battery.chargerMaxCurrent.valid
                                                && Number(root._battery.chargerMaxCurrent.value) <= 20
                                                ? 1 : 2
            hasEqualization: true
            hasAutoEqualization: true
            hasEqMaxHours: true
            hasEqCurrentPercentage: true
            hasEqAutoStop: true
            hasrebulkVoltageOffset: true
            hasTempCompensation: true
            hasLowTemperatureCutOff: true
            hasAdaptiveMode: true
            hasTailCurrent: true
            hasRemoteInputMode: false
            clipValues: root.clipBatteryPreset(root.isMpptQF, root.minBatteryVoltage,
                                               root.maxBatteryVoltage, root.batteryVoltageFactor)
        }
        SettingItemRadioButtonDialog {
            objectName: "remoteModeRow"
            name: qsTr("Remote Mode")
            item: root._battery ? root._battery.remoteMode : null
            visible: root.isMpptQF
            enabled: root._batteryType === root.userDefinedType
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Remote on/off")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("2-wire BMS")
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
            visible: root._settings !== null && root._settings.bmsPresent.value === 1
            subPage: ProductsHelper.pageUrl("PageSettingsBmsControl.qml") !== ""
                     ? [ProductsHelper.pageUrl("PageSettingsBmsControl.qml"), {
                            "bindPrefix": root.bindPrefix,
                            "items": root.items
                        }] : undefined
        }
    }

    ItemsGroup {
        headerText: qsTr("Charge voltages")

        VoltageRow {
            id: absorptionRow
            objectName: "absorptionRow"
            name: qsTr("Absorption voltage")
            item: root._battery ? root._battery.absorptionVoltage : null
        }
        VoltageRow {
            id: floatRow
            objectName: "floatRow"
            name: qsTr("Float voltage")
            item: root._battery ? root._battery.floatVoltage : null
            dialogDescription: root.isMpptQF
                               ? qsTr("The maximum open circuit voltage of the PV array must be less than 8 times the minimum battery voltage when at float.<br><br>The unit will shut down and trigger an alarm if your PV input voltage exceeds this.<br><br>The maximum PV input voltage is <b>%1V</b> for this float voltage").arg(
                                     Math.round(Math.min(8 * tempRealValue, 450))) : ""
        }
        VoltageRow {
            objectName: "equalizationRow"
            name: qsTr("Equalization voltage")
            item: root._battery ? root._battery.equalizationVoltage : null
            realTo: root._battery && root._battery.maxEqVoltage.valid
                    ? Number(root._battery.maxEqVoltage.value) : root.maxBatteryVoltage
            valueText: item && item.valid && Number(item.value) === 0 ? qsTr("Disabled") : "%1%2"
            enabled: !root.usingDefaultSettings && root._number(item) !== 0
        }
    }

    ItemsGroup {
        headerText: qsTr("Bulk")
        show: root.expertModeEnabled

        SettingItemSpinBox {
            objectName: "rebulkRow"
            name: qsTr("Re-bulk voltage offset")
            item: root._battery ? root._battery.rebulkVoltageOffset : null
            enabled: !root.usingDefaultSettings && root.expertModeEnabled
            realFrom: 0.01
            realTo: 5.2
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            dialogDescriptionTextFormat: Text.RichText
            dialogDescription: qsTr("When the battery voltage drops <b>%1V</b> below the float voltage for one minute the charge cycle will restart.<br><br> Resulting voltage at which the charge cycle will restart: <b>%2V</b>").arg(
                                   Utils.fixed(tempRealValue, 2)).arg(
                                   Utils.fixed(root._number(floatRow.item) - tempRealValue, 2))
        }
        SettingItemSpinBoxSwitch {
            objectName: "startupVoltageRow"
            name: qsTr("Startup minimum battery voltage")
            item: root._battery ? root._battery.batteryMinStartupVoltage : null
            visible: item !== null && item.valid
                     && ((root._profile && (root._profile.name === "Solar Charger Advanced"
                                            || root._profile.showDebugItems === true))
                         || Number(item.value) > 0)
            switchText: qsTr("Enable")
            disabledValue: 0
            defaultValue: root.minBatteryVoltage
            realFrom: root.minBatteryVoltage
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            dialogDescription: qsTr("Prevents the charger from starting when the battery voltage measured at the charger’s terminals is too low, avoiding operation without a battery or with a deeply discharged one.")
        }
    }

    SolarChargeSettingGroups {
        objectName: "chargeGroups"
        width: parent ? parent.width : 0
        items: root.items
        usingDefaultSettings: root.usingDefaultSettings
        expertModeEnabled: root.expertModeEnabled
        batteryVoltageFactor: root.batteryVoltageFactor
        voltageKnown: root._voltage !== null && root._voltage.valid
        manualTailCurrent: root._manualTailCurrent
        dialogWidth: Math.min(350, 0.9 * root.width)
        dialogHeight: Math.min(500, 0.9 * root.height)
    }

    // Charge voltages share range, step and the lock of a preset type.
    component VoltageRow: SettingItemSpinBox {
        enabled: !root.usingDefaultSettings
        realFrom: root.minBatteryVoltage
        realTo: root.maxBatteryVoltage
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }

    DialogBatteryVoltageConfirm {
        id: confirmDialog
        objectName: "confirmDialog"
        onCodeConfirmed: function (voltage) {
            root.applyVoltage(voltage)
        }
    }

    VMessageDialog {
        id: chargerOffDialog
        objectName: "chargerOffDialog"
        destructive: true

        modal: true
        closePolicy: Popup.NoAutoClose
        text: qsTr("Charger will be disabled and battery will stop charging.<br>This is intended for maintenance purposes only.")

        // Nothing is written without the remote flag and the mode known: the
        // switch then goes back instead of staying where the user left it.
        onAccepted: {
            if (root._demo || (root._settings.remoteControlUsed.valid && root._settings.mode.valid))
                root._writeChargerMode(root.chargerOff)
            else
                root._copyChargerMode()
        }
        onRejected: root._copyChargerMode()
    }

    VMessageDialog {
        id: expertDialog
        objectName: "expertDialog"

        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Caution!")
        text: qsTr("The defaults work well for most installations. <br><br>Change expert settings only if your equipment has special requirements.")

        onAccepted: root.expertModeEnabled = true
        onRejected: expertRow.item.value = 0
    }

}
