import QtQuick
import qml

// The alarms of a battery monitor or shunt: the buzzer, LED and fuse-blown
// switches and, per measured value, the level at which the alarm starts and
// the level at which it ends. A pair at 0 and 0 is off.
SettingsPage {
    id: root

    readonly property var _alarm: items ? items.alarm_settings : null
    readonly property bool _batteryMonitor: typeof isBatteryMonitor === "undefined" || isBatteryMonitor === true
    readonly property int _aux: items && items.misc_settings.miscAuxiliaryInputMode.valid
                                ? Number(items.misc_settings.miscAuxiliaryInputMode.value) : -1
    readonly property real _maxVoltage: items ? items.limits.maxVoltage.value : 95

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    title: qsTr("Alarms")

    ItemsGroup {
        objectName: "buzzerGroup"
        show: root._valid(root._alarm ? root._alarm.alarmBuzzer : null)
        SettingItemSwitch {
            objectName: "buzzerRow"
            name: qsTr("Alarm buzzer")
            item: root._alarm ? root._alarm.alarmBuzzer : null
        }
    }
    ItemsGroup {
        objectName: "ledGroup"
        show: root._valid(root._alarm ? root._alarm.alarmLed : null)
        SettingItemSwitch {
            objectName: "ledRow"
            name: qsTr("Alarm LED")
            item: root._alarm ? root._alarm.alarmLed : null
        }
    }
    ItemsGroup {
        objectName: "fuseGroup"
        show: root._valid(root._alarm ? root._alarm.alarmFuseBlownEnable : null)
        SettingItemSwitch {
            objectName: "fuseRow"
            name: qsTr("Fuse blown alarm")
            item: root._alarm ? root._alarm.alarmFuseBlownEnable : null
        }
    }

    ItemsGroup {
        objectName: "socGroup"
        SettingItemAlarmRangeSlider {
            objectName: "lowSocRow"
            name: qsTr("Low SOC alarm")
            switchText: name
            visible: root._batteryMonitor
            setItem: root._alarm ? root._alarm.alarmLowSoc : null
            clearItem: root._alarm ? root._alarm.alarmLowSocClear : null
            setIsHigher: false
            setDefaultValue: 50
            clearDefaultValue: 90
            decimals: 0
            stepSize: root._alarm ? root._alarm.alarmLowSocStepSize.value : 1
            unit: "%"
            from: 0
            to: root._alarm ? root._alarm.alarmLowSocMax.value : 99
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the state-of-charge falls below set value for more than 10 seconds the low SOC alarm is turned on until state-of-charge rises above clear value.")
        }
    }

    ItemsGroup {
        objectName: "voltageGroup"
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "lowVoltageRow"
            name: qsTr("Low voltage alarm")
            setItem: root._alarm ? root._alarm.alarmLowVoltage : null
            clearItem: root._alarm ? root._alarm.alarmLowVoltageClear : null
            setIsHigher: false
            setDefaultValue: 12.0
            clearDefaultValue: 12.2
            dialogDescription: qsTr("When the battery voltage falls below set value for more than 10 seconds the low voltage alarm is turned on until battery voltage rises above clear value.")
        }
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "highVoltageRow"
            name: qsTr("High voltage alarm")
            setItem: root._alarm ? root._alarm.alarmHighVoltage : null
            clearItem: root._alarm ? root._alarm.alarmHighVoltageClear : null
            setDefaultValue: 16.0
            clearDefaultValue: 15.8
            dialogDescription: qsTr("When the battery voltage rises above set value more than 10 seconds the high voltage alarm is turned on until battery voltage falls below clear value.")
        }
    }

    ItemsGroup {
        objectName: "starterGroup"
        show: root._aux === 0
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "lowStarterRow"
            name: qsTr("Low starter voltage alarm")
            setItem: root._alarm ? root._alarm.alarmAuxLowVoltage : null
            clearItem: root._alarm ? root._alarm.alarmAuxLowVoltageClear : null
            setIsHigher: false
            setDefaultValue: 12.0
            clearDefaultValue: 12.2
            dialogDescription: qsTr("When the auxiliary (e.g. starter battery) voltage falls below set value for more than 10 seconds the low starter voltage alarm is turned on until voltage rises above clear value.")
        }
        BatteryVoltageRangeRow {
            maxVoltage: root._maxVoltage
            objectName: "highStarterRow"
            name: qsTr("High starter voltage alarm")
            setItem: root._alarm ? root._alarm.alarmAuxHighVoltage : null
            clearItem: root._alarm ? root._alarm.alarmAuxHighVoltageClear : null
            setDefaultValue: 16.0
            clearDefaultValue: 15.8
            dialogDescription: qsTr("When the auxiliary (e.g. starter battery) voltage rises above set value more than 10 seconds the high starter voltage alarm is turned on until voltage falls below clear value.")
        }
    }

    ItemsGroup {
        objectName: "temperatureGroup"
        show: root._aux === 2 || (root.items !== null && root.items.capabilities.hasDedicatedTemperatureInput.value === true)
        BatteryTemperatureRangeRow {
            objectName: "highTemperatureRow"
            name: qsTr("High temperature alarm")
            switchText: name
            items: root.items
            setItem: root._alarm ? root._alarm.alarmHighBatteryTemperature : null
            clearItem: root._alarm ? root._alarm.alarmHighBatteryTemperatureClear : null
            setDefaultValue: _display(45)
            clearDefaultValue: _display(30)
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the battery temperature rises above set value more than 10 seconds the high temperature alarm is turned on until temperature falls below clear value.")
        }
        BatteryTemperatureRangeRow {
            objectName: "lowTemperatureRow"
            name: qsTr("Low temperature alarm")
            switchText: name
            items: root.items
            setItem: root._alarm ? root._alarm.alarmLowBatteryTemperature : null
            clearItem: root._alarm ? root._alarm.alarmLowBatteryTemperatureClear : null
            setIsHigher: false
            setDefaultValue: _display(5)
            clearDefaultValue: _display(10)
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the temperature falls below set value for more than 10 seconds the low temperature alarm is turned on until temperature rises above clear value.")
        }
    }

    ItemsGroup {
        objectName: "midVoltageGroup"
        show: root._aux === 1 && root._valid(root._alarm ? root._alarm.alarmMidVoltage : null)
              && root._valid(root._alarm ? root._alarm.alarmMidVoltageClear : null)
        SettingItemAlarmRangeSlider {
            objectName: "midVoltageRow"
            name: qsTr("Mid voltage alarm")
            switchText: name
            setItem: root._alarm ? root._alarm.alarmMidVoltage : null
            clearItem: root._alarm ? root._alarm.alarmMidVoltageClear : null
            setDefaultValue: 2.0
            clearDefaultValue: 1.5
            decimals: 1
            stepSize: 0.1
            unit: "%"
            from: 0
            to: 99
            setText: qsTr("Set value")
            clearText: qsTr("Clear value")
            dialogDescription: qsTr("When the mid-point voltage deviation rises above set value more than 10 seconds the mid voltage alarm is turned on until mid-point voltage deviation falls below clear value.")
        }
    }
}
