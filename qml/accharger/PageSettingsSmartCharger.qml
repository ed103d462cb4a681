import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "SmartChargerCurrents.js" as Currents

// The everyday settings of a smart AC charger: charger or power supply,
// on and off, battery voltage, a built-in charge preset, the charge current,
// night mode, the mode-button lock and the power-supply output; behind a
// caution dialog the charge-algorithm page, and the networking page.
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    property bool advancedModeEnabled: false
    // Once chosen while its item was synchronised, "Custom" stays offered.
    property bool customPresetSeen: false

    readonly property var _settingsManager: SettingsManager
    readonly property var _battery: items ? items.battery_settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property var _caps: items ? items.capabilities : null
    readonly property var _settings: items ? items.settings : null
    // The device's product record, for the name of a shared settings file.
    property var product: null
    readonly property bool chargerModeSelected: _caps !== null && _caps.hasPsuFuntion.value === 1
                                                ? _settings !== null && _settings.deviceFunction.value === 0 : true
    readonly property bool readyForLoadPages: isDemoProduct || (connected && items !== null && items.allSettingsFetched)
    readonly property real minBatteryVoltage: readyForLoadPages && _valid(_live ? _live.minVoltage : null)
                                              ? Number(_live.minVoltage.value) : 12
    readonly property real maxBatteryVoltage: readyForLoadPages && _valid(_live ? _live.maxVoltage : null)
                                              ? Number(_live.maxVoltage.value) : 96
    readonly property real voltageScaleFactor: {
        var inUse = _battery ? _battery.batteryVoltageSetting : null
        if (_valid(inUse) && Number(inUse.value) > 0)
            return Number(inUse.value) / 12
        var model = items ? items.chargerVoltage : null
        return model && model.value !== undefined && model.value !== null ? Number(model.value) / 12 : NaN
    }
    readonly property bool hasAdvancedSettings: _valid(_battery ? _battery.absorptionVoltage : null)
    readonly property int userDefinedType: 255
    readonly property int batteryType: _valid(_battery ? _battery.batteryType : null)
                                       ? Number(_battery.batteryType.value) : userDefinedType
    readonly property int currentPreset: getCurrentPreset()

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    // -1 while an input is missing; 0 the low current, 1 the maximum current
    // with low-current mode off, 2 anything else.
    function getCurrentPreset() {
        if (!_battery || !_live)
            return -1
        var mode = _battery.lowCurrentMode
        var limit = _battery.chargeCurrentLimit
        if (!_valid(mode) || !_valid(_live.lowCurrent) || !_valid(_live.highCurrent) || !_valid(limit))
            return -1
        if (limit.value === _live.lowCurrent.value)
            return 0
        if (Number(mode.value) === 0 && limit.value === _live.highCurrent.value)
            return 1
        return 2
    }

    // The rows follow the device; only the user's choice writes.
    property int _shownCurrentPreset: -1
    onCurrentPresetChanged: {
        if (currentPreset !== -1)
            _shownCurrentPreset = currentPreset
    }

    function presetVoltage(volts) {
        return isFinite(voltageScaleFactor) ? (volts * voltageScaleFactor).toFixed(1) + "V" : ""
    }

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasResetFuntion: true
        actions.hasSettingsFiles: root.hasAdvancedSettings
    }

    Component.onCompleted: {
        if (currentPreset !== -1)
            _shownCurrentPreset = currentPreset
    }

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

    CardSettingsNotification {
        objectName: "reconditionCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Recondition selected")
        description: qsTr("Recondition overuse reduces battery life and should be only used if the battery has been left discharged for days or deeply discharged.")
        show: (root.batteryType === 1 || root.batteryType === 3) && root._valid(root._battery.batteryType)
              && root.chargerModeSelected
    }

    ItemsGroup {
        show: root._caps !== null && root._caps.hasPsuFuntion.value === 1

        SettingItemRadioButtonDialog {
            objectName: "functionRow"
            name: qsTr("Function")
            item: root._settings ? root._settings.deviceFunction : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Charger"); value: 0 }
                ListElement { text: QT_TR_NOOP("Power supply"); value: 1 }
            }
        }
        SmartChargerOnOffRow {
            modeItem: root._settings ? root._settings.mode : null
            chargerModeSelected: root.chargerModeSelected
            visible: root._caps !== null && root._caps.hasNoDeviceOffMode.value === 0
        }
    }

    ItemsGroup {
        SmartChargerBatteryVoltageRow {
            batterySettings: root._battery
            chargerModeSelected: root.chargerModeSelected
        }
    }

    ItemsGroup {
        objectName: "presetGroup"
        headerText: qsTr("Charge preset")
        show: root.chargerModeSelected

        ButtonGroup { id: presetGroup }

        PresetRow { objectName: "preset0"; name: qsTr("Normal"); checkedValue: 0; valueText: root.presetVoltage(14.4) }
        PresetRow {
            objectName: "preset1"
            name: qsTr("Normal + recondition")
            checkedValue: 1
            valueText: root.presetVoltage(14.4)
            icon.source: VStyle.isDark() ? "qrc:/theme/ic_sad_battery_white.svg" : "qrc:/theme/ic_sad_battery.svg"
            icon.opacity: 0.2
        }
        PresetRow { objectName: "preset2"; name: qsTr("High"); checkedValue: 2; valueText: root.presetVoltage(14.7) }
        PresetRow {
            objectName: "preset3"
            name: qsTr("High  + recondition")
            checkedValue: 3
            valueText: root.presetVoltage(14.7)
            icon.source: VStyle.isDark() ? "qrc:/theme/ic_sad_battery_white.svg" : "qrc:/theme/ic_sad_battery.svg"
            icon.opacity: 0.2
        }
        PresetRow { objectName: "preset4"; name: qsTr("Li-ion"); checkedValue: 4; valueText: "" }
        PresetRow {
            objectName: "presetCustom"
            name: qsTr("Custom")
            checkedValue: root.userDefinedType
            visible: root.advancedModeEnabled || checked || root.customPresetSeen
            valueText: checked && root._valid(root._battery ? root._battery.absorptionVoltage : null)
                       ? Number(root._battery.absorptionVoltage.value).toFixed(1) + "V" : ""
            onCheckedChanged: {
                if (checked && root._battery && root._battery.batteryType.isSynchronized)
                    root.customPresetSeen = true
            }
        }
    }

    ItemsGroup {
        objectName: "currentGroup"
        headerText: root.chargerModeSelected ? qsTr("Charge current") : qsTr("Maximum output current")
        show: root._caps !== null && root._caps.hasLowCurrentMode.value === 1
              && (root._caps.hasFullCurrentRange.value === 0 || root.chargerModeSelected)

        ButtonGroup { id: currentGroup }

        CurrentRow {
            id: lowCurrentRow
            objectName: "lowCurrentRow"
            index: 0
            name: Currents.currentText(root._live ? root._live.lowCurrent : null)
            valueText: root.chargerModeSelected ? Currents.capacityHint("<", root._live ? root._live.lowCurrent : null) : ""
            onToggled: root._battery.chargeCurrentLimit.setValue(root._live.lowCurrent.value)
        }
        CurrentRow {
            objectName: "highCurrentRow"
            index: 1
            name: Currents.currentText(root._live ? root._live.highCurrent : null)
            valueText: root.chargerModeSelected ? Currents.capacityHint(">", root._live ? root._live.lowCurrent : null) : ""
            onToggled: root._battery.chargeCurrentLimit.setValue(root._live.highCurrent.value)
        }
        CurrentRow {
            objectName: "customCurrentRow"
            index: 2
            name: qsTr("Custom (%1A)").arg(root._valid(root._battery ? root._battery.chargeCurrentLimit : null)
                                           ? Number(root._battery.chargeCurrentLimit.value).toFixed(1) : "0.0")
            visible: checked
        }
    }

    ItemsGroup {
        show: nightRow.visible || lockRow.visible

        SettingItemSwitch {
            id: nightRow
            objectName: "nightModeRow"
            name: qsTr("Night mode")
            description: qsTr("Reduce output current for fan-less operation for the next 8 hours")
            item: root._battery ? root._battery.lowCurrentMode : null
            visible: root._caps !== null && root._caps.hasNightMode.value === 1
            enabled: root._valid(item) && Number(item.value) === 2 || !lowCurrentRow.checked
            checkedValue: 2
            uncheckedValue: 0
            feedback: false
        }
        SettingItemSwitch {
            id: lockRow
            objectName: "buttonLockRow"
            name: qsTr("Lock mode button")
            description: qsTr("When locked, pressing the mode button has no effect on charge parameters.")
            item: root._settings ? root._settings.modeButtonLock : null
            visible: root._valid(item)
            enabled: root._valid(item)
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "psuVoltageRow"
            name: qsTr("Output voltage")
            item: root.readyForLoadPages && root.items ? root.items.psu_settings.psuModeVoltage : null
            visible: !root.chargerModeSelected
            enabled: visible
            realFrom: root.readyForLoadPages && root._valid(root._live.psuModeVoltageMin)
                      ? Number(root._live.psuModeVoltageMin.value) : 0
            realTo: root.readyForLoadPages && root._valid(root._live.psuModeVoltageMax)
                    ? Number(root._live.psuModeVoltageMax.value) : 999
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        SettingItemSpinBox {
            objectName: "maxCurrentRow"
            name: qsTr("Maximum current")
            item: root.readyForLoadPages && root._battery ? root._battery.chargeCurrentLimit : null
            visible: root._caps !== null && root._caps.hasFullCurrentRange.value === 1
            enabled: visible
            realFrom: root.readyForLoadPages && root._valid(root._live.minCurrent) ? Number(root._live.minCurrent.value) : 0
            realTo: root.readyForLoadPages && root._valid(root._live.highCurrent) ? Number(root._live.highCurrent.value) : 100
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
    }

    ItemsGroup {
        show: root.hasAdvancedSettings && root.chargerModeSelected

        SettingItemSwitch {
            id: advancedRow
            objectName: "advancedRow"
            name: qsTr("Advanced settings")
            item: ZUdiItem { value: 0 }
            onToggled: {
                if (checked)
                    cautionDialog.open()
                else
                    root.advancedModeEnabled = false
            }
        }
        SubpageItem {
            objectName: "advancedBatteryRow"
            name: qsTr("Advanced battery settings")
            visible: root.advancedModeEnabled
            notifications: root.items ? root.items.getPreviewSettings("battery_settings") : 0
            subPage: root.batteryPage
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            visible: root.items !== null && root.items.allSettingsFetched && root.items.bleNetworkCapable
            subPage: Component {
                PageSettingsBleNetworking {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
        }
    }

    // Built once with this page, so its own state lasts between visits.
    readonly property PageSettingsSmartChargerBattery batteryPage: PageSettingsSmartChargerBattery {
        objectName: "batteryPage"
        visible: false
        bindPrefix: root.bindPrefix
        items: root.items
        isDemoProduct: root.isDemoProduct
        connected: root.connected
        chargerModeSelected: root.chargerModeSelected
        minBatteryVoltage: root.minBatteryVoltage
        maxBatteryVoltage: root.maxBatteryVoltage
        readyForLoadPages: root.readyForLoadPages
    }

    // One of the built-in presets or "Custom"; no store marks.
    component PresetRow: SettingItemRadioButton {
        item: root._battery ? root._battery.batteryType : null
        group: presetGroup
        feedback: false
        checked: root.batteryType === checkedValue
    }

    // The page selects the row of the device's current; only a click writes.
    // The row's own item is a local stand-in: a click sets it, and that is
    // passed on as `toggled`.
    component CurrentRow: SettingItemRadioButton {
        id: currentRow
        required property int index
        signal toggled
        item: ZUdiItem {
            onValueChanged: {
                if (value === undefined)
                    return
                value = undefined
                currentRow.toggled()
            }
        }
        group: currentGroup
        feedback: false
        checkedValue: index
        checked: root._shownCurrentPreset === index
    }

    VMessageDialog {
        id: cautionDialog
        objectName: "cautionDialog"
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Caution!")
        text: qsTr("The built-in battery presets work well for most of the batteries. <br><br>Change advanced battery settings only if your battery has special requirements.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.advancedModeEnabled = true
        onRejected: advancedRow.item.value = 0
    }
}
