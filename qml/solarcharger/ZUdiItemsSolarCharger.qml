import QtQml
import qml
import "SolarHistoryCsv.js" as HistoryCsv

// The data side of a solar charge controller: every item its pages read or
// write, by group and member name, its error table, and the functions that
// work on several items at once (why the charger is off, the daily history
// as CSV, the demo's voltage rescaling and the bookkeeping of the day count).
// Members of the tracker and history families are looked up by composed
// names, so their names are part of what the pages rely on.
ProductZUdiItems {
    id: root

    // The family of daily history items holds days 0 to 30.
    readonly property int historyDays: 31
    readonly property string historyPrefix: Utils.path(bindPrefix, "/History/Daily")
    property int _localScaleVoltage: 0
    readonly property AlarmsAndErrorsSolarCharger alarmsAndErrors: AlarmsAndErrorsSolarCharger {}

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasRotaryEncoder: ZUdiItem { bind: _p("/Capabilities/HasRotaryEncoder") }
        readonly property ZUdiItem hasAutoEqualize: ZUdiItem { bind: _p("/Capabilities/HasAutoEqualise") }
        readonly property ZUdiItem hasManualEqualization: ZUdiItem { bind: _p("/Capabilities/HasManualEqualise") }
        readonly property ZUdiItem hasAlarmRelay: ZUdiItem { bind: _p("/Capabilities/HasAlarmRelay1") }
        readonly property ZUdiItem hasVirtualLoadOutput: ZUdiItem { bind: _p("/Capabilities/HasVirtualLoadOutput") }
        readonly property ZUdiItem hasSolarTimer: ZUdiItem { bind: _p("/Capabilities/HasSolarTimer") }
        readonly property ZUdiItem hasUserLoadSwitch: ZUdiItem { bind: _p("/Capabilities/HasLoadOutput") }
        readonly property ZUdiItem hasAltTxPortFunction: ZUdiItem { bind: _p("/Capabilities/HasAltTxFunction") }
        readonly property ZUdiItem hasAltRxPortFunction: ZUdiItem { bind: _p("/Capabilities/HasAltRxFunction") }
        readonly property ZUdiItem hasLoadCurrent: ZUdiItem { bind: _p("/Capabilities/HasLoadCurrent") }
        readonly property ZUdiItem hasLoadAesMode: ZUdiItem { bind: _p("/Capabilities/HasLoadAesMode") }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem errorCode: ZUdiItem {
            bind: _p("/ErrorCode")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
            Component.onCompleted: root.alarmsAndErrors.notifyErrors(value)
        }
        readonly property ZUdiItem pvVoltage: ZUdiItem { bind: _p("/Pv/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvCurrent: ZUdiItem { bind: _p("/Pv/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvPower: ZUdiItem { bind: _p("/Yield/Power"); unit: "W" }
        readonly property ZUdiItem pvVoltageTr1: ZUdiItem { bind: _p("/Pv/0/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvVoltageTr2: ZUdiItem { bind: _p("/Pv/1/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvVoltageTr3: ZUdiItem { bind: _p("/Pv/2/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvVoltageTr4: ZUdiItem { bind: _p("/Pv/3/V"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr1: ZUdiItem { bind: _p("/Pv/0/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr2: ZUdiItem { bind: _p("/Pv/1/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr3: ZUdiItem { bind: _p("/Pv/2/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvCurrentTr4: ZUdiItem { bind: _p("/Pv/3/I"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem pvPowerTr1: ZUdiItem { bind: _p("/Pv/0/P"); unit: "W" }
        readonly property ZUdiItem pvPowerTr2: ZUdiItem { bind: _p("/Pv/1/P"); unit: "W" }
        readonly property ZUdiItem pvPowerTr3: ZUdiItem { bind: _p("/Pv/2/P"); unit: "W" }
        readonly property ZUdiItem pvPowerTr4: ZUdiItem { bind: _p("/Pv/3/P"); unit: "W" }
        readonly property ZUdiItem pvNameTr1: ZUdiItem { bind: _p("/Pv/0/Name") }
        readonly property ZUdiItem pvNameTr2: ZUdiItem { bind: _p("/Pv/1/Name") }
        readonly property ZUdiItem pvNameTr3: ZUdiItem { bind: _p("/Pv/2/Name") }
        readonly property ZUdiItem pvNameTr4: ZUdiItem { bind: _p("/Pv/3/Name") }
        readonly property ZUdiItem pvEnabledTr1: ZUdiItem { bind: _p("/Pv/0/Enabled") }
        readonly property ZUdiItem pvEnabledTr2: ZUdiItem { bind: _p("/Pv/1/Enabled") }
        readonly property ZUdiItem pvEnabledTr3: ZUdiItem { bind: _p("/Pv/2/Enabled") }
        readonly property ZUdiItem pvEnabledTr4: ZUdiItem { bind: _p("/Pv/3/Enabled") }
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: _p("/Dc/0/Voltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem batteryCurrent: ZUdiItem { bind: _p("/Dc/0/Current"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem loadOutputState: ZUdiItem { bind: _p("/Load/State") }
        readonly property ZUdiItem loadOutputCurrent: ZUdiItem { bind: _p("/Load/I"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem loadOutputVoltage: ZUdiItem { bind: _p("/Load/V"); unit: "V"; decimals: 2 }
        // The load's voltage when the device measures it, else the battery's;
        // no current measured counts as none flowing. Without any voltage
        // there is no power to show.
        readonly property ZUdiItem loadOutputPower: ZUdiItem {
            unit: "W"
            decimals: 0
            value: {
                var g = root.live_data
                var v = g.loadOutputVoltage.valid ? g.loadOutputVoltage.value
                                                  : (g.batteryVoltage.valid ? g.batteryVoltage.value : undefined)
                if (v === undefined)
                    return undefined
                return Number(v) * (g.loadOutputCurrent.valid ? Number(g.loadOutputCurrent.value) : 0)
            }
        }
        readonly property ZUdiItem loadOffsetVoltage: ZUdiItem { bind: _p("/Load/OffsetVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem minChargeVoltage: ZUdiItem { bind: _p("/Dc/0/MinVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem maxChargeVoltage: ZUdiItem { bind: _p("/Dc/0/MaxVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem maxPvVoltage: ZUdiItem { bind: _p("/Pv/MaxVoltage"); unit: "V"; decimals: 0 }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem linkPvPower: ZUdiItem { bind: _p("/Link/Yield/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem nrOfTrackers: ZUdiItem { bind: _p("/NrOfTrackers") }
        readonly property ZUdiItem uptime: ZUdiItem {
            bind: _p("/Uptime")
            text: valid ? Utils.secondsToString(value) : invalidText
        }
        readonly property ZUdiItem pvIsolationResistance: ZUdiItem {
            bind: _p("/Pv/IsolationResistance")
            text: valid ? Utils.scaleOhms(value) : invalidText
        }
        readonly property ZUdiItem resetPVShortRelay: ZUdiItem { bind: _p("/ResetPVShort") }
    }

    readonly property ZUdiItemGroup trends: SolarChargerTrendItems { bindPrefix: root.bindPrefix }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem customName: ZUdiItem { bind: _p("/CustomName") }
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem remoteControlUsed: ZUdiItem { bind: _p("/Settings/RemoteControlUsed") }
        readonly property ZUdiItem bmsPresent: ZUdiItem { bind: _p("/Settings/BmsPresent") }
        readonly property ZUdiItem restoreDefaults: ZUdiItem { bind: _p("/Settings/RestoreDefaults") }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem chargerMaxVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMax") }
        readonly property ZUdiItem chargerMinVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMin") }
        readonly property ZUdiItem chargerMaxCurrent: ZUdiItem { bind: _p("/Charger/MaxCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem batteryVoltageMode: ZUdiItem { bind: _p("/Settings/BatteryVoltageSetting") }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: _p("/Settings/BatteryVoltage")
            onValueChanged: root.updateVoltagesOnDemoMode(value)
        }
        readonly property ZUdiItem batteryMinStartupVoltage: ZUdiItem { bind: _p("/Settings/BatteryStartupMinVoltage") }
        readonly property ZUdiItem batteryType: ZUdiItem { bind: _p("/Settings/BatteryType") }
        readonly property ZUdiItem chargeCurrentLimit: ZUdiItem { bind: _p("/Settings/ChargeCurrentLimit") }
        readonly property ZUdiItem absorptionVoltage: ZUdiItem { bind: _p("/Settings/AbsorptionVoltage") }
        readonly property ZUdiItem floatVoltage: ZUdiItem { bind: _p("/Settings/FloatVoltage") }
        readonly property ZUdiItem equalizationVoltage: ZUdiItem { bind: _p("/Settings/EqualizeVoltage") }
        readonly property ZUdiItem absorptionMaxTime: ZUdiItem { bind: _p("/Settings/AbsorptionMaxTime") }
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
        readonly property ZUdiItem remoteMode: ZUdiItem { bind: _p("/Settings/RemoteMode") }
        readonly property ZUdiItem battteryChemistry: ZUdiItem { bind: _p("/Settings/BatteryChemistry") }
        readonly property ZUdiItem maxEqVoltage: ZUdiItem { bind: _p("/Settings/EqualizeVoltage/Maximum") }
        readonly property ZUdiItem maxEqCurrentPercentage: ZUdiItem { bind: _p("/Settings/EqualisationCurrentPercentage/Maximum") }
    }

    readonly property ZUdiItemGroup solar_settings: ZUdiItemGroup {
        readonly property ZUdiItem partialShadingDetection: ZUdiItem { bind: _p("/Settings/Pv/PartialShadingDetection") }
    }

    readonly property ZUdiItemGroup load_output_settings: ZUdiItemGroup {
        readonly property ZUdiItem loadOperationMode: ZUdiItem { bind: _p("/Settings/Load/OperationMode") }
        readonly property ZUdiItem loadLowVoltageLevel: ZUdiItem { bind: _p("/Settings/Load/UserLowVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem loadHighVoltageLevel: ZUdiItem { bind: _p("/Settings/Load/UserHighVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem loadAesTimer: ZUdiItem { bind: _p("/Settings/Load/AesTimer"); unit: "m" }
    }

    readonly property ZUdiItemGroup tx_port_settings: ZUdiItemGroup {
        readonly property ZUdiItem txPortFunction: ZUdiItem { bind: _p("/Settings/TxPortFunction") }
    }

    readonly property ZUdiItemGroup rx_port_settings: ZUdiItemGroup {
        readonly property ZUdiItem rxPortFunction: ZUdiItem { bind: _p("/Settings/RxPortFunction") }
    }

    readonly property ZUdiItemGroup relay_settings: ZUdiItemGroup {
        readonly property ZUdiItem relayMode: ZUdiItem { bind: _p("/Settings/Relay/0/Charger/Mode") }
        readonly property ZUdiItem relayControl: ZUdiItem { bind: _p("/Settings/Relay/0/Charger/Control") }
        readonly property ZUdiItem relayMinimumClosedTime: ZUdiItem { bind: _p("/Settings/Relay/0/MinimumClosedTime") }
        readonly property ZUdiItem relayLowVoltage: ZUdiItem { bind: _p("/Settings/Relay/0/LowVoltage") }
        readonly property ZUdiItem relayLowVoltageClear: ZUdiItem { bind: _p("/Settings/Relay/0/LowVoltageClear") }
        readonly property ZUdiItem relayHighVoltage: ZUdiItem { bind: _p("/Settings/Relay/0/HighVoltage") }
        readonly property ZUdiItem relayHighVoltageClear: ZUdiItem { bind: _p("/Settings/Relay/0/HighVoltageClear") }
        readonly property ZUdiItem panelHighVoltage: ZUdiItem { bind: _p("/Settings/Dc/0/InputHighVoltage") }
        readonly property ZUdiItem panelHighVoltageClear: ZUdiItem { bind: _p("/Settings/Dc/0/InputHighVoltageClear") }
    }

    readonly property ZUdiItemGroup streetlights_settings: ZUdiItemGroup {
        readonly property ZUdiItem streetLightEvent0Anchor: ZUdiItem { bind: _p("/Settings/StreetLight/Event0/AnchorPoint") }
        readonly property ZUdiItem streetLightEvent0Offset: ZUdiItem { bind: _p("/Settings/StreetLight/Event0/TimeOffset") }
        readonly property ZUdiItem streetLightEvent0Dim: ZUdiItem { bind: _p("/Settings/StreetLight/Event0/DimLevel") }
        readonly property ZUdiItem streetLightEvent1Anchor: ZUdiItem { bind: _p("/Settings/StreetLight/Event1/AnchorPoint") }
        readonly property ZUdiItem streetLightEvent1Offset: ZUdiItem { bind: _p("/Settings/StreetLight/Event1/TimeOffset") }
        readonly property ZUdiItem streetLightEvent1Dim: ZUdiItem { bind: _p("/Settings/StreetLight/Event1/DimLevel") }
        readonly property ZUdiItem streetLightEvent2Anchor: ZUdiItem { bind: _p("/Settings/StreetLight/Event2/AnchorPoint") }
        readonly property ZUdiItem streetLightEvent2Offset: ZUdiItem { bind: _p("/Settings/StreetLight/Event2/TimeOffset") }
        readonly property ZUdiItem streetLightEvent2Dim: ZUdiItem { bind: _p("/Settings/StreetLight/Event2/DimLevel") }
        readonly property ZUdiItem streetLightEvent3Anchor: ZUdiItem { bind: _p("/Settings/StreetLight/Event3/AnchorPoint") }
        readonly property ZUdiItem streetLightEvent3Offset: ZUdiItem { bind: _p("/Settings/StreetLight/Event3/TimeOffset") }
        readonly property ZUdiItem streetLightEvent3Dim: ZUdiItem { bind: _p("/Settings/StreetLight/Event3/DimLevel") }
        readonly property ZUdiItem streetLightEvent4Anchor: ZUdiItem { bind: _p("/Settings/StreetLight/Event4/AnchorPoint") }
        readonly property ZUdiItem streetLightEvent4Offset: ZUdiItem { bind: _p("/Settings/StreetLight/Event4/TimeOffset") }
        readonly property ZUdiItem streetLightEvent4Dim: ZUdiItem { bind: _p("/Settings/StreetLight/Event4/DimLevel") }
        readonly property ZUdiItem streetLightEvent5Anchor: ZUdiItem { bind: _p("/Settings/StreetLight/Event5/AnchorPoint") }
        readonly property ZUdiItem streetLightEvent5Offset: ZUdiItem { bind: _p("/Settings/StreetLight/Event5/TimeOffset") }
        readonly property ZUdiItem streetLightEvent5Dim: ZUdiItem { bind: _p("/Settings/StreetLight/Event5/DimLevel") }
        readonly property ZUdiItem streetLighNightDetectionVoltage: ZUdiItem { bind: _p("/Settings/StreetLight/NightDetectionVoltage") }
        readonly property ZUdiItem streetLighNightDetectionDelay: ZUdiItem { bind: _p("/Settings/StreetLight/NightDetectionDelay") }
        readonly property ZUdiItem streetLighDayDetectionVoltage: ZUdiItem { bind: _p("/Settings/StreetLight/DayDetectionVoltage") }
        readonly property ZUdiItem streetLighDayDetectionDelay: ZUdiItem { bind: _p("/Settings/StreetLight/DayDetectionDelay") }
        readonly property ZUdiItem streetLighGradualDimmingSpeed: ZUdiItem { bind: _p("/Settings/StreetLight/DimSpeed") }
        readonly property ZUdiItem streetLighMidPointShift: ZUdiItem { bind: _p("/Settings/StreetLight/MidPointShift") }
        readonly property ZUdiItem rtcTime: ZUdiItem { bind: _p("/Settings/StreetLight/RtcTime"); logSetValueEvent: false }
    }

    readonly property ZUdiItemGroup display_settings: ZUdiItemGroup {
        readonly property ZUdiItem backlightMode: ZUdiItem { bind: _p("/Settings/Display/BacklightMode") }
        readonly property ZUdiItem displayTemperatureUnit: ZUdiItem { bind: _p("/Settings/Display/TempUnit") }
    }

    readonly property ZUdiItemGroup aux_settings: ZUdiItemGroup {
        readonly property ZUdiItem auxInput0: ZUdiItem { bind: _p("/Settings/AuxInput/0/Function") }
        readonly property ZUdiItem auxInput1: ZUdiItem { bind: _p("/Settings/AuxInput/1/Function") }
        readonly property ZUdiItem auxInput0Polarity: ZUdiItem { bind: _p("/Settings/AuxInput/0/Polarity") }
        readonly property ZUdiItem auxInput1Polarity: ZUdiItem { bind: _p("/Settings/AuxInput/1/Polarity") }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem linkCommand: ZUdiItem { bind: _p("/Link/Command") }
    }

    readonly property ZUdiItemGroup history: SolarChargerHistoryItems {
        bindPrefix: root.bindPrefix
        historyPrefix: root.historyPrefix
        onDeviceDayCount: days => root.historyAvailableDaysChanged(days)
    }

    // Rows whose item path ends with one of these stay editable while the
    // device's settings are locked.
    readonly property var lockExceptions: ["/BleMode", "/CustomName", "/Description2", "/HardwareVersion",
        "/History/Clear", "/Identify", "/Link/ChargeCurrentLimit", "/Link/Command", "/Link/Yield/Power",
        "/Mode", "/Settings/Ac/In/1/CurrentLimitRemote", "/Settings/Alarms/HighVoltage",
        "/Settings/Alarms/HighVoltageClear", "/Settings/Alarms/LowVoltage", "/Settings/Alarms/LowVoltageClear",
        "/Settings/BmsPresent", "/Settings/Dc/0/InputHighVoltage", "/Settings/Dc/0/InputHighVoltageClear",
        "/Settings/Dc/0/ShutdownVoltage", "/Settings/Display/BacklightIntensity", "/Settings/Display/BacklightMode",
        "/Settings/Display/ScrollSpeed", "/Settings/Display/TempUnit", "/Settings/Ess/ConstantDischargePower",
        "/Settings/Ess/MinimumSocLimit", "/Settings/Ess/Mode", "/Settings/GridCode", "/Settings/Relay/0/Charger/Mode",
        "/Settings/Relay/0/Generator/MinimunOnTime", "/Settings/Relay/0/Generator/Options",
        "/Settings/Relay/0/Generator/RelayPolarity", "/Settings/Relay/0/Generator/StartAboveLoadPower",
        "/Settings/Relay/0/Generator/StartAboveLoadPowerTime", "/Settings/Relay/0/Generator/StartBatteryVoltageSource",
        "/Settings/Relay/0/Generator/StartBelowBatterySoc", "/Settings/Relay/0/Generator/StartBelowBatteryVoltage",
        "/Settings/Relay/0/Generator/StartBelowBatteryVoltageTime", "/Settings/Relay/0/Generator/StopAboveBatterySoc",
        "/Settings/Relay/0/Generator/StopAboveBatteryVoltage", "/Settings/Relay/0/Generator/StopAboveBatteryVoltageTime",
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

    // --- why the charger is off

    readonly property string _ul: "<ul style='margin-left: -35px;'>"
    readonly property string _li: "<li style='margin-bottom: 8px'>"
    readonly property string _startRuleVideoUrl: Utils.webLink("videos/solar-start-voltage")
    readonly property string _rxPortDocsUrl: Utils.webLink("manuals/solar-charger-rx-port")

    function _insufficientPvAdvice(firstItem, pvShortHint) {
        var text = qsTr("During day time this might indicate a problem with your solar installation, contact your installer. Possible causes:")
                + _ul + _li + firstItem + "</li>"
                + _li + qsTr("Loose connections, check that all the wires connection are tight.") + "</li>"
                + _li + qsTr("An external circuit breaker is tripped or a fuse is blown.") + "</li>"
        if (pvShortHint)
            text += _li + qsTr("The PV short relay protection may have been activated. ")
                    + "<a href='vuru://PageProductInfo'>"
                    + qsTr("Click here to open the Product Info page and use the RESET option next to “PV short relay” to resume operation.")
                    + "</a></li>"
        return text + "</ul>"
    }

    function _offReasons(pvShortHint) {
        var pvIcon = "qrc:/theme/ic_alarm_pv_over_voltage.svg"
        var noPv = qsTr("The charger is off because there is no or not enough PV power. This is the expected during night time and doesn't indicate any problem. ")
        return [{
                    "bit": 0, "id": "r1", "name": qsTr("#OR1: Insufficient PV power"), "icon": pvIcon,
                    "description": noPv,
                    "advice": _insufficientPvAdvice(
                                  qsTr("Insufficient PV panels voltage, it <b>must be 5V above the battery voltage</b>, otherwise the charge is not enabled. ")
                                  + "<a href='" + _startRuleVideoUrl + "'>"
                                  + qsTr("Watch this video to know why the MPPT charge controller starts 5Vdc above the battery voltage.")
                                  + "</a>", pvShortHint)
                }, {
                    "bit": 1, "id": "r2", "name": qsTr("#OR2: Settings being edited on external display"),
                    "icon": "qrc:/theme/ic_alarm_settings_data_lost.svg",
                    "description": qsTr("Charge is disabled when using the Trellon external display to make configuration changes."),
                    "advice": qsTr("Close the settings menu on the Trellon display to resume the charge.")
                }, {
                    "bit": 2, "id": "r3", "name": qsTr("#OR3: Disabled in settings"),
                    "icon": "qrc:/theme/ic_alarm_settings_data_lost.svg",
                    "description": qsTr("The charger has been disabled in the settings."),
                    "advice": qsTr("Check the \"Charger enabled\" setting in the battery settings page.")
                }, {
                    "bit": 3, "id": "r4", "name": qsTr("#OR4: Disabled by remote or BMS"),
                    "icon": "qrc:/theme/ic_alarm_bms_connection_lost.svg",
                    "description": qsTr("The charger is switched off via either its Remote on/off input or a special ZA.Vuravi remote on/off cable.<br>For systems with Lithium batteries and a BMS, this is common and usually means that the BMS has disabled the charger because the batteries are fully charged. Charging will automatically resume when necessary."),
                    "advice": qsTr("Is this an unexpected behaviour? Check the following points:") + _ul + _li
                              + qsTr("On models that have the green remote on/off terminal block, check that the short connecting the two terminals is in place and properly tightened.")
                              + "</li></ul>"
                              + qsTr("To learn more, <a href='%1'>see RX Port documentation</a> as well as the Remote on-off section in the charger manual.")
                                    .arg(_rxPortDocsUrl)
                }, {
                    "bit": 9, "id": "r10", "name": qsTr("#OR10: Low battery temperature"),
                    "icon": "qrc:/theme/ic_alarm_bms_connection_lost.svg",
                    "description": qsTr("The charging has been stopped because the battery temperature is too low. This is part of the battery protection mechanism and it is not necessarily indicating a problem."),
                    "advice": qsTr("Lithium batteries can be damaged by charging them at low temperatures. If you think that this protection shouldn't have been triggered, contact your installer to adjust the related setting.")
                }, {
                    "bit": 10, "id": "r11", "name": qsTr("#OR1: Insufficient PV power"), "icon": pvIcon,
                    "description": noPv,
                    "advice": _insufficientPvAdvice(qsTr("Insufficient PV panels voltage."), pvShortHint)
                }, {
                    "bit": 11, "id": "r12", "name": qsTr("#OR12: Low battery voltage"),
                    "icon": "qrc:/theme/ic_alarm_low_voltage.svg",
                    "description": qsTr("Battery voltage too low for starting up the solar charger. Voltage below the Startup Minimum Battery Voltage setting."),
                    "advice": qsTr("Check installation to make sure the battery is connected to the solar charger. In case the battery voltage is too low, use an external charger to charge the battery voltage above the minimum voltage set on the \"Startup Minimum Battery Voltage\" setting.")
                }, {
                    "bit": 17, "id": "r18", "name": qsTr("#OR18: Switched off by aux input"),
                    "icon": "qrc:/theme/ic_alarm_user_settings.svg",
                    "description": qsTr("The device is off due to the aux input is inactive."),
                    "advice": qsTr("Check if the 'Aux input' settings are configured as desired.")
                }]
    }

    // One drawer entry per known reason bit that is set; the drawer replaces
    // entries of the same id, so asking twice lists each reason once.
    function checkDeviceOffReason(popup) {
        if (!popup)
            return
        var reasonItem = live_data.deviceOffReason
        var mask = reasonItem.valid ? Number(reasonItem.value) >>> 0 : 0
        var shortRelay = live_data.resetPVShortRelay
        var hint = shortRelay.valid && (Number(shortRelay.value) & 1) === 1
        var reasons = _offReasons(hint)
        for (var i = 0; i < reasons.length; ++i) {
            var r = reasons[i]
            if (((mask >>> r.bit) & 1) === 1)
                popup.alarmCreated({
                                       "id": r.id,
                                       "name": r.name,
                                       "description": r.description,
                                       "advice": r.advice,
                                       "icon": r.icon
                                   })
        }
    }

    // --- daily history

    function getSafeValue(item, decimals, scale) {
        return HistoryCsv.safeValue(item, decimals, scale)
    }

    function historyCsv(now) {
        return HistoryCsv.text(history, capabilities.hasLoadCurrent.value === 1,
                               now === undefined ? Date.now() : now, Qt.locale(), Locale.ShortFormat)
    }

    // The program's file manager; absent, nothing can be written.
    property var fileWriter: FileHandler

    // True when the file was written; the pages tell the user otherwise.
    function exportHistoryToCSV(file) {
        if (!fileWriter)
            return false
        return fileWriter.writeFile(historyCsv(), String(file)) === true
    }

    // The largest count seen holds: a gateway may replace a charger's real
    // count by its own, smaller one. A count below 2 is a cleared history and
    // holds at once. The item family ends at day 30, so no count goes past it.
    function historyAvailableDaysChanged(value) {
        if (value === undefined || value === null)
            return
        var days = Number(value)
        if (isNaN(days))
            return
        var local = history.historyAvailableDays
        if (days > Number(local.value) || days < 2)
            local.value = Math.min(days, historyDays)
    }

    // --- demo rescaling

    function scaleItem(item, scaleVal) {
        if (item && item.valid)
            item.setValue(item.value * scaleVal)
    }

    function updateVoltagesOnDemoMode(val) {
        var twelves = Math.floor(Number(val) / 12)
        if (_localScaleVoltage === 0) {
            _localScaleVoltage = isNaN(twelves) ? 0 : twelves
            return
        }
        if (!_isDemo || val === undefined || val === null || Number(val) === 0 || isNaN(twelves))
            return
        var factor = (Number(val) / 12) / _localScaleVoltage
        _localScaleVoltage = twelves
        var b = battery_settings
        var l = live_data
        var scaled = [b.absorptionVoltage, b.floatVoltage, b.equalizationVoltage,
                      b.temperatureCompensation, b.rebulkVoltageOffset, l.minChargeVoltage,
                      l.maxChargeVoltage]
        for (var i = 0; i < scaled.length; ++i)
            scaleItem(scaled[i], factor)
    }
}
