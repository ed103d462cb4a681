import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The charge algorithm of a Morrin charger: the battery type (built-in,
// user defined or a custom preset), power-supply operation as type 9, the
// charge voltages and current, the stage times behind "Expert mode",
// equalization and the low-temperature cut-off. While the rotary switch or
// a built-in type decides the algorithm, the rows whose values come from
// the charger cannot be edited.
SettingsPage {
    id: root

    property bool expertModeEnabled: false

    readonly property var _battery: items ? items.battery_settings : null
    readonly property var _caps: items ? items.capabilities : null
    readonly property var _live: items ? items.live_data : null

    readonly property int batteryTypeUserDefined: {
        var type = _battery ? _battery.batteryTypeUserDefined : null
        return type && Number(type.value) > 0 ? Number(type.value) : 255
    }
    readonly property int batteryTypeAdjustable: 8
    readonly property int batteryTypePsu: 9
    // Bounds and defaults are for 12 V; until the charger's battery voltage
    // is known there are none, and the rows that need one stay disabled.
    readonly property real batteryVoltageFactor: {
        var voltage = _battery ? _battery.batteryVoltage : null
        return voltage && voltage.valid && Number(voltage.value) > 0 ? Number(voltage.value) / 12 : NaN
    }
    readonly property bool hasVoltageFactor: isFinite(batteryVoltageFactor)
    readonly property real vMin: hasVoltageFactor && items ? items.getMinimumVoltage(batteryVoltageFactor) : 0
    readonly property real vMax: hasVoltageFactor && items ? items.getMaximumVoltage(batteryVoltageFactor) : 0
    readonly property bool batteryTypeKnown: _battery !== null && _battery.batteryType.valid
    readonly property int batteryType: batteryTypeKnown ? Number(_battery.batteryType.value) : -1
    readonly property bool rotaryTypeUsed: _battery !== null && _battery.rotaryTypeUsed.valid
                                           && Number(_battery.rotaryTypeUsed.value) === 1
    readonly property bool factoryTypeUsed: batteryTypeKnown && batteryType !== batteryTypeUserDefined
    readonly property bool adjustableTypeUsed: batteryTypeUserDefined !== 8 && batteryType === batteryTypeAdjustable
    readonly property bool usingDefaultSettings: factoryTypeUsed || rotaryTypeUsed
    readonly property bool chargerMode: !batteryTypeKnown || batteryType !== batteryTypePsu
    readonly property bool storageOn: _number(_battery ? _battery.storageMode : null) === 1
    readonly property bool adaptive: _number(_battery ? _battery.adaptiveMode : null) === 1
    readonly property real maxCurrent: {
        var max = _battery ? _battery.chargerMaxCurrent : null
        return max && max.valid && Number(max.value) > 0 ? Number(max.value) : 100
    }
    readonly property string potentiometerText: qsTr("Can be adjusted using the potentiometer")
    readonly property real _tempScaler: TemperatureUnitConverter.getDisplayUnitScaler()
    readonly property string _tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    readonly property int equalizingState: 7
    readonly property int startEqualizationCommand: 1
    readonly property int stopEqualizationCommand: 2
    readonly property int noLowTemperatureCutOff: 0xFFFF

    function _number(item) {
        return item && item.valid ? Number(item.value) : 0
    }

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _hoursToMinutes(val) {
        return val === undefined || val === null ? undefined : Math.round(Number(val) * 100) / 100 * 60
    }

    // Scaling by a fraction leaves binary noise (-18 / (1 / 1.8) = -32.39999...).
    function _round(v) {
        return Math.round(v * 100) / 100
    }

    title: qsTr("Settings")

    CardSettingsNotification {
        objectName: "rotaryCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Rotary switch used")
        description: qsTr("Change rotary switch to position 0 to enable editing of below settings.")
        show: root.rotaryTypeUsed
    }

    ItemsGroup {
        SettingItemBatteryPresets {
            objectName: "presetRow"
            name: qsTr("Battery preset")
            items: root.items
            enabled: !root.rotaryTypeUsed && root.hasVoltageFactor
            userDefinedBatteryType: root.batteryTypeUserDefined
            productPresetsSelectable: !root.rotaryTypeUsed
            batteryVoltageFactor: root.hasVoltageFactor ? root.batteryVoltageFactor : 1
            hasRotarySwitch: root._caps !== null && Number(root._caps.hasRotaryEncoder.value) === 1 && root.rotaryTypeUsed
            rotaryPositionOffset: 0
            factoryDefaultValue: root.rotaryTypeUsed ? 1 : -1
            autoEqualizationIsOnOff: true
            hasStorage: true
            hasEqualization: true
            hasLowTemperatureCutOff: root._valid(root._battery ? root._battery.lowBatteryTempLevel : null)
            clipValues: ({ "eq_volt": [0, root.items ? root.items.getMaximumVoltage(1) : 0] })
            productPresetDescription: [
                qsTr("Gel Tamselo long life (OPzV)<br>Gel Vessik A600 (OPzV)<br>Gel Nalvo"),
                qsTr("Gel Tamselo deep discharge<br>Gel Vessik A200<br>AGM Tamselo deep discharge<br>Stationary tubular plate (OPzS)<br>Ordelle Marine (flooded)<br>Ordelle Solar (flooded)"),
                qsTr("AGM spiral cell<br>Ordelle AGM"),
                qsTr("PzS tubular plate traction<br>OPzS batteries in cyclic mode 1"),
                qsTr("PzS tubular plate traction<br>OPzS batteries in cyclic mode 2"),
                qsTr("PzS tubular plate traction<br>OPzS batteries in cyclic mode 3"),
                qsTr("Pramel (LiFePo4)"),
                qsTr("Adjustable"),
                qsTr("Power supply mode")
            ]

            // Built once: the user-defined type is not a built-in one.
            Component.onCompleted: {
                for (var i = 0; i < productPresetDescription.length; ++i) {
                    if (i + 1 !== root.batteryTypeUserDefined)
                        productPresets.append({ "value": i + 1, "name": productPresetDescription[i] })
                }
            }
        }
        SettingItemSwitch {
            id: expertRow
            objectName: "expertModeRow"
            name: qsTr("Expert mode")
            item: ZUdiItem { value: 0 }
            visible: root.chargerMode
            onToggled: {
                if (checked)
                    expertDialog.open()
                else
                    root.expertModeEnabled = false
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Power supply")
        show: !root.chargerMode

        VoltageRow {
            objectName: "psuVoltageRow"
            name: qsTr("Output voltage")
            item: root.items ? root.items.psu_settings.psuModeVoltage : null
            enabled: root.hasVoltageFactor
        }
        CurrentRow {
            objectName: "psuCurrentRow"
            name: qsTr("Maximum current")
        }
    }

    ItemsGroup {
        show: root.chargerMode

        CurrentRow {
            objectName: "chargeCurrentRow"
            name: qsTr("Maximum charge current")
            description: root.adjustableTypeUsed ? root.potentiometerText : ""
        }
    }

    ItemsGroup {
        headerText: qsTr("Charge voltage")
        show: root.chargerMode

        VoltageRow {
            objectName: "absorptionRow"
            name: qsTr("Absorption voltage")
            item: root._battery ? root._battery.absorptionVoltage : null
            description: root.adjustableTypeUsed ? root.potentiometerText : ""
        }
        VoltageRow {
            objectName: "floatRow"
            name: qsTr("Float voltage")
            item: root._battery ? root._battery.floatVoltage : null
            description: root.adjustableTypeUsed ? root.potentiometerText : ""
        }
        SettingItemSpinBoxSwitch {
            objectName: "storageRow"
            name: qsTr("Storage voltage")
            item: root._battery ? root._battery.storageVoltage : null
            enableItem: root._battery ? root._battery.storageMode : null
            enabled: !root.usingDefaultSettings && root.hasVoltageFactor
            disabledByValue: false
            enabledValue: 1
            disabledValue: 0
            switchText: qsTr("Enable storage")
            realFrom: root.vMin
            realTo: root.vMax
            realStepSize: 0.01
            decimals: 2
            unit: "V"

            function isEnabled() {
                var mode = root._battery ? root._battery.storageMode : null
                return root._valid(mode) && Number(mode.value) !== 0
            }
        }
        SettingItemSpinBoxSwitch {
            objectName: "equalizationRow"
            name: qsTr("Equalization voltage")
            item: root._battery ? root._battery.equalizationVoltage : null
            enabled: !root.usingDefaultSettings && root.hasVoltageFactor
            switchText: qsTr("Enable equalization")
            disabledValue: 0
            setDefaultValueOnEnable: true
            defaultValue: root.hasVoltageFactor
                          ? Math.min(1.8 * root.batteryVoltageFactor + root._number(root._battery.absorptionVoltage), root.vMax)
                          : 0
            realFrom: 0
            realTo: root.vMax
            realStepSize: 0.01
            decimals: 2
            unit: "V"

            // Below the charge range the charger takes it as off.
            function setValueConversion(val) {
                return Number(val) < root.vMin ? 0 : val
            }
        }
        SettingItemSwitch {
            objectName: "caldrinRow"
            name: qsTr("Caldrin")
            description: qsTr("Prevent excessive gassing by automatically limiting the rate of voltage increase.")
            item: root._battery ? root._battery.safeMode : null
            visible: root.expertModeEnabled
            enabled: !root.rotaryTypeUsed
        }
        SettingItemSwitch {
            objectName: "watchFunctionRow"
            name: qsTr("Watch function")
            description: (root.storageOn ? qsTr("Start-up in storage if battery voltage > %1V")
                                         : qsTr("Start-up in float if battery voltage > %1V"))
                         .arg(root.hasVoltageFactor ? root._round(13 * root.batteryVoltageFactor) : "--")
            item: root._battery ? root._battery.watchFunction : null
            visible: root.expertModeEnabled
            enabled: !root.rotaryTypeUsed
        }
    }

    ItemsGroup {
        headerText: qsTr("Voltage compensation")
        show: root.chargerMode

        SettingItemSpinBoxSwitch {
            objectName: "tempCompensationRow"
            name: qsTr("Temperature compensation")
            item: root._battery ? root._battery.temperatureCompensation : null
            enabled: !root.usingDefaultSettings && root.hasVoltageFactor
            switchText: qsTr("Compensate temperature")
            disabledValue: 0
            disabledText: qsTr("Disabled")
            defaultValue: root.hasVoltageFactor ? root._round(-16.2 * root.batteryVoltageFactor / root._tempScaler) : 0
            realFrom: root.hasVoltageFactor ? root._round(-30 * root.batteryVoltageFactor / root._tempScaler) : 0
            realTo: 0
            realStepSize: 0.01
            decimals: 2
            unit: "mV/" + root._tempUnit
            dialogDescription: qsTr("Coefficient is in mV per degree ")
                               + (TemperatureUnitConverter.useFahrenheitInsteadOfCelsius() ? qsTr("Fahrenheit")
                                                                                           : qsTr("Celsius"))
                               + qsTr(" for the whole battery bank, not per cell.")

            // The charger always holds mV per °C.
            function getValueConversion(val) {
                return val === undefined ? undefined : Number(val) / root._tempScaler
            }
            function setValueConversion(val) {
                return root._round(val / TemperatureUnitConverter.getInternalUnitScaler())
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Bulk")
        show: root.expertModeEnabled && root.chargerMode

        HoursRow {
            objectName: "bulkTimeRow"
            name: qsTr("Bulk time limit")
            item: root._battery ? root._battery.bulkMaxTime : null
            switchText: qsTr("Enable bulk time limit")
            disabledValue: 0
            defaultValue: 600
            maximumTime: 600
        }
    }

    ItemsGroup {
        headerText: qsTr("Absorption")
        show: root.expertModeEnabled && root.chargerMode

        SettingItemRadioButtonDialog {
            objectName: "absorptionModeRow"
            name: qsTr("Absorption duration")
            item: root._battery ? root._battery.adaptiveMode : null
            enabled: !root.rotaryTypeUsed
            buttonText: root.adaptive ? qsTr("Adaptive") : qsTr("Fixed")
            dialog.width: Math.min(350, 0.9 * root.width)
            dialog.height: Math.min(510, 0.9 * root.height)
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Adaptive absorption")
                    value: 1
                    description: QT_TR_NOOP("When only shallow discharges occur, the absorption time is kept short in order to prevent overcharging of the battery. After a deep discharge the absorption time is automatically increased to make sure that the battery is completely recharged. In any case, the minimum absorption charge duration is 30 minutes.")
                }
                ListElement {
                    text: QT_TR_NOOP("Fixed absorption")
                    value: 0
                    description: QT_TR_NOOP("The same length of absorption is applied every cycle by using the absorption time setting. Be aware that this option can result in overcharging your batteries, especially for lead batteries and systems with shallow discharges. See your battery manufacturer for recommended settings.")
                }
            }

            // Adaptive absorption takes at least half an hour, so a shorter
            // limit is raised first.
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var mode = values.get(currentIndex).value
                var time = root._battery.absorptionMaxTime
                if (mode === 1 && root._valid(time) && Number(time.value) < 0.5)
                    time.setValue(0.5)
                item.setValue(mode)
            }
        }
        HoursRow {
            objectName: "absorptionTimeRow"
            readonly property bool canDisable: root._caps !== null && Number(root._caps.hasAbsorptionDisable.value) === 1
                                               && !root.adaptive
            name: root.adaptive ? qsTr("Maximum absorption time") : qsTr("Absorption time")
            item: root._battery ? root._battery.absorptionMaxTime : null
            switchText: canDisable ? qsTr("Enable absorption") : ""
            disabledValue: canDisable ? 0 : -1
            defaultValue: canDisable ? 480 : -1
            minimumTime: canDisable ? 0 : 30
            dialogDescription: root.adaptive
                               ? qsTr("The actual duration is determined by the amount of time the charger has spent in bulk.")
                               : qsTr("Warning; using a fixed absorption time may lead to over charging and premature end of life of the battery bank.")
        }
        SettingItemSpinBoxSwitch {
            objectName: "repeatedAbsorptionRow"
            name: qsTr("Repeated absorption")
            item: root._battery ? root._battery.repAbsInterval : null
            visible: root.storageOn
            enabled: !root.rotaryTypeUsed
            switchText: qsTr("Enable repeated absorption")
            disabledValue: 0
            defaultValue: 7
            setDefaultValueOnEnable: true
            realFrom: 0
            realTo: 45
            realStepSize: 1
            decimals: 0
            unit: qsTr(" days")
            valueText: Math.round(root._number(item)) === 1 ? qsTr("Every day") : qsTr("Every %1%2")

            function getValueConversion(val) {
                return val === undefined || val === null ? val : Math.round(Number(val))
            }
        }
        HoursRow {
            objectName: "repeatedAbsorptionDurationRow"
            name: qsTr("Repeated absorption duration")
            item: root._battery ? root._battery.repAbsDuration : null
            visible: root.storageOn && root._number(root._battery ? root._battery.repAbsInterval : null) > 0
            minimumTime: 30
        }
    }

    ItemsGroup {
        headerText: qsTr("Equalization")
        show: root.expertModeEnabled && root.chargerMode

        SettingItemSwitch {
            objectName: "autoEqualizeRow"
            name: qsTr("Automatic equalization")
            item: root._battery ? root._battery.autoEqualize : null
            enabled: !root.rotaryTypeUsed
        }
        SettingItem {
            id: manualEqualizationRow
            objectName: "manualEqualizationRow"

            readonly property bool equalizing: root._valid(root._live ? root._live.state : null)
                                               && Number(root._live.state.value) === root.equalizingState

            name: qsTr("Manual equalization")
            item: root.items ? root.items.commands.linkCommand : null
            visible: root._caps !== null && Number(root._caps.hasManualEqualization.value) === 1
            enabled: root._number(root._battery ? root._battery.equalizationVoltage : null) !== 0
            acceptMouseEvents: false
            locked: root.items !== null && root.items.lockSettingsController
                    ? root.items.lockSettingsController.settingLocked(root.items.commands.linkCommand.bind) === true
                    : false

            VButton {
                objectName: "manualEqualizationButton"
                Layout.preferredHeight: 40
                text: manualEqualizationRow.equalizing ? qsTr("Stop") : qsTr("Start now")
                onClicked: equalizationDialog.open()
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Float")
        show: root.expertModeEnabled && root.chargerMode && root.storageOn

        HoursRow {
            objectName: "floatTimeRow"
            name: root.adaptive ? qsTr("Maximum float time") : qsTr("Float time")
            item: root._battery ? root._battery.floatMaxTime : null
            minimumTime: 240
            dialogDescription: root.adaptive
                               ? qsTr("The actual duration is determined by the amount of time the charger has spent in bulk.")
                               : ""
        }
    }

    ItemsGroup {
        headerText: qsTr("Battery limits")
        show: root.chargerMode && root._valid(root._battery ? root._battery.lowBatteryTempLevel : null)

        SettingItemSpinBoxSwitch {
            objectName: "lowTemperatureRow"

            readonly property bool bms: root.items !== null && Number(root.items.settings.bmsPresent.value) === 1

            name: qsTr("Low temperature cut-off")
            item: root._battery ? root._battery.lowBatteryTempLevel : null
            enableItem: root._battery ? root._battery.lowBatteryTempCurrent : null
            disabledByValue: false
            enabledValue: 0
            disabledValue: root.noLowTemperatureCutOff
            enableOffByInvalid: true
            switchText: qsTr("Cut-off at low temperature")
            realFrom: Math.round(TemperatureUnitConverter.toDisplayUnit(-10))
            realTo: Math.round(TemperatureUnitConverter.toDisplayUnit(10))
            realStepSize: 1
            decimals: 0
            unit: root._tempUnit
            dialogDescription: bms
                               ? qsTr("Prevent damage in Lithium batteries by disabling the charger during low temperature conditions.<br><b>Warning: This setting will not take effect because there is a BMS controlling the charger.</b><br>")
                               : qsTr("Prevent damage in Lithium batteries by disabling the charger during low temperature conditions.")

            function isEnabled() {
                var current = root._battery ? root._battery.lowBatteryTempCurrent : null
                return root._valid(current) && Number(current.value) !== root.noLowTemperatureCutOff
            }
            function getValueConversion(val) {
                return val === undefined ? undefined : TemperatureUnitConverter.toDisplayUnit(val)
            }
            function setValueConversion(val) {
                return TemperatureUnitConverter.toInternalUnit(val)
            }
        }
    }

    // Charge voltages share range, step and the lock of a built-in type;
    // without a voltage scale there are no bounds to offer.
    component VoltageRow: SettingItemSpinBox {
        enabled: !root.usingDefaultSettings && root.hasVoltageFactor
        realFrom: root.vMin
        realTo: root.vMax
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }

    component CurrentRow: SettingItemSpinBox {
        item: root._battery ? root._battery.chargeCurrentLimit : null
        enabled: !root.rotaryTypeUsed && !root.adjustableTypeUsed
        realFrom: 1
        realTo: root.maxCurrent
        realStepSize: 0.1
        decimals: 1
        unit: "A"
    }

    // A duration the device keeps in hours, edited in minutes.
    component HoursRow: SettingItemTimer {
        visible: root.expertModeEnabled
        enabled: !root.rotaryTypeUsed
        maximumTime: 1440

        function getValueConversion(val) {
            return root._hoursToMinutes(val)
        }
        function setValueConversion(val) {
            return val / 60
        }
    }

    VMessageDialog {
        id: expertDialog
        objectName: "expertDialog"
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Caution!")
        text: qsTr("The defaults work well for most cases. <br><br>Change expert settings only if your equipment has special requirements.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.expertModeEnabled = true
        onRejected: expertRow.item.value = 0
    }

    VMessageDialog {
        id: equalizationDialog
        objectName: "equalizationDialog"
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Manual equalization")
        text: manualEqualizationRow.equalizing
              ? qsTr("Stop equalization?")
              : qsTr("<b>Start equalization?</b><br>The duration of the equalization cycle is limited to a maximum of 1 hour.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.items.commands.linkCommand.setValue(manualEqualizationRow.equalizing
                                                             ? root.stopEqualizationCommand
                                                             : root.startEqualizationCommand)
    }
}
