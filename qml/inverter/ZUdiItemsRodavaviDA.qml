import QtQml
import qml
import "InverterItemRules.js" as Rules

// The data side of a QF inverter or inverter/charger: every item its pages
// and settings tree read or write, by group and member name, its error and
// alarm table, the values derived from several items (phase, grid code,
// shared settings) and the functions that work on several items at once.
// Members of the tracker, history and grid-code families are looked up by
// composed names, so their spelling is part of what the pages rely on.
ProductZUdiItems {
    id: root

    readonly property int historyDays: 31

    Component.onCompleted: alarmsAndErrors.notifyCurrent(live_data.errorCode, alerts)
    readonly property string historyPrefix: Utils.path(bindPrefix, "/History/Daily")
    property int _localScaleVoltage: 0
    readonly property AlarmsAndErrorsRodavaviDA alarmsAndErrors: AlarmsAndErrorsRodavaviDA {}

    readonly property bool isMultiPhase: system_settings.systemConfiguration.valid
                                         && Number(system_settings.systemConfiguration.value) !== 0
                                         && Number(system_settings.systemConfiguration.value) !== 0x10
    readonly property bool isStandalone: !system_settings.systemConfiguration.valid
                                         || Number(system_settings.systemConfiguration.value) === 0
    readonly property int gridCode: grid_settings.gridCode.valid ? Number(grid_settings.gridCode.value) : -1
    readonly property bool neutralByPassed: gridCode > 0 && gridCodes !== null
                                            && gridCodes.isNeutralByPassed(gridCode) === true
    readonly property bool supportFeedIn: capabilities.gridCodeSupportFeedIn.valid
                                          ? Number(capabilities.gridCodeSupportFeedIn.value) === 1
                                          : gridCode > 0
    readonly property bool supportSystemSharedSettings: capabilities.hasSystemSharedSettingsSupport.valid
                                                        && Number(capabilities.hasSystemSharedSettingsSupport.value) === 1
    readonly property bool isSystemSharedSettingsEnabled: system_settings.enableSharedSettingsSync.valid
                                                          && Number(system_settings.enableSharedSettingsSync.value) === 1
    readonly property int systemSharedSettingsVersion: system_settings.systemSharedSettingsVersion.valid
                                                       ? Number(system_settings.systemSharedSettingsVersion.value) : -1
    property var systemSharedSettingsItemsList: []

    // The program's helpers; absent (as in a bare test engine), their
    // answers count as "no".
    property var gridCodes: GridCodesHelper
    property var settingsSync: SettingsSyncHelper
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

    // The unit's phase in a system: 0 is L1, 1 is L2, anything else
    // (no value included) L3.
    readonly property int _phase: system_settings.systemAcPhase.valid ? Number(system_settings.systemAcPhase.value) : -1
    function _onPhase(l1, l2, l3) {
        return _phase === 0 ? l1 : (_phase === 1 ? l2 : l3)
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
        readonly property ZUdiItem hasSystemSharedSettingsSupport: ZUdiItem { bind: _p("/Capabilities/HasSettingsSynchronization") }
        readonly property ZUdiItem hasSwitchPhasesAsGroupSupport: ZUdiItem { bind: _p("/Capabilities/HasSwitchPhasesAsGroup") }
        readonly property ZUdiItem isInverterCharger: ZUdiItem {
            value: root.live_data.nrOfAcInputs.valid && Number(root.live_data.nrOfAcInputs.value) > 0
        }
        readonly property ZUdiItem hasSolarCharger: ZUdiItem {
            value: root.live_data.nrOfTrackers.valid && Number(root.live_data.nrOfTrackers.value) >= 1
        }
        readonly property ZUdiItem gridCodeCapabilities1: ZUdiItem { bind: _p("/GridCode/Capabilities1") }
        readonly property ZUdiItem gridCodeCapabilities2: ZUdiItem { bind: _p("/GridCode/Capabilities2") }
        readonly property ZUdiItem gridCodeSupportFeedIn: ZUdiItem { bind: _p("/GridCode/SupportedFeatures/FeedIn") }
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
        readonly property ZUdiItem pvVoltage: ZUdiItem { bind: _p("/Pv/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvCurrent: ZUdiItem { bind: _p("/Pv/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvVoltageTr1: ZUdiItem { bind: _p("/Pv/0/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvVoltageTr2: ZUdiItem { bind: _p("/Pv/1/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvVoltageTr3: ZUdiItem { bind: _p("/Pv/2/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvVoltageTr4: ZUdiItem { bind: _p("/Pv/3/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr1: ZUdiItem { bind: _p("/Pv/0/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr2: ZUdiItem { bind: _p("/Pv/1/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr3: ZUdiItem { bind: _p("/Pv/2/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr4: ZUdiItem { bind: _p("/Pv/3/I"); unit: "A"; decimals: 2 }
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
        readonly property ZUdiItem linkPvPower: ZUdiItem { bind: _p("/Link/Yield/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem maxPvVoltage: ZUdiItem { bind: _p("/Pv/MaxVoltage"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acOutPower: root._onPhase(acOutL1Power, acOutL2Power, acOutL3Power)
        readonly property ZUdiItem acOutVoltage: root._onPhase(acOutL1Voltage, acOutL2Voltage, acOutL3Voltage)
        readonly property ZUdiItem acOutCurrent: root._onPhase(acOutL1Current, acOutL2Current, acOutL3Current)
        readonly property ZUdiItem acOutFrequency: root._onPhase(acOutL1Frequency, acOutL2Frequency, acOutL3Frequency)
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
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: _p("/Dc/0/Voltage"); unit: "V"; decimals: 2 }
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
        readonly property ZUdiItem acInput1Power: root._onPhase(acIn1L1Power, acIn1L2Power, acIn1L3Power)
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
        readonly property ZUdiItem acInConnectCountdown: ZUdiItem { bind: _p("/Ac/In/ConnectCountdown") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem acIn1NoFeedInReason: ZUdiItem { bind: _p("/Ac/NoFeedInReason") }
        readonly property ZUdiItem acInMaxFeedInPower: ZUdiItem { bind: _p("/Ac/In/MaxFeedInPower") }
        // What a gateway publishes for the unit when it works as a PV inverter.
        readonly property ZUdiItem pviAcEnergyForward: ZUdiItem { bind: _p("/Ac/Energy/Forward"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem pviPower: ZUdiItem { bind: _p("/Ac/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pviMaxPower: ZUdiItem { bind: _p("/Ac/MaxPower"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pviAcL1Current: ZUdiItem { bind: _p("/Ac/L1/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem pviAcL2Current: ZUdiItem { bind: _p("/Ac/L2/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem pviAcL3Current: ZUdiItem { bind: _p("/Ac/L3/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem pviAcL1EnergyForward: ZUdiItem { bind: _p("/Ac/L1/Energy/Forward"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem pviAcL2EnergyForward: ZUdiItem { bind: _p("/Ac/L2/Energy/Forward"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem pviAcL3EnergyForward: ZUdiItem { bind: _p("/Ac/L3/Energy/Forward"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem pviAcL1Power: ZUdiItem { bind: _p("/Ac/L1/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pviAcL2Power: ZUdiItem { bind: _p("/Ac/L2/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pviAcL3Power: ZUdiItem { bind: _p("/Ac/L3/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem pviAcL1Voltage: ZUdiItem { bind: _p("/Ac/L1/Voltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem pviAcL2Voltage: ZUdiItem { bind: _p("/Ac/L2/Voltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem pviAcL3Voltage: ZUdiItem { bind: _p("/Ac/L3/Voltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem pviPosition: ZUdiItem { bind: _p("/Position") }
        readonly property ZUdiItem pviStatusCode: ZUdiItem { bind: _p("/StatusCode") }
        readonly property ZUdiItem timeSettingsChanged: ZUdiItem { bind: _p("/Time/SettingsChanged") }
    }

    // Every change of an alarm item goes to the table, which keeps one
    // drawer entry per path at the item's level.
    readonly property ZUdiItemGroup alerts: ZUdiItemGroup {
        readonly property ZUdiItem lowSocAlarm: ZUdiItem { bind: _p("/Alarms/LowSoc"); alertSource: true; onValueChanged: root.alarmsAndErrors.notifyAlarms(self) }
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
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: _p("/Settings/BatteryVoltage")
            onValueChanged: root.updateVoltagesOnDemoMode(value)
        }
        readonly property ZUdiItem chargeCurrentLimit: ZUdiItem { bind: _p("/Settings/ChargeCurrentLimit") }
        readonly property ZUdiItem dischargeCurrentLimit: ZUdiItem { bind: _p("/Settings/DischargeCurrentLimit") }
        readonly property ZUdiItem maxDischargeCurrent: ZUdiItem { bind: _p("/Settings/MaxDischargeCurrent"); unit: "A"; decimals: 0 }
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
        readonly property ZUdiItem sustainVoltageFirst24h: ZUdiItem { bind: _p("/Settings/SustainVolgateFirst24h") }
        readonly property ZUdiItem sustainVoltageAfter24h: ZUdiItem { bind: _p("/Settings/SustainVolgateAfter24h") }
        readonly property ZUdiItem sharedVoltageSense: ZUdiItem { bind: _p("/Settings/Battery/SharedVoltageSense") }
        readonly property ZUdiItem sharedTemperatureSense: ZUdiItem { bind: _p("/Settings/Battery/SharedTemperatureSense") }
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

    readonly property ZUdiItemGroup grid_settings: RodavaviDAGridItems {
        bindPrefix: root.bindPrefix
    }

    readonly property ZUdiItemGroup inverter_settings: ZUdiItemGroup {
        readonly property ZUdiItem acOutVoltageSetpoint: ZUdiItem { bind: _p("/Settings/Ac/Out/L1/Voltage") }
        readonly property ZUdiItem acOutFrequency: ZUdiItem { bind: _p("/Settings/Frequency") }
        readonly property ZUdiItem acOutMaxVoltageSetpoint: ZUdiItem { bind: _p("/Ac/Out/MaxVoltageSetpoint") }
        readonly property ZUdiItem acOutMinVoltageSetpoint: ZUdiItem { bind: _p("/Ac/Out/MinVoltageSetpoint") }
        readonly property ZUdiItem groundRelay: ZUdiItem { bind: _p("/Settings/GroundRelay") }
        readonly property ZUdiItem noRestartAfterShort: ZUdiItem { bind: _p("/Settings/NoRestartAfterShort") }
    }

    readonly property ZUdiItemGroup onoff_settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
    }

    readonly property ZUdiItemGroup settings_relay: ZUdiItemGroup {
        readonly property ZUdiItem relayMode: ZUdiItem { bind: _r("/Mode") }
        readonly property ZUdiItem relayOffDelay: ZUdiItem { bind: _r("/RelayOffDelay") }
        readonly property ZUdiItem relayMinimumClosedTime: ZUdiItem { bind: _r("/MinimumClosedTime") }
        readonly property ZUdiItem relayLowVoltage: ZUdiItem { bind: _r("/LowVoltage") }
        readonly property ZUdiItem relayLowVoltageClear: ZUdiItem { bind: _r("/LowVoltageClear") }
        readonly property ZUdiItem relayHighVoltage: ZUdiItem { bind: _r("/HighVoltage") }
        readonly property ZUdiItem relayHighVoltageClear: ZUdiItem { bind: _r("/HighVoltageClear") }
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
        readonly property ZUdiItem acPowerUserSetpoint: ZUdiItem { bind: _p("/Settings/Ess/AcPowerUserSetpoint") }
        readonly property ZUdiItem minimumSocLimit: ZUdiItem { bind: _p("/Settings/Ess/MinimumSocLimit") }
        readonly property ZUdiItem selfConsumptionFromBattery: ZUdiItem { bind: _p("/Settings/Ess/SelfConsumptionFromBattery") }
    }

    readonly property ZUdiItemGroup system_settings: ZUdiItemGroup {
        readonly property ZUdiItem systemConfiguration: ZUdiItem { bind: _p("/Settings/System/Configuration") }
        readonly property ZUdiItem systemAcPhase: ZUdiItem { bind: _p("/Settings/System/AcPhase") }
        readonly property ZUdiItem minInvertersPerPhase: ZUdiItem { bind: _p("/Settings/System/MinimumActiveInverters") }
        readonly property ZUdiItem numberOfInverters: ZUdiItem { bind: _p("/Settings/System/NumberOfInveters") }
        readonly property ZUdiItem continueWithMissingPhase: ZUdiItem { bind: _p("/Settings/System/ContinueWithMissingPhase") }
        readonly property ZUdiItem switchPhasesAsGroup: ZUdiItem { bind: _p("/Settings/System/SwitchPhasesAsGroup") }
        readonly property ZUdiItem enableSharedSettingsSync: ZUdiItem { bind: _p("/Settings/System/EnableSharedSettingsSync") }
        readonly property ZUdiItem systemSharedSettingsVersion: ZUdiItem { bind: _p("/Settings/System/SharedSettingsVersion") }
        readonly property ZUdiItem n2kSystemInstance: ZUdiItem { bind: _p("/N2kSystemInstance") }
    }

    readonly property ZUdiItemGroup aux_settings: ZUdiItemGroup {
        readonly property ZUdiItem auxInput0: ZUdiItem { bind: _p("/Settings/AuxInput/0/Function") }
        readonly property ZUdiItem auxInput1: ZUdiItem { bind: _p("/Settings/AuxInput/1/Function") }
        readonly property ZUdiItem auxInput0Polarity: ZUdiItem { bind: _p("/Settings/AuxInput/0/Polarity") }
        readonly property ZUdiItem auxInput1Polarity: ZUdiItem { bind: _p("/Settings/AuxInput/1/Polarity") }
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
        readonly property ZUdiItem conditionalAcInDcDisconnectWhenSocRisesAbove: ZUdiItem { bind: _c("/Dc/WhenSocRisesAbove"); unit: "%"; decimals: 1 }
    }

    // The same daily history as a solar charger's.
    readonly property ZUdiItemGroup history: SolarChargerHistoryItems {
        bindPrefix: root.bindPrefix
        historyPrefix: root.historyPrefix
        onDeviceDayCount: days => root.historyAvailableDaysChanged(days)
    }

    // Rows whose item path ends with one of these stay editable while the
    // device's settings are locked.
    readonly property var lockExceptions: ["/BleMode", "/CustomName", "/Description2", "/HardwareVersion",
        "/History/Clear", "/Identify", "/Link/ChargeCurrentLimit", "/Link/Command", "/Link/Yield/Power", "/Mode",
        "/Settings/Ac/In/1/CurrentLimitRemote", "/Settings/Alarms/HighVoltage", "/Settings/Alarms/HighVoltageClear",
        "/Settings/Alarms/LowVoltage", "/Settings/Alarms/LowVoltageClear", "/Settings/BmsPresent",
        "/Settings/Dc/0/InputHighVoltage", "/Settings/Dc/0/InputHighVoltageClear", "/Settings/Dc/0/ShutdownVoltage",
        "/Settings/Display/BacklightIntensity", "/Settings/Display/BacklightMode", "/Settings/Display/ScrollSpeed",
        "/Settings/Display/TempUnit", "/Settings/Ess/MinimumSocLimit", "/Settings/Ess/Mode", "/Settings/GridCode",
        "/Settings/Relay/0/Charger/Mode", "/Settings/Relay/0/Generator/MinimunOnTime",
        "/Settings/Relay/0/Generator/Options", "/Settings/Relay/0/Generator/RelayPolarity",
        "/Settings/Relay/0/Generator/StartAboveLoadPower", "/Settings/Relay/0/Generator/StartAboveLoadPowerTime",
        "/Settings/Relay/0/Generator/StartBatteryVoltageSource", "/Settings/Relay/0/Generator/StartBelowBatterySoc",
        "/Settings/Relay/0/Generator/StartBelowBatteryVoltage", "/Settings/Relay/0/Generator/StartBelowBatteryVoltageTime",
        "/Settings/Relay/0/Generator/StopAboveBatterySoc", "/Settings/Relay/0/Generator/StopAboveBatteryVoltage",
        "/Settings/Relay/0/Generator/StopAboveBatteryVoltageTime",
        "/Settings/Relay/0/Generator/StopAfterAbsorptionFinishedTime",
        "/Settings/Relay/0/Generator/StopAfterBulkFinishedTime", "/Settings/Relay/0/Generator/StopBatteryCondition",
        "/Settings/Relay/0/Generator/StopBatteryVoltageSource", "/Settings/Relay/0/Generator/StopBelowLoadPower",
        "/Settings/Relay/0/Generator/StopBelowLoadPowerTime", "/Settings/Relay/0/Generator/StopWhenAcInputAvailable",
        "/Settings/RemoteControlUsed", "/Settings/SocWhenBulkfinished", "/Settings/StreetLight/RtcTime",
        "/Settings/Synchronize", "/SettingsLock/Key", "/SettingsLock/TimeStamp", "/SettingsLock/Unlock", "/Soc"]

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = lockExceptions
    }

    function getStateText(val) {
        return Rules.stateText(val)
    }

    // --- shared settings of a parallel or three-phase system

    function _settingGroups() {
        var groups = []
        for (var key in root) {
            var v = root[key]
            if (key.indexOf("setting") !== -1 && v !== null && typeof v === "object"
                    && v.objectName === "ZUdiItemGroup")
                groups.push(v)
        }
        return groups
    }

    function _groupItems(group) {
        var items = []
        for (var key in group) {
            var v = group[key]
            if (v !== null && typeof v === "object" && v.objectName === "ZUdiItem" && v.bind !== "")
                items.push(v)
        }
        return items
    }

    function loadSystemSharedSettingsItems() {
        var productId = common.productId.valid ? Number(common.productId.value) : -1
        var list = []
        if (settingsSync && productId >= 0) {
            var groups = _settingGroups()
            for (var g = 0; g < groups.length; ++g) {
                var members = _groupItems(groups[g])
                for (var i = 0; i < members.length; ++i) {
                    var item = members[i]
                    var path = String(item.bind).replace(bindPrefix, "")
                    if (settingsSync.checkPath(path, productId, systemSharedSettingsVersion) === true) {
                        list.push(item)
                        item.storingTriggered.connect(settingStoringTriggeredHandler)
                    }
                }
            }
        }
        systemSharedSettingsItemsList = list
    }

    function setSharedSystemSettingsItemsTo(value) {
        for (var i = 0; i < systemSharedSettingsItemsList.length; ++i)
            systemSharedSettingsItemsList[i].isSystemSharedSetting = value
    }

    function checkSystemSharedSettings() {
        if (!supportSystemSharedSettings || systemSharedSettingsVersion < 0)
            return
        setSharedSystemSettingsItemsTo(false)
        if (systemSharedSettingsItemsList.length === 0)
            loadSystemSharedSettingsItems()
        setSharedSystemSettingsItemsTo(isSystemSharedSettingsEnabled && !isStandalone)
    }

    function _nowSeconds() {
        return Math.round(Date.now() / 1000)
    }

    // The other units take this unit's settings when its stamp is the
    // newest; a stamp within two minutes of now is fresh enough.
    function settingStoringTriggeredHandler(itemPath, value, state) {
        if (isStandalone || !supportSystemSharedSettings || !isSystemSharedSettingsEnabled)
            return
        var stamp = live_data.timeSettingsChanged
        if (!stamp.valid || stamp.value === undefined || stamp.value === null)
            return
        if (Math.abs(Number(stamp.value) - _nowSeconds()) > 120)
            setTimeSettingsChanged()
    }

    function setTimeSettingsChanged() {
        live_data.timeSettingsChanged.setValue(_nowSeconds())
    }

    // The largest unsigned 32-bit value marks the stamp as unset.
    function unsetTimeSettingsChanged() {
        live_data.timeSettingsChanged.setValue(4294967295)
    }

    function _recheckSharedSettings() {
        if (allSettingsFetched)
            checkSystemSharedSettings()
    }
    onAllSettingsFetchedChanged: _recheckSharedSettings()
    onIsStandaloneChanged: _recheckSharedSettings()
    onSupportSystemSharedSettingsChanged: _recheckSharedSettings()
    onIsSystemSharedSettingsEnabledChanged: _recheckSharedSettings()
    onSystemSharedSettingsVersionChanged: _recheckSharedSettings()

    // --- daily history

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

    // --- demo rescaling

    function scaleItem(item, scaleVal) {
        Rules.scaleItem(item, scaleVal)
    }

    function updateVoltagesOnDemoMode(val) {
        Rules.updateVoltagesOnDemoMode(root, val, _isDemo)
    }
}
