import QtQml
import com.tamselo.kxlib 1.0
import qml

// The data side of the Morrin mains chargers (Morrin-i, Morrin-IP44,
// Morrin-IP65): every item their pages read or write, by group and member
// name; what the family and firmware allow, as items the program computes
// itself; the charge-voltage bounds scaled to the battery; and the error
// code as one alarm in the device page's drawer, keyed by the item's path.
ProductZUdiItems {
    id: root

    // The device page's product record (family and model); bound by the
    // page, else found by name in its scope.
    property var productRecord: typeof product !== "undefined" ? product : null
    readonly property string _model: productRecord && productRecord.model ? String(productRecord.model) : ""
    readonly property string _family: productRecord && productRecord.family ? String(productRecord.family).toLowerCase() : ""
    readonly property bool isMorrinI: _family.endsWith("morrin-i")
    readonly property bool isMorrinIp65: _family.indexOf("morrin-ip65") !== -1
    readonly property bool isMorrinIp44: _family.indexOf("morrin-ip44") !== -1
    readonly property bool isMorrinIp: isMorrinIp44 || isMorrinIp65
    // No value reads 0, so neither firmware capability holds.
    readonly property int _firmware: common.firmwareVersion.valid && isFinite(Number(common.firmwareVersion.value))
                                     ? Number(common.firmwareVersion.value) : 0

    readonly property ChargerError errorFormatter: ChargerError {}

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasAlarmRelay: ZUdiItem { bind: _p("/Capabilities/HasAlarmRelay1") }
        readonly property ZUdiItem hasRemoteSense: ZUdiItem { bind: _p("/Capabilities/HasRemoteSenseSupport") }
        readonly property ZUdiItem hasManualEqualization: ZUdiItem { bind: _p("/Capabilities/HasManualEqualise") }
        readonly property ZUdiItem hasRotaryEncoder: ZUdiItem { bind: _p("/Capabilities/HasRotaryEncoder") }
        readonly property ZUdiItem hasRelayVoltageQuirk: ZUdiItem { value: root.hasRelayVoltageQuirk() }
        readonly property ZUdiItem hasAbsorptionDisable: ZUdiItem { value: root.hasAbsorptionDisable() }
        readonly property ZUdiItem hasAcInputCurrentLimit: ZUdiItem { value: !root.isMorrinI }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltage1: OutputVoltage { bind: _p("/Dc/0/Voltage") }
        readonly property ZUdiItem batteryCurrent1: ZUdiItem { bind: _p("/Dc/0/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem batteryTemperature: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem batteryVoltage2: OutputVoltage { bind: _p("/Dc/1/Voltage") }
        readonly property ZUdiItem batteryCurrent2: ZUdiItem { bind: _p("/Dc/1/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem batteryVoltage3: OutputVoltage { bind: _p("/Dc/2/Voltage") }
        readonly property ZUdiItem batteryCurrent3: ZUdiItem { bind: _p("/Dc/2/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem chargerError: ZUdiItem {
            bind: _p("/ErrorCode")
            alertSource: true
            onValueChanged: root.handleAlerts(self)
        }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem nrOfOutputs: ZUdiItem { bind: _p("/NrOfOutputs") }
        readonly property ZUdiItem acInputCurrentLimitMin: ZUdiItem { value: 0; unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInputCurrentLimitMax: ZUdiItem {
            value: root.getAcInputCurrentLimitMax()
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInCurrent: ZUdiItem { bind: _p("/Ac/In/L1/I"); unit: "A"; decimals: 1 }
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem alarmLowVoltage: ZUdiItem { bind: _p("/Alarms/LowVoltage") }
        readonly property ZUdiItem alarmHighVoltage: ZUdiItem { bind: _p("/Alarms/HighVoltage") }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem batteryType: Setting { bind: _p("/Settings/BatteryType") }
        readonly property ZUdiItem absorptionVoltage: Setting { bind: _p("/Settings/AbsorptionVoltage") }
        readonly property ZUdiItem storageVoltage: Setting { bind: _p("/Settings/StorageVoltage") }
        readonly property ZUdiItem bulkMaxTime: Setting { bind: _p("/Settings/BulkMaxTime") }
        readonly property ZUdiItem floatMaxTime: Setting { bind: _p("/Settings/FloatMaxTime") }
        readonly property ZUdiItem absorptionMaxTime: Setting { bind: _p("/Settings/AbsorptionMaxTime") }
        readonly property ZUdiItem repAbsInterval: Setting { bind: _p("/Settings/RepeatedAbsorptionTimeInterval") }
        readonly property ZUdiItem repAbsDuration: Setting { bind: _p("/Settings/RepeatedAbsorptionDuration") }
        readonly property ZUdiItem temperatureCompensation: Setting { bind: _p("/Settings/TemperatureCompensation") }
        readonly property ZUdiItem chargeCurrentLimit: Setting { bind: _p("/Settings/ChargeCurrentLimit") }
        readonly property ZUdiItem floatVoltage: Setting { bind: _p("/Settings/FloatVoltage") }
        readonly property ZUdiItem equalizationVoltage: Setting { bind: _p("/Settings/EqualizeVoltage") }
        readonly property ZUdiItem autoEqualize: Setting { bind: _p("/Settings/AutoEqualize") }
        readonly property ZUdiItem adaptiveMode: Setting { bind: _p("/Settings/AdaptiveMode") }
        readonly property ZUdiItem safeMode: Setting { bind: _p("/Settings/SafeMode") }
        readonly property ZUdiItem storageMode: Setting { bind: _p("/Settings/StorageMode") }
        readonly property ZUdiItem watchFunction: Setting { bind: _p("/Settings/WatchFunction") }
        // Unlike the smart chargers, the Morrin chargers hold the nominal
        // voltage itself here, with no separate user choice.
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: _p("/Settings/BatteryVoltage") }
        readonly property ZUdiItem lowBatteryTempCurrent: Setting { bind: _p("/Settings/LowBatteryTempCurrent") }
        readonly property ZUdiItem lowBatteryTempLevel: Setting { bind: _p("/Settings/LowBatteryTempLevel") }
        readonly property ZUdiItem chargerMaxCurrent: ZUdiItem { bind: _p("/Charger/MaxCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem rotaryTypeUsed: ZUdiItem { bind: _p("/Morrin/RotaryTypeUsed") }
        readonly property ZUdiItem batteryTypeUserDefined: ZUdiItem { value: root.isMorrinIp ? 8 : 255 }
    }

    readonly property ZUdiItemGroup psu_settings: ZUdiItemGroup {
        readonly property ZUdiItem psuModeVoltage: Setting { bind: _p("/Settings/PowerSupplyModeVoltage") }
    }

    readonly property ZUdiItemGroup display_settings: ZUdiItemGroup {
        readonly property ZUdiItem displayBackLightIntensity: Setting { bind: _p("/Settings/Display/BacklightIntensity") }
        readonly property ZUdiItem displayBackLightAlwaysOn: Setting { bind: _p("/Settings/Display/BacklightAlwaysOn") }
        readonly property ZUdiItem displayScrollSpeed: Setting { bind: _p("/Settings/Display/ScrollSpeed") }
        readonly property ZUdiItem displaySetupLock: Setting { bind: _p("/Settings/Display/SetupLock") }
        readonly property ZUdiItem displayTemperatureUnit: Setting { bind: _p("/Settings/Display/TempUnit") }
    }

    readonly property ZUdiItemGroup alarm_settings: ZUdiItemGroup {
        readonly property ZUdiItem alarmBuzzer: Setting { bind: _p("/Settings/AlarmBuzzer") }
    }

    readonly property ZUdiItemGroup relay_settings: ZUdiItemGroup {
        readonly property ZUdiItem relayMode: Setting { bind: _p("/Settings/Relay/0/Charger/Mode") }
        readonly property ZUdiItem relayMinimumClosedTime: Setting { bind: _p("/Settings/Relay/0/MinimumClosedTime") }
        readonly property ZUdiItem relayLowVoltage: Setting { bind: _p("/Settings/Relay/0/LowVoltage") }
        readonly property ZUdiItem relayLowVoltageClear: Setting { bind: _p("/Settings/Relay/0/LowVoltageClear") }
        readonly property ZUdiItem relayHighVoltage: Setting { bind: _p("/Settings/Relay/0/HighVoltage") }
        readonly property ZUdiItem relayHighVoltageClear: Setting { bind: _p("/Settings/Relay/0/HighVoltageClear") }
        // Defrost and float-or-storage, which the Morrin-i lacks.
        readonly property ZUdiItem relayModeUnsupportedList: ZUdiItem { value: root.isMorrinI ? [6, 8] : [] }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem linkCommand: ZUdiItem { bind: _p("/Link/Command") }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem remoteControlUsed: ZUdiItem { bind: _p("/Settings/RemoteControlUsed") }
        readonly property ZUdiItem bmsPresent: ZUdiItem { bind: _p("/Settings/BmsPresent") }
        readonly property ZUdiItem acInputCurrentLimit: ZUdiItem {
            bind: _p("/Settings/Ac/In/1/CurrentLimitInternal")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem minFirmware: ZUdiItem { value: root.isMorrinIp ? 0x0111 : 0 }
    }

    component Setting: ZUdiItem {
        isUserSetting: true
    }

    component OutputVoltage: ZUdiItem {
        unit: "V"
        decimals: root._isDemo ? 2 : -1
    }

    // The lock covers every setting of the charger.
    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    // --- what the family and firmware allow

    // The upper bound is the model's, never the device's.
    function getAcInputCurrentLimitMax() {
        if (isMorrinIp65)
            return 10.5
        if (isMorrinIp44)
            return 8.5
        if (isMorrinI) {
            var found = /24\/(80|100)/.exec(_model)
            return found ? Number(found[1]) / 5 : 0
        }
        return 0
    }

    // Up to 0x0110 the IP chargers apply a relay threshold only when it is
    // written twice.
    function hasRelayVoltageQuirk() {
        return isMorrinIp && _firmware > 0 && _firmware <= 0x0110 ? 1 : 0
    }

    function hasAbsorptionDisable() {
        return isMorrinIp && (_firmware & 0x3FFF) >= 0x0111 ? 1 : 0
    }

    function getMinimumVoltage(factor) {
        if (isMorrinIp)
            return 8.0 * factor
        return isMorrinI ? 5.75 * factor : 0
    }

    function getMaximumVoltage(factor) {
        if (isMorrinIp)
            return 15.9 * factor
        return isMorrinI ? 16.75 * factor : 0
    }

    function getError(error) {
        return errorFormatter.description(error)
    }

    // --- the error code as an alarm

    function _alarmFor(code) {
        var sensor = "qrc:/theme/ic_alarm_remote_sensor_failure.svg"
        var vsense = "qrc:/theme/ic_alarm_batt_volt_sensor_fail.svg"
        var vsenseAdvice = qsTr("Check if the V-sense connector is properly connected to the battery terminals.")
        var tsenseAdvice = qsTr("Check if the T-sense connector is properly connected to a remote temperature sensor. This error will auto-reset after proper connection.")
        var bulk = battery_settings.bulkMaxTime
        var bulkHours = bulk.valid && isFinite(Number(bulk.value)) ? Number(bulk.value).toFixed(1) : "--"
        switch (code) {
        case 2:
            return [qsTr("#2 Battery voltage too high"), "qrc:/theme/ic_alarm_bat_volt_high.svg",
                    qsTr("This error can be due to other charging equipment connected to the battery. This error can also occur if the charger is connected to a battery with a too high voltage or a voltage not suitable for this model."),
                    qsTr("This error will auto-reset after the battery voltage has dropped.")]
        case 3:
        case 4:
            return [qsTr("#%1 Remote temperature sensor failure").arg(code), sensor,
                    qsTr("Most likely cause: the remote T-sense connector is connected to the BAT+ or BAT- terminal."),
                    tsenseAdvice]
        case 5:
            return [qsTr("#5 Remote temperature sensor failure (connection lost)"), sensor, "",
                    qsTr("Check if the T-sense connector is properly connected to a remote temperature sensor. This error will not auto-reset.")]
        case 6:
        case 7:
            return [qsTr("#%1 Remote battery voltage sense failure").arg(code), vsense,
                    qsTr("Most likely cause: the remote V-sense connector is connected in reverse polarity to the BAT+ or BAT- terminals."),
                    vsenseAdvice]
        case 8:
            return [qsTr("#8 Remote battery voltage sense failure (connection lost)"), vsense, "", vsenseAdvice]
        case 9:
            return [qsTr("#9 Remote battery voltage sense wire losses too high"), vsense, "", vsenseAdvice]
        case 17:
            return [qsTr("#17 Charger overheated despite reduced output current"), "qrc:/theme/ic_alarm_over_temp.svg", "",
                    qsTr("Check air flow of the cabinet or improve cooling of environment. This error will auto-reset after charger has cooled down.")]
        case 18:
            return [qsTr("#18 Controller over-current"), "qrc:/theme/ic_alarm_controler_over_curr.svg", "",
                    qsTr("Disconnect the battery and AC power and wait 5 minutes before reconnecting. If the error persists the charger is probably faulty. This error will auto-reset.")]
        case 20:
            return [qsTr("#20 Maximum Bulk-time exceeded"), "qrc:/theme/ic_alarm_over_voltage.svg",
                    qsTr("This error can only occur when the maximum bulk-time protection is active. It is generated when the battery-absorption-voltage is not reached after %1 hours of charging.").arg(bulkHours),
                    qsTr("This protection is default enabled. This error will not auto-reset.")]
        case 24:
            return [qsTr("#24 Fan failure"), "qrc:/theme/ic_alarm_hardware_failure.svg",
                    qsTr("This error indicates that the fan is powered on but the circuit does not measure any current draw by the fan. Most likely the fan is either broken or obstructed."),
                    qsTr("Contact your dealer.")]
        case 37:
            return [qsTr("#37 No input voltage"), "qrc:/theme/ic_alarm_circle.svg",
                    qsTr("Mains removed or AC-input fuse blown."), qsTr("Check mains availability and fuse.")]
        case 65:
            return [qsTr("#65 Communication warning"), "qrc:/theme/ic_alarm_comunication_warning.svg",
                    qsTr("Communication with one of the paralleled controllers was lost."),
                    qsTr("To clear the warning, switch the controller off and back on.")]
        case 66:
            return [qsTr("#66 Communication warning"), "qrc:/theme/ic_alarm_incompat_dev.svg",
                    qsTr("The charger is being paralleled to another charger that has different settings and/or a different charge algorithm."),
                    qsTr("Make sure all settings are the same and update firmware on all chargers to the latest version.")]
        case 67:
            return [qsTr("#67 BMS Connection lost"), "qrc:/theme/ic_alarm_bms_connection_lost.svg",
                    qsTr("The charger is configured to be controlled by a BMS, but it does not receive any control messages from a BMS. The charger stopped charging, as a safety precaution."),
                    qsTr("Check the connection between the charger and the BMS.") + "<br>"
                    + qsTr("When the charger needs to operate in stand-alone mode again, not controlled by a BMS, it needs to be reset.") + "<br><br>"
                    + qsTr("Reset the charger to factory defaults with TamseloConnect, and then reconfigure it.") + "<br><br>"
                    + qsTr("Note that chargers automatically configure themselves to be BMS-controlled when they are connected to one; either direct or via a NQ device.")]
        case 116:
            return [qsTr("#116 Calibration data lost"), "qrc:/theme/ic_alarm_calibration_data_lost.svg", "",
                    qsTr("The unit is faulty, contact your dealer for a replacement.")]
        case 119:
            return [qsTr("#119 Settings data lost"), "qrc:/theme/ic_alarm_settings_data_lost.svg",
                    qsTr("Charging is disabled because settings data is missing"),
                    qsTr("Go to the settings page and reset settings to factory defaults.")]
        case 34:
        case 113:
        case 117:
        case 118:
            return [qsTr("#%1 Internal error").arg(code), "qrc:/theme/ic_alarm_circle.svg", "", qsTr("Contact your dealer.")]
        }
        return [qsTr("Error #%1").arg(code), "qrc:/theme/ic_alarm_circle.svg", "", ""]
    }

    // One alarm per error-code item, always for its latest code; a zero code
    // or one without a value leaves none.
    function handleAlerts(item) {
        if (!item || typeof notifications === "undefined" || !notifications)
            return
        var id = item.bind
        notifications.alarmRemoved({ "id": id })
        var code = item.value === undefined || item.value === null ? 0 : Number(item.value)
        if (!(code > 0))
            return
        var alarm = _alarmFor(code)
        notifications.alarmCreated({
                                       "id": id,
                                       "name": alarm[0],
                                       "icon": alarm[1],
                                       "description": alarm[2],
                                       "advice": alarm[3]
                                   })
    }
}
