import QtQml
import qml
import "StandaloneInverter.js" as Rules
import "../solarcharger/SolarHistoryCsv.js" as HistoryCsv

// The items of the inverters with a built-in solar charger: the standalone
// inverter's alarms, relay and store state with their own, larger groups
// (solar values, battery charging settings, inverter settings apart) and
// the 31-day solar history with its CSV export. A demo device rescales its
// charge voltages when its battery voltage changes, as the firmware would.
ZUdiItemsStandaloneInverter {
    id: root

    frequencyItem: inverter_settings.frequency
    saveCommandItem: commands.saveCommand

    readonly property string historyPrefix: Utils.path(bindPrefix, "/History/Daily")
    property int _localScaleVoltage: 0
    // The program's file manager; absent, nothing can be written.
    property var fileWriter: FileHandler

    readonly property bool japanMode: Rules.japanMode(live_data.acOutMaxVoltageSetpoint,
                                                      live_data.acOutMinVoltageSetpoint)

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasRotaryEncoder: ZUdiItem { bind: root._p("/Capabilities/HasRotaryEncoder") }
        readonly property ZUdiItem hasAutoEqualize: ZUdiItem { bind: root._p("/Capabilities/HasAutoEqualise") }
        readonly property ZUdiItem hasManualEqualization: ZUdiItem { bind: root._p("/Capabilities/HasManualEqualise") }
        readonly property ZUdiItem hasAlarmRelay: ZUdiItem { bind: root._p("/Capabilities/HasAlarmRelay1") }
        readonly property ZUdiItem hasVirtualLoadOutput: ZUdiItem { bind: root._p("/Capabilities/HasVirtualLoadOutput") }
        readonly property ZUdiItem hasSolarTimer: ZUdiItem { bind: root._p("/Capabilities/HasSolarTimer") }
        readonly property ZUdiItem hasUserLoadSwitch: ZUdiItem { bind: root._p("/Capabilities/HasLoadOutput") }
        readonly property ZUdiItem hasAltTxPortFunction: ZUdiItem { bind: root._p("/Capabilities/HasAltTxFunction") }
        readonly property ZUdiItem hasAltRxPortFunction: ZUdiItem { bind: root._p("/Capabilities/HasAltRxFunction") }
        readonly property ZUdiItem hasLoadCurrent: ZUdiItem { bind: root._p("/Capabilities/HasLoadCurrent") }
        readonly property ZUdiItem hasLoadAesMode: ZUdiItem { bind: root._p("/Capabilities/HasLoadAesMode") }
        readonly property ZUdiItem chargerMaxVoltage: ZUdiItem { bind: root._p("/Charger/VoltageRangeMax") }
        readonly property ZUdiItem chargerMinVoltage: ZUdiItem { bind: root._p("/Charger/VoltageRangeMin") }
        readonly property ZUdiItem acRatedOutput: ZUdiItem { bind: root._p("/Ac/Out/RatedPower") }
        readonly property ZUdiItem hasHibernateMode: ZUdiItem { bind: root._p("/Capabilities/HasHibernateMode") }
        readonly property ZUdiItem hasPwmSolarCharger: ZUdiItem { value: true }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem acOutVoltage: ZUdiItem { bind: root._p("/Ac/Out/L1/V"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem acOutputCurrent: ZUdiItem { bind: root._p("/Ac/Out/L1/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem acOutputApparentPower: ZUdiItem { bind: root._p("/Ac/Out/L1/S"); unit: "VA"; decimals: 0 }
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: root._p("/Dc/0/Voltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem batteryCurrent: ZUdiItem { bind: root._p("/Dc/0/Current"); unit: "A" }
        readonly property ZUdiItem state: ZUdiItem { bind: root._p("/State") }
        readonly property ZUdiItem relayState: ZUdiItem { bind: root._p("/Relay/0/State") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem {
            bind: root._p("/DeviceOffReason")
            text: root.getDeviceOffReasonText(value)
        }
        readonly property ZUdiItem pvVoltage: ZUdiItem { bind: root._p("/Pv/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvOCVoltage: ZUdiItem { bind: root._p("/Pv/VOC"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvCurrent: ZUdiItem { bind: root._p("/Pv/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvPower: ZUdiItem { bind: root._p("/Yield/Power"); unit: "W" }
        readonly property ZUdiItem acOutMaxVoltageSetpoint: ZUdiItem { bind: root._p("/Ac/Out/MaxVoltageSetpoint") }
        readonly property ZUdiItem acOutMinVoltageSetpoint: ZUdiItem { bind: root._p("/Ac/Out/MinVoltageSetpoint") }
        readonly property ZUdiItem dcOutMaxVoltageSetpoint: ZUdiItem { bind: root._p("/Dc/0/MaxVoltage") }
        readonly property ZUdiItem dcOutMinVoltageSetpoint: ZUdiItem { bind: root._p("/Dc/0/MinVoltage") }
        readonly property ZUdiItem nrOfTrackers: ZUdiItem { value: 0 }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem lowBatteryShutdownVoltage: ZUdiItem { bind: root._p("/Settings/Dc/0/ShutdownVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem lowBatteryVoltageAlarm: ZUdiItem { bind: root._p("/Settings/Alarms/LowVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem lowBatteryVoltageAlarmClear: ZUdiItem { bind: root._p("/Settings/Alarms/LowVoltageClear"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem absorptionVoltage: ZUdiItem { bind: root._p("/Settings/AbsorptionVoltage"); isUserSetting: true }
        readonly property ZUdiItem floatVoltage: ZUdiItem { bind: root._p("/Settings/FloatVoltage"); isUserSetting: true }
        readonly property ZUdiItem equalizationVoltage: ZUdiItem { bind: root._p("/Settings/EqualizeVoltage"); isUserSetting: true }
        readonly property ZUdiItem absorptionMaxTime: ZUdiItem { bind: root._p("/Settings/AbsorptionMaxTime"); isUserSetting: true }
        readonly property ZUdiItem autoEqualize: ZUdiItem { bind: root._p("/Settings/AutoEqualize"); isUserSetting: true }
        readonly property ZUdiItem tailCurrent: ZUdiItem { bind: root._p("/Settings/TailCurrent"); isUserSetting: true }
        readonly property ZUdiItem temperatureCompensation: ZUdiItem { bind: root._p("/Settings/TemperatureCompensation"); isUserSetting: true }
        readonly property ZUdiItem lowBatteryTempCurrent: ZUdiItem { bind: root._p("/Settings/LowBatteryTempCurrent"); isUserSetting: true }
        readonly property ZUdiItem equalisationCurrentPercentage: ZUdiItem { bind: root._p("/Settings/EqualisationCurrentPercentage"); isUserSetting: true }
        readonly property ZUdiItem equalisationAutoStop: ZUdiItem { bind: root._p("/Settings/EqualisationAutoStop"); isUserSetting: true }
        readonly property ZUdiItem adaptiveMode: ZUdiItem { bind: root._p("/Settings/AdaptiveMode"); isUserSetting: true }
        readonly property ZUdiItem equalisationDuration: ZUdiItem { bind: root._p("/Settings/EqualisationDuration"); isUserSetting: true }
        readonly property ZUdiItem rebulkVoltage: ZUdiItem { bind: root._p("/Settings/RebulkVoltage"); isUserSetting: true }
        readonly property ZUdiItem rebulkVoltageOffset: ZUdiItem { bind: root._p("/Settings/RebulkVoltageOffset"); isUserSetting: true }
        readonly property ZUdiItem chargerMaxVoltage: ZUdiItem { bind: root._p("/Charger/VoltageRangeMax") }
        readonly property ZUdiItem chargerMinVoltage: ZUdiItem { bind: root._p("/Charger/VoltageRangeMin") }
        readonly property ZUdiItem chargerMaxCurrent: ZUdiItem { bind: root._p("/Charger/MaxCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: root._p("/Settings/BatteryVoltage")
            isUserSetting: true
            onValueChanged: root.updateVoltagesOnDemoMode(value)
        }
        readonly property ZUdiItem batteryType: ZUdiItem { bind: root._p("/Settings/BatteryType"); isUserSetting: true }
        readonly property ZUdiItem chargeCurrentLimit: ZUdiItem { bind: root._p("/Settings/ChargeCurrentLimit"); isUserSetting: true }
        readonly property ZUdiItem lowBatteryTempLevel: ZUdiItem { bind: root._p("/Settings/LowBatteryTempLevel"); isUserSetting: true }
        readonly property ZUdiItem maxVoltageLossCompensation: ZUdiItem { bind: root._p("/Settings/MaxVoltageLossCompensation"); isUserSetting: true }
        readonly property ZUdiItem remoteMode: ZUdiItem { bind: root._p("/Settings/RemoteMode"); isUserSetting: true }
        readonly property ZUdiItem battteryChemistry: ZUdiItem { bind: root._p("/Settings/BatteryChemistry") }
    }

    readonly property ZUdiItemGroup inverter_settings: ZUdiItemGroup {
        readonly property ZUdiItem acVoltageSetting: ZUdiItem { bind: root._p("/Settings/Ac/Out/L1/Voltage"); unit: "V"; isUserSetting: true }
        readonly property ZUdiItem frequency: ZUdiItem { bind: root._p("/Settings/Frequency"); unit: "Hz"; decimals: 0; isUserSetting: true }
        readonly property ZUdiItem ecoModeWakeupMin: ZUdiItem { bind: root._p("/Settings/EcoModeMin"); unit: "W"; decimals: 0; isUserSetting: true }
        readonly property ZUdiItem ecoModeSearchInterval: ZUdiItem { bind: root._p("/Settings/EcoModeRetryTime"); unit: "s"; decimals: 0; isUserSetting: true }
        readonly property ZUdiItem ecoModeSearchIntervalSeconds: ZUdiItem { bind: root._p("/Settings/EcoModeRetryTimeSeconds"); unit: "s"; decimals: 0 }
        readonly property ZUdiItem ecoModeSearchTime: ZUdiItem { bind: root._p("/Settings/EcoModeSearchTime"); unit: "s"; decimals: 0; isUserSetting: true }
        readonly property ZUdiItem ecoModeWakeupPower: ZUdiItem { bind: root._p("/Settings/EcoModeWakeUpPower"); unit: "VA"; decimals: 0; isUserSetting: true }
        readonly property ZUdiItem ecoModeShutDownPower: ZUdiItem { bind: root._p("/Settings/EcoModeShutDownPower"); unit: "VA"; decimals: 0; isUserSetting: true }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: root._p("/Mode") }
        readonly property ZUdiItem remoteControlUsed: ZUdiItem { bind: root._p("/Settings/RemoteControlUsed") }
        readonly property ZUdiItem bmsPresent: ZUdiItem { bind: root._p("/Settings/BmsPresent") }
        readonly property ZUdiItem restoreDefaults: ZUdiItem { bind: root._p("/Settings/RestoreDefaults") }
    }

    readonly property ZUdiItemGroup dyncutoff_settings: ZUdiItemGroup {
        readonly property ZUdiItem dynCutoffVoltageEnabled: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageEnabled"); decimals: 0; isUserSetting: true }
        readonly property ZUdiItem batteryCapacity: ZUdiItem { bind: root._p("/Settings/BatteryCapacity"); unit: "Ah"; decimals: 0; isUserSetting: true }
        readonly property ZUdiItem dynCutoffF5: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor0005"); unit: "V"; decimals: 2; isUserSetting: true }
        readonly property ZUdiItem dynCutoffF250: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor0250"); unit: "V"; decimals: 2; isUserSetting: true }
        readonly property ZUdiItem dynCutoffF700: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor0700"); unit: "V"; decimals: 2; isUserSetting: true }
        readonly property ZUdiItem dynCutoffF2000: ZUdiItem { bind: root._p("/Settings/Dc/0/DynCutoffVoltageFactor2000"); unit: "V"; decimals: 2; isUserSetting: true }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem saveCommand: ZUdiItem { bind: root._p("/Settings/SaveNvm") }
        readonly property ZUdiItem linkCommand: ZUdiItem { bind: root._p("/Link/Command") }
    }

    readonly property ZUdiItemGroup history: SolarHistoryDayItems {
        bindPrefix: root.bindPrefix
        historyPrefix: root.historyPrefix
        // The item family ends at day 30: no count goes past it.
        onDeviceDayCount: days => historyAvailableDays.value = HistoryCsv.dayCount(days)
    }

    function getSafeValue(item, decimals, scale) {
        return HistoryCsv.safeValue(item, decimals, scale)
    }

    function historyCsv(now) {
        return HistoryCsv.text(history, capabilities.hasLoadCurrent.value === 1,
                               now === undefined ? Date.now() : now, Qt.locale(), Locale.ShortFormat)
    }

    // True when the file was written; the history tab tells the user
    // otherwise. `now` (ms) stands in for the clock.
    function exportHistoryToCSV(file, now) {
        if (!fileWriter)
            return false
        return fileWriter.writeFile(historyCsv(now), String(file)) === true
    }

    // --- demo rescaling

    function scaleItem(item, factor) {
        if (item && item.valid)
            item.setValue(item.value * factor)
    }

    function updateVoltagesOnDemoMode(val) {
        var twelves = Math.floor(Number(val) / 12)
        if (_localScaleVoltage === 0) {
            _localScaleVoltage = isFinite(twelves) ? twelves : 0
            return
        }
        if (!_isDemo || val === undefined || val === null || Number(val) === 0 || !isFinite(twelves))
            return
        var factor = (Number(val) / 12) / _localScaleVoltage
        _localScaleVoltage = twelves
        var b = battery_settings
        var scaled = [b.absorptionVoltage, b.floatVoltage, b.equalizationVoltage, b.temperatureCompensation,
                      b.rebulkVoltageOffset]
        for (var i = 0; i < scaled.length; ++i)
            scaleItem(scaled[i], factor)
    }
}
