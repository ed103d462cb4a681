import QtQml
import qml

// The data items of the compact BMS family (the NG units, their KX.Can and
// bus variants, the 12-200) for its device page, history and settings, the
// product flags that choose what those pages offer, and the alerts the set
// raises itself: the short circuit and the pre-alarm flag. The alarm and
// error alerts come from the family's table, which follows its own items.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsBms alarmsAndErrors: AlarmsAndErrorsBms {
        bindPrefix: root.bindPrefix
    }
    // What a device reports for a temperature or a cell voltage it has no
    // reading of: all ones in 0.01 K (less 273.15) and in 0.01 V.
    readonly property real invalidTemperature: 382.2
    readonly property real invalidCellVoltage: 655.35
    property bool preAlarm: false

    readonly property var _pid: common.productId.valid ? Number(common.productId.value) : undefined
    readonly property bool isNuvrelBms: _pid >= 0xA1D0 && _pid <= 0xA1D4
    readonly property bool isNuvrelBmsKxCan: _pid >= 0xA1C0 && _pid <= 0xA1C4
    readonly property bool isPimbrel: _pid === 0xA3EC
    readonly property bool isKxbusBms: _pid === 0xA3ED
    readonly property bool isRezurOva: _pid === 0xA3E9
    readonly property string productName: isKxbusBms ? "ZE.Vez IDE VU" : isPimbrel ? "pimbrel" : isNuvrelBmsKxCan
                                                                                      ? "Nuvrel NG KX.Can" : isNuvrelBms
                                                                                        ? "Nuvrel NG" : isRezurOva
                                                                                          ? "Rezur OVA NG 12-200"
                                                                                          : "Rezur OVA NG"
    readonly property bool isDevelopmentMode: !!ProfileManager.activeProfile
                                              && ProfileManager.activeProfile.showTestersDebugItems === true
    readonly property bool isStandbySupported: isNuvrelBmsKxCan
    readonly property bool isHeaterSupported: isNuvrelBms || isNuvrelBmsKxCan
    // The state of charge of the Nuvrel units is set by the units themselves
    // outside development.
    readonly property bool isSocChangeSupported: isDevelopmentMode || !(isNuvrelBms || isNuvrelBmsKxCan)
    readonly property bool isHeatingAlwaysOffSupported: isNuvrelBms && _set(capabilities.hasHeatingDisallowedSupport)
    readonly property bool isExternalAlarmSignalSupported: isNuvrelBms && _set(capabilities.hasAuxOutputMode3Support)

    readonly property BmsOffReasonTexts _reasonTexts: BmsOffReasonTexts {}

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    // The advertisement read-out before a Bluetooth connection leaves some
    // alarm values unset, and the connection does not ask for them again.
    onConnectedChanged: {
        if (!connected || !isBluetoothConnection)
            return
        var names = ["alarmBmsCable", "alarmHighCurrent", "alarmHighBmsTemperature", "alarmHighCellVoltage",
                     "alarmLowCellVoltage", "alarmLoadDisconnect", "alarmLowSoc", "alarmLowBankVoltage",
                     "alarmHighBatteryTemperature", "alarmLowBatteryTemperature", "alarmBattFwUpdate"]
        for (var i = 0; i < names.length; ++i)
            live_data[names[i]].requestValue()
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }
    function _set(item) {
        return item.valid && (item.value === true || Number(item.value) !== 0)
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasHeatingWithoutChargerSupport: ZUdiItem {
            bind: _p("/Capabilities/HasHeatingWithoutChargerSupport")
        }
        readonly property ZUdiItem hasHeatingDisallowedSupport: ZUdiItem {
            bind: _p("/Capabilities/HasHeatingDisallowedSupport")
        }
        readonly property ZUdiItem hasAuxOutputMode3Support: ZUdiItem {
            bind: _p("/Capabilities/HasAuxOutputMode3Support")
        }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem _batteryCurrent: ZUdiItem {
            bind: _p("/Dc/0/Current")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem _batteryCurrentMa: ZUdiItem {
            bind: _p("/Dc/0/Current_ma")
            unit: "A"
            decimals: 2
        }
        // Older firmware lacks the finer path, and through a gateway only the
        // coarser one is updated live.
        readonly property ZUdiItem batteryCurrent: root.isMqtt(root.bindPrefix) || !_batteryCurrentMa.valid
                                                   ? _batteryCurrent : _batteryCurrentMa
        // From voltage and current: the device's own power item is a signed
        // 16-bit value that cannot show more than about 32 kW.
        readonly property ZUdiItem batteryPower: ZUdiItem {
            unit: "W"
            decimals: 0
            value: root.live_data.batteryVoltage.valid && root.live_data.batteryCurrent.valid
                   ? root.live_data.batteryVoltage.value * root.live_data.batteryCurrent.value : undefined
        }
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem soc: ZUdiItem {
            bind: _p("/Soc")
            unit: "%"
            decimals: 0
        }
        readonly property ZUdiItem consumedAmphours: ZUdiItem {
            bind: _p("/ConsumedAmphours")
            unit: "Ah"
        }
        readonly property ZUdiItem timeToGo: ZUdiItem { bind: _p("/TimeToGo") }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
            decimals: 0
        }
        readonly property ZUdiItem bmsState: ZUdiItem {
            bind: _p("/Bms/State")
            text: root.bmsstateToText(value)
        }
        readonly property ZUdiItem state: ZUdiItem {
            bind: _p("/State")
            text: root.stateToText(value)
        }
        readonly property ZUdiItem allowToChargeOffReason: ZUdiItem {
            bind: _p("/AllowToChargeOffReason")
            text: root.getAllowToChargeOffReasonText(value)
        }
        readonly property ZUdiItem allowToDischargeOffReason: ZUdiItem {
            bind: _p("/AllowToDischargeOffReason")
            text: root.getAllowToDischargeOffReasonText(value)
        }
        readonly property ZUdiItem chargeOffReason: ZUdiItem {
            bind: _p("/ChargeOffReason")
            text: root.getChargeOffReasonText(value)
        }
        readonly property ZUdiItem systemChargeOffReason: ZUdiItem {
            bind: _p("/Charge2OffReason")
            text: root.getChargeOffReasonText(value)
        }
        readonly property ZUdiItem systemDischargeOffReason: ZUdiItem {
            bind: _p("/DischargeOffReason")
            text: root.getChargeOffReasonText(value)
        }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem deviceOffReasonRemoteInput: ZUdiItem { bind: _p("/DeviceOffReason/RemoteInput") }
        readonly property ZUdiItem uptime: ZUdiItem {
            bind: _p("/Uptime")
            text: Utils.secondsToString(value)
        }
        readonly property ZUdiItem bmsFlags: ZUdiItem {
            bind: _p("/Bms/Flags")
            // The value may change before the item counts as valid; an
            // unknown word keeps the last flag.
            alertSource: true
            onValueChanged: if (value !== undefined && value !== null) root.handleBmsFlags(value)
        }
        readonly property ZUdiItem heaterEnabled: ZUdiItem { bind: _p("/Io/BatteryHeaterEnabled") }
        readonly property ZUdiItem errorCode: ZUdiItem { bind: _p("/ErrorCode") }
        readonly property ZUdiItem fetTemperature: ZUdiItem {
            bind: _p("/Temperature/Internal")
            unit: "°C"
            decimals: 0
        }
        readonly property ZUdiItem loadMinVoltage: ZUdiItem {
            bind: _p("/Dc/1/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem alternatorVoltage: ZUdiItem {
            bind: _p("/Pv/V")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem systemVoltage: ZUdiItem {
            bind: _p("/Dc/1/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem loadCurrentPercentage: ZUdiItem {
            bind: _p("/Load/CurrentPercentage")
            unit: "%"
            decimals: 0
        }
        readonly property ZUdiItem bmsError: ZUdiItem { bind: _p("/Bms/Error") }
        readonly property ZUdiItem allowToCharge: ZUdiItem { bind: _p("/Io/AllowToCharge") }
        readonly property ZUdiItem allowToDischarge: ZUdiItem { bind: _p("/Io/AllowToDischarge") }
        readonly property ZUdiItem auxOutputEnabled: ZUdiItem { bind: _p("/Io/AuxOutputEnabled") }
        readonly property ZUdiItem alarmBmsCable: ZUdiItem { bind: _p("/Alarms/BmsCable") }
        readonly property ZUdiItem alarmHighCurrent: ZUdiItem { bind: _p("/Alarms/HighCurrent") }
        readonly property ZUdiItem alarmHighBmsTemperature: ZUdiItem { bind: _p("/Alarms/HighInternalTemperature") }
        readonly property ZUdiItem alarmHighCellVoltage: ZUdiItem { bind: _p("/Alarms/HighCellVoltage") }
        readonly property ZUdiItem alarmLowCellVoltage: ZUdiItem { bind: _p("/Alarms/LowCellVoltage") }
        readonly property ZUdiItem alarmLoadDisconnect: ZUdiItem { bind: _p("/Alarms/LoadDisconnect") }
        readonly property ZUdiItem alarmLowSoc: ZUdiItem { bind: _p("/Alarms/LowSoc") }
        readonly property ZUdiItem alarmLowBankVoltage: ZUdiItem { bind: _p("/Alarms/LowBankVoltage") }
        readonly property ZUdiItem alarmHighBatteryTemperature: ZUdiItem { bind: _p("/Alarms/HighBatteryTemperature") }
        readonly property ZUdiItem alarmLowBatteryTemperature: ZUdiItem { bind: _p("/Alarms/LowBatteryTemperature") }
        readonly property ZUdiItem alarmBattFwUpdate: ZUdiItem { bind: _p("/Alarms/FirmwareUpdateFailure") }
        readonly property ZUdiItem balancerStatus: ZUdiItem {
            bind: _p("/Balancer/Status")
            text: root.getBalancerStatusText(value)
        }
        readonly property ZUdiItem batteryCapacity: ZUdiItem {
            bind: _p("/Settings/BatteryCapacity")
            unit: "Ah"
            decimals: 0
        }
        readonly property ZUdiItem cellVoltageMin: ZUdiItem {
            bind: _p("/System/MinCellVoltage")
            unit: "V"
            decimals: 2
            text: value === root.invalidCellVoltage ? invalidText : _shownText()
        }
        readonly property ZUdiItem cellVoltageMax: ZUdiItem {
            bind: _p("/System/MaxCellVoltage")
            unit: "V"
            decimals: 2
            text: value === root.invalidCellVoltage ? invalidText : _shownText()
        }
        readonly property ZUdiItem cellTemperatureMin: ZUdiItem {
            bind: _p("/System/MinCellTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
            decimals: 0
            text: value === root.invalidTemperature ? invalidText : _shownText()
        }
        readonly property ZUdiItem cellTemperatureMax: ZUdiItem {
            bind: _p("/System/MaxCellTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
            decimals: 0
            text: value === root.invalidTemperature ? invalidText : _shownText()
        }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: _p("/Settings/BatteryVoltageSetting")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem nrOfBatteries: ZUdiItem {
            bind: _p("/System/NrOfBatteries")
            decimals: 0
        }
        readonly property ZUdiItem nrOfCells: ZUdiItem {
            bind: _p("/System/NrOfCellsPerBattery")
            decimals: 0
        }
        readonly property ZUdiItem nrOfParallel: ZUdiItem {
            bind: _p("/System/BatteriesParallel")
            decimals: 0
        }
        readonly property ZUdiItem nrOfSeries: ZUdiItem {
            bind: _p("/System/BatteriesSeries")
            decimals: 0
        }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem chargedCurrent: ZUdiItem { bind: _p("/Settings/ChargedCurrent") }
        readonly property ZUdiItem chargedDetectionTime: ZUdiItem { bind: _p("/Settings/ChargedDetectionTime") }
        readonly property ZUdiItem dischargeFloor: ZUdiItem { bind: _p("/Settings/LowSoc") }
        readonly property ZUdiItem lowSocClear: ZUdiItem { bind: _p("/Settings/LowSocClear") }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem {
            bind: _p("/Mode")
            text: root.getModeText(value)
        }
        readonly property ZUdiItem bmsSettings: ZUdiItem { bind: _p("/Settings/Bms") }
        readonly property ZUdiItem fuseType: ZUdiItem { bind: _p("/Settings/FuseType") }
        readonly property ZUdiItem synchronizeBattery: ZUdiItem { bind: _p("/Settings/Synchronize") }
        readonly property ZUdiItem auxOutputMode: ZUdiItem { bind: _p("/RezurOva/AuxOutputMode") }
        readonly property ZUdiItem heaterMode: ZUdiItem { bind: _p("/RezurOva/HeaterMode") }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem batteryChargedVoltage: ZUdiItem { bind: _p("/Settings/ChargedVoltage") }
    }

    // Through a gateway the error times are dates; over a direct link they
    // are the device's uptime at the error.
    readonly property ZUdiItemGroup history: ZUdiItemGroup {
        readonly property ZUdiItem deepestDischarge: ZUdiItem {
            bind: _p("/History/DeepestDischarge")
            unit: "Ah"
            decimals: 0
        }
        readonly property ZUdiItem cumulativeAhDrawn: ZUdiItem {
            bind: _p("/History/TotalAhDrawn")
            unit: "Ah"
            decimals: 0
        }
        readonly property ZUdiItem minBatteryVoltage: ZUdiItem {
            bind: _p("/History/MinimumVoltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem maxBatteryVoltage: ZUdiItem {
            bind: _p("/History/MaximumVoltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem synchronisations: ZUdiItem {
            bind: _p("/History/AutomaticSyncs")
            decimals: 0
        }
        readonly property ZUdiItem dischargedEnergy: ZUdiItem {
            bind: _p("/History/DischargedEnergy")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem chargedEnergy: ZUdiItem {
            bind: _p("/History/ChargedEnergy")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem minBatteryTemp: ZUdiItem {
            bind: _p("/History/MinimumTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
            decimals: 1
            text: value === root.invalidTemperature ? invalidText : _shownText()
        }
        readonly property ZUdiItem maxBatteryTemp: ZUdiItem {
            bind: _p("/History/MaximumTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
            decimals: 1
            text: value === root.invalidTemperature ? invalidText : _shownText()
        }
        readonly property ZUdiItem chargeCycles: ZUdiItem {
            bind: _p("/History/ChargeCycles")
            decimals: 0
        }
        readonly property ZUdiItem timeSinceLastFullCharge: ZUdiItem {
            bind: _p("/History/TimeSinceLastFullCharge")
            text: Utils.secondsToString(value)
        }
        readonly property ZUdiItem minCellVoltage: ZUdiItem {
            bind: _p("/History/MinCellVoltage")
            unit: "V"
            decimals: 2
            text: value === root.invalidCellVoltage ? invalidText : _shownText()
        }
        readonly property ZUdiItem maxCellVoltage: ZUdiItem {
            bind: _p("/History/MaxCellVoltage")
            unit: "V"
            decimals: 2
            text: value === root.invalidCellVoltage ? invalidText : _shownText()
        }
        readonly property ZUdiItem lastError1: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Error")
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem lastError2: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Error")
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem lastError3: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Error")
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem lastError4: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Error")
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem clearHistory: ZUdiItem { bind: _p("/History/Clear") }
        readonly property ZUdiItem _lastError1TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Time")
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError1TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Timestamp")
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError1Time: root.isMqttConnection ? _lastError1TimeMqtt : _lastError1TimeLocal
        readonly property ZUdiItem _lastError2TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Time")
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError2TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Timestamp")
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError2Time: root.isMqttConnection ? _lastError2TimeMqtt : _lastError2TimeLocal
        readonly property ZUdiItem _lastError3TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Time")
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError3TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Timestamp")
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError3Time: root.isMqttConnection ? _lastError3TimeMqtt : _lastError3TimeLocal
        readonly property ZUdiItem _lastError4TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Time")
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError4TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Timestamp")
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError4Time: root.isMqttConnection ? _lastError4TimeMqtt : _lastError4TimeLocal
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem alarmstatus: ZUdiItem { bind: _p("/Alarms/AlarmStatus") }
        readonly property ZUdiItem alarms: ZUdiItem { bind: _p("/Alarms/Alarm") }
        readonly property ZUdiItem shortCircuitAlarm: ZUdiItem {
            bind: _p("/Alarms/ShortCircuit")
            text: qsTr("A-A12: Short circuit")
            onValueChanged: root._shortCircuitChanged(self)
        }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem batteryCommand: ZUdiItem { bind: _p("/Battery/NgCommand") }
    }

    function _textOf(table, value) {
        var t = value === undefined || value === null ? undefined : table[String(value)]
        return t !== undefined ? t : "--"
    }

    function getModeText(mode) {
        return _textOf({ "3": qsTr("On"), "4": qsTr("Off"), "252": qsTr("Standby") }, mode)
    }

    function bmsstateToText(val) {
        return _textOf({
                           "4": qsTr("Initializing"),
                           "9": qsTr("Running"),
                           "10": qsTr("Error"),
                           "12": qsTr("Off"),
                           "14": qsTr("Standby"),
                           "16": qsTr("Pre-charging"),
                           "17": qsTr("Contactor check")
                       }, val)
    }

    function stateToText(val) {
        return _textOf({ "0": qsTr("Off"), "1": qsTr("Standby"), "249": qsTr("On"), "251": qsTr("Test mode") }, val)
    }

    function getBalancerStatusText(value) {
        return _textOf([qsTr("Unknown"), qsTr("Balanced"), qsTr("Balancing"), qsTr("Imbalance")], value)
    }

    function getChargeOffReasonText(reason) {
        return _reasonTexts.chargeOffReasonText(reason)
    }
    function getAllowToChargeOffReasonText(reason) {
        return _reasonTexts.allowOffReasonText(reason)
    }
    function getAllowToDischargeOffReasonText(reason) {
        return _reasonTexts.allowOffReasonText(reason)
    }

    function secondsToDate(value) {
        if (value === undefined || value === null)
            return ""
        return Qt.formatDateTime(new Date(Number(value) * 1000), "yyyy-MM-dd hh:mm")
    }

    function uptimeTimeStampToDate(value) {
        if (value === undefined || value === null || Number(value) === 0)
            return ""
        var up = root.live_data.uptime.value
        if (up === undefined || up === null)
            return ""
        return secondsToDate(Number(value) - Number(up) + Date.now() / 1000)
    }

    function handleBmsFlags(value) {
        preAlarm = Utils.hasFlag(value, 27)
    }

    function _shortCircuitChanged(item) {
        var id = "bmsAlarmShortCircuit"
        var drawer = typeof notifications !== "undefined" ? notifications : null
        if (!drawer)
            return
        drawer.alarmRemoved({ "id": id })
        var v = item.value
        if (v === undefined || v === null || !(Number(v) > 0))
            return
        drawer.alarmCreated({
                                "id": id,
                                "icon": "qrc:/theme/ic_alarm_short_circuit.svg",
                                "name": item.text,
                                "description": qsTr("Short circuit protection is activated in the event of a short circuit, an overload condition or excessive inrush current. <br>"),
                                "advice": qsTr("1 - Check for a potential short circuit condition.<br>2 - Confirm that the load current draw does not exceed the Rezur OVA current rating.<br>3 - Check for loose/high resitance connections and ensure that appropriate gauge wiring is used in the installation.")
                            })
    }
}
