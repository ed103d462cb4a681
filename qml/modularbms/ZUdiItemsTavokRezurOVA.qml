import QtQml
import qml

// The data items of the modular BMS of the Tavok family (both layouts of its
// page, the distributors and fuses on its bus, its history and settings) and
// the alerts they raise in the page's drawer: BMS errors, alarm items, lost
// distributors and blown fuses. A demo device also reacts to its mode and
// system voltage as a real one would.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsTavokRezurOVA alarmsAndErrors: AlarmsAndErrorsTavokRezurOVA {}
    // A cell voltage of all ones in 0.01 V: the BMS has none to report.
    readonly property real invalidCellVoltage: 655.35
    // System voltage / 12 as last seen; 0 until the first report.
    property int _localScaleVoltage: 0

    readonly property bool _demoDevice: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property string _letters: "ABCDEFGH"

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }
    function _drawer() {
        return typeof notifications !== "undefined" && notifications ? notifications : null
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasPreAlarm: ZUdiItem { bind: _p("/Capabilities/HasPreAlarm") }
        readonly property ZUdiItem hasAuxFollowRemote: ZUdiItem { bind: _p("/Capabilities/HasAuxFollowRemoteSupport") }
        readonly property ZUdiItem has36VoltSystem: ZUdiItem { bind: _p("/Capabilities/Has36VSystemSupport") }
        readonly property ZUdiItem hasReversedCurrentSupport: ZUdiItem {
            bind: _p("/Capabilities/HasReversedCurrentSupport")
        }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: root._demoDevice ? 2 : -1
        }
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
            decimals: 0
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem bmsState: ZUdiItem {
            bind: _p("/Bms/State")
            text: root.stateToText(value)
        }
        readonly property ZUdiItem bmsError: ZUdiItem {
            bind: _p("/Bms/Error")
            text: root.alarmsAndErrors.getErrorText(value)
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyBmsErrors(value)
        }
        readonly property ZUdiItem allowToCharge: ZUdiItem { bind: _p("/Io/AllowToCharge") }
        readonly property ZUdiItem allowToDischarge: ZUdiItem { bind: _p("/Io/AllowToDischarge") }
        readonly property ZUdiItem systemSwitch: ZUdiItem { bind: _p("/SystemSwitch") }
        readonly property ZUdiItem alarmBmsCable: ZUdiItem {
            bind: _p("/Alarms/BmsCable")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmContactor: ZUdiItem {
            bind: _p("/Alarms/Contactor")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmHighCurrent: ZUdiItem {
            bind: _p("/Alarms/HighCurrent")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmHighBmsTemperature: ZUdiItem {
            bind: _p("/Alarms/HighInternalTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmLowCellVoltage: ZUdiItem {
            bind: _p("/Alarms/LowCellVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmLoadDisconnect: ZUdiItem {
            bind: _p("/Alarms/LoadDisconnect")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmLowSoc: ZUdiItem {
            bind: _p("/Alarms/LowSoc")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmKxcanDisconn: ZUdiItem {
            bind: _p("/Alarms/KxcanDisconnected")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmBattFwUpdate: ZUdiItem {
            bind: _p("/Alarms/FirmwareUpdateFailure")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmLowBatteryTemperature: ZUdiItem {
            bind: _p("/Alarms/LowBatteryTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmHighBatteryTemperature: ZUdiItem {
            bind: _p("/Alarms/HighBatteryTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmHighCellVoltage: ZUdiItem {
            bind: _p("/Alarms/HighCellVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem alarmCellMeasurementsFault: ZUdiItem {
            bind: _p("/Alarms/CellMeasurementsFault")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem allowToChargeOffReason: ZUdiItem { bind: _p("/AllowToChargeOffReason") }
        readonly property ZUdiItem allowToDischargeOffReason: ZUdiItem { bind: _p("/AllowToDischargeOffReason") }
        readonly property ZUdiItem nrOfBatteries: ZUdiItem { bind: _p("/System/NrOfBatteries") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem deviceOffReasonRemoteInput: ZUdiItem { bind: _p("/DeviceOffReason/RemoteInput") }
        readonly property ZUdiItem uptime: ZUdiItem { bind: _p("/Uptime") }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem {
            bind: _p("/Mode")
            text: root.getModeText(value)
            onValueChanged: root.modeChanged(value)
        }
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Settings/BatteryVoltage")
            onValueChanged: root.batteryVoltageChanged(value)
        }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: _p("/Settings/BatteryVoltageSetting")
            onValueChanged: root.batteryVoltageChanged(value)
        }
        readonly property ZUdiItem batteryCapacity: ZUdiItem {
            bind: _p("/Settings/BatteryCapacity")
            unit: "Ah"
            decimals: 0
        }
        readonly property ZUdiItem parallelBatteries: ZUdiItem {
            bind: _p("/Settings/NrOfParallelBatteries")
            unit: ""
            decimals: 0
        }
        readonly property ZUdiItem bmsSettings: ZUdiItem { bind: _p("/Settings/Bms") }
        readonly property ZUdiItem bmsRelayMode: ZUdiItem { bind: _p("/Bms/RelayMode") }
        readonly property ZUdiItem repAbsInterval: ZUdiItem { bind: _p("/Settings/RepeatedAbsorptionTimeInterval") }
        readonly property ZUdiItem repAbsDuration: ZUdiItem { bind: _p("/Settings/RepeatedAbsorptionDuration") }
        readonly property ZUdiItem socThreshold: _socThreshold.valid ? _socThreshold : dischargeFloor
        readonly property ZUdiItem _socThreshold: ZUdiItem { bind: _p("/Settings/LowSocThreshold") }
        readonly property ZUdiItem batteryChargedVoltage: ZUdiItem { bind: _p("/Settings/ChargedVoltage") }
        readonly property ZUdiItem batteryChargedCurrent: ZUdiItem { bind: _p("/Settings/ChargedCurrent") }
        readonly property ZUdiItem batteryChargedDectectionTime: ZUdiItem { bind: _p("/Settings/ChargedDetectionTime") }
        readonly property ZUdiItem synchronizeBattery: ZUdiItem { bind: _p("/Settings/Synchronize") }
        readonly property ZUdiItem dischargeFloor: ZUdiItem { bind: _p("/Settings/LowSoc") }
        readonly property ZUdiItem lowSocClear: ZUdiItem { bind: _p("/Settings/LowSocClear") }
    }

    // The same 137 members, paths and texts as the shunt's distributors.
    readonly property ZUdiItemGroup distributor_settings_and_live_data: TavokShuntDistributorItems {
        bindPrefix: root.bindPrefix
        list: root
    }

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
        readonly property ZUdiItem minTemp: ZUdiItem {
            bind: _p("/History/MinimumTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 1
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem maxTemp: ZUdiItem {
            bind: _p("/History/MaximumTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 1
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem minCellVoltage: ZUdiItem {
            id: minCellVoltageItem
            bind: _p("/History/MinCellVoltage")
            unit: "V"
            decimals: 2
            text: value === root.invalidCellVoltage ? invalidText : minCellVoltageItem.formattedText()
        }
        readonly property ZUdiItem maxCellVoltage: ZUdiItem {
            id: maxCellVoltageItem
            bind: _p("/History/MaxCellVoltage")
            unit: "V"
            decimals: 2
            text: value === root.invalidCellVoltage ? invalidText : maxCellVoltageItem.formattedText()
        }
        readonly property ZUdiItem clearHistory: ZUdiItem { bind: _p("/History/Clear") }
        readonly property ZUdiItem lastError1: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem _lastError1TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError1TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Timestamp")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError1Time: root.isMqttConnection ? _lastError1TimeMqtt : _lastError1TimeLocal
        readonly property ZUdiItem lastError2: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem _lastError2TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError2TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Timestamp")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError2Time: root.isMqttConnection ? _lastError2TimeMqtt : _lastError2TimeLocal
        readonly property ZUdiItem lastError3: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem _lastError3TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError3TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Timestamp")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError3Time: root.isMqttConnection ? _lastError3TimeMqtt : _lastError3TimeLocal
        readonly property ZUdiItem lastError4: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem _lastError4TimeMqtt: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.secondsToDate(value)
        }
        readonly property ZUdiItem _lastError4TimeLocal: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Timestamp")
            invalidText: ""
            unit: ""
            decimals: 0
            text: root.uptimeTimeStampToDate(value)
        }
        readonly property ZUdiItem lastError4Time: root.isMqttConnection ? _lastError4TimeMqtt : _lastError4TimeLocal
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

    function stateToText(val) {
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

    function distributorStatusText(item) {
        return _textOf([qsTr("Not Available"), qsTr("Connected"), qsTr("No bus power"), qsTr("Communication Lost")],
                       item ? item.value : undefined)
    }

    function fuseStatusText(item) {
        return _textOf([qsTr("Not Available"), qsTr("Not used"), qsTr("Ok"), qsTr("Blown")],
                       item ? item.value : undefined)
    }

    function secondsToDate(value) {
        if (value === undefined || value === null)
            return ""
        return Qt.formatDateTime(new Date(Number(value) * 1000), "yyyy-MM-dd hh:mm")
    }

    // The device counts error times from its own start: a time above the
    // present uptime was taken before the last restart, and no date can be
    // told for it.
    function uptimeTimeStampToDate(value) {
        if (value === undefined || value === null || Number(value) === 0)
            return ""
        var up = root.live_data.uptime.value
        if (up === undefined || up === null)
            return ""
        if (Number(value) > Number(up))
            return qsTr("before last restart")
        return secondsToDate(Number(value) - Number(up) + Math.floor(Date.now() / 1000))
    }

    // The time of error `n` (1 to 4) as the history shows it, or "".
    function lastErrorTimeText(n) {
        var item = root.history["lastError" + n + "Time"]
        if (!item)
            return ""
        return root.isMqttConnection ? secondsToDate(item.value) : uptimeTimeStampToDate(item.value)
    }

    function handleDistributorAlarm(status) {
        var m = /\/Distributor\/([A-H])\/Status$/.exec(status ? String(status.bind) : "")
        var drawer = _drawer()
        if (!m || !drawer)
            return
        var letter = m[1]
        var record = { "id": "distributor" + letter + "Lost" }
        if (status.value === 3 || Number(status.value) === 3) {
            record.name = qsTr("W-D0%1: Communication with distributor \"%2\" lost").arg(
                        _letters.indexOf(letter) + 1).arg(letter)
            record.icon = "qrc:/theme/ic_warning.svg"
            record.advice = qsTr("Check cable between BMS and Distributor")
            drawer.alarmCreated(record)
        } else {
            drawer.alarmRemoved(record)
        }
    }

    // Raised while blown, withdrawn otherwise. The drawer keeps an entry that
    // is raised again unchanged, so a repeat costs nothing; a new name
    // replaces it.
    function _fuseAlarm(letter, number, blown) {
        var drawer = _drawer()
        if (!drawer)
            return
        var record = { "id": "fuse" + letter + number + "Blown" }
        if (!blown) {
            drawer.alarmRemoved(record)
            return
        }
        var group = root.distributor_settings_and_live_data
        var nameItem = group ? group["fuseName" + letter + number] : null
        var name = nameItem && nameItem.value !== undefined && nameItem.value !== null
                && String(nameItem.value) !== "" ? String(nameItem.value) : letter + number
        record.name = qsTr("A-F%1%2: Fuse \"%3\" is blown").arg(letter).arg(number).arg(name)
        record.icon = "qrc:/theme/ic_alarm_circle.svg"
        record.advice = qsTr("Check your system and replace fuse")
        drawer.alarmCreated(record)
    }

    function handleFuseAlarms(item) {
        var m = /\/Distributor\/([A-H])\/Fuse\/(\d)\//.exec(item ? String(item.bind) : "")
        if (!m)
            return
        var letter = m[1]
        var number = Number(m[2]) + 1
        var group = typeof items !== "undefined" && items ? root.distributor_settings_and_live_data : null
        var statusItem = group ? group["fuseStatus" + letter + number] : null
        var status = statusItem ? (statusItem.value === undefined || statusItem.value === null
                                   ? undefined : Number(statusItem.value)) : -1
        if (status === 3)
            _fuseAlarm(letter, number, true)
        else if (status > 0)
            _fuseAlarm(letter, number, false)
        else
            handleLegacyFuseAlarms()
    }

    function handleLegacyFuseAlarms() {
        var group = typeof items !== "undefined" && items ? root.distributor_settings_and_live_data : null
        var v = group ? group.fuseStatus.value : undefined
        var bits = v === undefined || v === null ? 0 : Number(v)
        for (var d = 0; d < 4; ++d) {
            for (var n = 1; n <= 4; ++n) {
                // A fuse that reports a state of its own is not the older
                // word's to clear: that would withdraw a blown fuse's alert
                // whenever another fuse lacks a state.
                var own = group ? group["fuseStatus" + _letters[d] + n] : null
                if (own && own.value !== undefined && own.value !== null && Number(own.value) > 0)
                    continue
                _fuseAlarm(_letters[d], n, (bits & (1 << (4 * d + n - 1))) !== 0)
            }
        }
    }

    function scaleItem(item, scaleVal) {
        if (item && item.valid)
            item.setValue(item.value * scaleVal)
    }

    function modeChanged(value) {
        if (!_demoDevice)
            return
        if (value === 0x04)
            root.live_data.bmsState.setValue(12)
        else
            root.live_data.bmsState.setValue(value === 0xFC ? 14 : 9)
        var allowed = value === 0xFC ? 0 : 1
        root.live_data.allowToCharge.setValue(allowed)
        root.live_data.allowToDischarge.setValue(allowed)
    }

    function batteryVoltageChanged(value) {
        if (_localScaleVoltage === 0) {
            _localScaleVoltage = value === undefined || value === null ? 0 : Math.trunc(value / 12)
            return
        }
        if (!_demoDevice || !value)
            return
        var scale = Math.trunc(value / 12) / _localScaleVoltage
        _localScaleVoltage = Math.trunc(value / 12)
        scaleItem(root.settings.batteryChargedVoltage, scale)
    }

    // One entry per reason the BMS gives for being off; the drawer empties
    // itself when closed, so nothing is withdrawn here.
    function checkDeviceOffReason(popup) {
        var v = root.live_data.deviceOffReason.value
        if (!popup || v === undefined || v === null)
            return
        var reasons = [
                    { "bit": 0, "id": "r1", "name": qsTr("#OR1: Low battery voltage"),
                      "description": qsTr("Battery voltage is too low to continue powering the loads."),
                      "advice": qsTr("Charge the battery."), "icon": "qrc:/theme/ic_alarm_low_voltage.svg" },
                    { "bit": 2, "id": "r3", "name": qsTr("#OR3: Disabled by the user"),
                      "description": qsTr("The BMS has been switched off by the user."),
                      "advice": qsTr("Press the \"Turn ON\" button located in the main product page."),
                      "icon": "qrc:/theme/ic_alarm_settings_data_lost.svg" },
                    { "bit": 3, "id": "r4", "name": qsTr("#OR4: Disabled by remote"),
                      "description": qsTr("The charger is switched off via either its Remote on/off input or a special ZA.Vuravi remote on/off cable.<br>For systems with Lithium batteries and a BMS, this is common and usually means that the BMS has disabled the charger because the batteries are fully charged. Charging will automatically resume when necessary."),
                      "advice": qsTr("Is this an unexpected behaviour? Check that the short connecting the two terminals in the green remote on/off terminal block is in place and properly tightened."),
                      "icon": "qrc:/theme/ic_alarm_bms_connection_lost.svg" },
                    // Its own code: it used to repeat the title code of bit 3.
                    { "bit": 6, "id": "r7", "name": qsTr("#OR7: Low cell voltage"),
                      "description": qsTr("The BMS did not detect a charger for 2 hours after a low cell event occured. The BMS has been disabled to prevent further discharge."),
                      "advice": qsTr("To clear this state charge the batteries in one of the following ways:<ul style='margin-left: -35px;'><li style='margin-bottom: 8px'>Turn ON the BMS to enable ATC again. The chargers will start charging if possible.</li><li style='margin-bottom: 8px'>Manually start a charger or generator. The BMS will turn on when charging voltage is detected.</li><li style='margin-bottom: 8px'>Connect an external charger directly to the batteries and start charging. The BMS will turn on when the battery voltage is above 12,8V/25.6V.</li></ul>"),
                      "icon": "qrc:/theme/ic_alarm_low_voltage.svg" }
                ]
        for (var i = 0; i < reasons.length; ++i) {
            var r = reasons[i]
            if ((Number(v) & (1 << r.bit)) !== 0)
                popup.alarmCreated({ "id": r.id, "name": r.name, "description": r.description,
                                     "advice": r.advice, "icon": r.icon })
        }
    }
}
