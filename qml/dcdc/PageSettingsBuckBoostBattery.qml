import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The battery settings of a Quendo XS converter: the nominal voltage
// (changed only with a typed code), presets, the charge voltages and
// temperature compensation, the bulk, absorption and equalization details
// behind "Expert mode", a manual equalization and the low-temperature
// cut-off. While a preset of the converter is in force the value rows stay
// greyed; nothing the page shows is kept anywhere but on the device.
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    property bool expertModeEnabled: false

    readonly property var _battery: items ? items.battery_settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property ZUdiItem _voltage: _battery ? _battery.batteryVoltageSetting : null
    readonly property bool _voltageKnown: _valid(_voltage)
    readonly property real batteryVoltageFactor: _voltageKnown ? Number(_voltage.value) / 12 : 4
    readonly property real minBatteryVoltage: _valid(_live ? _live.minVoltage : null) ? Number(_live.minVoltage.value)
                                                                                       : _voltageKnown ? 9 * batteryVoltageFactor : 0
    readonly property real maxBatteryVoltage: _valid(_live ? _live.maxVoltage : null) ? Number(_live.maxVoltage.value)
                                                                                       : _voltageKnown ? 17.39 * batteryVoltageFactor : 1000
    readonly property bool usingDefaultSettings: {
        var type = _battery ? _battery.batteryType : null
        if (!type)
            return false
        return isDemoProduct ? Number(type.value) !== 255 : type.valid
    }
    readonly property bool customEditable: !usingDefaultSettings
    // The scaled rows and the presets wait for the nominal voltage: the
    // fallback factor of 4 would offer and write 48 V values to any bank.
    readonly property bool hasVoltageFactor: _voltageKnown
    readonly property bool batteryVoltageAutodetectEnabled: _valid(_battery ? _battery.batteryVoltageMode : null)
                                                            && Number(_battery.batteryVoltageMode.value) === 0
    readonly property bool bmsPresent: items !== null && _valid(items.settings.bmsPresent)
                                       && Number(items.settings.bmsPresent.value) === 1
    readonly property real _tempScaler: TemperatureUnitConverter.getDisplayUnitScaler()
    readonly property string _tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    readonly property int noLowTemperatureCutOff: 0xFFFF
    readonly property int equalizeState: 7
    readonly property int startEqualizeCommand: 1
    readonly property int stopEqualizeCommand: 2
    readonly property real _rebulkBase: _valid(_battery ? _battery.rebulkVoltage : null)
                                        && _valid(_battery ? _battery.rebulkVoltageOffset : null)
                                        ? Number(_battery.rebulkVoltage.value) + Number(_battery.rebulkVoltageOffset.value) : 0

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _number(item) {
        return _valid(item) ? Number(item.value) : 0
    }

    function _hoursToMinutes(val) {
        return val === undefined || val === null ? undefined : Math.round(Number(val) * 100) / 100 * 60
    }

    function applyVoltage(voltage) {
        if (voltage === _number(_voltage) && batteryVoltageAutodetectEnabled)
            _battery.batteryVoltageMode.setValue(voltage)
        _voltage.setValue(voltage)
    }

    // A demo converter has no firmware: the lowest charge voltage in use,
    // less the offset, is what a real one derives as its re-bulk voltage.
    function demoRebulkVoltage(offset) {
        var b = _battery
        var recondition = _number(b.autoEqualize) > 0 ? _number(b.equalizationVoltage) : 0
        var low = _number(b.absorptionVoltage)
        var candidates = [_number(b.absorptionVoltage), _number(b.storageVoltage), _number(b.floatVoltage), recondition]
        for (var i = 0; i < candidates.length; ++i) {
            if (candidates[i] > 0 && candidates[i] < low)
                low = candidates[i]
        }
        return Math.round((low - Number(offset)) * 100) / 100
    }

    function _demoRebulk(offset) {
        if (isDemoProduct && _battery && offset !== undefined && offset !== null)
            _battery.rebulkVoltage.setValue(demoRebulkVoltage(offset))
    }

    // The list follows the charger's range, and only once both ends are known.
    function setVoltageRange() {
        var b = _battery
        if (!b || !_valid(b.chargerMinVoltage) || !_valid(b.chargerMaxVoltage))
            return
        var min = Number(b.chargerMinVoltage.value)
        var max = Number(b.chargerMaxVoltage.value)
        voltages.clear()
        // Device-given bounds: at most the four voltages a bank has.
        for (var k = Math.floor(min / 12); k <= max / 12 && voltages.count < 4; ++k) {
            if (k > 0)
                voltages.append({ "text": (k * 12) + "V", "value": k * 12 })
        }
    }

    title: qsTr("Settings")

    Component.onCompleted: setVoltageRange()
    Connections {
        target: root._battery ? root._battery.chargerMinVoltage : null
        function onValueChanged() { root.setVoltageRange() }
        function onValidChanged() { root.setVoltageRange() }
    }
    Connections {
        target: root._battery ? root._battery.chargerMaxVoltage : null
        function onValueChanged() { root.setVoltageRange() }
        function onValidChanged() { root.setVoltageRange() }
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            id: voltageRow
            objectName: "voltageRow"
            name: qsTr("Battery voltage")
            item: root._voltage
            visible: voltages.count > 1
            enabled: root._battery !== null && root._valid(root._battery.chargerMinVoltage)
                     && root._valid(root._battery.chargerMaxVoltage)
            values: ListModel {
                id: voltages
                ListElement { text: "12V"; value: 12 }
                ListElement { text: "24V"; value: 24 }
                ListElement { text: "36V"; value: 36 }
                ListElement { text: "48V"; value: 48 }
            }
            // The pick goes to the confirmation and the row shows the
            // device's voltage again: nothing is written before the code is
            // confirmed, not even the value the device holds.
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                confirmDialog.selectedBatteryVoltage = values.get(currentIndex).value
                currentIndex = _actualValueIndex
                confirmDialog.open()
            }
        }
        SettingItemBatteryPresets {
            objectName: "presetRow"
            name: qsTr("Battery preset")
            items: root.items
            enabled: root.hasVoltageFactor
            batteryVoltageFactor: root.batteryVoltageFactor
            factoryDefaultValue: 1
            autoEqualizationIsOnOff: true
            hasStorage: true
            hasEqualization: true
            hasAutoEqualization: true
            hasEqMaxHours: true
            hasEqAutoStop: true
            hasEqCurrentPercentage: true
            hasTempCompensation: true
            hasLowTemperatureCutOff: true
            hasrebulkVoltageOffset: true
            hasTailCurrent: true
            hasAdaptiveMode: true
        }
        SettingItemSwitch {
            id: expertRow
            objectName: "expertModeRow"
            name: qsTr("Expert mode")
            item: ZUdiItem { value: 0 }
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
            visible: root.bmsPresent
            // The BMS control page belongs to a later part of the program.
            subPage: ProductsHelper.pageUrl("PageSettingsBmsControl.qml") !== ""
                     ? [ProductsHelper.pageUrl("PageSettingsBmsControl.qml"), {
                            "bindPrefix": root.bindPrefix,
                            "items": root.items
                        }] : undefined
        }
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
            defaultValue: 13.8 * root.batteryVoltageFactor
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
            objectName: "equalizationRow"
            name: qsTr("Equalization voltage")
            item: root._battery ? root._battery.equalizationVoltage : null
            enabled: root.customEditable && root.hasVoltageFactor
            switchText: qsTr("Enable equalization")
            disabledValue: 0
            defaultValue: root.minBatteryVoltage
            realFrom: root.minBatteryVoltage
            realTo: root._valid(root._battery ? root._battery.maxEqVoltage : null)
                    ? Number(root._battery.maxEqVoltage.value) : root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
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
            defaultValue: -16.2 * root.batteryVoltageFactor / root._tempScaler
            realFrom: -30 * root.batteryVoltageFactor / root._tempScaler
            realTo: 0
            realStepSize: 0.01
            decimals: 2
            unit: "mV/" + root._tempUnit
            dialogDescription: qsTr("Coefficient is in mV per degree ")
                               + (TemperatureUnitConverter.getTemperatureUnit() === 1 ? qsTr("Fahrenheit") : qsTr("Celsius"))
                               + qsTr(" for the whole battery bank, not per cell.")

            function getValueConversion(val) {
                return val === undefined ? undefined : Number(val) / root._tempScaler
            }
            function setValueConversion(val) {
                return Math.round(val * root._tempScaler * 100) / 100
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Bulk")
        show: root.expertModeEnabled

        SettingItemRadioButtonDialog {
            objectName: "rebulkMethodRow"
            name: qsTr("Re-bulk method")
            item: root._battery ? root._battery.rebulkMethod : null
            visible: root._valid(item)
            enabled: root.customEditable
            buttonText: root._number(item) === 0 ? qsTr("Voltage") : qsTr("Constant current")
            dialog.width: Math.min(350, 0.9 * root.width)
            dialog.height: Math.min(510, 0.9 * root.height)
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
        SettingItemSpinBox {
            objectName: "rebulkOffsetRow"
            name: qsTr("Re-bulk voltage offset")
            item: root._battery ? root._battery.rebulkVoltageOffset : null
            enabled: root.customEditable && root.expertModeEnabled
            realFrom: 0.01
            realTo: 5.2
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            onDialogOpened: root._demoRebulk(item ? item.value : undefined)
            function setValueConversion(val) {
                root._demoRebulk(val)
                return val
            }
            dialogDescriptionTextFormat: Text.RichText
            dialogDescription: qsTr("When the battery voltage drops <b>%1V</b> below the re-bulk voltage for one minute the charge cycle will restart.").arg(
                                   Number(tempRealValue).toFixed(2))
                               + qsTr("<br><br> Resulting voltage at which the charge cycle will restart: <b>%2V</b>").arg(
                                   (root._rebulkBase - tempRealValue).toFixed(2))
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
            // A demo converter keeps the shortest absorption time its mode allows.
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var mode = values.get(currentIndex).value
                item.setValue(mode)
                if (!root.isDemoProduct)
                    return
                var minimum = root.items.getDemoAbsorptionMinTime()
                absorptionTimeRow.minimumTime = minimum * 60
                if (root._number(root._battery.absorptionMaxTime) < minimum) {
                    root._battery.absorptionMaxTime.setValue(minimum)
                    item.setValue(mode)
                }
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
            Component.onCompleted: {
                if (root.isDemoProduct && root.items)
                    minimumTime = root.items.getDemoAbsorptionMinTime() * 60
            }
        }
        SettingItemSpinBoxSwitch {
            objectName: "tailCurrentRow"
            name: qsTr("Tail current")
            item: root._battery ? root._battery.tailCurrent : null
            visible: root.expertModeEnabled && root._valid(item)
            enabled: root.customEditable && root.expertModeEnabled
            switchText: qsTr("Enable tail current")
            disabledValue: 0
            defaultValue: 0
            realFrom: 0
            realTo: root._valid(root._live ? root._live.highCurrent : null) ? 0.25 * Number(root._live.highCurrent.value) : 100
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            dialogDescription: qsTr("The charger will end absorption and switch to float or recondition when the charge current drops below the tail current threshold.")
        }
        SettingItemSpinBoxSwitch {
            objectName: "repeatedAbsorptionRow"
            name: qsTr("Repeated absorption")
            item: root._battery ? root._battery.repAbsInterval : null
            enabled: root.customEditable
            switchText: qsTr("Enable repeated absorption")
            disabledValue: 0
            defaultValue: 7
            // Once on, the dialog cannot switch it off again.
            allowedToToggle: root._number(item) === 0
            realFrom: 1
            realTo: 45
            realStepSize: 1
            decimals: root._number(item) % 1 !== 0 ? 1 : 0
            unit: qsTr(" days")
            valueText: root._number(item) === 1 ? qsTr("Every day") : qsTr("Every %1%2")
        }
    }

    ItemsGroup {
        headerText: qsTr("Equalization")

        SettingItemSpinBox {
            objectName: "eqCurrentRow"
            name: qsTr("Equalization current percentage")
            item: root._battery ? root._battery.equalisationCurrentPercentage : null
            visible: root.expertModeEnabled
            enabled: root.customEditable && root.expertModeEnabled
            realFrom: 0
            realTo: root._valid(root._battery ? root._battery.maxEqCurrentPercentage : null)
                    ? Number(root._battery.maxEqCurrentPercentage.value) : 100
            realStepSize: 1
            decimals: 0
            unit: "%"
            dialogDescription: qsTr("Maximum current during equalization will be this percentage of the max charge current.")
        }
        SettingItemComboBox {
            objectName: "eqStopRow"
            name: qsTr("Equalization stop mode")
            item: root._battery ? root._battery.equalisationAutoStop : null
            visible: root.expertModeEnabled
            enabled: root.customEditable && root.expertModeEnabled
            comboBoxMinWidth: 190
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Automatic, on voltage"); value: 1 }
                ListElement { text: QT_TR_NOOP("Fixed time"); value: 0 }
            }
        }
        HoursRow {
            objectName: "eqDurationRow"
            name: root._number(root._battery ? root._battery.equalisationAutoStop : null) === 1
                  ? qsTr("Maximum equalization duration") : qsTr("Equalization duration")
            item: root._battery ? root._battery.equalisationDuration : null
            visible: root.expertModeEnabled
            enabled: root.customEditable && root.expertModeEnabled
        }
        SettingItem {
            id: manualEqualizationRow
            objectName: "manualEqualizationRow"

            readonly property bool equalizing: root._valid(root._live ? root._live.state : null)
                                               && Number(root._live.state.value) === root.equalizeState

            name: qsTr("Manual equalization")
            item: root.items ? root.items.commands.linkCommand : null
            enabled: root._number(root._battery ? root._battery.equalizationVoltage : null) !== 0
            acceptMouseEvents: false

            VButton {
                objectName: "manualEqualizationButton"
                Layout.preferredHeight: 40
                text: manualEqualizationRow.equalizing ? qsTr("Stop") : qsTr("Start now")
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: equalizationDialog.open()
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Battery limits")
        show: root._valid(root._battery ? root._battery.lowBatteryTempLevel : null)

        SettingItemSpinBoxSwitch {
            objectName: "lowTemperatureRow"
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
            dialogDescription: qsTr("Prevent damage in Lithium batteries by setting the setpoints as low as possible during low temperature conditions.<br>")
                               + (root.bmsPresent ? qsTr("<b>Warning: This setting will not take effect because there is a BMS controlling the charger.</b><br>")
                                                  : qsTr("<b>Warning: This setting only takes effect when the battery temperature is shared by other device, for example by a ZCM in a DA.Raruz network.</b><br>"))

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

    component VoltageRow: SettingItemSpinBox {
        enabled: root.customEditable && root.hasVoltageFactor
        realFrom: root.minBatteryVoltage
        realTo: root.maxBatteryVoltage
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }

    // A duration the device keeps in hours, edited in minutes.
    component HoursRow: SettingItemTimer {
        enabled: root.customEditable
        maximumTime: 1440

        function getValueConversion(val) {
            return root._hoursToMinutes(val)
        }
        function setValueConversion(val) {
            return val / 60
        }
    }

    DialogBatteryVoltageConfirm {
        id: confirmDialog
        objectName: "confirmDialog"
        onCodeConfirmed: function (voltage) {
            root.applyVoltage(voltage)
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
              : qsTr("<b>Start equalization?</b><br>The duration of the equalisation cycle is limited to a maximum of 1 hour.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.items.commands.linkCommand.setValue(manualEqualizationRow.equalizing
                                                             ? root.stopEqualizeCommand
                                                             : root.startEqualizeCommand)
    }
}
