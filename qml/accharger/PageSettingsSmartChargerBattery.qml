import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The charge algorithm of a smart AC charger: battery voltage, preset,
// charge current, charge voltages and temperature compensation, and behind
// "Expert mode" the bulk, absorption and recondition settings, plus the
// low-temperature cut-off. While a built-in preset governs the charger the
// algorithm rows show their values but cannot be edited.
SettingsPage {
    id: root

    // Bound by the settings page that opens this one.
    property bool chargerModeSelected: true
    property real minBatteryVoltage: 12
    property real maxBatteryVoltage: 96
    property bool readyForLoadPages: false
    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    property bool expertModeEnabled: false

    readonly property var _battery: items ? items.battery_settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property var _caps: items ? items.capabilities : null
    // Voltages of presets and defaults are for 12 V: the battery voltage in
    // use scales them, else the model's voltage; without either there is no
    // scale, and the rows that need one stay disabled.
    readonly property real batteryVoltageFactor: {
        var inUse = _battery ? _battery.batteryVoltageSetting : null
        if (inUse && inUse.valid && Number(inUse.value) > 0)
            return Number(inUse.value) / 12
        var model = items ? items.chargerVoltage : null
        if (model && model.value !== undefined && model.value !== null && Number(model.value) > 0)
            return Number(model.value) / 12
        return NaN
    }
    readonly property bool hasVoltageFactor: isFinite(batteryVoltageFactor)
    readonly property int userDefinedType: 255
    readonly property bool usingDefaultSettings: {
        var type = _battery ? _battery.batteryType : null
        if (!type)
            return false
        if (isDemoProduct)
            return Number(type.value) !== userDefinedType
        return type.value !== undefined && type.value !== null
    }
    readonly property bool customEditable: !usingDefaultSettings
    readonly property real _tempScaler: TemperatureUnitConverter.getDisplayUnitScaler()
    readonly property string _tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    readonly property int reconditionState: 0x07
    readonly property int startReconditionCommand: 0x01
    readonly property int stopReconditionCommand: 0x02
    readonly property int noLowTemperatureCutOff: 0xFFFF
    readonly property real reconCurrent: 0.01 * _number(_battery ? _battery.equalisationCurrentPercentage : null)
                                         * _number(_battery ? _battery.chargeCurrentLimit : null)
    readonly property real _maxCurrent: _live && _live.highCurrent.valid ? Number(_live.highCurrent.value) : NaN

    // The rows' choice lists stand here, in the page's translation context,
    // where the rows showing them translate their QT_TR_NOOP() texts.
    readonly property ListModel reconditionStopChoices: ListModel {
        ListElement { text: QT_TR_NOOP("Automatic, on voltage"); value: 1 }
        ListElement { text: QT_TR_NOOP("Fixed time"); value: 0 }
    }

    function _number(item) {
        return item && item.valid ? Number(item.value) : 0
    }

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    // The lowest charge voltage in use, less the offset: what a charger
    // restarts at. Voltages of 0 are off and do not count.
    function getDemoRebulkVoltage(offset) {
        var b = _battery
        var lowest = _number(b.absorptionVoltage)
        var others = [b.storageVoltage, b.floatVoltage]
        if (_number(b.autoEqualize) > 0)
            others.push(b.equalizationVoltage)
        for (var i = 0; i < others.length; ++i) {
            var v = _number(others[i])
            if (v > 0 && (lowest <= 0 || v < lowest))
                lowest = v
        }
        return Math.round((lowest - Number(offset)) * 100) / 100
    }

    function _demoRebulk(offset) {
        if (isDemoProduct && _battery && offset !== undefined && offset !== null && isFinite(Number(offset)))
            _battery.rebulkVoltage.setValue(getDemoRebulkVoltage(offset))
    }

    // On a demo device the page keeps the absorption time above what the
    // mode allows, as a charger would.
    function applyDemoAbsorptionMinimum() {
        if (!isDemoProduct || !items)
            return
        var minimum = items.getDemoAbsorptionMinTime()
        absorptionTimeRow.minimumTime = minimum * 60
        var time = _battery.absorptionMaxTime
        if (_number(time) < minimum)
            time.setValue(minimum)
    }

    // With a tail current, fixed absorption may still end early; the note
    // saying so is added once, whenever the capability shows.
    property bool _tailCurrentNoted: false
    readonly property bool _hasTailCurrent: _caps !== null && _caps.hasTailCurrent.value === 1

    function _noteTailCurrent() {
        if (_tailCurrentNoted || !_hasTailCurrent)
            return
        _tailCurrentNoted = true
        var fixed = absorptionModeRow.values
        fixed.setProperty(1, "description", fixed.get(1).description
                          + qsTr("<br><b>Note:</b> make sure to disable the tail current setting to make the same absorption time every cycle. The tail current could end absorption time sooner if the battery current is below the threshold."))
    }

    on_HasTailCurrentChanged: _noteTailCurrent()

    title: qsTr("Settings")

    Component.onCompleted: {
        applyDemoAbsorptionMinimum()
        _noteTailCurrent()
    }

    ItemsGroup {
        SmartChargerBatteryVoltageRow {
            batterySettings: root._battery
            chargerModeSelected: root.chargerModeSelected
        }
        SettingItemBatteryPresets {
            objectName: "presetRow"
            name: qsTr("Battery preset")
            items: root.items
            enabled: root.hasVoltageFactor
            batteryVoltageFactor: root.hasVoltageFactor ? root.batteryVoltageFactor : 1
            productPresetsSelectable: true
            productPresets: ListModel {
                ListElement { name: QT_TR_NOOP("Normal"); value: 0 }
                ListElement { name: QT_TR_NOOP("Normal + recondition"); value: 1 }
                ListElement { name: QT_TR_NOOP("High"); value: 2 }
                ListElement { name: QT_TR_NOOP("High + recondition"); value: 3 }
                ListElement { name: QT_TR_NOOP("Li-ion"); value: 4 }
            }
            factoryDefaultValue: -1
            autoEqualizationIsOnOff: true
            hasStorage: true
            hasRecondition: true
            hasAdaptiveMode: true
            hasTempCompensation: true
            hasAutoEqualization: true
            hasEqMaxHours: true
            hasEqAutoStop: true
            hasEqCurrentPercentage: root._caps !== null && root._caps.hasReconditionPercentage.value === 1
            hasrebulkVoltageOffset: root._caps !== null && root._caps.hasRebulkOffsetVoltage.value === 1
            hasTailCurrent: root._caps !== null && root._caps.hasTailCurrent.value === 1
            hasLowTemperatureCutOff: root._caps !== null && root._caps.hasLowBatteryTempCutOff.value === 1
        }
        SettingItemExpertMode {
            objectName: "expertModeRow"
            name: qsTr("Expert mode")
            cautionTitle: qsTr("Caution!")
            cautionText: qsTr("The defaults work well for most cases. <br><br>Change expert settings only if your equipment has special requirements.")
            onExpertModeChosen: on => root.expertModeEnabled = on
        }
    }

    SmartChargerCurrentGroups {
        page: root
    }

    ItemsGroup {
        headerText: qsTr("Charge voltage")

        VoltageRow {
            objectName: "absorptionRow"
            name: qsTr("Absorption voltage")
            item: root._battery ? root._battery.absorptionVoltage : null
        }
        SettingItemSpinBoxSwitch {
            objectName: "floatRow"
            name: qsTr("Float voltage")
            item: root._battery ? root._battery.floatVoltage : null
            enabled: root.customEditable && root.hasVoltageFactor
            switchText: qsTr("Float enabled")
            disabledValue: 0
            defaultValue: root.hasVoltageFactor ? 13.8 * root.batteryVoltageFactor : 0
            realFrom: 0
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        VoltageRow {
            objectName: "storageRow"
            name: qsTr("Storage voltage")
            item: root._battery ? root._battery.storageVoltage : null
        }
        SettingItemSpinBoxSwitch {
            objectName: "reconditionRow"
            name: qsTr("Recondition voltage")
            item: root._battery ? root._battery.equalizationVoltage : null
            enableItem: root._battery ? root._battery.autoEqualize : null
            enabled: root.customEditable && root.hasVoltageFactor
            disabledByValue: false
            enabledValue: 1
            disabledValue: 0
            setDefaultValueOnEnable: true
            switchText: qsTr("Enable recondition")
            defaultValue: root.hasVoltageFactor ? 16.2 * root.batteryVoltageFactor : 0
            realFrom: 0
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            description: qsTr("Increases the battery voltage while the current is below %1A").arg(root.reconCurrent.toFixed(1))
            dialogDescription: qsTr("The charger will try to raise the battery voltage towards this value while the current is below %1A<br><br>Recondition overuse reduces battery life and should be only used if the battery has been left discharged for days or deeply discharged.").arg(root.reconCurrent.toFixed(1))

            function isEnabled() {
                var on = root._battery ? root._battery.autoEqualize : null
                return root._valid(item) && root._valid(on) && Number(on.value) !== 0 && Number(item.value) !== 0
            }
        }
        SettingItemSwitch {
            objectName: "caldrinRow"
            name: qsTr("Caldrin")
            description: qsTr("Prevent excessive gassing by automatically limiting the rate of voltage increase.")
            item: root._battery ? root._battery.safeMode : null
            visible: root.expertModeEnabled
            enabled: root.customEditable
        }
    }

    ItemsGroup {
        headerText: qsTr("Voltage compensation")

        SettingItemSpinBoxSwitch {
            objectName: "tempCompensationRow"
            name: qsTr("Temperature compensation")
            item: root._battery ? root._battery.temperatureCompensation : null
            enabled: root.customEditable && root.hasVoltageFactor
            switchText: qsTr("Compensate temperature")
            disabledValue: 0
            defaultValue: root.hasVoltageFactor ? -16.2 * root.batteryVoltageFactor / root._tempScaler : 0
            realFrom: root.hasVoltageFactor ? -30 * root.batteryVoltageFactor / root._tempScaler : 0
            realTo: 0
            realStepSize: 0.01
            decimals: 2
            unit: "mV/" + root._tempUnit
            dialogDescription: qsTr("Coefficient is in mV per degree ")
                               + (TemperatureUnitConverter.getTemperatureUnit() === 1 ? qsTr("Fahrenheit")
                                                                                      : qsTr("Celsius"))
                               + qsTr(" for the whole battery bank, not per cell.")

            function getValueConversion(val) {
                return val === undefined ? undefined : Number(val) / root._tempScaler
            }
            function setValueConversion(val) {
                return val * root._tempScaler
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Bulk")
        show: root.expertModeEnabled

        HoursRow {
            objectName: "bulkTimeRow"
            name: qsTr("Bulk time limit")
            item: root._battery ? root._battery.bulkMaxTime : null
            defaultValue: root._number(root._live ? root._live.bulkMaxTimeDefault : null)
            disabledValue: 0
            switchText: qsTr("Enable bulk time limit")
        }
        SettingItemRadioButtonDialog {
            objectName: "rebulkMethodRow"
            name: qsTr("Re-bulk method")
            item: root._battery ? root._battery.rebulkMethod : null
            visible: root._valid(item)
            enabled: root.customEditable
            buttonText: root._number(item) === 0 ? qsTr("Voltage") : qsTr("Constant current")
            dialogDescription: qsTr("When the charger is configured in a DA.Raruz network where more chargers are detected, this setting will be overridden and the voltage method will be used.")
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Voltage")
                    value: 0
                    description: QT_TR_NOOP("Re-bulk is triggered when the battery voltage drops below the configured re-bulk voltage for one minute.<br>Re-bulk current is ignored when this method is selected.")
                }
                ListElement {
                    text: QT_TR_NOOP("Constant current")
                    value: 1
                    description: QT_TR_NOOP("Re-bulk is triggered when max current is delivered for four seconds or when in float/storage the configured re-bulk current is exceeded for four seconds.<br> Re-bulk voltage is ignored when this method is selected.")
                }
            }
        }
        VoltageRow {
            objectName: "rebulkVoltageRow"
            name: qsTr("Re-bulk voltage")
            item: root._battery ? root._battery.rebulkVoltage : null
            visible: root._caps !== null && root._caps.hasRebulkVoltage.value === 1
                     && !root._valid(root._battery.rebulkVoltageOffset)
            description: qsTr("When voltage drops below this value, the charge cycle restarts.")
        }
        SettingItemSpinBox {
            id: rebulkOffsetRow
            objectName: "rebulkOffsetRow"

            readonly property real rebulkBaseVoltage: root._valid(root._battery ? root._battery.rebulkVoltage : null)
                                                      && root._valid(root._battery.rebulkVoltageOffset)
                                                      ? Number(root._battery.rebulkVoltage.value)
                                                        + Number(root._battery.rebulkVoltageOffset.value) : 0

            name: qsTr("Re-bulk voltage offset")
            item: root._battery ? root._battery.rebulkVoltageOffset : null
            visible: root._caps !== null && root._caps.hasRebulkVoltage.value === 1 && root._valid(item)
            enabled: root.customEditable
            realFrom: 0.01
            realTo: 5.2
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            // A demo device has no firmware to derive the re-bulk voltage.
            onDialogOpened: root._demoRebulk(item ? item.value : undefined)
            function setValueConversion(val) {
                root._demoRebulk(val)
                return val
            }
            dialogDescriptionTextFormat: Text.RichText
            dialogDescription: qsTr("When the battery voltage drops <b>%1V</b> below the re-bulk voltage for one minute the charge cycle will restart.<br><br> Resulting voltage at which the charge cycle will restart: <b>%2V</b>").arg(
                                   Number(tempRealValue).toFixed(2)).arg((rebulkBaseVoltage - tempRealValue).toFixed(2))
        }
        SettingItemSpinBoxSwitch {
            objectName: "rebulkCurrentRow"
            name: qsTr("Re-bulk current")
            item: root._battery ? root._battery.rebulkCurrent : null
            visible: root._caps !== null && root._caps.hasRebulkCurrent.value === 1
            enabled: root.customEditable
            switchText: qsTr("Re-bulk current enabled")
            disabledValue: 0
            defaultValue: 0
            realFrom: 0
            realTo: root.readyForLoadPages && isFinite(root._maxCurrent) ? root._maxCurrent : 100
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            description: qsTr("When the charge current exceeds this value while in float/storage, the charge cycle restarts.")
        }
    }

    ItemsGroup {
        headerText: qsTr("Absorption")
        show: root.expertModeEnabled

        SettingItemRadioButtonDialog {
            id: absorptionModeRow
            objectName: "absorptionModeRow"
            name: qsTr("Absorption duration")
            item: root._battery ? root._battery.adaptiveMode : null
            enabled: root.customEditable
            buttonText: root._number(item) === 1 ? qsTr("Adaptive") : qsTr("Fixed")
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

            // The mode is written first, so the minimum follows the new mode.
            function onAcceptedAction() {
                if (currentIndex > -1)
                    item.setValue(values.get(currentIndex).value)
                root.applyDemoAbsorptionMinimum()
            }
        }
        HoursRow {
            id: absorptionTimeRow
            objectName: "absorptionTimeRow"
            name: root._number(root._battery ? root._battery.adaptiveMode : null) === 1
                  ? qsTr("Maximum absorption time") : qsTr("Absorption time")
            item: root._battery ? root._battery.absorptionMaxTime : null
            dialogDescription: root._number(root._battery ? root._battery.adaptiveMode : null) === 1
                               ? qsTr("The actual duration is determined by the amount of time the charger has spent in bulk.")
                               : qsTr("Warning; using a fixed absorption time may lead to over charging and premature end of life of the battery bank.")
        }
        SettingItemSpinBoxSwitch {
            objectName: "tailCurrentRow"
            name: qsTr("Tail current")
            item: root._battery ? root._battery.tailCurrent : null
            visible: root._valid(item)
            enabled: root.customEditable
            switchText: qsTr("Enable tail current")
            disabledValue: 0
            defaultValue: 0
            realFrom: 0
            realTo: isFinite(root._maxCurrent) ? 0.25 * root._maxCurrent : 100
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            dialogDescription: qsTr("The charger will end absorption and switch to float or recondition when the charge current drops below the tail current threshold.")
        }
        SettingItemSpinBoxSwitch {
            objectName: "repeatedAbsorptionRow"

            readonly property bool canDisable: root._caps !== null && root._caps.hasRepeatedAbsorptionDisable.value === 1

            name: qsTr("Repeated absorption")
            item: root._battery ? root._battery.repAbsInterval : null
            enabled: root.customEditable
            switchText: qsTr("Enable repeated absorption")
            disabledValue: 0
            defaultValue: 7
            allowedToToggle: canDisable || root._number(item) === 0
            realFrom: canDisable ? 0 : 1
            realTo: 45
            realStepSize: 1
            decimals: root._number(item) % 1 !== 0 ? 1 : 0
            unit: qsTr(" days")
            valueText: root._number(item) === 1 ? qsTr("Every day") : qsTr("Every %1%2")
        }
    }

    SmartChargerReconditionGroup {
        page: root
    }

    ItemsGroup {
        headerText: qsTr("Battery limits")
        show: root._valid(root._battery ? root._battery.lowBatteryTempLevel : null)

        SettingItemSpinBoxSwitch {
            objectName: "lowTemperatureRow"

            readonly property bool offMode: root._caps !== null && root._caps.hasOffMode.value === 1
                                            && root._caps.needsBatteryToShutDown.value === 0
            readonly property bool bms: root.items !== null && root.items.settings.bmsPresent.value === 1

            name: qsTr("Low temperature cut-off")
            item: root._battery ? root._battery.lowBatteryTempLevel : null
            enableItem: root._battery ? root._battery.lowBatteryTempCurrent : null
            enabled: root.customEditable
            disabledByValue: false
            enabledValue: 0
            disabledValue: root.noLowTemperatureCutOff
            enableOffByInvalid: true
            switchText: qsTr("Cut-off at low temperature")
            realFrom: TemperatureUnitConverter.toDisplayUnit(-10)
            realTo: TemperatureUnitConverter.toDisplayUnit(10)
            realStepSize: 1
            decimals: 0
            unit: root._tempUnit
            dialogDescription: (offMode ? qsTr("Prevent damage in Lithium batteries by disabling the charger during low temperature conditions.")
                                        : qsTr("Prevent damage in Lithium batteries by setting the setpoints as low as possible during low temperature conditions."))
                               + "<br><b>" + (bms ? qsTr("Warning: This setting will not take effect because there is a BMS controlling the charger.")
                                      : qsTr("Warning: This setting only takes effect when the battery temperature is shared by other device, for example by a Zcm in a DA.Raruz network.")) + "</b><br>"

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

    // Charge voltages share range, step and the preset lock; without a
    // voltage scale there are no bounds to offer.
    component VoltageRow: SettingItemSpinBox {
        enabled: root.customEditable && root.hasVoltageFactor
        realFrom: root.minBatteryVoltage
        realTo: root.maxBatteryVoltage
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }

    // A duration the device keeps in hours, edited in minutes.
    component HoursRow: SettingItemTimerHours {
        enabled: root.customEditable
    }
}
