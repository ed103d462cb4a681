import QtQml
import qml
import "StandaloneInverter.js" as Rules

// The items of a standalone inverter: its output, battery and state values,
// the low-battery levels, the AC output and ECO settings, the dynamic
// cut-off and the save command.
ZUdiItemsStandaloneInverter {
    id: root

    frequencyItem: settings.frequency
    saveCommandItem: commands.saveCommand

    // The output voltage is fixed (the two setpoints are the same).
    readonly property bool japanMode: Rules.japanMode(live_data.acOutMaxVoltageSetpoint,
                                                      live_data.acOutMinVoltageSetpoint)

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasHibernateMode: ZUdiItem { bind: root._p("/Capabilities/HasHibernateMode") }
        readonly property ZUdiItem hasAcOutApparentPower: ZUdiItem { bind: root._p("/Capabilities/HasACOutApparentPower") }
        readonly property ZUdiItem hasAlarmRelay: ZUdiItem { bind: root._p("/Capabilities/HasAlarmRelay1") }
        readonly property ZUdiItem acRatedOutput: ZUdiItem { bind: root._p("/Ac/Out/RatedPower") }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem acVoltage: ZUdiItem { bind: root._p("/Ac/Out/L1/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acOutputCurrent: ZUdiItem { bind: root._p("/Ac/Out/L1/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem acOutputApparentPower: ZUdiItem { bind: root._p("/Ac/Out/L1/S"); unit: "VA"; decimals: 2 }
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: root._p("/Dc/0/Voltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem batteryCurrent: ZUdiItem { bind: root._p("/Dc/0/Current"); unit: "A" }
        readonly property ZUdiItem state: ZUdiItem { bind: root._p("/State") }
        readonly property ZUdiItem relayState: ZUdiItem { bind: root._p("/Relay/0/State") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem {
            bind: root._p("/DeviceOffReason")
            text: root.getDeviceOffReasonText(value)
        }
        readonly property ZUdiItem acOutMaxVoltageSetpoint: ZUdiItem { bind: root._p("/Ac/Out/MaxVoltageSetpoint") }
        readonly property ZUdiItem acOutMinVoltageSetpoint: ZUdiItem { bind: root._p("/Ac/Out/MinVoltageSetpoint") }
        readonly property ZUdiItem dcOutMaxVoltageSetpoint: ZUdiItem { bind: root._p("/Dc/0/MaxVoltage") }
        readonly property ZUdiItem dcOutMinVoltageSetpoint: ZUdiItem { bind: root._p("/Dc/0/MinVoltage") }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem lowBatteryShutdownVoltage: ZUdiItem { bind: root._p("/Settings/Dc/0/ShutdownVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem lowBatteryVoltageAlarm: ZUdiItem { bind: root._p("/Settings/Alarms/LowVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem lowBatteryVoltageAlarmClear: ZUdiItem { bind: root._p("/Settings/Alarms/LowVoltageClear"); unit: "V"; decimals: 2 }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem acVoltageSetting: ZUdiItem { bind: root._p("/Settings/Ac/Out/L1/Voltage"); unit: "V" }
        readonly property ZUdiItem frequency: ZUdiItem { bind: root._p("/Settings/Frequency"); unit: "Hz"; decimals: 0 }
        readonly property ZUdiItem ecoModeWakeupMin: ZUdiItem { bind: root._p("/Settings/EcoModeMin"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem ecoModeSearchInterval: ZUdiItem { bind: root._p("/Settings/EcoModeRetryTime"); unit: "s"; decimals: 0 }
        readonly property ZUdiItem ecoModeSearchIntervalSeconds: ZUdiItem { bind: root._p("/Settings/EcoModeRetryTimeSeconds"); unit: "s"; decimals: 0 }
        readonly property ZUdiItem ecoModeSearchTime: ZUdiItem { bind: root._p("/Settings/EcoModeSearchTime"); unit: "s"; decimals: 0 }
        readonly property ZUdiItem ecoModeWakeupPower: ZUdiItem { bind: root._p("/Settings/EcoModeWakeUpPower"); unit: "VA"; decimals: 0 }
        readonly property ZUdiItem ecoModeShutDownPower: ZUdiItem { bind: root._p("/Settings/EcoModeShutDownPower"); unit: "VA"; decimals: 0 }
        readonly property ZUdiItem mode: ZUdiItem { bind: root._p("/Mode") }
    }

    readonly property ZUdiItemGroup dyncutoff_settings: ZUdiItemGroup {
        readonly property ZUdiItem dynCutoffVoltageEnabled: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageEnabled"); decimals: 0 }
        readonly property ZUdiItem batteryCapacity: ZUdiItem { bind: root._p("/Settings/BatteryCapacity"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem dynCutoffF5: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor0005"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dynCutoffF250: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor0250"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dynCutoffF700: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor0700"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dynCutoffF2000: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor2000"); unit: "V"; decimals: 2 }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem saveCommand: ZUdiItem { bind: root._p("/Settings/SaveNvm"); isUserSetting: false }
    }
}
