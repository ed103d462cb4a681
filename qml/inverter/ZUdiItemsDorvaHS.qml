import QtQml
import qml
import "InverterItemRules.js" as Rules

// The data side of an HS inverter/charger: the QF item set without the
// phase-following members and the shared-settings marking, with the sums of
// its phase powers, its high-voltage battery and relay items, and its own
// error and alarm table. Members are looked up by composed names, as on the
// QF units, so the two sets share their spelling.
ProductZUdiItems {
    id: root

    readonly property int historyDays: 31

    Component.onCompleted: alarmsAndErrors.notifyCurrent(live_data.errorCode, alerts)
    readonly property string historyPrefix: Utils.path(bindPrefix, "/History/Daily")
    property int _localScaleVoltage: 0
    readonly property AlarmsAndErrorsDorvaHS alarmsAndErrors: AlarmsAndErrorsDorvaHS {}

    property bool isMultiPhase: system_settings.systemConfiguration.valid
                                && Number(system_settings.systemConfiguration.value) !== 0
                                && Number(system_settings.systemConfiguration.value) !== 0x10
    readonly property bool supportFeedIn: true
    // As on the QF series: a grid code whose neutral is joined outside the
    // unit locks the ground relay, which would short neutral to earth.
    property var gridCodes: GridCodesHelper
    readonly property int gridCode: grid_settings.gridCode.valid ? Number(grid_settings.gridCode.value) : -1
    readonly property bool neutralByPassed: gridCode > 0 && gridCodes !== null
                                            && gridCodes.isNeutralByPassed(gridCode) === true

    property var fileWriter: FileHandler

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }
    function _g(path) {
        return Utils.path(root.bindPrefix, "/Settings/Ac/In" + path)
    }
    function _r(path) {
        return Utils.path(root.bindPrefix, "/Settings/Relay/0" + path)
    }
    function _c(path) {
        return Utils.path(root.bindPrefix, "/Settings/Ac/In/Conditional" + path)
    }

    function _sum(a, b, c) {
        var total = 0
        var parts = [a, b, c]
        for (var i = 0; i < parts.length; ++i) {
            var v = parts[i] && parts[i].valid ? Number(parts[i].value) : NaN
            if (isFinite(v))
                total += v
        }
        return total
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasRotaryEncoder: ZUdiItem { bind: _p("/Capabilities/HasRotaryEncoder") }
        readonly property ZUdiItem hasAutoEqualize: ZUdiItem { bind: _p("/Capabilities/HasAutoEqualise") }
        readonly property ZUdiItem hasManualEqualization: ZUdiItem { bind: _p("/Capabilities/HasManualEqualise") }
        readonly property ZUdiItem hasAlarmRelay: ZUdiItem { bind: _p("/Capabilities/HasAlarmRelay1") }
        readonly property ZUdiItem hasVirtualLoadOutput: ZUdiItem { bind: _p("/Capabilities/HasVirtualLoadOutput") }
        readonly property ZUdiItem hasSolarTimer: ZUdiItem { bind: _p("/Capabilities/HasSolarTimer") }
        readonly property ZUdiItem hasUserLoadSwitch: ZUdiItem { bind: _p("/Capabilities/HasLoadOutput") }
        readonly property ZUdiItem hasStorageMode: ZUdiItem { bind: _p("/Capabilities/HasStorageMode") }
        readonly property ZUdiItem hasAltTxPortFunction: ZUdiItem { bind: _p("/Capabilities/HasAltTxFunction") }
        readonly property ZUdiItem hasAltRxPortFunction: ZUdiItem { bind: _p("/Capabilities/HasAltRxFunction") }
        readonly property ZUdiItem hasMPPTBoostConverter: ZUdiItem { bind: _p("/Capabilities/HasMPPTBoostConverter") }
        readonly property ZUdiItem hasLoadCurrent: ZUdiItem { bind: _p("/Capabilities/HasLoadCurrent") }
        readonly property ZUdiItem hasLoadAesMode: ZUdiItem { bind: _p("/Capabilities/HasLoadAesMode") }
        readonly property ZUdiItem chargerMaxVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMax") }
        readonly property ZUdiItem chargerMinVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMin") }
        readonly property ZUdiItem acRatedOutput: ZUdiItem { bind: _p("/Ac/Out/RatedPower") }
        readonly property ZUdiItem hasSyncInverterSupport: ZUdiItem { bind: _p("/Capabilities/HasSyncInverterIslandSupport") }
        readonly property ZUdiItem hasPassthroughSupport: ZUdiItem { bind: _p("/Capabilities/HasAcPassthroughSupport") }
        readonly property ZUdiItem isInverterCharger: ZUdiItem {
            value: root.live_data.nrOfAcInputs.valid && Number(root.live_data.nrOfAcInputs.value) > 0
        }
        readonly property ZUdiItem hasSolarCharger: ZUdiItem {
            value: root.live_data.nrOfTrackers.valid && Number(root.live_data.nrOfTrackers.value) >= 1
        }
        readonly property ZUdiItem gridCodeCapabilities1: ZUdiItem { bind: _p("/GridCode/Capabilities1") }
        readonly property ZUdiItem gridCodeCapabilities2: ZUdiItem { bind: _p("/GridCode/Capabilities2") }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem linkCommand: ZUdiItem { bind: _p("/Link/Command") }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem errorCode: ZUdiItem {
            bind: _p("/ErrorCode")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
        }
        readonly property ZUdiItem pvVoltageTr1: ZUdiItem { bind: _p("/Pv/0/V"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem pvVoltageTr2: ZUdiItem { bind: _p("/Pv/1/V"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem pvVoltageTr3: ZUdiItem { bind: _p("/Pv/2/V"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem pvVoltageTr4: ZUdiItem { bind: _p("/Pv/3/V"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem pvCurrentTr1: ZUdiItem { bind: _p("/Pv/0/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem pvCurrentTr2: ZUdiItem { bind: _p("/Pv/1/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem pvCurrentTr3: ZUdiItem { bind: _p("/Pv/2/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem pvCurrentTr4: ZUdiItem { bind: _p("/Pv/3/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem pvPowerTr1: ZUdiItem { bind: _p("/Pv/0/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pvPowerTr2: ZUdiItem { bind: _p("/Pv/1/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pvPowerTr3: ZUdiItem { bind: _p("/Pv/2/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pvPowerTr4: ZUdiItem { bind: _p("/Pv/3/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pvNameTr1: ZUdiItem { bind: _p("/Pv/0/Name") }
        readonly property ZUdiItem pvNameTr2: ZUdiItem { bind: _p("/Pv/1/Name") }
        readonly property ZUdiItem pvNameTr3: ZUdiItem { bind: _p("/Pv/2/Name") }
        readonly property ZUdiItem pvNameTr4: ZUdiItem { bind: _p("/Pv/3/Name") }
        readonly property ZUdiItem pvEnabledTr1: ZUdiItem { bind: _p("/Pv/0/Enabled") }
        readonly property ZUdiItem pvEnabledTr2: ZUdiItem { bind: _p("/Pv/1/Enabled") }
        readonly property ZUdiItem pvEnabledTr3: ZUdiItem { bind: _p("/Pv/2/Enabled") }
        readonly property ZUdiItem pvEnabledTr4: ZUdiItem { bind: _p("/Pv/3/Enabled") }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem maxPvVoltage: ZUdiItem { bind: _p("/Pv/MaxVoltage"); unit: "V"; decimals: 0 }
        // The unit's own output over its phases; a phase without a value adds nothing.
        readonly property ZUdiItem acOutPower: ZUdiItem {
            unit: "W"
            decimals: 0
            value: root._sum(root.live_data.acOutL1Power, root.live_data.acOutL2Power, root.live_data.acOutL3Power)
        }
        readonly property ZUdiItem acOutL1Power: ZUdiItem { bind: _p("/Ac/Out/L1/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem acOutL2Power: ZUdiItem { bind: _p("/Ac/Out/L2/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem acOutL3Power: ZUdiItem { bind: _p("/Ac/Out/L3/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem acOutL1Voltage: ZUdiItem { bind: _p("/Ac/Out/L1/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acOutL2Voltage: ZUdiItem { bind: _p("/Ac/Out/L2/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acOutL3Voltage: ZUdiItem { bind: _p("/Ac/Out/L3/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acOutL1Current: ZUdiItem { bind: _p("/Ac/Out/L1/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acOutL2Current: ZUdiItem { bind: _p("/Ac/Out/L2/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acOutL3Current: ZUdiItem { bind: _p("/Ac/Out/L3/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acOutL1Frequency: ZUdiItem { bind: _p("/Ac/Out/L1/F"); unit: "Hz"; decimals: 1 }
        readonly property ZUdiItem acOutL2Frequency: ZUdiItem { bind: _p("/Ac/Out/L2/F"); unit: "Hz"; decimals: 0 }
        readonly property ZUdiItem acOutL3Frequency: ZUdiItem { bind: _p("/Ac/Out/L3/F"); unit: "Hz"; decimals: 1 }
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: _p("/Dc/0/HighVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem batteryCurrent: ZUdiItem { bind: _p("/Dc/0/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem batteryRippleVoltage: ZUdiItem { bind: _p("/Dc/0/RippleVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem pvPower: ZUdiItem { bind: _p("/Yield/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem state: ZUdiItem {
            bind: _p("/State")
            text: root.getStateText(value)
        }
        readonly property ZUdiItem soc: ZUdiItem { bind: _p("/Soc"); unit: "%"; decimals: 0 }
        // No page of this series shows it; hours and minutes read best.
        readonly property ZUdiItem timeToGo: ZUdiItem {
            bind: _p("/TimeToGo")
            text: valid ? Utils.secondsToString(value) : invalidText
        }
        readonly property ZUdiItem pvInverterAvailable: ZUdiItem { bind: _p("/Ac/PvInverterAvailable") }
        readonly property ZUdiItem minChargeVoltage: ZUdiItem { bind: _p("/Dc/0/MinVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem maxChargeVoltage: ZUdiItem { bind: _p("/Dc/0/MaxVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem nrOfAcInputs: ZUdiItem { bind: _p("/Ac/NumberOfAcInputs"); unit: ""; decimals: 0 }
        readonly property ZUdiItem acIn1Power: ZUdiItem {
            unit: "W"
            decimals: 0
            value: root._sum(root.live_data.acIn1L1Power, root.live_data.acIn1L2Power, root.live_data.acIn1L3Power)
        }
        readonly property ZUdiItem acIn1L1Voltage: ZUdiItem { bind: _p("/Ac/In/1/L1/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acIn1L2Voltage: ZUdiItem { bind: _p("/Ac/In/1/L2/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acIn1L3Voltage: ZUdiItem { bind: _p("/Ac/In/1/L3/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acIn1L1Current: ZUdiItem { bind: _p("/Ac/In/1/L1/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acIn1L2Current: ZUdiItem { bind: _p("/Ac/In/1/L2/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acIn1L3Current: ZUdiItem { bind: _p("/Ac/In/1/L3/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acIn1L1Power: ZUdiItem { bind: _p("/Ac/In/1/L1/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem acIn1L2Power: ZUdiItem { bind: _p("/Ac/In/1/L2/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem acIn1L3Power: ZUdiItem { bind: _p("/Ac/In/1/L3/P"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem acIn1L1Frequency: ZUdiItem { bind: _p("/Ac/In/1/L1/F"); unit: "Hz"; decimals: 0 }
        readonly property ZUdiItem acIn1L2Frequency: ZUdiItem { bind: _p("/Ac/In/1/L2/F"); unit: "Hz"; decimals: 0 }
        readonly property ZUdiItem acIn1L3Frequency: ZUdiItem { bind: _p("/Ac/In/1/L3/F"); unit: "Hz"; decimals: 0 }
        readonly property ZUdiItem activeInput: ZUdiItem { bind: _p("/Ac/ActiveIn/ActiveInput") }
        readonly property ZUdiItem nrOfTrackers: ZUdiItem { bind: _p("/NrOfTrackers") }
        readonly property ZUdiItem loadOutputState: ZUdiItem { bind: _p("/Load/State") }
        readonly property ZUdiItem loadOutputCurrent: ZUdiItem { bind: _p("/Load/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem penVoltage: ZUdiItem { bind: _p("/Ac/PENVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem acInput1CurrentLimitMin: ZUdiItem { bind: _p("/Ac/In/1/CurrentLimitMin"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInput2CurrentLimitMin: ZUdiItem { bind: _p("/Ac/In/2/CurrentLimitMin"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInput1CurrentLimitMax: ZUdiItem { bind: _p("/Ac/In/1/CurrentLimitMax"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInput2CurrentLimitMax: ZUdiItem { bind: _p("/Ac/In/2/CurrentLimitMax"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInputMinVoltageSetpoint: ZUdiItem { bind: _p("/Ac/In/MinVoltageSetpoint"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acInputMaxVoltageSetpoint: ZUdiItem { bind: _p("/Ac/In/MaxVoltageSetpoint"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acInpuCurrentLimiEnergyMeterMax: ZUdiItem { bind: _p("/Settings/Ac/In/CurrentLimitEnergyMeterMax"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInpuCurrentLocalMax: ZUdiItem { bind: _p("/Settings/Ac/In/LocalCurrentLimitMax"); unit: "A"; decimals: 1 }
        // The running time the NS log dates its entries from.
        readonly property ZUdiItem nsLogUptime: ZUdiItem { bind: _p("/Uptime") }
        readonly property ZUdiItem nsLog0Timestamp: ZUdiItem { bind: _p("/NsLog/0/Timestamp") }
        readonly property ZUdiItem nsLog1Timestamp: ZUdiItem { bind: _p("/NsLog/1/Timestamp") }
        readonly property ZUdiItem nsLog2Timestamp: ZUdiItem { bind: _p("/NsLog/2/Timestamp") }
        readonly property ZUdiItem nsLog3Timestamp: ZUdiItem { bind: _p("/NsLog/3/Timestamp") }
        readonly property ZUdiItem nsLog4Timestamp: ZUdiItem { bind: _p("/NsLog/4/Timestamp") }
        readonly property ZUdiItem nsLog0Event: ZUdiItem { bind: _p("/NsLog/0/Event") }
        readonly property ZUdiItem nsLog1Event: ZUdiItem { bind: _p("/NsLog/1/Event") }
        readonly property ZUdiItem nsLog2Event: ZUdiItem { bind: _p("/NsLog/2/Event") }
        readonly property ZUdiItem nsLog3Event: ZUdiItem { bind: _p("/NsLog/3/Event") }
        readonly property ZUdiItem nsLog4Event: ZUdiItem { bind: _p("/NsLog/4/Event") }
        readonly property ZUdiItem acIn1DisconnectionReason: ZUdiItem { bind: _p("/Ac/In/1/DisconnectionReason") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem acIn1NoFeedInReason: ZUdiItem { bind: _p("/Ac/NoFeedInReason") }
        readonly property ZUdiItem acInMaxFeedInPower: ZUdiItem { bind: _p("/Ac/In/MaxFeedInPower") }
        // What a gateway publishes for the unit when it works as a PV inverter.
    }

    // Every change of an alarm item goes to the table, which keeps one
    // drawer entry per path at the item's level.
    readonly property ZUdiItemGroup alerts: ZUdiItemGroup {
        readonly property ZUdiItem lowVoltageAlarm: ZUdiItem { bind: _p("/Alarms/LowVoltage"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem highVoltageAlarm: ZUdiItem { bind: _p("/Alarms/HighVoltage"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem highTemperatureAlarm: ZUdiItem { bind: _p("/Alarms/HighTemperature"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem overloadAlarm: ZUdiItem { bind: _p("/Alarms/Overload"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem dcrippleAlarm: ZUdiItem { bind: _p("/Alarms/Ripple"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem lowAcOutVoltageAlarm: ZUdiItem { bind: _p("/Alarms/LowVoltageAcOut"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem highAcOutVoltageAlarm: ZUdiItem { bind: _p("/Alarms/HighVoltageAcOut"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem shortCircuitAlarm: ZUdiItem { bind: _p("/Alarms/ShortCircuit"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem gridLostAlarm: ZUdiItem { bind: _p("/Alarms/GridLost"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem phaseRotationAlarm: ZUdiItem { bind: _p("/Alarms/PhaseRotation"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem energyMeterMissingAlarm: ZUdiItem { bind: _p("/Alarms/EnergyMeterMissing"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
        readonly property ZUdiItem energyMeterMiswiredAlarm: ZUdiItem { bind: _p("/Alarms/EnergyMeterMiswired"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: _p("/Settings/BatteryVoltage")
            onValueChanged: root.updateVoltagesOnDemoMode(value)
        }
        readonly property ZUdiItem chargeCurrentLimit: ZUdiItem { bind: _p("/Settings/ChargeCurrentLimit") }
        readonly property ZUdiItem chargerMaxCurrent: ZUdiItem { bind: _p("/Charger/MaxCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem chargerMinCurrent: ZUdiItem { bind: _p("/Charger/MinCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem battteryChemistry: ZUdiItem { bind: _p("/Settings/BatteryChemistry") }
        readonly property ZUdiItem remoteMode: ZUdiItem { bind: _p("/Settings/RemoteMode") }
        readonly property ZUdiItem batteryType: ZUdiItem { bind: _p("/Settings/BatteryType") }
        readonly property ZUdiItem absorptionVoltage: ZUdiItem { bind: _p("/Settings/AbsorptionVoltage") }
        readonly property ZUdiItem floatVoltage: ZUdiItem { bind: _p("/Settings/FloatVoltage") }
        readonly property ZUdiItem equalizationVoltage: ZUdiItem { bind: _p("/Settings/EqualizeVoltage") }
        readonly property ZUdiItem absorptionMaxTime: ZUdiItem { bind: _p("/Settings/AbsorptionMaxTime") }
        readonly property ZUdiItem repAbsInterval: ZUdiItem { bind: _p("/Settings/RepeatedAbsorptionTimeInterval") }
        readonly property ZUdiItem repAbsDuration: ZUdiItem { bind: _p("/Settings/RepeatedAbsorptionDuration") }
        readonly property ZUdiItem storageVoltage: ZUdiItem { bind: _p("/Settings/StorageVoltage") }
        readonly property ZUdiItem autoEqualize: ZUdiItem { bind: _p("/Settings/AutoEqualize") }
        readonly property ZUdiItem temperatureCompensation: ZUdiItem { bind: _p("/Settings/TemperatureCompensation") }
        readonly property ZUdiItem lowBatteryTempCurrent: ZUdiItem { bind: _p("/Settings/LowBatteryTempCurrent") }
        readonly property ZUdiItem lowBatteryTempLevel: ZUdiItem { bind: _p("/Settings/LowBatteryTempLevel") }
        readonly property ZUdiItem rebulkVoltage: ZUdiItem { bind: _p("/Settings/RebulkVoltage") }
        readonly property ZUdiItem rebulkVoltageOffset: ZUdiItem { bind: _p("/Settings/RebulkVoltageOffset") }
        readonly property ZUdiItem equalisationDuration: ZUdiItem { bind: _p("/Settings/EqualisationDuration") }
        readonly property ZUdiItem equalisationCurrentPercentage: ZUdiItem { bind: _p("/Settings/EqualisationCurrentPercentage") }
        readonly property ZUdiItem equalisationAutoStop: ZUdiItem { bind: _p("/Settings/EqualisationAutoStop") }
        readonly property ZUdiItem adaptiveMode: ZUdiItem { bind: _p("/Settings/AdaptiveMode") }
        readonly property ZUdiItem tailCurrent: ZUdiItem { bind: _p("/Settings/TailCurrent") }
        readonly property ZUdiItem maxVoltageLossCompensation: ZUdiItem { bind: _p("/Settings/MaxVoltageLossCompensation") }
        readonly property ZUdiItem lowBatteryShutdownVoltage: ZUdiItem { bind: _p("/Settings/Dc/0/ShutdownVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem lowBatteryVoltageAlarm: ZUdiItem { bind: _p("/Settings/Alarms/LowVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem lowBatteryVoltageAlarmClear: ZUdiItem { bind: _p("/Settings/Alarms/LowVoltageClear"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dischargeFloor: ZUdiItem { bind: _p("/Settings/LowSoc") }
        readonly property ZUdiItem socWhenBulkFinished: ZUdiItem { bind: _p("/Settings/SocWhenBulkfinished") }
        readonly property ZUdiItem batteryPeukertExponent: ZUdiItem { bind: _p("/Settings/PeukertExponent") }
        readonly property ZUdiItem batteryChargeEfficiency: ZUdiItem { bind: _p("/Settings/ChargeEfficiency") }
        readonly property ZUdiItem synchronizeBattery: ZUdiItem { bind: _p("/Settings/Synchronize") }
        readonly property ZUdiItem socLowShutdownEnabled: ZUdiItem { bind: _p("/Settings/SocLowShutdownEnabled") }
        readonly property ZUdiItem socLowShutdown: ZUdiItem { bind: _p("/Settings/SocLowShutdown") }
        readonly property ZUdiItem socLowRestart: ZUdiItem { bind: _p("/Settings/SocLowRestart") }
        readonly property ZUdiItem dcOutMaxVoltageSetpoint: ZUdiItem { bind: _p("/Dc/0/MaxVoltage") }
        readonly property ZUdiItem dcOutMinVoltageSetpoint: ZUdiItem { bind: _p("/Dc/0/MinVoltage") }
        readonly property ZUdiItem maxEqVoltage: ZUdiItem { bind: _p("/Settings/EqualizeVoltage/Maximum") }
        readonly property ZUdiItem maxEqCurrentPercentage: ZUdiItem { bind: _p("/Settings/EqualisationCurrentPercentage/Maximum") }
    }

    readonly property ZUdiItemGroup solar_settings: ZUdiItemGroup {
        readonly property ZUdiItem partialShadingDetection: ZUdiItem { bind: _p("/Settings/Pv/PartialShadingDetection") }
        readonly property ZUdiItem enableSolarCharger: ZUdiItem { bind: _p("/Settings/Pv/EnableSolarCharger") }
    }

    readonly property ZUdiItemGroup dyncutoff_settings: ZUdiItemGroup {
        readonly property ZUdiItem dynCutoffVoltageEnabled: ZUdiItem { bind: _p("/Settings/Dc/0/DynCutoffVoltageEnabled"); decimals: 0 }
        readonly property ZUdiItem dynCutoffF5: ZUdiItem { bind: _p("/Settings/Dc/0/DynCutoffVoltageFactor0005"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dynCutoffF250: ZUdiItem { bind: _p("/Settings/Dc/0/DynCutoffVoltageFactor0250"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dynCutoffF700: ZUdiItem { bind: _p("/Settings/Dc/0/DynCutoffVoltageFactor0700"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dynCutoffF2000: ZUdiItem { bind: _p("/Settings/Dc/0/DynCutoffVoltageFactor2000"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem batteryCapacity: ZUdiItem { bind: _p("/Settings/BatteryCapacity"); unit: "Ah"; decimals: 0 }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem restoreDefaults: ZUdiItem { bind: _p("/Settings/RestoreDefaults") }
        readonly property ZUdiItem customName: ZUdiItem { bind: _p("/CustomName") }
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem remoteControlUsed: ZUdiItem { bind: _p("/Settings/RemoteControlUsed") }
        readonly property ZUdiItem bmsPresent: ZUdiItem { bind: _p("/Settings/BmsPresent") }
    }

    readonly property ZUdiItemGroup general_settings: ZUdiItemGroup {
        readonly property ZUdiItem acInput1CurrentLimitInternal: ZUdiItem { bind: _p("/Settings/Ac/In/1/CurrentLimitInternal"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInput2CurrentLimitInternal: ZUdiItem { bind: _p("/Settings/Ac/In/2/CurrentLimitInternal"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem energyMeterLimitInternal: ZUdiItem { bind: _p("/Settings/Ac/In/CurrentLimitEnergyMeter"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acIn1Type: ZUdiItem { bind: _p("/Ac/In/1/Type") }
        readonly property ZUdiItem acIn2Type: ZUdiItem { bind: _p("/Ac/In/2/Type") }
        readonly property ZUdiItem remoteOverrulesAc1: ZUdiItem { bind: _p("/Settings/RemoteOverrulesAc1") }
        readonly property ZUdiItem remoteOverrulesAc2: ZUdiItem { bind: _p("/Settings/RemoteOverrulesAc2") }
        readonly property ZUdiItem acIn1ControlBehaviour: ZUdiItem { bind: _p("/Settings/Ac/In/1/ControlBehaviour") }
        readonly property ZUdiItem energyMeterEnable: ZUdiItem { bind: _p("/Settings/EnergyMeterEnable") }
        readonly property ZUdiItem position: ZUdiItem { bind: _p("/Settings/EnergyMeter/Position") }
    }

    readonly property ZUdiItemGroup grid_settings: ZUdiItemGroup {
        readonly property ZUdiItem acHighSwitchInputOff: ZUdiItem { bind: _p("/Settings/AcHighSwitchInputOff"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acHighSwitchInputOn: ZUdiItem { bind: _p("/Settings/AcHighSwitchInputOn"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acLowSwitchInputOff: ZUdiItem { bind: _p("/Settings/AcLowSwitchInputOff"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acLowSwitchInputOn: ZUdiItem { bind: _p("/Settings/AcLowSwitchInputOn"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem monitorPeNeutralVoltage: ZUdiItem { bind: _p("/Settings/MonitorPeNeutralVoltage") }
        readonly property ZUdiItem gridCode: ZUdiItem { bind: _p("/Settings/GridCode"); unit: ""; decimals: 0 }
        // A secret: only ever written, and never logged in clear.
        readonly property ZUdiItem gridCodePassword: ZUdiItem { bind: _p("/Settings/GridCodePassword"); obfuscateLogSetValue: true }
        readonly property ZUdiItem gridCodePasswordValid: ZUdiItem { bind: _p("/Settings/GridCodePasswordValid") }
        readonly property ZUdiItem acIn1LomDetection: ZUdiItem { bind: _g("/1/LomDetection") }
        readonly property ZUdiItem acIn2LomDetection: ZUdiItem { bind: _g("/2/LomDetection") }
        readonly property ZUdiItem acIn1AuxIn1AsDisableFeedIn: ZUdiItem { bind: _g("/AuxIn1AsDisableFeedIn") }
        readonly property ZUdiItem acInMaxCurrentPercentage: ZUdiItem { bind: _g("/MaxCurrentPercentage") }
        readonly property ZUdiItem acInLimitGeneratedApparentPower: ZUdiItem { bind: _g("/LimitGeneratedApparentPower") }
        readonly property ZUdiItem acInOverVoltage10Min: ZUdiItem { bind: _g("/OverVoltage10Min") }
        readonly property ZUdiItem acInPsMax: ZUdiItem { bind: _g("/PsMax") }
        readonly property ZUdiItem acInPcMax: ZUdiItem { bind: _g("/PcMax") }
        readonly property ZUdiItem acInGridNormalConnectWaitingTime: ZUdiItem { bind: _g("/GridNormalConnect/WaitingTime") }
        readonly property ZUdiItem acInGridNormalConnectPowerRate: ZUdiItem { bind: _g("/GridNormalConnect/PowerRate") }
        readonly property ZUdiItem acInGridNormalConnectFreqLow: ZUdiItem { bind: _g("/GridNormalConnect/FreqLow") }
        readonly property ZUdiItem acInGridNormalConnectFreqHigh: ZUdiItem { bind: _g("/GridNormalConnect/FreqHigh") }
        readonly property ZUdiItem acInGridNormalConnectVoltageLow: ZUdiItem { bind: _g("/GridNormalConnect/VoltageLow") }
        readonly property ZUdiItem acInGridNormalConnectVoltageHigh: ZUdiItem { bind: _g("/GridNormalConnect/VoltageHigh") }
        readonly property ZUdiItem acInGridReconnectWaitingTime: ZUdiItem { bind: _g("/GridReconnect/WaitingTime") }
        readonly property ZUdiItem acInGridReconnectPowerRate: ZUdiItem { bind: _g("/GridReconnect/PowerRate") }
        readonly property ZUdiItem acInGridReconnectFreqLow: ZUdiItem { bind: _g("/GridReconnect/FreqLow") }
        readonly property ZUdiItem acInGridReconnectFreqHigh: ZUdiItem { bind: _g("/GridReconnect/FreqHigh") }
        readonly property ZUdiItem acInGridReconnectVoltageLow: ZUdiItem { bind: _g("/GridReconnect/VoltageLow") }
        readonly property ZUdiItem acInGridReconnectVoltageHigh: ZUdiItem { bind: _g("/GridReconnect/VoltageHigh") }
        readonly property ZUdiItem acInGridReconnectVoltageLowDelay: ZUdiItem { bind: _g("/GridReconnect/VoltageLowDelay") }
        readonly property ZUdiItem acInGridReconnectVoltageHighDelay: ZUdiItem { bind: _g("/GridReconnect/VoltageHighDelay") }
        readonly property ZUdiItem acInIpOverVoltage: ZUdiItem { bind: _g("/IpOverVoltage") }
        readonly property ZUdiItem acInIpStage1VoltageLow: ZUdiItem { bind: _g("/IpStage/1/VoltageLow") }
        readonly property ZUdiItem acInIpStage1VoltageLowDelay: ZUdiItem { bind: _g("/IpStage/1/VoltageLowDelay") }
        readonly property ZUdiItem acInIpStage1VoltageHigh: ZUdiItem { bind: _g("/IpStage/1/VoltageHigh") }
        readonly property ZUdiItem acInIpStage1VoltageHighDelay: ZUdiItem { bind: _g("/IpStage/1/VoltageHighDelay") }
        readonly property ZUdiItem acInIpStage1FreqLow: ZUdiItem { bind: _g("/IpStage/1/FreqLow") }
        readonly property ZUdiItem acInIpStage1FreqLowDelay: ZUdiItem { bind: _g("/IpStage/1/FreqLowDelay") }
        readonly property ZUdiItem acInIpStage1FreqHigh: ZUdiItem { bind: _g("/IpStage/1/FreqHigh") }
        readonly property ZUdiItem acInIpStage1FreqHighDelay: ZUdiItem { bind: _g("/IpStage/1/FreqHighDelay") }
        readonly property ZUdiItem acInIpStage2VoltageLow: ZUdiItem { bind: _g("/IpStage/2/VoltageLow") }
        readonly property ZUdiItem acInIpStage2VoltageLowDelay: ZUdiItem { bind: _g("/IpStage/2/VoltageLowDelay") }
        readonly property ZUdiItem acInIpStage2VoltageHigh: ZUdiItem { bind: _g("/IpStage/2/VoltageHigh") }
        readonly property ZUdiItem acInIpStage2VoltageHighDelay: ZUdiItem { bind: _g("/IpStage/2/VoltageHighDelay") }
        readonly property ZUdiItem acInIpStage2FreqLow: ZUdiItem { bind: _g("/IpStage/2/FreqLow") }
        readonly property ZUdiItem acInIpStage2FreqLowDelay: ZUdiItem { bind: _g("/IpStage/2/FreqLowDelay") }
        readonly property ZUdiItem acInIpStage2FreqHigh: ZUdiItem { bind: _g("/IpStage/2/FreqHigh") }
        readonly property ZUdiItem acInIpStage2FreqHighDelay: ZUdiItem { bind: _g("/IpStage/2/FreqHighDelay") }
        readonly property ZUdiItem acInPfOverFreqStart: ZUdiItem { bind: _g("/Pf/OverFreq/Start") }
        readonly property ZUdiItem acInPfOverFreqStartDelay: ZUdiItem { bind: _g("/Pf/OverFreq/StartDelay") }
        readonly property ZUdiItem acInPfOverFreqStop: ZUdiItem { bind: _g("/Pf/OverFreq/Stop") }
        readonly property ZUdiItem acInPfOverFreqStopDelay: ZUdiItem { bind: _g("/Pf/OverFreq/StopDelay") }
        readonly property ZUdiItem acInPfOverFreqDroop: ZUdiItem { bind: _g("/Pf/OverFreq/Droop") }
        readonly property ZUdiItem acInPfUnderFreqStart: ZUdiItem { bind: _g("/Pf/UnderFreq/Start") }
        readonly property ZUdiItem acInPfUnderFreqStartDelay: ZUdiItem { bind: _g("/Pf/UnderFreq/StartDelay") }
        readonly property ZUdiItem acInPfUnderFreqStop: ZUdiItem { bind: _g("/Pf/UnderFreq/Stop") }
        readonly property ZUdiItem acInPfUnderFreqStopDelay: ZUdiItem { bind: _g("/Pf/UnderFreq/StopDelay") }
        readonly property ZUdiItem acInPfUnderFreqDroop: ZUdiItem { bind: _g("/Pf/UnderFreq/Droop") }
        readonly property ZUdiItem acInPuResponseMethod: ZUdiItem { bind: _g("/Pu/ResponseMethod") }
        readonly property ZUdiItem acInPuFilterTime: ZUdiItem { bind: _g("/Pu/FilterTime") }
        readonly property ZUdiItem acInPuVoltageStart: ZUdiItem { bind: _g("/Pu/VoltageStart") }
        readonly property ZUdiItem acInPuVoltageStop: ZUdiItem { bind: _g("/Pu/VoltageStop") }
        readonly property ZUdiItem acInPu1VoltagePercentage: ZUdiItem { bind: _g("/Pu/1/VoltagePercentage") }
        readonly property ZUdiItem acInPu1Action: ZUdiItem { bind: _g("/Pu/1/Action") }
        readonly property ZUdiItem acInPu1PowerPercentage: ZUdiItem { bind: _g("/Pu/1/PowerPercentage") }
        readonly property ZUdiItem acInPu2VoltagePercentage: ZUdiItem { bind: _g("/Pu/2/VoltagePercentage") }
        readonly property ZUdiItem acInPu2Action: ZUdiItem { bind: _g("/Pu/2/Action") }
        readonly property ZUdiItem acInPu2PowerPercentage: ZUdiItem { bind: _g("/Pu/2/PowerPercentage") }
        readonly property ZUdiItem acInPu3VoltagePercentage: ZUdiItem { bind: _g("/Pu/3/VoltagePercentage") }
        readonly property ZUdiItem acInPu3Action: ZUdiItem { bind: _g("/Pu/3/Action") }
        readonly property ZUdiItem acInPu3PowerPercentage: ZUdiItem { bind: _g("/Pu/3/PowerPercentage") }
        readonly property ZUdiItem acInPu4VoltagePercentage: ZUdiItem { bind: _g("/Pu/4/VoltagePercentage") }
        readonly property ZUdiItem acInPu4Action: ZUdiItem { bind: _g("/Pu/4/Action") }
        readonly property ZUdiItem acInPu4PowerPercentage: ZUdiItem { bind: _g("/Pu/4/PowerPercentage") }
        readonly property ZUdiItem acInRpRegulationMethod: ZUdiItem { bind: _g("/Rp/RegulationMethod") }
        readonly property ZUdiItem acInRpFilterTime: ZUdiItem { bind: _g("/Rp/FilterTime") }
        readonly property ZUdiItem acInRpCosPhi: ZUdiItem { bind: _g("/Rp/CosPhi") }
        readonly property ZUdiItem acInRpQ: ZUdiItem { bind: _g("/Rp/Q") }
        readonly property ZUdiItem acInRpLockInOutOption: ZUdiItem { bind: _g("/Rp/LockInOutOption") }
        readonly property ZUdiItem acInRpVoltageLockInPercentage: ZUdiItem { bind: _g("/Rp/VoltageLockInPercentage") }
        readonly property ZUdiItem acInRpVoltageLockOutPercentage: ZUdiItem { bind: _g("/Rp/VoltageLockOutPercentage") }
        readonly property ZUdiItem acInRpCosPhiMin: ZUdiItem { bind: _g("/Rp/CosPhiMin") }
        readonly property ZUdiItem acInRpPowerLockInPercentage: ZUdiItem { bind: _g("/Rp/PowerLockInPercentage") }
        readonly property ZUdiItem acInRpPowerLockOutPercentage: ZUdiItem { bind: _g("/Rp/PowerLockOutPercentage") }
        readonly property ZUdiItem acInRp1CosPhi: ZUdiItem { bind: _g("/Rp/1/CosPhi") }
        readonly property ZUdiItem acInRp1Q: ZUdiItem { bind: _g("/Rp/1/Q") }
        readonly property ZUdiItem acInRp1PeMaxPercentage: ZUdiItem { bind: _g("/Rp/1/PeMaxPercentage") }
        readonly property ZUdiItem acInRp1VoltagePercentage: ZUdiItem { bind: _g("/Rp/1/VoltagePercentage") }
        readonly property ZUdiItem acInRp2CosPhi: ZUdiItem { bind: _g("/Rp/2/CosPhi") }
        readonly property ZUdiItem acInRp2Q: ZUdiItem { bind: _g("/Rp/2/Q") }
        readonly property ZUdiItem acInRp2PeMaxPercentage: ZUdiItem { bind: _g("/Rp/2/PeMaxPercentage") }
        readonly property ZUdiItem acInRp2VoltagePercentage: ZUdiItem { bind: _g("/Rp/2/VoltagePercentage") }
        readonly property ZUdiItem acInRp3CosPhi: ZUdiItem { bind: _g("/Rp/3/CosPhi") }
        readonly property ZUdiItem acInRp3Q: ZUdiItem { bind: _g("/Rp/3/Q") }
        readonly property ZUdiItem acInRp3PeMaxPercentage: ZUdiItem { bind: _g("/Rp/3/PeMaxPercentage") }
        readonly property ZUdiItem acInRp3VoltagePercentage: ZUdiItem { bind: _g("/Rp/3/VoltagePercentage") }
        readonly property ZUdiItem acInRp4CosPhi: ZUdiItem { bind: _g("/Rp/4/CosPhi") }
        readonly property ZUdiItem acInRp4Q: ZUdiItem { bind: _g("/Rp/4/Q") }
        readonly property ZUdiItem acInRp4PeMaxPercentage: ZUdiItem { bind: _g("/Rp/4/PeMaxPercentage") }
        readonly property ZUdiItem acInRp4VoltagePercentage: ZUdiItem { bind: _g("/Rp/4/VoltagePercentage") }
        readonly property ZUdiItem acInFeedInConfiguration: ZUdiItem { bind: _g("/FeedInConfiguration") }
        readonly property ZUdiItem acInFeedInPowerLimit: ZUdiItem { bind: _g("/FeedInPowerLimit"); unit: "W"; decimals: 0 }
    }

    readonly property ZUdiItemGroup inverter_settings: ZUdiItemGroup {
        readonly property ZUdiItem acOutVoltageSetpoint: ZUdiItem { bind: _p("/Settings/Ac/Out/L1/Voltage") }
        readonly property ZUdiItem acOutFrequency: ZUdiItem { bind: _p("/Settings/Frequency") }
        readonly property ZUdiItem acOutMaxVoltageSetpoint: ZUdiItem { bind: _p("/Ac/Out/MaxVoltageSetpoint") }
        readonly property ZUdiItem acOutMinVoltageSetpoint: ZUdiItem { bind: _p("/Ac/Out/MinVoltageSetpoint") }
        readonly property ZUdiItem groundRelay: ZUdiItem { bind: _p("/Settings/GroundRelay") }
    }

    readonly property ZUdiItemGroup onoff_settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
    }

    readonly property ZUdiItemGroup settings_relay: ZUdiItemGroup {
        readonly property ZUdiItem relayMode: ZUdiItem { bind: _r("/Mode") }
        readonly property ZUdiItem relayOffDelay: ZUdiItem { bind: _r("/RelayOffDelay") }
        readonly property ZUdiItem relayMinimumClosedTime: ZUdiItem { bind: _r("/MinimumClosedTime") }
        readonly property ZUdiItem relayLowVoltageSetHV: ZUdiItem { bind: _r("/LowVoltageSetHV") }
        readonly property ZUdiItem relayLowVoltageClearHV: ZUdiItem { bind: _r("/LowVoltageClearHV") }
        readonly property ZUdiItem relayHighVoltageSetHV: ZUdiItem { bind: _r("/HighVoltageSetHV") }
        readonly property ZUdiItem relayHighVoltageClearHV: ZUdiItem { bind: _r("/HighVoltageClearHV") }
        readonly property ZUdiItem panelHighVoltage: ZUdiItem { bind: _p("/Settings/Dc/0/InputHighVoltage") }
        readonly property ZUdiItem panelHighVoltageClear: ZUdiItem { bind: _p("/Settings/Dc/0/InputHighVoltageClear") }
        readonly property ZUdiItem generatorRelayPolarity: ZUdiItem { bind: _r("/Generator/RelayPolarity") }
        readonly property ZUdiItem generatorOptions: ZUdiItem { bind: _r("/Generator/Options") }
        readonly property ZUdiItem startGenAboveLoadPower: ZUdiItem { bind: _r("/Generator/StartAboveLoadPower"); unit: "W" }
        readonly property ZUdiItem startGenAboveLoadPowerTime: ZUdiItem { bind: _r("/Generator/StartAboveLoadPowerTime"); unit: "s" }
        readonly property ZUdiItem stopGenBelowLoadPower: ZUdiItem { bind: _r("/Generator/StopBelowLoadPower"); unit: "W" }
        readonly property ZUdiItem stopGenBelowLoadPowerTime: ZUdiItem { bind: _r("/Generator/StopBelowLoadPowerTime"); unit: "s" }
        readonly property ZUdiItem startGenBatteryVoltageSource: ZUdiItem { bind: _r("/Generator/StartBatteryVoltageSource") }
        readonly property ZUdiItem startGenBelowBatteryVoltage: ZUdiItem { bind: _r("/Generator/StartBelowBatteryVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem startGenBelowBatteryVoltageTime: ZUdiItem { bind: _r("/Generator/StartBelowBatteryVoltageTime"); unit: "s" }
        readonly property ZUdiItem startGenBelowBatterySoc: ZUdiItem { bind: _r("/Generator/StartBelowBatterySoc"); unit: "%"; decimals: 1 }
        readonly property ZUdiItem stopGenBatteryCondition: ZUdiItem { bind: _r("/Generator/StopBatteryCondition") }
        readonly property ZUdiItem stopGenBatteryVoltageSource: ZUdiItem { bind: _r("/Generator/StopBatteryVoltageSource") }
        readonly property ZUdiItem stopGenAboveBatteryVoltage: ZUdiItem { bind: _r("/Generator/StopAboveBatteryVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem stopGenAboveBatteryVoltageTime: ZUdiItem { bind: _r("/Generator/StopAboveBatteryVoltageTime"); unit: "s" }
        readonly property ZUdiItem stopGenAboveBatterySoc: ZUdiItem { bind: _r("/Generator/StopAboveBatterySoc"); unit: "%"; decimals: 1 }
        readonly property ZUdiItem stopGenAfterBulkFinishedTime: ZUdiItem { bind: _r("/Generator/StopAfterBulkFinishedTime"); unit: "s" }
        readonly property ZUdiItem stopGenAfterAbsorptionFinishedTime: ZUdiItem { bind: _r("/Generator/StopAfterAbsorptionFinishedTime"); unit: "s" }
        readonly property ZUdiItem generatorMinumunOnTime: ZUdiItem { bind: _r("/Generator/MinimunOnTime"); unit: "s" }
        readonly property ZUdiItem stopWhenAcInputAvailable: ZUdiItem { bind: _r("/Generator/StopWhenAcInputAvailable") }
    }

    readonly property ZUdiItemGroup display_settings: ZUdiItemGroup {
        readonly property ZUdiItem backlightMode: ZUdiItem { bind: _p("/Settings/Display/BacklightMode") }
        readonly property ZUdiItem displayTemperatureUnit: ZUdiItem { bind: _p("/Settings/Display/TempUnit") }
    }

    readonly property ZUdiItemGroup ess_settings: ZUdiItemGroup {
        readonly property ZUdiItem essMode: ZUdiItem { bind: _p("/Settings/Ess/Mode") }
        readonly property ZUdiItem constantDischargePower: ZUdiItem { bind: _p("/Settings/Ess/ConstantDischargePower") }
        readonly property ZUdiItem acPowerUserSetpoint: ZUdiItem { bind: _p("/Settings/Ess/AcPowerUserSetpoint") }
        readonly property ZUdiItem minimumSocLimit: ZUdiItem { bind: _p("/Settings/Ess/MinimumSocLimit") }
        readonly property ZUdiItem acInHighVoltageLimit: ZUdiItem { bind: _p("/Settings/Ess/AcInHighVoltageLimit") }
    }

    readonly property ZUdiItemGroup system_settings: ZUdiItemGroup {
        readonly property ZUdiItem systemConfiguration: ZUdiItem { bind: _p("/Settings/System/Configuration") }
        readonly property ZUdiItem systemAcPhase: ZUdiItem { bind: _p("/Settings/System/AcPhase") }
        readonly property ZUdiItem minInvertersPerPhase: ZUdiItem { bind: _p("/Settings/System/MinimumActiveInverters") }
        readonly property ZUdiItem numberOfInverters: ZUdiItem { bind: _p("/Settings/System/NumberOfInveters") }
        readonly property ZUdiItem continueWithMissingPhase: ZUdiItem { bind: _p("/Settings/System/ContinueWithMissingPhase") }
        readonly property ZUdiItem n2kSystemInstance: ZUdiItem { bind: _p("/N2kSystemInstance") }
    }

    readonly property ZUdiItemGroup aux_settings: ZUdiItemGroup {
        readonly property ZUdiItem auxInput0: ZUdiItem { bind: _p("/Settings/AuxInput/0/Function") }
        readonly property ZUdiItem auxInput1: ZUdiItem { bind: _p("/Settings/AuxInput/1/Function") }
    }

    readonly property ZUdiItemGroup settings_conditional_ac_in: ZUdiItemGroup {
        readonly property ZUdiItem conditionalAcInEnable: ZUdiItem { bind: _c("/Enable") }
        readonly property ZUdiItem conditionalAcInAcEnable: ZUdiItem { bind: _c("/AcLoad/Enable") }
        readonly property ZUdiItem conditionalAcInAcHigh: ZUdiItem { bind: _c("/AcLoad/HigherThan") }
        readonly property ZUdiItem conditionalAcInAcConnectDelay: ZUdiItem { bind: _c("/AcLoad/ConnectDelay") }
        readonly property ZUdiItem conditionalAcInAcLow: ZUdiItem { bind: _c("/AcLoad/LowerThan") }
        readonly property ZUdiItem conditionalAcInAcDisconnectDelay: ZUdiItem { bind: _c("/AcLoad/DisconnectDelay") }
        readonly property ZUdiItem conditionalAcInSoc: ZUdiItem { bind: _c("/Dc/SocLowerThan") }
        readonly property ZUdiItem conditionalAcInDcVLow: ZUdiItem { bind: _c("/Dc/VoltageLowerThan") }
        readonly property ZUdiItem conditionalAcInDcConnectDelay: ZUdiItem { bind: _c("/Dc/ConnectDelay") }
        readonly property ZUdiItem conditionalAcInDcDisconnectTrigger: ZUdiItem { bind: _c("/Dc/DisconnectTrigger") }
        readonly property ZUdiItem conditionalAcInDcVHigh: ZUdiItem { bind: _c("/Dc/VoltageHigherThan") }
        readonly property ZUdiItem conditionalAcInDcDisconnectDelay: ZUdiItem { bind: _c("/Dc/DisconnectDelay") }
    }

    // The same daily history as a solar charger's, but these units report
    // their battery voltages in whole volts.
    readonly property ZUdiItemGroup history: SolarChargerHistoryItems {
        id: dailyHistory
        bindPrefix: root.bindPrefix
        historyPrefix: root.historyPrefix
        onDeviceDayCount: days => root.historyAvailableDaysChanged(days)
        Component.onCompleted: {
            for (var d = 0; d < root.historyDays; ++d) {
                dailyHistory["historyDay" + d + "MinBatteryVoltage"].decimals = 0
                dailyHistory["historyDay" + d + "MaxBatteryVoltage"].decimals = 0
            }
        }
    }

    // Every HS setting is locked while the device's settings lock is engaged.
    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function getStateText(val) {
        return Rules.stateText(val)
    }

    function getSafeValue(item, decimals, scale) {
        return Rules.safeValue(item, decimals, scale)
    }

    function historyCsv(now) {
        return Rules.historyCsv(history, now === undefined ? Date.now() : now)
    }

    // True when the file was written; the pages tell the user otherwise.
    function exportHistoryToCSV(file) {
        if (!fileWriter)
            return false
        return fileWriter.writeFile(historyCsv(), String(file)) === true
    }

    function historyAvailableDaysChanged(value) {
        var next = Rules.nextDayCount(history.historyAvailableDays.value, value)
        if (next !== undefined)
            history.historyAvailableDays.value = next
    }

    function scaleItem(item, scaleVal) {
        Rules.scaleItem(item, scaleVal)
    }

    function updateVoltagesOnDemoMode(val) {
        Rules.updateVoltagesOnDemoMode(root, val, _isDemo)
    }
}
