import QtQuick
import qml

// The relay of a battery monitor or shunt: its mode, its timing, the state
// the user sets in manual control and the level pairs between which the
// relay closes. In manual control (and in "always open") the level pairs
// play no part and are hidden.
SettingsPage {
    id: root

    readonly property var _relay: items ? items.relay_settings : null
    readonly property bool _batteryMonitor: typeof isBatteryMonitor === "undefined" || isBatteryMonitor === true
    readonly property int _aux: items && items.misc_settings.miscAuxiliaryInputMode.valid
                                ? Number(items.misc_settings.miscAuxiliaryInputMode.value) : -1
    readonly property real _maxVoltage: items ? items.limits.maxVoltage.value : 95
    readonly property int _mode: _relay && _relay.relayMode.valid ? Number(_relay.relayMode.value) : -1
    readonly property bool _alwaysOpen: items !== null && items.capabilities.hasRelayModeAlwayOpen.value === true
    readonly property bool relaySettingsShown: _mode !== 2 && _mode !== 3
    readonly property bool isManualMode: _relay !== null && _relay.relayMode.isSynchronized && _mode === 2
    readonly property string _delayFooter: qsTr("Relay will be deactivated after a delay depending on \"%1\" and \"%2\" settings")
                                           .arg(qsTr("Minimum closed time")).arg(qsTr("Relay-off delay"))

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    title: qsTr("Relay")

    ItemsGroup {
        objectName: "modeGroup"

        // One row per list: a row whose list changed under it would look up
        // its choice in the other list.
        SettingItemRadioButtonDialog {
            objectName: "relayModeRow"
            name: qsTr("Relay mode")
            item: root._relay ? root._relay.relayMode : null
            visible: root._batteryMonitor && !root._alwaysOpen
            enabled: visible
            buttonMinWidth: 180
            values: monitorModes
        }
        SettingItemRadioButtonDialog {
            objectName: "relayModeOpenRow"
            name: qsTr("Relay mode")
            item: root._relay ? root._relay.relayMode : null
            visible: root._batteryMonitor && root._alwaysOpen
            enabled: visible
            buttonMinWidth: 180
            values: monitorModesWithOpen
        }
        SettingItemRadioButtonDialog {
            objectName: "meterRelayModeRow"
            name: qsTr("Relay mode")
            item: root._relay ? root._relay.relayMode : null
            visible: !root._batteryMonitor
            enabled: visible
            buttonMinWidth: 190
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Default"); value: 0 }
                ListElement { text: QT_TR_NOOP("Remote"); value: 2 }
            }
        }
        SettingItemSwitch {
            objectName: "invertRow"
            name: qsTr("Invert relay")
            item: root._relay ? root._relay.relayInvert : null
            visible: root.relaySettingsShown && root._valid(item)
        }
        SettingItemTimer {
            objectName: "minimumClosedTimeRow"
            name: qsTr("Minimum closed time")
            item: root._relay ? root._relay.relayMinimumClosedTime : null
            maximumTime: 500
            visible: root.relaySettingsShown
        }
        SettingItemTimer {
            objectName: "offDelayRow"
            name: qsTr("Relay-off delay")
            item: root._relay ? root._relay.relayOffDelay : null
            maximumTime: 500
            visible: root.relaySettingsShown
        }
        SettingItemRadioButtonDialog {
            objectName: "relayStateRow"
            name: qsTr("Relay state")
            item: root.items ? root.items.live_data.relayState : null
            visible: root.isManualMode
            enabled: visible
            buttonMinWidth: 120
            dialogDescription: qsTr("Select the state for the relay.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Open"); value: 0 }
                ListElement { text: QT_TR_NOOP("Closed"); value: 1 }
            }
        }
    }

    ItemsGroup {
        objectName: "fuseGroup"
        show: root.relaySettingsShown && root._valid(root._relay ? root._relay.relayFuseBlownEnable : null)
        SettingItemSwitch {
            objectName: "fuseRow"
            name: qsTr("Fuse blown relay")
            item: root._relay ? root._relay.relayFuseBlownEnable : null
        }
    }

    ItemsGroup {
        objectName: "socGroup"
        show: root.relaySettingsShown
        SettingItemAlarmRangeSlider {
            objectName: "lowSocRow"
            name: qsTr("Low SOC relay")
            switchText: name
            visible: root._batteryMonitor
            setItem: root.items ? root.items.battery_settings.dischargeFloor : null
            clearItem: root._relay ? root._relay.relayLowSocClear : null
            setIsHigher: false
            sameValueAllowed: true
            setDefaultValue: 50
            clearDefaultValue: 90
            decimals: 0
            stepSize: 1
            unit: "%"
            from: 0
            to: 99
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the state-of-charge percentage is between set and clear value, the relay will be closed.<br><b>Set value is used as discharge floor to calculate the time-to-go, make set and clear value equal to disable relay handling on SOC.</b>")
        }
    }

    ItemsGroup {
        objectName: "voltageGroup"
        show: root.relaySettingsShown
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "lowVoltageRow"
            name: qsTr("Low voltage relay")
            setItem: root._relay ? root._relay.relayLowVoltage : null
            clearItem: root._relay ? root._relay.relayLowVoltageClear : null
            setIsHigher: false
            setDefaultValue: 12.0
            clearDefaultValue: 12.2
            dialogDescription: qsTr("When the battery voltage falls below set value for more than 10 seconds the relay will be activated until the battery voltage rises above clear value.")
        }
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "highVoltageRow"
            name: qsTr("High voltage relay")
            setItem: root._relay ? root._relay.relayHighVoltage : null
            clearItem: root._relay ? root._relay.relayHighVoltageClear : null
            setDefaultValue: 16.0
            clearDefaultValue: 15.8
            dialogDescription: qsTr("When the battery voltage rises above set value for more than 10 seconds the relay will be activated until the battery voltage falls below clear value.")
        }
    }

    ItemsGroup {
        objectName: "starterGroup"
        show: root.relaySettingsShown && root._aux === 0
        footerText: root._delayFooter
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "lowStarterRow"
            name: qsTr("Low starter voltage relay")
            setItem: root._relay ? root._relay.relayAuxLowVoltage : null
            clearItem: root._relay ? root._relay.relayAuxLowVoltageClear : null
            setIsHigher: false
            setDefaultValue: 12.0
            clearDefaultValue: 12.2
            dialogDescription: qsTr("When the auxiliary (e.g. starter battery) falls below set value for more than 10 seconds the relay will be activated until the voltage rises above clear value.")
        }
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "highStarterRow"
            name: qsTr("High starter voltage relay")
            setItem: root._relay ? root._relay.relayAuxHighVoltage : null
            clearItem: root._relay ? root._relay.relayAuxHighVoltageClear : null
            setDefaultValue: 16.0
            clearDefaultValue: 15.8
            dialogDescription: qsTr("When the auxiliary (e.g. starter battery) rises above set value for more than 10 seconds the relay will be activated until the voltage falls below clear value.")
        }
    }

    ItemsGroup {
        objectName: "temperatureGroup"
        show: root.relaySettingsShown
              && (root._aux === 2 || (root.items !== null && root.items.capabilities.hasDedicatedTemperatureInput.value === true))
        footerText: root._delayFooter
        BatteryTemperatureRangeRow {
            objectName: "highTemperatureRow"
            name: qsTr("High temperature relay")
            switchText: name
            items: root.items
            setItem: root._relay ? root._relay.relayHighBatteryTemperature : null
            clearItem: root._relay ? root._relay.relayHighBatteryTemperatureClear : null
            setDefaultValue: _display(45)
            clearDefaultValue: _display(30)
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the battery temperature rises above set value for more than 10 seconds the relay will be activated until the temperature falls below clear value.")
        }
        BatteryTemperatureRangeRow {
            objectName: "lowTemperatureRow"
            name: qsTr("Low temperature relay")
            switchText: name
            items: root.items
            setItem: root._relay ? root._relay.relayLowBatteryTemperature : null
            clearItem: root._relay ? root._relay.relayLowBatteryTemperatureClear : null
            setIsHigher: false
            setDefaultValue: _display(5)
            clearDefaultValue: _display(10)
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the battery temperature falls below set value for more than 10 seconds the relay will be activated until the temperature rises above clear value.")
        }
    }

    ItemsGroup {
        objectName: "midVoltageGroup"
        show: root.relaySettingsShown && root._aux === 1
              && root._valid(root.items ? root.items.alarm_settings.alarmMidVoltage : null)
              && root._valid(root.items ? root.items.alarm_settings.alarmMidVoltageClear : null)
        footerText: root._delayFooter
        SettingItemAlarmRangeSlider {
            objectName: "midVoltageRow"
            name: qsTr("Mid voltage relay")
            switchText: name
            visible: root._valid(setItem) && root._valid(clearItem)
            setItem: root._relay ? root._relay.relayMidVoltage : null
            clearItem: root._relay ? root._relay.relayMidVoltageClear : null
            setDefaultValue: 2.0
            clearDefaultValue: 1.5
            decimals: 1
            stepSize: 0.1
            unit: "%"
            from: 0
            to: 99
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the mid-point voltage deviation rises above set value for more than 10 seconds the relay will be activated until the deviation falls below clear value.")
        }
    }

    ListModel {
        id: monitorModes
        ListElement { text: QT_TR_NOOP("Default"); value: 0 }
        ListElement { text: QT_TR_NOOP("Charger mode"); value: 1 }
        ListElement { text: QT_TR_NOOP("Manual control"); value: 2 }
    }
    ListModel {
        id: monitorModesWithOpen
        ListElement { text: QT_TR_NOOP("Default"); value: 0 }
        ListElement { text: QT_TR_NOOP("Charger mode"); value: 1 }
        ListElement { text: QT_TR_NOOP("Manual control"); value: 2 }
        ListElement { text: QT_TR_NOOP("Always open"); value: 3 }
    }
}
