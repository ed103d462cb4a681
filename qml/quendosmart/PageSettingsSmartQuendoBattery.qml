import QtQuick
import QtQuick.Controls
import qml

// The battery settings of a Quendo Smart converter: the charger switch, the
// battery preset, the two charge voltages and the bulk and absorption
// limits. While a preset of the converter is in force the value rows stay
// greyed.
SettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false

    readonly property var _battery: items ? items.battery_settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property var _settings: items ? items.settings : null
    readonly property int batteryVoltageFactor: {
        var b = _battery ? _battery.batteryVoltageSetting : null
        if (!_valid(b))
            return 4
        var f = Math.floor(Number(b.value) / 12)
        return isFinite(f) ? f : 4
    }
    readonly property real minBatteryVoltage: _valid(_live ? _live.minVoltage : null) ? Number(_live.minVoltage.value) : 48
    readonly property real maxBatteryVoltage: _valid(_live ? _live.maxVoltage : null) ? Number(_live.maxVoltage.value) : 96
    readonly property bool usingDefaultSettings: {
        var type = _battery ? _battery.batteryType : null
        if (!type)
            return false
        return isDemoProduct ? Number(type.value) !== 255 : type.valid
    }
    // The voltage rows and the presets wait for the nominal voltage and the
    // device's range: the fallbacks (a factor of 4, 48 to 96 V) fit one bank
    // size only.
    readonly property bool rangeKnown: _valid(_battery ? _battery.batteryVoltageSetting : null)
                                       && _valid(_live ? _live.minVoltage : null) && _valid(_live ? _live.maxVoltage : null)
    readonly property bool adaptive: _valid(_battery ? _battery.adaptiveMode : null) && Number(_battery.adaptiveMode.value) === 1

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _hoursToMinutes(val) {
        return val === undefined || val === null ? undefined : Math.round(Number(val) * 100) / 100 * 60
    }

    title: qsTr("Settings")

    CardSettingsNotification {
        objectName: "chargerDisabledCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Charger disabled")
        description: qsTr("Charger should be disabled during maintenance tasks only.")
        show: root._valid(root._settings ? root._settings.mode : null) && Number(root._settings.mode.value) !== 0x01
        wildCardButton.text: qsTr("Enable charger")
        wildCardButton.visible: true
        onWildCardButtonPressed: root._settings.mode.setValue(0x01)
    }

    ItemsGroup {
        SettingItemBatteryPresets {
            objectName: "presetRow"
            name: qsTr("Battery preset")
            items: root.items
            enabled: root.rangeKnown
            batteryVoltageFactor: root.batteryVoltageFactor
            factoryDefaultValue: 0
            hasEqualization: false
            hasAutoEqualization: false
            hasTempCompensation: false
            hasLowTemperatureCutOff: false
            hasrebulkVoltageOffset: true
            hasAdaptiveMode: true
        }
        SmartChargerOnOffRow {
            objectName: "chargerEnabledRow"
            modeItem: root._settings ? root._settings.mode : null
            chargerOffText: qsTr("Charger will be disabled and battery will stop charging.<br>")
                            + qsTr("This is intended for maintenance purposes only.")
        }
    }

    ItemsGroup {
        headerText: qsTr("Charge voltage")

        VoltageRow {
            objectName: "absorptionVoltageRow"
            name: qsTr("Absorption voltage")
            item: root._battery ? root._battery.absorptionVoltage : null
        }
        VoltageRow {
            objectName: "floatVoltageRow"
            name: qsTr("Float voltage")
            item: root._battery ? root._battery.floatVoltage : null
            valueText: item && item.valid ? (Number(item.value) > 0 ? "%1%2" : qsTr("Disabled")) : invalidText
        }
    }

    ItemsGroup {
        headerText: qsTr("Bulk")

        HoursRow {
            objectName: "bulkTimeRow"
            name: qsTr("Bulk time limit")
            item: root._battery ? root._battery.bulkMaxTime : null
            switchText: qsTr("Enable bulk time limit")
            disabledValue: 0
            defaultValue: 600
        }
        SettingItemSpinBox {
            id: rebulkRow
            objectName: "rebulkOffsetRow"
            name: qsTr("Re-bulk voltage offset")
            item: root._battery ? root._battery.rebulkVoltageOffset : null
            enabled: !root.usingDefaultSettings && root.rangeKnown
            realFrom: 0.01
            realTo: 5.2
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            readonly property real floatVoltage: root._valid(root._battery ? root._battery.floatVoltage : null)
                                                 ? Number(root._battery.floatVoltage.value) : 0
            dialogDescriptionTextFormat: Text.RichText
            dialogDescription: qsTr("When the battery voltage drops <b>%1V</b> below the float voltage the charge cycle will restart.").arg(
                                   Number(tempRealValue).toFixed(2))
                               + qsTr("<br><br> Resulting voltage at which the charge cycle will restart: <b>%2V</b>").arg(
                                   (floatVoltage - tempRealValue).toFixed(2))
        }
    }

    ItemsGroup {
        headerText: qsTr("Absorption")

        SettingItemSwitch {
            objectName: "adaptiveRow"
            name: qsTr("Adaptive absorption time")
            description: qsTr("Automatically calculates the absorption time")
            item: root._battery ? root._battery.adaptiveMode : null
            enabled: !root.usingDefaultSettings
            onToggled: {
                if (!checked)
                    adaptiveWarning.open()
            }
        }
        HoursRow {
            objectName: "absorptionTimeRow"
            name: root.adaptive ? qsTr("Maximum absorption time") : qsTr("Fixed absorption time")
            item: root._battery ? root._battery.absorptionMaxTime : null
            dialogDescription: root.adaptive ? qsTr("The actual duration is determined by the amount of time the charger has spent in bulk.")
                                             : qsTr("Warning; using this mode may lead to over charging and premature end of life of the battery bank.")
        }
    }

    component VoltageRow: SettingItemSpinBox {
        enabled: !root.usingDefaultSettings && root.rangeKnown
        realFrom: root.minBatteryVoltage
        realTo: root.maxBatteryVoltage
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }

    // A duration the device keeps in hours, edited in minutes.
    component HoursRow: SettingItemTimer {
        enabled: !root.usingDefaultSettings
        maximumTime: 1440

        function getValueConversion(val) {
            return root._hoursToMinutes(val)
        }
        function setValueConversion(val) {
            return val / 60
        }
    }

    VMessageDialog {
        id: adaptiveWarning
        objectName: "adaptiveWarning"
        text: qsTr("Warning; using this mode may lead to over charging and premature end of life of the battery bank.")
        standardButtons: Dialog.Ok
    }
}
