import QtQml
import qml

// What the battery monitor and shunt item sets share: every group their
// pages read or write, by group and member name, the flags derived from the
// product id and the monitor mode, and the choice of the current item with
// the best resolution. The two sets differ in a few members; a member one of
// them lacks stays unbound here (never valid, outside every count), so the
// rows bound to it stay hidden.
ProductZUdiItems {
    id: root

    // Set by the shunt set: product-id flags and limits follow the shunt
    // family's own ids, and the battery monitor only members stay unbound.
    property bool shuntList: false

    readonly property var _pid: common.productId.valid ? Number(common.productId.value) : -1
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _orlinChild: typeof isOrlinChild !== "undefined" && isOrlinChild === true

    readonly property bool isHighVoltageModel: _pid === 0x0202 || _pid === 0x0205 || _pid === 0xA382
    readonly property bool isTavokShunt: _pid === 0x0141 || (shuntList && _pid === 0xA131)
    readonly property bool isTavokShuntLegacy: shuntList && _pid === 0x0141
    readonly property bool isLodrik: _pid === 0xA388 || _pid === 0xA389 || _pid === 0xA38A
    // The shunt whose low-SOC alarm takes steps of 10 % and stops at 90 %,
    // and whose voltage and efficiency limits are lower.
    readonly property bool _coarseShunt: shuntList ? isTavokShuntLegacy : isTavokShunt

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }
    // Bound on the battery monitor set only.
    function _bm(path) {
        return root.shuntList ? "" : _p(path)
    }
    // Bound on the shunt set only.
    function _sh(path) {
        return root.shuntList ? _p(path) : ""
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasTrendsSupport: ZUdiItem { bind: _p("/Capabilities/HasTrendsSupport") }
        readonly property ZUdiItem hasMiscSettings: ZUdiItem { value: !root.isTavokShunt }
        readonly property ZUdiItem hasDedicatedTemperatureInput: ZUdiItem { value: root.isTavokShunt }
        readonly property ZUdiItem hasTemperatureAlarmQuirk: ZUdiItem { value: !root.isTavokShunt && !root._demo }
        readonly property ZUdiItem hasRelayModeAlwayOpen: ZUdiItem { value: root.isTavokShunt }
        readonly property ZUdiItem allowHistoryClear: ZUdiItem { value: root.isTavokShunt || root.isLodrik }
        readonly property ZUdiItem hasTrendsSocSync: ZUdiItem { bind: _bm("/Capabilities/HasTrendsSocSync") }
    }

    readonly property ZUdiItemGroup limits: ZUdiItemGroup {
        readonly property ZUdiItem maxVoltage: ZUdiItem {
            unit: "V"
            value: root.isHighVoltageModel ? 384 : (root._coarseShunt ? 90 : 95)
        }
        readonly property ZUdiItem maxChargeEfficiency: ZUdiItem {
            unit: "%"
            value: root._coarseShunt ? 99 : 100
        }
    }

    // Current and power read negated for a DC source, so that what a source
    // delivers reads positive; a gateway publishes them as they are.
    readonly property var _signConverter: misc_settings.isSource && !isMqtt(bindPrefix)
                                          ? live_data.currentPowerInverter : live_data.currentPowerPassthrough

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property var currentPowerInverter: ({
                "toDisplayUnit": function (v) {
                    return v === undefined || v === null ? v : -v
                },
                "toInternalUnit": function (v) {
                    return v === undefined || v === null ? v : -v
                }
            })
        readonly property var currentPowerPassthrough: ({
                "toDisplayUnit": function (v) {
                    return v
                },
                "toInternalUnit": function (v) {
                    return v
                }
            })

        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: root._demo || root.isTavokShunt ? 2 : -1
        }
        readonly property ZUdiItem _batteryCurrent_zcm: ZUdiItem {
            bind: _bm("/Dc/0/Current_zcm")
            unit: "A"
            decimals: 1
            unitConverter: root._signConverter
        }
        readonly property ZUdiItem _batteryCurrentMa_zcm: ZUdiItem {
            bind: _bm("/Dc/0/Current_ma_zcm")
            unit: "A"
            decimals: 2
            unitConverter: root._signConverter
        }
        readonly property ZUdiItem _batteryCurrent: ZUdiItem {
            bind: _p("/Dc/0/Current")
            unit: "A"
            decimals: 1
            unitConverter: root.shuntList ? root._signConverter : null
        }
        readonly property ZUdiItem _batteryCurrentMa: ZUdiItem {
            bind: _sh("/Dc/0/Current_ma")
            unit: "A"
            decimals: 2
            unitConverter: root._signConverter
        }
        // Over a gateway only the plain path gets live updates; otherwise the
        // finest current the firmware has.
        readonly property ZUdiItem batteryCurrent: {
            if (root.isMqtt(root.bindPrefix))
                return _batteryCurrent
            if (root.shuntList)
                return _batteryCurrentMa.valid ? _batteryCurrentMa : _batteryCurrent
            return _batteryCurrentMa_zcm.valid ? _batteryCurrentMa_zcm : _batteryCurrent_zcm
        }
        // Computed, not read: the device's power register cannot hold more
        // than about 32 kW.
        readonly property ZUdiItem batteryPower: ZUdiItem {
            unit: "W"
            decimals: 0
            unitConverter: root._signConverter
            value: {
                var g = root.live_data
                if (!g || !g.batteryVoltage.valid || !g.batteryCurrent || !g.batteryCurrent.valid)
                    return undefined
                return Number(g.batteryVoltage.value) * Number(g.batteryCurrent.value)
            }
        }
        readonly property ZUdiItem soc: ZUdiItem { bind: _p("/Soc"); unit: "%"; decimals: 0 }
        readonly property ZUdiItem consumedAmphours: ZUdiItem { bind: _p("/ConsumedAmphours"); unit: "Ah" }
        readonly property ZUdiItem starterBatteryVoltage: ZUdiItem { bind: _p("/Dc/1/Voltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem midVoltageDeviation: ZUdiItem {
            bind: _p("/Dc/0/MidVoltageDeviation")
            unit: "%"
            decimals: 2
        }
        readonly property ZUdiItem timeToGo: ZUdiItem { bind: _p("/TimeToGo") }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem firstUseSetupPending: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Pending") }
        readonly property ZUdiItem firstUseSetupBattCapacity: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Step1") }
        readonly property ZUdiItem firstUseSetupAuxInput: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Step2") }
    }

    readonly property ZUdiItemGroup trends: SolarChargerTrendItems { bindPrefix: root.bindPrefix }

    readonly property ZUdiItemGroup history: ZUdiItemGroup {
        readonly property ZUdiItem deepestDischarge: ZUdiItem { bind: _p("/History/DeepestDischarge"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem lastDischarge: ZUdiItem { bind: _p("/History/LastDischarge"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem averageDischarge: ZUdiItem { bind: _p("/History/AverageDischarge"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem cumulativeAhDrawn: ZUdiItem { bind: _p("/History/TotalAhDrawn"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem minBatteryVoltage: ZUdiItem { bind: _p("/History/MinimumVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem maxBatteryVoltage: ZUdiItem { bind: _p("/History/MaximumVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem minStarterVoltage: ZUdiItem { bind: _p("/History/MinimumStarterVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem maxStarterVoltage: ZUdiItem { bind: _p("/History/MaximumStarterVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dischargedEnergy: ZUdiItem { bind: _p("/History/DischargedEnergy"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem chargedEnergy: ZUdiItem { bind: _p("/History/ChargedEnergy"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem lowVoltageAlarms: ZUdiItem { bind: _p("/History/LowVoltageAlarms"); decimals: 0 }
        readonly property ZUdiItem highVoltageAlarms: ZUdiItem { bind: _p("/History/HighVoltageAlarms"); decimals: 0 }
        readonly property ZUdiItem totalChargeCycles: ZUdiItem { bind: _p("/History/ChargeCycles"); decimals: 0 }
        readonly property ZUdiItem timeSinceLastFullCharge: ZUdiItem { bind: _p("/History/TimeSinceLastFullCharge"); decimals: 0 }
        readonly property ZUdiItem synchronisations: ZUdiItem { bind: _p("/History/AutomaticSyncs"); decimals: 0 }
        readonly property ZUdiItem numberOfFullDischarges: ZUdiItem { bind: _p("/History/FullDischarges"); decimals: 0 }
        readonly property ZUdiItem clearHistory: ZUdiItem { bind: _p("/History/Clear") }
    }

    // The battery monitor's alarm table; the shunt set has none and raises
    // plain alerts named by the item's text instead.
    property var alarmsAndErrors: null

    function _alarmChanged(item, icon) {
        if (alarmsAndErrors)
            alarmsAndErrors.notifyAlarms(item)
        else if (shuntList)
            handleAlerts(item, icon)
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem alarmstatus: ZUdiItem { bind: _p("/Alarms/AlarmStatus") }
        readonly property ZUdiItem alarms: ZUdiItem { bind: _p("/Alarms/Alarm") }
        readonly property ZUdiItem lowSocAlarm: ZUdiItem {
            id: lowSocAlarmItem
            bind: _p("/Alarms/LowSoc")
            text: qsTr("Low SOC")
            alertSource: true
            onValueChanged: root._alarmChanged(lowSocAlarmItem, "ic_alarm_low_soc")
        }
        readonly property ZUdiItem lowVoltageAlarm: ZUdiItem {
            id: lowVoltageAlarmItem
            bind: _p("/Alarms/LowVoltage")
            text: qsTr("Low voltage")
            alertSource: true
            onValueChanged: root._alarmChanged(lowVoltageAlarmItem, "ic_alarm_low_voltage")
        }
        readonly property ZUdiItem highVoltageAlarm: ZUdiItem {
            id: highVoltageAlarmItem
            bind: _p("/Alarms/HighVoltage")
            text: qsTr("High voltage")
            alertSource: true
            onValueChanged: root._alarmChanged(highVoltageAlarmItem, "ic_alarm_over_voltage")
            onValidChanged: {
                if (root.shuntList)
                    root._alarmChanged(highVoltageAlarmItem, "ic_alarm_over_voltage")
            }
        }
        readonly property ZUdiItem lowStarterVoltageAlarm: ZUdiItem {
            id: lowStarterVoltageAlarmItem
            bind: _p("/Alarms/LowStarterVoltage")
            text: qsTr("Low starter voltage")
            alertSource: true
            onValueChanged: root._alarmChanged(lowStarterVoltageAlarmItem, "ic_alarm_low_starter_voltage")
        }
        readonly property ZUdiItem highStarterVoltageAlarm: ZUdiItem {
            id: highStarterVoltageAlarmItem
            bind: _p("/Alarms/HighStarterVoltage")
            text: qsTr("High starter voltage")
            alertSource: true
            onValueChanged: root._alarmChanged(highStarterVoltageAlarmItem, "ic_alarm_high_starter_voltage")
        }
        readonly property ZUdiItem highTemperatureAlarm: ZUdiItem {
            id: highTemperatureAlarmItem
            bind: _p("/Alarms/HighTemperature")
            text: qsTr("High temperature")
            alertSource: true
            onValueChanged: root._alarmChanged(highTemperatureAlarmItem, "ic_alarm_over_temp")
        }
        readonly property ZUdiItem lowTemperatureAlarm: ZUdiItem {
            id: lowTemperatureAlarmItem
            bind: _p("/Alarms/LowTemperature")
            text: qsTr("Low temperature")
            alertSource: true
            onValueChanged: root._alarmChanged(lowTemperatureAlarmItem, "ic_alarm_under_temp")
        }
        readonly property ZUdiItem midVoltageAlarm: ZUdiItem {
            id: midVoltageAlarmItem
            bind: _p("/Alarms/MidVoltage")
            text: qsTr("Mid voltage")
            alertSource: true
            onValueChanged: root._alarmChanged(midVoltageAlarmItem, "ic_alarm_mid_voltage_alarm")
        }
        readonly property ZUdiItem fuseBlownAlarm: ZUdiItem {
            id: fuseBlownAlarmItem
            bind: _p("/Alarms/FuseBlown")
            text: qsTr("Fuse blown")
            alertSource: true
            onValueChanged: root._alarmChanged(fuseBlownAlarmItem, "ic_alarm_circle")
        }
    }

    readonly property ZUdiItemGroup alarm_settings: ZUdiItemGroup {
        readonly property ZUdiItem alarmBuzzer: ZUdiItem { bind: _p("/Settings/AlarmBuzzer") }
        readonly property ZUdiItem alarmLowSoc: ZUdiItem { bind: _p("/Settings/Alarms/LowSoc") }
        readonly property ZUdiItem alarmLowSocClear: ZUdiItem { bind: _p("/Settings/Alarms/LowSocClear") }
        readonly property ZUdiItem alarmLowVoltage: ZUdiItem { bind: _p("/Settings/Alarms/LowVoltage") }
        readonly property ZUdiItem alarmLowVoltageClear: ZUdiItem { bind: _p("/Settings/Alarms/LowVoltageClear") }
        readonly property ZUdiItem alarmHighVoltage: ZUdiItem { bind: _p("/Settings/Alarms/HighVoltage") }
        readonly property ZUdiItem alarmHighVoltageClear: ZUdiItem { bind: _p("/Settings/Alarms/HighVoltageClear") }
        readonly property ZUdiItem alarmAuxLowVoltage: ZUdiItem { bind: _p("/Settings/Alarms/AuxiliaryLowVoltage") }
        readonly property ZUdiItem alarmAuxLowVoltageClear: ZUdiItem { bind: _p("/Settings/Alarms/AuxiliaryLowVoltageClear") }
        readonly property ZUdiItem alarmAuxHighVoltage: ZUdiItem { bind: _p("/Settings/Alarms/AuxiliaryHighVoltage") }
        readonly property ZUdiItem alarmAuxHighVoltageClear: ZUdiItem { bind: _p("/Settings/Alarms/AuxiliaryHighVoltageClear") }
        readonly property ZUdiItem alarmHighBatteryTemperature: ZUdiItem { bind: _p("/Settings/Alarms/HighBatteryTemperature") }
        readonly property ZUdiItem alarmHighBatteryTemperatureClear: ZUdiItem { bind: _p("/Settings/Alarms/HighBatteryTemperatureClear") }
        readonly property ZUdiItem alarmLowBatteryTemperature: ZUdiItem { bind: _p("/Settings/Alarms/LowBatteryTemperature") }
        readonly property ZUdiItem alarmLowBatteryTemperatureClear: ZUdiItem { bind: _p("/Settings/Alarms/LowBatteryTemperatureClear") }
        readonly property ZUdiItem alarmMidVoltage: ZUdiItem { bind: _p("/Settings/Alarms/MidVoltage") }
        readonly property ZUdiItem alarmMidVoltageClear: ZUdiItem { bind: _p("/Settings/Alarms/MidVoltageClear") }
        readonly property ZUdiItem alarmFuseBlownEnable: ZUdiItem { bind: _p("/Settings/Alarms/FuseBlown") }
        readonly property ZUdiItem alarmLed: ZUdiItem { bind: _bm("/Settings/Alarms/LED") }
        readonly property ZUdiItem alarmLowSocStepSize: ZUdiItem { value: root._coarseShunt ? 10 : 1 }
        readonly property ZUdiItem alarmLowSocMax: ZUdiItem { value: root._coarseShunt ? 90 : 99 }
    }

    readonly property ZUdiItemGroup relay_settings: ZUdiItemGroup {
        readonly property ZUdiItem relayMode: ZUdiItem { bind: _p("/Settings/Relay/0/Mode") }
        readonly property ZUdiItem relayInvert: ZUdiItem { bind: _p("/Settings/Relay/0/Invert") }
        readonly property ZUdiItem relayMinimumClosedTime: ZUdiItem { bind: _p("/Settings/Relay/0/MinimumClosedTime") }
        readonly property ZUdiItem relayOffDelay: ZUdiItem { bind: _p("/Settings/Relay/0/RelayOffDelay") }
        readonly property ZUdiItem relayLowSocClear: ZUdiItem { bind: _p("/Settings/LowSocClear") }
        readonly property ZUdiItem relayLowVoltage: ZUdiItem { bind: _p("/Settings/Relay/0/LowVoltage") }
        readonly property ZUdiItem relayLowVoltageClear: ZUdiItem { bind: _p("/Settings/Relay/0/LowVoltageClear") }
        readonly property ZUdiItem relayHighVoltage: ZUdiItem { bind: _p("/Settings/Relay/0/HighVoltage") }
        readonly property ZUdiItem relayHighVoltageClear: ZUdiItem { bind: _p("/Settings/Relay/0/HighVoltageClear") }
        readonly property ZUdiItem relayAuxLowVoltage: ZUdiItem { bind: _p("/Settings/Relay/0/AuxiliaryLowVoltage") }
        readonly property ZUdiItem relayAuxLowVoltageClear: ZUdiItem { bind: _p("/Settings/Relay/0/AuxiliaryLowVoltageClear") }
        readonly property ZUdiItem relayAuxHighVoltage: ZUdiItem { bind: _p("/Settings/Relay/0/AuxiliaryHighVoltage") }
        readonly property ZUdiItem relayAuxHighVoltageClear: ZUdiItem { bind: _p("/Settings/Relay/0/AuxiliaryHighVoltageClear") }
        readonly property ZUdiItem relayHighBatteryTemperature: ZUdiItem { bind: _p("/Settings/Relay/0/HighBatteryTemperature") }
        readonly property ZUdiItem relayHighBatteryTemperatureClear: ZUdiItem { bind: _p("/Settings/Relay/0/HighBatteryTemperatureClear") }
        readonly property ZUdiItem relayLowBatteryTemperature: ZUdiItem { bind: _p("/Settings/Relay/0/LowBatteryTemperature") }
        readonly property ZUdiItem relayLowBatteryTemperatureClear: ZUdiItem { bind: _p("/Settings/Relay/0/LowBatteryTemperatureClear") }
        readonly property ZUdiItem relayMidVoltage: ZUdiItem { bind: _p("/Settings/Relay/0/MidVoltage") }
        readonly property ZUdiItem relayMidVoltageClear: ZUdiItem { bind: _p("/Settings/Relay/0/MidVoltageClear") }
        readonly property ZUdiItem relayFuseBlownEnable: ZUdiItem { bind: _p("/Settings/Relay/0/FuseBlown") }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem batteryCapacity: ZUdiItem { bind: _p("/Settings/BatteryCapacity") }
        readonly property ZUdiItem batteryChargedVoltage: ZUdiItem { bind: _p("/Settings/ChargedVoltage") }
        readonly property ZUdiItem batteryTailCurrent: ZUdiItem { bind: _p("/Settings/ChargedCurrent") }
        readonly property ZUdiItem batteryChargedDectectionTime: ZUdiItem { bind: _p("/Settings/ChargedDetectionTime") }
        readonly property ZUdiItem batteryPeukertExponent: ZUdiItem { bind: _p("/Settings/PeukertExponent") }
        readonly property ZUdiItem batteryChargeEfficiency: ZUdiItem { bind: _p("/Settings/ChargeEfficiency") }
        readonly property ZUdiItem batteryCurrentThreshold: ZUdiItem { bind: _p("/Settings/CurrentThreshold") }
        readonly property ZUdiItem batteryTtgAveragingPeriod: ZUdiItem { bind: _p("/Settings/TimeToGoAveragingPeriod") }
        readonly property ZUdiItem synchronizeBattery: ZUdiItem { bind: _p("/Settings/Synchronize") }
        readonly property ZUdiItem setZeroCurrent: ZUdiItem { bind: _p("/Settings/SetZeroCurrent") }
        readonly property ZUdiItem startSynchonized: ZUdiItem { bind: _p("/Settings/BatteryStartsSynchronized") }
        readonly property ZUdiItem dischargeFloor: ZUdiItem { bind: _p("/Settings/LowSoc") }
        readonly property ZUdiItem reverseCurrentDirection: ZUdiItem { bind: _bm("/Settings/ReverseCurrentDirection") }
    }

    readonly property ZUdiItemGroup display_settings: ZUdiItemGroup {
        readonly property ZUdiItem displayBackLightIntensity: ZUdiItem { bind: _p("/Settings/Display/BacklightIntensity") }
        readonly property ZUdiItem displayBackLightAlwaysOn: ZUdiItem { bind: _p("/Settings/Display/BacklightAlwaysOn") }
        readonly property ZUdiItem displayStandbyTimeout: ZUdiItem { bind: _bm("/Settings/StandbyTimeout") }
        readonly property ZUdiItem displayScrollSpeed: ZUdiItem { bind: _p("/Settings/Display/ScrollSpeed") }
        readonly property ZUdiItem displayShowMainVoltage: ZUdiItem { bind: _p("/Settings/Display/ShowMainVoltage") }
        readonly property ZUdiItem displayShowCurrent: ZUdiItem { bind: _p("/Settings/Display/ShowCurrent") }
        readonly property ZUdiItem displayShowPower: ZUdiItem { bind: _p("/Settings/Display/ShowPower") }
        readonly property ZUdiItem displayShowAh: ZUdiItem { bind: _p("/Settings/Display/ShowAh") }
        readonly property ZUdiItem displayShowSoc: ZUdiItem { bind: _p("/Settings/Display/ShowSoc") }
        readonly property ZUdiItem displayShowTimeToGo: ZUdiItem { bind: _p("/Settings/Display/ShowTimeToGo") }
        readonly property ZUdiItem displayShowAuxVoltage: ZUdiItem { bind: _p("/Settings/Display/ShowAuxVoltage") }
        readonly property ZUdiItem displayShowTemperature: ZUdiItem { bind: _p("/Settings/Display/ShowTemperature") }
        readonly property ZUdiItem displayShowMidVoltage: ZUdiItem { bind: _p("/Settings/Display/ShowMidVoltage") }
        readonly property ZUdiItem displaySetupLock: ZUdiItem { bind: _p("/Settings/Display/SetupLock") }
        readonly property ZUdiItem displayShownConfig: ZUdiItem { bind: _bm("/Settings/Display/ShownConfig") }
    }

    readonly property ZUdiItemGroup misc_settings: ZUdiItemGroup {
        readonly property ZUdiItem miscAuxiliaryInputMode: ZUdiItem { bind: _p("/Settings/AuxiliaryInputMode") }
        readonly property ZUdiItem miscShuntMaxCurrent: ZUdiItem { bind: _p("/Settings/ShuntMaxCurrent") }
        readonly property ZUdiItem miscShuntMaxVoltage: ZUdiItem { bind: _p("/Settings/ShuntMaxVoltage") }
        readonly property ZUdiItem miscTemperatureUnit: ZUdiItem { bind: _p("/Settings/Display/TemperatureUnit") }
        readonly property ZUdiItem miscTemperatureCoefficient: ZUdiItem { bind: _p("/Settings/Display/TemperatureCoefficient") }
        readonly property ZUdiItem monitorMode: ZUdiItem { bind: _p("/Settings/MonitorMode") }
        readonly property bool isBatteryMonitor: !monitorMode.valid || Number(monitorMode.value) === 0
        readonly property bool isLoad: monitorMode.valid && Number(monitorMode.value) > 0
        readonly property bool isSource: monitorMode.valid && Number(monitorMode.value) < 0
    }
}
