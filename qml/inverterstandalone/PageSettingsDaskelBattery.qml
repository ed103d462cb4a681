import QtQuick
import QtQuick.Controls
import qml
import "StandaloneInverter.js" as Rules

// The battery settings of the inverters with a built-in solar charger: the
// nominal voltage and charge current, presets, the charge voltages, the
// solar charging rows (some behind "Expert mode"), and the low-battery
// levels with the dynamic cut-off. The rows scale by the nominal voltage:
// without it they stay disabled rather than offer a range of no numbers.
SettingsPage {
    id: root

    property bool connected: true

    readonly property var _battery: items !== null && items.battery_settings !== undefined ? items.battery_settings : null
    readonly property var _live: items !== null && items.live_data !== undefined ? items.live_data : null
    readonly property ZUdiItem _voltage: _battery ? _battery.batteryVoltageSetting : null
    readonly property bool factorKnown: _voltage !== null && _voltage.valid && Number(_voltage.value) >= 12
    readonly property int batteryVoltageFactor: factorKnown ? Math.floor(Number(_voltage.value) / 12) : 0
    readonly property real minBatteryVoltage: _limit(_live ? _live.dcOutMinVoltageSetpoint : null, 0)
    readonly property real maxBatteryVoltage: _limit(_live ? _live.dcOutMaxVoltageSetpoint : null, 1000)
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool usingDefaultSettings: _battery === null ? true
                                                 : _demo ? !(_battery.batteryType.valid && Number(_battery.batteryType.value) === 255)
                                                 : _battery.batteryType.valid
    property bool expertModeEnabled: false

    function _valid(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined && item.value !== null
    }

    function _limit(item, fallback) {
        return _valid(item) && isFinite(Number(item.value)) ? Number(item.value) : fallback
    }

    function _mark() {
        if (items)
            items.markChanged(false)
    }

    function adjustRangeHigher(value, higherRow, margin) {
        Rules.adjustRangeHigher(value, higherRow, margin)
    }

    function adjustRangeLower(value, lowerRow, margin) {
        Rules.adjustRangeLower(value, lowerRow, margin)
    }

    title: qsTr("Settings")

    StoreSettingsCards {
        width: parent ? parent.width : 0
        items: root.items
    }

    ItemsGroup {
        SettingItemText {
            objectName: "batteryVoltageRow"
            name: qsTr("Battery voltage")
            enabled: false
            text: root._valid(root._voltage) ? Number(root._voltage.value) + "V" : "--"
        }
        SettingItemSpinBox {
            objectName: "chargeCurrentRow"
            name: qsTr("Max charge current")
            item: root._battery ? root._battery.chargeCurrentLimit : null
            realFrom: 0
            realTo: 100
            realStepSize: 1
            decimals: 0
            unit: "A"
            function setValueConversion(val) {
                root._mark()
                return val
            }
        }
        SettingItemBatteryPresets {
            objectName: "presetRow"
            name: qsTr("Battery preset")
            items: root.items
            // Without the nominal voltage a preset would be written unscaled.
            enabled: root.factorKnown
            batteryVoltageFactor: root.batteryVoltageFactor
            locked: absorptionRow.locked
            factoryDefaultValue: 1
            factoryPresetTailCurrentMultiplier: root._battery && root._battery.chargerMaxCurrent.valid
                                                && Number(root._battery.chargerMaxCurrent.value) <= 20 ? 1 : 2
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
            onPresetSelected: root._mark()
        }
        SettingItemSwitch {
            id: expertRow
            objectName: "expertModeRow"
            name: qsTr("Expert mode")
            item: ZUdiItem { value: root.expertModeEnabled ? 1 : 0 }
            // Nothing of the device: the page keeps the switch itself.
            function writeWanted(val) {
                return false
            }
            onToggled: {
                if (checked) {
                    cautionDialog.open()
                } else {
                    root.expertModeEnabled = false
                }
            }
        }
    }

    VMessageDialog {
        id: cautionDialog
        objectName: "cautionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Caution!")
        text: qsTr("The defaults work well for most installations. <br><br>Change expert settings only if your equipment has special requirements.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.expertModeEnabled = true
        onRejected: {
            root.expertModeEnabled = false
            expertRow.showDeviceValue()
        }
    }

    ItemsGroup {
        headerText: qsTr("Charge voltages")

        ChargeVoltageRow {
            id: absorptionRow
            objectName: "absorptionRow"
            name: qsTr("Absorption voltage")
            item: root._battery ? root._battery.absorptionVoltage : null
        }
        ChargeVoltageRow {
            objectName: "floatRow"
            name: qsTr("Float voltage")
            item: root._battery ? root._battery.floatVoltage : null
        }
        ChargeVoltageRow {
            objectName: "equalizationRow"
            name: qsTr("Equalization voltage")
            item: root._battery ? root._battery.equalizationVoltage : null
            enabled: root.factorKnown && !root.usingDefaultSettings && root._valid(item) && Number(item.value) !== 0
            valueText: root._valid(item) && Number(item.value) === 0 ? qsTr("Disabled") : (root._valid(item) ? "%1%2" : invalidText)
        }
    }

    ItemsGroup {
        headerText: qsTr("Bulk")
        show: root.expertModeEnabled

        SettingItemSpinBox {
            id: rebulkRow
            objectName: "rebulkOffsetRow"
            name: qsTr("Re-bulk voltage offset")
            item: root._battery ? root._battery.rebulkVoltageOffset : null
            // Follows the value in the dialog as the user edits it.
            dialogDescription: qsTr("When the battery voltage drops <b>%1V</b> below the float voltage for one minute the charge cycle will restart.<br><br> Resulting voltage at which the charge cycle will restart: <b>%2V</b>")
                               .arg(Number(rebulkRow.tempRealValue).toFixed(2))
                               .arg(root._valid(root._battery ? root._battery.floatVoltage : null)
                                    ? (Number(root._battery.floatVoltage.value) - Number(rebulkRow.tempRealValue)).toFixed(2)
                                    : "--")
            enabled: !root.usingDefaultSettings && root.expertModeEnabled
            realFrom: 0.01
            realTo: 5.2
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function setValueConversion(val) {
                root._mark()
                return val
            }
        }
    }

    SolarChargeSettingGroups {
        objectName: "chargeGroups"
        width: parent ? parent.width : 0
        enabled: root.factorKnown
        items: root.items
        usingDefaultSettings: root.usingDefaultSettings
        expertModeEnabled: root.expertModeEnabled
        batteryVoltageFactor: Math.max(root.batteryVoltageFactor, 1)
        voltageKnown: root.factorKnown
        manualTailCurrent: Utils.solarChargerManual("tail-current")
        dialogWidth: Math.min(350, 0.9 * root.width)
        dialogHeight: Math.min(500, 0.9 * root.height)
        onWritten: root._mark()
    }

    ItemsGroup {
        LowBatteryRows {
            width: parent ? parent.width : 0
            page: root
        }
    }

    component ChargeVoltageRow: SettingItemSpinBox {
        enabled: root.factorKnown && !root.usingDefaultSettings
        realFrom: root.minBatteryVoltage
        realTo: root.maxBatteryVoltage
        realStepSize: 0.01
        decimals: 2
        unit: "V"
        function setValueConversion(val) {
            root._mark()
            return val
        }
    }
}
