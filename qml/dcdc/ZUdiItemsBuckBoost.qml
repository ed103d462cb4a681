import QtQml
import com.tamselo.kxlib 1.0
import qml

// The data side of a Quendo XS DC-DC converter: every item its pages, the
// emergency-charge dialog, the history and the trends read or write, by
// group and member name, its error table, the capabilities the program
// derives from remote sense, and what a demo converter derives itself.
ProductZUdiItems {
    id: root

    // The device page's product record (model and family name); bound by the
    // opener, else found by name in its scope.
    property var productRecord: typeof product !== "undefined" ? product : null
    readonly property string _model: productRecord && productRecord.model ? String(productRecord.model) : ""

    readonly property AlarmsAndErrorsSmartBuckBoost alarmsAndErrors: AlarmsAndErrorsSmartBuckBoost {}
    readonly property ChargerError errorFormatter: ChargerError {}

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    // The input side shows the output's direction, so both read the same way.
    function _signedText(item, reference) {
        if (!item.valid || item.value === undefined || item.value === null)
            return "--"
        var v = Utils.matchSign(item.value, reference.value)
        return Number(v).toFixed(item.decimals) + item.unit
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasRemoteSense: ZUdiItem {
            bind: _p("/Capabilities/HasRemoteSenseSupport")
            onValueChanged: root.updateCapabilities()
        }
        readonly property ZUdiItem hasHistory: ZUdiItem { bind: _p("/Capabilities/HasHistorySupport") }
        readonly property ZUdiItem needsBatteryToShutDown: ZUdiItem { bind: _p("/Capabilities/NeedsBatteryToShutDown") }
        readonly property ZUdiItem hasBatteryTest: ZUdiItem { bind: _p("/Capabilities/HasBatteryTest") }
        readonly property ZUdiItem hasReconditionPercentage: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasTailCurrent: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasLowBatteryTempCutOff: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasRepeatedAbsorptionDisable: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasOffMode: ZUdiItem { value: 0 }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem inputVoltage: ZUdiItem { bind: _p("/Dc/In/V"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem inputCurrent: ZUdiItem {
            bind: _p("/Dc/In/I")
            unit: "A"
            decimals: 1
            text: root._signedText(self, root.live_data.outputCurrent)
        }
        readonly property ZUdiItem inputPower: ZUdiItem {
            bind: _p("/Dc/In/P")
            unit: "W"
            decimals: 0
            text: root._signedText(self, root.live_data.outputPower)
        }
        readonly property ZUdiItem outputVoltage: ZUdiItem { bind: _p("/Dc/0/Voltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem outputCurrent: ZUdiItem { bind: _p("/Dc/0/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem outputPower: ZUdiItem { bind: _p("/Dc/0/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem errorCode: ZUdiItem {
            bind: _p("/ErrorCode")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
        }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem firmwareVersion: ZUdiItem { bind: _p("/FirmwareVersion") }
        readonly property ZUdiItem minVoltage: ZUdiItem { bind: _p("/Dc/0/MinVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem maxVoltage: ZUdiItem { bind: _p("/Dc/0/MaxVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem lowCurrent: ZUdiItem { bind: _p("/Charger/LowCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem highCurrent: ZUdiItem { bind: _p("/Charger/MaxCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem alternatorVoltage: ZUdiItem { bind: _p("/Alternator/Voltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem alternatorTemp: ZUdiItem {
            bind: _p("/Alternator/Temperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem alternatorSpeed: ZUdiItem { bind: _p("/Speed"); unit: "RPM"; decimals: 0 }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem deviceFunction: ZUdiItem { bind: _p("/Settings/Function"); isUserSetting: true }
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem customName: ZUdiItem { bind: _p("/CustomName") }
        readonly property ZUdiItem bmsPresent: ZUdiItem { bind: _p("/Settings/BmsPresent") }
        readonly property ZUdiItem inputCurrentLimit: ZUdiItem { bind: _p("/Settings/InputCurrentLimit"); isUserSetting: true }
        readonly property ZUdiItem outputCurrentLimit: ZUdiItem { bind: _p("/Settings/ChargeCurrentLimit"); isUserSetting: true }
        readonly property ZUdiItem inputCurrentMaxLimit: ZUdiItem { bind: _p("/Settings/InputCurrentLimit/Maximum"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem outputCurrentMaxLimit: ZUdiItem { bind: _p("/Charger/MaxCurrent"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem alarmLowVoltage: ZUdiItem { bind: _p("/Settings/Alarms/LowVoltage"); isUserSetting: true; unit: "V"; decimals: 2 }
        readonly property ZUdiItem alarmLowVoltageClear: ZUdiItem { bind: _p("/Settings/Alarms/LowVoltageClear"); isUserSetting: true; unit: "V"; decimals: 2 }
        readonly property ZUdiItem inputVoltageRangeMin: ZUdiItem { bind: _p("/Pv/InputVoltageRangeMin"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem inputVoltageRangeMax: ZUdiItem { bind: _p("/Pv/InputVoltageRangeMax"); unit: "V"; decimals: 1 }
    }

    readonly property ZUdiItemGroup psu_settings: ZUdiItemGroup {
        readonly property ZUdiItem psuModeVoltage: ZUdiItem { bind: _p("/Settings/PowerSupplyModeVoltage"); isUserSetting: true }
        readonly property ZUdiItem psuModeVoltageMin: ZUdiItem { bind: _p("/Settings/PowerSupplyModeVoltage/Minimum") }
        readonly property ZUdiItem psuModeVoltageMax: ZUdiItem { bind: _p("/Settings/PowerSupplyModeVoltage/Maximum") }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem batteryType: ZUdiItem { bind: _p("/Settings/BatteryType"); isUserSetting: true }
        readonly property ZUdiItem lowCurrentMode: ZUdiItem {
            bind: _p("/Lmw/LowCurrentMode/Mode")
            onValueChanged: root.lowCurrentModeChanged(self)
        }
        readonly property ZUdiItem absorptionVoltage: ZUdiItem { bind: _p("/Settings/AbsorptionVoltage"); isUserSetting: true }
        readonly property ZUdiItem storageVoltage: ZUdiItem { bind: _p("/Settings/StorageVoltage"); isUserSetting: true }
        readonly property ZUdiItem absorptionMaxTime: ZUdiItem { bind: _p("/Settings/AbsorptionMaxTime"); isUserSetting: true }
        readonly property ZUdiItem repAbsInterval: ZUdiItem { bind: _p("/Settings/RepeatedAbsorptionTimeInterval"); isUserSetting: true }
        readonly property ZUdiItem temperatureCompensation: ZUdiItem { bind: _p("/Settings/TemperatureCompensation"); isUserSetting: true }
        readonly property ZUdiItem rebulkVoltage: ZUdiItem { bind: _p("/Settings/RebulkVoltage"); isUserSetting: true }
        readonly property ZUdiItem rebulkVoltageOffset: ZUdiItem { bind: _p("/Settings/RebulkVoltageOffset"); isUserSetting: true }
        readonly property ZUdiItem rebulkCurrent: ZUdiItem { bind: _p("/Settings/RebulkCurrent"); isUserSetting: true }
        readonly property ZUdiItem rebulkMethod: ZUdiItem { bind: _p("/Settings/RebulkMethod") }
        readonly property ZUdiItem adaptiveMode: ZUdiItem { bind: _p("/Settings/AdaptiveMode"); isUserSetting: true }
        readonly property ZUdiItem safeMode: ZUdiItem { bind: _p("/Settings/SafeMode"); isUserSetting: true }
        readonly property ZUdiItem tailCurrent: ZUdiItem { bind: _p("/Settings/TailCurrent"); isUserSetting: true }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem { bind: _p("/Settings/BatteryVoltage"); isUserSetting: true }
        readonly property ZUdiItem floatVoltage: ZUdiItem { bind: _p("/Settings/FloatVoltage"); isUserSetting: true }
        readonly property ZUdiItem lowBatteryTempCurrent: ZUdiItem { bind: _p("/Settings/LowBatteryTempCurrent"); isUserSetting: true }
        readonly property ZUdiItem lowBatteryTempLevel: ZUdiItem { bind: _p("/Settings/LowBatteryTempLevel"); isUserSetting: true }
        readonly property ZUdiItem chargerMaxVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMax") }
        readonly property ZUdiItem chargerMinVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMin") }
        readonly property ZUdiItem equalizationVoltage: ZUdiItem { bind: _p("/Settings/EqualizeVoltage"); isUserSetting: true }
        readonly property ZUdiItem equalisationCurrentPercentage: ZUdiItem { bind: _p("/Settings/EqualisationCurrentPercentage"); isUserSetting: true }
        readonly property ZUdiItem maxEqCurrentPercentage: ZUdiItem { bind: _p("/Settings/EqualisationCurrentPercentage/Maximum") }
        readonly property ZUdiItem autoEqualize: ZUdiItem { bind: _p("/Settings/AutoEqualize"); isUserSetting: true }
        readonly property ZUdiItem equalisationAutoStop: ZUdiItem { bind: _p("/Settings/EqualisationAutoStop"); isUserSetting: true }
        readonly property ZUdiItem equalisationDuration: ZUdiItem { bind: _p("/Settings/EqualisationDuration"); isUserSetting: true }
        readonly property ZUdiItem maxEqVoltage: ZUdiItem { bind: _p("/Settings/EqualizeVoltage/Maximum") }
        readonly property ZUdiItem batteryVoltageMode: ZUdiItem { bind: _p("/Settings/BatteryVoltageSetting") }
    }

    readonly property ZUdiItemGroup engine_settings: ZUdiItemGroup {
        readonly property ZUdiItem engineShutDownDetectionSet: ZUdiItem { bind: _p("/Settings/Engine/ShutdownDetectSet"); isUserSetting: true }
        readonly property ZUdiItem engineShutDownDetectionClear: ZUdiItem { bind: _p("/Settings/Engine/ShutdownDetectClear"); isUserSetting: true }
        readonly property ZUdiItem engineShutDownDetectClearDelay: ZUdiItem { bind: _p("/Settings/Engine/ShutdownDetectClearDelay"); isUserSetting: true }
        readonly property ZUdiItem engineShutDownDelayedDetectClear: ZUdiItem { bind: _p("/Settings/Engine/ShutdownDelayedDetectClear"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup alternator_settings: ZUdiItemGroup {
        readonly property ZUdiItem alternatorSenseMinCurrent: ZUdiItem { bind: _p("/Settings/AlternatorSenseMinCurrent"); isUserSetting: true }
        readonly property ZUdiItem alternatorSpeedMin: ZUdiItem { bind: _p("/Settings/AlternatorSpeedMin"); isUserSetting: true }
        readonly property ZUdiItem alternatorSpeedMax: ZUdiItem { bind: _p("/Settings/AlternatorSpeedMax"); isUserSetting: true }
        readonly property ZUdiItem alternatorSpeedEngineRunning: ZUdiItem { bind: _p("/Settings/AlternatorSpeedEngineRunning"); isUserSetting: true }
        readonly property ZUdiItem alternatorTempMax: ZUdiItem { bind: _p("/Settings/AlternatorTempMax"); isUserSetting: true }
        readonly property ZUdiItem alternatorTempOff: ZUdiItem { bind: _p("/Settings/AlternatorTempOff"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup emergency_charge: ZUdiItemGroup {
        readonly property ZUdiItem emergencyChargeControl: ZUdiItem { bind: _p("/EmergencyCharge/Control"); isUserSetting: true }
        readonly property ZUdiItem timeChargingRemaining: ZUdiItem { bind: _p("/EmergencyCharge/ChargingCountdown"); unit: "s"; decimals: 0 }
        readonly property ZUdiItem timeBlockedRemaining: ZUdiItem { bind: _p("/EmergencyCharge/BlockedCountdown"); unit: "s"; decimals: 0 }
        readonly property ZUdiItem inputSetpoint: ZUdiItem { bind: _p("/EmergencyCharge/InputSetpoint"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: _p("/EmergencyCharge/BatteryVoltage"); unit: "V"; decimals: 1 }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem linkCommand: ZUdiItem { bind: _p("/Link/Command") }
    }

    readonly property ZUdiItemGroup history: ChargeCycleHistoryItems {
        bindPrefix: root.bindPrefix
        errorFormatter: root.errorFormatter
        dcConverter: true
    }

    readonly property ZUdiItemGroup trends: SolarChargerTrendItems { bindPrefix: root.bindPrefix }

    // The converter reports a settings lock on some firmware but has none:
    // nothing of it is ever locked.
    onLockSettingsControllerChanged: {
        if (lockSettingsController) {
            lockSettingsController.hasSettingsLock = false
            lockSettingsController.lockExceptions = []
        }
    }

    function _hasValue(item) {
        return item.value !== undefined && item.value !== null
    }

    function updateCapabilities() {
        var c = capabilities
        var sensed = _hasValue(c.hasRemoteSense) && Number(c.hasRemoteSense.value) === 1 ? 1 : 0
        c.hasLowBatteryTempCutOff.setValue(sensed)
        c.hasTailCurrent.setValue(sensed)
    }

    // --- history

    function getTerminationReason(reason) {
        return history.getTerminationReason(reason)
    }

    function getBatteryType(type) {
        return history.getBatteryType(type)
    }

    function getError(error) {
        return history.getError(error)
    }

    function exportHistoryToCSV(file) {
        return history.exportHistoryToCSV(file)
    }

    // --- what a demo converter derives itself

    function getDemoAbsorptionMinTime() {
        if (_model.indexOf("VU22") === -1)
            return 1.0
        return Number(battery_settings.adaptiveMode.value) === 1 ? 0.5 : 0.0
    }

    function lowCurrentModeChanged(item) {
        if (!_isDemo || !item)
            return
        var mode = Number(item.value)
        var current = mode === 1 || mode === 2 ? live_data.lowCurrent : live_data.highCurrent
        settings.outputCurrentLimit.setValue(current.value)
    }
}
