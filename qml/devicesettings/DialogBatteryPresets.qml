import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "../js/BatteryPresets.js" as BatteryPresets

// The battery preset editor, laid over the settings pages by its owning
// row. It keeps the preset on show in local items at the device's battery
// voltage and only tells the owner what the user asked for; the owner
// writes the store. The feature flags are read from the owner's scope.
SettingsPage {
    id: root

    property int batteryVoltageFactor: _voltageSettingValid ? _batteryVoltageSetting.value / 12 : 1
    property real minBatteryVoltage: _voltageSettingValid ? 9 * batteryVoltageFactor : 0
    property real maxBatteryVoltage: _voltageSettingValid ? 17.39 * batteryVoltageFactor : 1000
    property int factoryPresetTailCurrentMultiplier: 1
    property bool changes: false
    property ListModel presetsModel: ListModel {}
    property alias currentIndex: chooser.currentIndex
    readonly property var currentItem: currentIndex >= 0 && presetsModel && currentIndex < presetsModel.count
                                       ? presetsModel.get(currentIndex) : undefined
    readonly property int batteryPreset: getBatteryPreset()
    readonly property bool matchesExistingPreset: batteryPreset !== -1 && batteryPreset !== currentIndex
    readonly property bool _builtin: currentItem !== undefined && currentItem.builtin === 1

    // Items of some families only: a set without them reads as no value.
    readonly property var _batteryVoltageSetting: _family("battery_settings", "batteryVoltageSetting")
    readonly property bool _voltageSettingValid: _batteryVoltageSetting !== null && _batteryVoltageSetting.valid
    readonly property var _dcOutMin: _family("battery_settings", "dcOutMinVoltageSetpoint")
    readonly property var _dcOutMax: _family("battery_settings", "dcOutMaxVoltageSetpoint")
    readonly property var _capacity: _family("dyncutoff_settings", "batteryCapacity")
    readonly property real _deviceMin: _dcOutMin !== null && _dcOutMin.valid ? _dcOutMin.value : 0
    readonly property real _deviceMax: _dcOutMax !== null && _dcOutMax.valid ? _dcOutMax.value : 100

    // The owner's flags, looked up by name where the editor was made.
    readonly property bool _hasStorage: typeof hasStorage !== "undefined" && hasStorage
    readonly property bool _hasEqualization: typeof hasEqualization !== "undefined" && hasEqualization
    readonly property bool _hasRecondition: typeof hasRecondition !== "undefined" && hasRecondition
    readonly property bool _hasAutoEqualization: typeof hasAutoEqualization !== "undefined" && hasAutoEqualization
    readonly property bool _hasEqCurrentPercentage: typeof hasEqCurrentPercentage !== "undefined" && hasEqCurrentPercentage
    readonly property bool _hasEqAutoStop: typeof hasEqAutoStop !== "undefined" && hasEqAutoStop
    readonly property bool _hasEqMaxHours: typeof hasEqMaxHours !== "undefined" && hasEqMaxHours
    readonly property bool _hasTailCurrent: typeof hasTailCurrent !== "undefined" && hasTailCurrent
    readonly property bool _hasTempCompensation: typeof hasTempCompensation !== "undefined" && hasTempCompensation
    readonly property bool _hasLowTemperatureCutOff: typeof hasLowTemperatureCutOff !== "undefined"
                                                     && hasLowTemperatureCutOff
    readonly property bool _hasAdaptiveMode: typeof hasAdaptiveMode !== "undefined" && hasAdaptiveMode
    readonly property bool _hasRebulk: typeof hasrebulkVoltageOffset !== "undefined" && hasrebulkVoltageOffset
    readonly property bool _hasBatteryChemistry: typeof hasBatteryChemistry !== "undefined" && hasBatteryChemistry
    readonly property bool _hasRemoteInputMode: typeof hasRemoteInputMode !== "undefined" && hasRemoteInputMode
    readonly property bool _hasPeukertExponent: typeof hasPeukertExponent !== "undefined" && hasPeukertExponent
    readonly property bool _hasChargeEfficiency: typeof hasChargeEfficiency !== "undefined" && hasChargeEfficiency
    readonly property bool _hasDischargeFloor: typeof hasDischargeFloor !== "undefined" && hasDischargeFloor
    readonly property bool _hasSocBulkFinished: typeof hasSocBulkFinished !== "undefined" && hasSocBulkFinished
    readonly property bool _hasDynamicCutOff: typeof hasDynamicCutOff !== "undefined" && hasDynamicCutOff

    property ZUdiItem nameItem: ZUdiItem { valid: true }
    property ZUdiItem absorptionVoltageItem: ZUdiItem { valid: true }
    property ZUdiItem absorptionMaxTimeItem: ZUdiItem { valid: true }
    property ZUdiItem floatVoltageItem: ZUdiItem { valid: true }
    property ZUdiItem storageVoltageItem: ZUdiItem { valid: true }
    property ZUdiItem equalizationVoltageItem: ZUdiItem { valid: true }
    property ZUdiItem autoEqualizeItem: ZUdiItem { valid: true }
    property ZUdiItem tempCompItem: ZUdiItem { valid: true }
    property ZUdiItem lowTempLevelItem: ZUdiItem { valid: true }
    property ZUdiItem lowTempCurrentItem: ZUdiItem { valid: true }
    property ZUdiItem rebulkVoltageOffsetItem: ZUdiItem { valid: true }
    property ZUdiItem equalisationDurationItem: ZUdiItem { valid: true }
    property ZUdiItem adaptiveModeItem: ZUdiItem { valid: true }
    property ZUdiItem equalisationCurrentPercentageItem: ZUdiItem { valid: true }
    property ZUdiItem equalisationAutoStopItem: ZUdiItem { valid: true }
    property ZUdiItem tailCurrentItem: ZUdiItem { valid: true }
    property ZUdiItem battteryChemistryItem: ZUdiItem { valid: true }
    property ZUdiItem lowBatteryShutdownVoltageItem: ZUdiItem { valid: true }
    property ZUdiItem lowBatteryVoltageAlarmItem: ZUdiItem { valid: true }
    property ZUdiItem lowBatteryVoltageAlarmClearItem: ZUdiItem { valid: true }
    property ZUdiItem remoteModeItem: ZUdiItem { valid: true }
    property ZUdiItem dynCutoffF5Item: ZUdiItem { valid: true }
    property ZUdiItem dynCutoffF250Item: ZUdiItem { valid: true }
    property ZUdiItem dynCutoffF700Item: ZUdiItem { valid: true }
    property ZUdiItem dynCutoffF2000Item: ZUdiItem { valid: true }
    property ZUdiItem batteryPeukertExponentItem: ZUdiItem { valid: true }
    property ZUdiItem batteryChargeEfficiencyItem: ZUdiItem { valid: true }
    property ZUdiItem dischargeFloorItem: ZUdiItem { valid: true }
    property ZUdiItem socWhenBulkFinishedItem: ZUdiItem { valid: true }

    signal close
    signal save
    signal remove

    function _family(group, member) {
        if (!items || !items[group])
            return null
        var item = items[group][member]
        return item === undefined ? null : item
    }

    function scale(val) {
        return BatteryPresets.scale(val, batteryVoltageFactor)
    }

    function adjustRangeLower(val, lower, d) {
        return Math.max(val - d, lower)
    }

    function adjustRangeHigher(val, higher, d) {
        return Math.min(val + d, higher)
    }

    // Compared fields: the charge profile, not names or monitor values.
    readonly property var _comparedFields: ["abs_volt", "abs_max_time", "float_volt", "storage_volt", "eq_volt",
        "eq_auto_interval", "temp_comp", "rebulk_voltage_offset", "low_temp_level", "low_temp_current",
        "equalisation_max_hours", "adaptive_mode", "equalisation_current_percentage", "equalisation_auto_stop",
        "tail_current"]

    function getBatteryPreset() {
        if (!presetsModel)
            return -1
        for (var i = 0; i < presetsModel.count; ++i) {
            var row = presetsModel.get(i)
            var same = true
            for (var f = 0; f < _comparedFields.length && same; ++f) {
                var info = BatteryPresets.fieldInfo(_comparedFields[f])
                var shown = root[BatteryPresets.editorItemName(info)].value
                same = (info.voltage ? scale(row[info.field]) : row[info.field]) === shown
            }
            if (same)
                return i
        }
        return -1
    }

    function _load(index) {
        if (index < 0 || !presetsModel || index >= presetsModel.count)
            return
        var row = presetsModel.get(index)
        changes = false
        nameItem.value = row.name
        for (var i = 0; i < BatteryPresets.FIELDS.length; ++i) {
            var info = BatteryPresets.FIELDS[i]
            var v = row[info.field]
            root[BatteryPresets.editorItemName(info)].value = info.voltage && v !== null && v !== undefined
                    ? v * batteryVoltageFactor : v
        }
    }

    function _changed() {
        changes = true
    }

    onCurrentIndexChanged: _load(currentIndex)

    header: VToolBar {
        Material.background: VStyle.backgroundSecondaryColor
        titleTextColor: VStyle.normalTextColor
        ToolButton {
            objectName: "closeButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                name: "close"
                color: VStyle.normalTextColor
            }
            onClicked: root.close()
        }
    }
    title: qsTr("Edit presets")

    CardSettingsNotification {
        objectName: "duplicateCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Duplicated preset")
        // A preset name is the user's text: never markup.
        description: qsTr("Current values matches an already existing battery preset(<b>%1</b>). ")
                     .arg(Utils.escapeHtml(root.batteryPreset !== -1 && root.presetsModel
                                           && root.batteryPreset < root.presetsModel.count
                                           ? root.presetsModel.get(root.batteryPreset).name : ""))
                     + qsTr("Change any of the values to enable the save changes button.")
        show: root.matchesExistingPreset
    }

    ItemsGroup {
        Rectangle {
            width: parent ? parent.width : 0
            height: 48
            color: VStyle.backgroundPrimaryColor
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                ToolButton {
                    objectName: "previousPreset"
                    flat: true
                    padding: 0
                    contentItem: IconFont { name: "chevron_left" }
                    onClicked: {
                        if (root.currentIndex > 0)
                            root.currentIndex -= 1
                    }
                }
                ComboBox {
                    id: chooser
                    objectName: "presetChooser"
                    Layout.fillWidth: true
                    flat: true
                    textRole: "name"
                    model: root.presetsModel
                    currentIndex: -1
                    background: Rectangle { color: VStyle.backgroundPrimaryColor }
                }
                ToolButton {
                    objectName: "nextPreset"
                    flat: true
                    padding: 0
                    contentItem: IconFont { name: "chevron_right" }
                    onClicked: {
                        if (root.presetsModel && root.currentIndex < root.presetsModel.count - 1)
                            root.currentIndex += 1
                    }
                }
            }
        }
    }

    ItemsGroup {
        objectName: "presetValues"
        headerText: qsTr("Preset values") + (root._builtin ? qsTr(" (Built-in: read only)") : "")
        enabled: root.currentItem !== undefined && !root._builtin

        SettingItemText {
            objectName: "nameRow"
            name: qsTr("Preset name")
            item: root.nameItem
            onClicked: {
                nameDialog.text = root.nameItem.value
                nameDialog.open()
            }
            DialogInputText {
                id: nameDialog
                title: qsTr("Preset name")
                textItem.maximumLength: 30
                onAccepted: {
                    if (text.trim() === "")
                        return
                    root._changed()
                    root.nameItem.setValue(text)
                }
            }
        }
        SettingItemSpinBox {
            objectName: "absorptionRow"
            name: qsTr("Absorption voltage")
            item: root.absorptionVoltageItem
            realFrom: root.minBatteryVoltage
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSwitch {
            name: qsTr("Adaptive absorption time")
            description: qsTr("Automatically calculates the absorption time")
            item: root.adaptiveModeItem
            show: root._hasAdaptiveMode
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemTimer {
            name: root.adaptiveModeItem.value === 1 ? qsTr("Maximum absorption time") : qsTr("Absorption time")
            item: root.absorptionMaxTimeItem
            maximumTime: 1440
            dialogDescription: root.adaptiveModeItem.value === 1
                               ? qsTr("The actual duration is determined ") + qsTr("by the charger.")
                               : qsTr("Absorption time")
            function getValueConversion(v) { return Math.round(v * 100) / 100 * 60 }
            function setValueConversion(v) { root._changed(); return v / 60 }
        }
        SettingItemSpinBox {
            name: qsTr("Float voltage")
            item: root.floatVoltageItem
            realFrom: root.minBatteryVoltage
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSpinBox {
            name: qsTr("Storage voltage")
            item: root.storageVoltageItem
            show: root._hasStorage
            realFrom: root.minBatteryVoltage
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSpinBox {
            name: qsTr("Re-bulk voltage offset")
            item: root.rebulkVoltageOffsetItem
            show: root._hasRebulk
            realFrom: 0.01
            realTo: 5.2
            realStepSize: 0.1
            decimals: 2
            unit: "V"
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSpinBox {
            name: qsTr("Equalization voltage")
            item: root.equalizationVoltageItem
            show: root._hasEqualization && !root._hasRecondition
            realFrom: root.minBatteryVoltage
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSpinBoxSwitch {
            name: qsTr("Recondition voltage")
            switchText: qsTr("Enable recondition")
            item: root.equalizationVoltageItem
            enableItem: root.autoEqualizeItem
            show: root._hasRecondition && root._hasAutoEqualization
            disabledByValue: false
            setDefaultValueOnEnable: true
            enabledValue: 1
            disabledValue: 0
            defaultValue: 16.2 * root.batteryVoltageFactor
            realFrom: 0
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function isEnabled() {
                return root.autoEqualizeItem.valid && root.equalizationVoltageItem.valid
                        && root.autoEqualizeItem.value !== 0 && root.equalizationVoltageItem.value !== 0
            }
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSpinBox {
            name: root._hasRecondition ? qsTr("Recondition current percentage") : qsTr("Equalization current percentage")
            item: root.equalisationCurrentPercentageItem
            show: root._hasEqCurrentPercentage
            dialogDescription: root._hasRecondition
                               ? qsTr("Maximum current during recondition will be this percentage of the max charge current.")
                               : qsTr("Maximum current during equalization will be this percentage of the max charge current.")
            realFrom: 0
            realTo: 100
            unit: "%"
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSpinBoxSwitch {
            name: qsTr("Automatic equalization")
            switchText: qsTr("Equalize periodically")
            item: root.autoEqualizeItem
            show: root._hasAutoEqualization && !root._hasRecondition
            disabledValue: 0
            defaultValue: 30
            realFrom: 0
            realTo: 250
            unit: qsTr(" days")
            valueText: root.autoEqualizeItem.value === 1 ? qsTr("Every day") : qsTr("Every %1%2")
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemRadioButtonDialog {
            name: root._hasRecondition ? qsTr("Recondition stop mode") : qsTr("Equalization stop mode")
            item: root.equalisationAutoStopItem
            show: root._hasEqAutoStop
            buttonMinWidth: 190
            values: ListModel {
                ListElement { text: "Automatic, on voltage"; value: 1 }
                ListElement { text: "Fixed time"; value: 0 }
            }
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemTimer {
            name: root.equalisationAutoStopItem.value === 1
                  ? (root._hasRecondition ? qsTr("Maximum recondition duration") : qsTr("Maximum equalization duration"))
                  : (root._hasRecondition ? qsTr("Recondition duration") : qsTr("Equalization duration"))
            item: root.equalisationDurationItem
            show: root._hasEqMaxHours
            maximumTime: 1440
            function getValueConversion(v) { return Math.round(v * 100) / 100 * 60 }
            function setValueConversion(v) { root._changed(); return v / 60 }
        }
        SettingItemSpinBoxSwitch {
            name: qsTr("Tail current")
            switchText: qsTr("Enable tail current")
            item: root.tailCurrentItem
            show: root._hasTailCurrent
            dialogDescription: qsTr("The charger will end absorption and switch to float when the charge current drops below the tail current threshold.")
            disabledValue: 0
            defaultValue: 1
            realFrom: 0
            realTo: 10
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            function getValueConversion(v) {
                return root._builtin ? v * root.factoryPresetTailCurrentMultiplier : v
            }
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemSpinBoxSwitch {
            name: qsTr("Temperature compensation")
            switchText: qsTr("Compensate temperature")
            item: root.tempCompItem
            show: root._hasTempCompensation
            dialogDescription: qsTr("Coefficient is in mV per degree ")
                               + (TemperatureUnitConverter.useFahrenheitInsteadOfCelsius() ? qsTr("Fahrenheit") : qsTr("Celsius"))
                               + qsTr(" for the whole battery bank, not per cell.")
            disabledValue: 0
            defaultValue: -16.2 * root.batteryVoltageFactor / TemperatureUnitConverter.getDisplayUnitScaler()
            realFrom: root._voltageSettingValid ? -30 * root.batteryVoltageFactor : -90
            realTo: 30 * root.batteryVoltageFactor / TemperatureUnitConverter.getDisplayUnitScaler()
            realStepSize: 0.01
            decimals: 2
            unit: "mV/" + TemperatureUnitConverter.getDisplayUnitString()
            function getValueConversion(v) { return v / TemperatureUnitConverter.getDisplayUnitScaler() }
            function setValueConversion(v) {
                root._changed()
                return v / TemperatureUnitConverter.getInternalUnitScaler()
            }
        }
        SettingItemSpinBoxSwitch {
            name: qsTr("Low temperature cut-off")
            switchText: qsTr("Cut-off at low temperature")
            item: root.lowTempLevelItem
            enableItem: root.lowTempCurrentItem
            show: root._hasLowTemperatureCutOff
            dialogDescription: qsTr("Prevent damage in Lithium batteries by disabling the charger during low temp conditions.<br>")
                               + qsTr("<b>Warning: This setting only takes effect when the charger is configured in a DA.Raruz network where battery temperature is available.</b><br>")
            disabledByValue: false
            enabledValue: 0
            disabledValue: 65535
            defaultValue: 5
            realFrom: -10
            realTo: 10
            realStepSize: 0.1
            decimals: 1
            unit: "°C"
            function isEnabled() {
                return root.lowTempCurrentItem.value !== undefined && root.lowTempCurrentItem.value !== 65535
            }
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemRadioButtonDialog {
            name: qsTr("Battery chemistry")
            item: root.battteryChemistryItem
            show: root._hasBatteryChemistry
            values: ListModel {
                ListElement { text: "OPzS/OPzV"; value: 0 }
                ListElement { text: "Gel/AGM"; value: 1 }
                ListElement { text: "Lithium (LiFePo4)"; value: 2 }
            }
            function setValueConversion(v) { root._changed(); return v }
        }
        SettingItemRadioButtonDialog {
            name: qsTr("Remote Mode")
            item: root.remoteModeItem
            show: root._hasRemoteInputMode
            enabled: root._hasRemoteInputMode
            description: root.battteryChemistryItem.value === 2 && root.remoteModeItem.value !== 1
                         ? qsTr("<font color='red'>A BMS needs to be connected to the remote input when using Lithium Batteries.</font>")
                         : ""
            values: ListModel {
                ListElement { text: "On/Off"; value: 0 }
                ListElement { text: "BMS"; value: 1 }
            }
            function setValueConversion(v) { root._changed(); return v }
        }
    }

    BatteryPresetMonitorGroup {
        editor: root
    }

    BatteryPresetDynamicCutoffGroup {
        editor: root
    }

    RowLayout {
        objectName: "buttonRow"
        Layout.preferredWidth: root.width - 32
        Layout.alignment: Qt.AlignHCenter
        width: root.width - 32
        spacing: 8
        enabled: root.currentItem !== undefined && !root._builtin

        VButton {
            objectName: "removeButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: qsTr("Remove preset")
            onClicked: root.remove()
        }
        VButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: qsTr("Save changes")
            enabled: root.changes && !root.matchesExistingPreset
            onClicked: root.save()
        }
    }
}
