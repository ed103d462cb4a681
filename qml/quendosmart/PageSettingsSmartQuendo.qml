import QtQuick
import QtQuick.Controls
import qml

// The settings of a Quendo Smart DC-DC converter: charger or power supply,
// the output switch and voltage of the power supply, the way to the battery
// settings, the input voltage lock-out and the engine shutdown detection
// (a sub-page on newer firmware, a range row before it).
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    // Sub-pages handed over by the device page.
    property Component batterySettingsPage: null
    property Component engineDetectionPage: null

    // The first firmware whose engine detection has its own page.
    readonly property int engineDetectionPageFirmware: 0x10500
    readonly property var _settingsManager: SettingsManager
    readonly property var _settings: items ? items.settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property bool readyForLoadPages: isDemoProduct || connected
    readonly property bool chargerModeSelected: _valid(_settings ? _settings.deviceFunction : null)
                                                && Number(_settings.deviceFunction.value) === 0
    readonly property int batteryVoltageFactor: {
        var b = items ? items.battery_settings.batteryVoltageSetting : null
        if (!_valid(b))
            return 4
        var f = Math.floor(Number(b.value) / 12)
        return isFinite(f) ? f : 4
    }
    readonly property real minBatteryVoltage: readyForLoadPages && _valid(_live ? _live.minVoltage : null)
                                              ? Number(_live.minVoltage.value) : 12
    readonly property bool _firmwareKnown: _valid(_live ? _live.firmwareVersion : null)
    readonly property bool _detectionPageFirmware: _firmwareKnown
                                                   && Number(_live.firmwareVersion.value) >= engineDetectionPageFirmware
    readonly property real _rangeMin: _valid(_live ? _live.inputVoltageRangeMin : null)
                                      ? Number(_live.inputVoltageRangeMin.value) : 0
    readonly property real _rangeMax: _valid(_live ? _live.inputVoltageRangeMax : null)
                                      ? Number(_live.inputVoltageRangeMax.value) : 99

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasResetFuntion: root.settingsEnabled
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

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "functionRow"
            name: qsTr("Function")
            item: root._settings ? root._settings.deviceFunction : null
            buttonMinWidth: 150
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Charger"); value: 0 }
                ListElement { text: QT_TR_NOOP("Power supply"); value: 1 }
            }
        }
        SettingItemSwitch {
            objectName: "outputEnabledRow"
            name: qsTr("Output enabled")
            item: root._settings ? root._settings.mode : null
            visible: !root.chargerModeSelected
            checkedValue: 0x01
            uncheckedValue: 0x04
        }
    }

    ItemsGroup {
        show: root.chargerModeSelected

        SubpageItem {
            objectName: "batterySettingsRow"
            name: qsTr("Battery settings")
            description: root._valid(root._settings ? root._settings.mode : null) && Number(root._settings.mode.value) === 0x04
                         ? qsTr("<b>Charger disabled!</b>") : ""
            visible: root.batterySettingsPage !== null
            notifications: root.items ? root.items.getPreviewSettings("battery_settings") : 0
            subPage: root.batterySettingsPage
        }
    }

    ItemsGroup {
        show: !root.chargerModeSelected

        SettingItemSpinBox {
            objectName: "psuVoltageRow"
            name: qsTr("Output voltage")
            item: root.readyForLoadPages && root.items ? root.items.psu_settings.psuModeVoltage : null
            visible: !root.chargerModeSelected
            enabled: visible
            realFrom: root._valid(root.items ? root.items.psu_settings.psuModeVoltageMin : null)
                      ? Number(root.items.psu_settings.psuModeVoltageMin.value) : 0
            realTo: root._valid(root.items ? root.items.psu_settings.psuModeVoltageMax : null)
                    ? Number(root.items.psu_settings.psuModeVoltageMax.value) : 100
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
    }

    ItemsGroup {
        show: root.chargerModeSelected && root._detectionPageFirmware

        SubpageItem {
            objectName: "engineDetectionRow"
            name: qsTr("Engine shutdown detection")
            visible: root.engineDetectionPage !== null
            notifications: root.items ? root.items.getPreviewSettings("engine_settings") : 0
            subPage: root.engineDetectionPage
        }
    }

    ItemsGroup {
        RangeRow {
            objectName: "lockoutRow"
            name: qsTr("Input voltage lock-out")
            setItem: root.items ? root.items.alarm_settings.alarmLowVoltage : null
            clearItem: root.items ? root.items.alarm_settings.alarmLowVoltageClear : null
            switchText: qsTr("Input voltage lock-out")
            setText: qsTr("Lock-out value")
            clearText: qsTr("Restart value")
            dialogDescription: qsTr("When the input voltage falls below lock-out value the output will be deactivated until the input voltage rises above restart value.")
            setDefaultValue: root.minBatteryVoltage * root.batteryVoltageFactor
            clearDefaultValue: root.minBatteryVoltage * root.batteryVoltageFactor
        }
    }

    ItemsGroup {
        show: root.chargerModeSelected && root._firmwareKnown && !root._detectionPageFirmware

        RangeRow {
            objectName: "engineRangeRow"
            name: qsTr("Engine shutdown detection")
            description: qsTr("Enter in Standby state when the engine shutdown is detected")
            setItem: root.items ? root.items.engine_settings.engineShutDownDetectionSet : null
            clearItem: root.items ? root.items.engine_settings.engineShutDownDetectionClear : null
            switchText: qsTr("Engine shutdown detection")
            setText: qsTr("Shutdown level")
            clearText: qsTr("Restart level")
            setIconName: "sync_problem"
            clearIconName: "sync"
            disabledIconName: "sync_disabled"
            dialogDescription: qsTr("When the input voltage level drops below the shutdown level, the detection algorithm starts to determine if the engine has been shut down. If so, the Quendo output is turned off until the input voltage rises above the restart level.")
            setDefaultValue: 13.1 * root.batteryVoltageFactor
            clearDefaultValue: 13.3 * root.batteryVoltageFactor
        }
    }

    // Both range rows: the set value is the lower one, off is both at the
    // start of the input range.
    component RangeRow: SettingItemAlarmRangeSlider {
        setIsHigher: false
        realFrom: root._rangeMin
        realTo: root._rangeMax
        realStepSize: 0.1
        decimals: 1
        unit: "V"
        disabledValue: realFrom
    }
}
