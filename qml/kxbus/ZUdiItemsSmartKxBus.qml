import QtQml
import qml

// The data items of a bus inverter/charger, for its device page and the bus
// dongle's page: live values, the few settings the overview changes, the
// alarms (forwarded to the bus alarm table) and the grid switch-over state of
// each line. Line L1 is bus device 0, L2 device 1 and L3 device 2.
ProductZUdiItems {
    id: root

    readonly property string connectionType: common.connection.valid && common.connection.value !== null
                                             ? String(common.connection.value) : ""
    readonly property bool isInverterCharger: live_data.numOfAcInputs.valid
                                              && Number(live_data.numOfAcInputs.value) > 0
    readonly property bool limitedSecondaryMode: common.bleDongleFirmwareVersion.valid
                                                 && Number(common.bleDongleFirmwareVersion.value) < 0x113FF
                                                 && live_data.kxbusInterfaceOperatingMode.valid
                                                 && Number(live_data.kxbusInterfaceOperatingMode.value) === 2
    readonly property AlarmsAndErrorsKxBus alarmsAndErrors: AlarmsAndErrorsKxBus {
        numOfPhases: root.live_data.numOfPhases.valid ? Number(root.live_data.numOfPhases.value) : 1
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    // The active input's limit is bound only once the connection is known:
    // a demo unit reached over the bus caps it at 50 A.
    function _bindActiveLimit() {
        if (!common.connection.valid)
            return
        settings.activeInputCurrentLimit.bind = _p("/Ac/ActiveIn/CurrentLimit")
        if (connectionType === "ZI.Var" && bindPrefix.indexOf(".faketarget") !== -1)
            settings.activeInputCurrentLimit.max = 50
    }
    onConnectionTypeChanged: _bindActiveLimit()

    function getSwitchOverInfoErrorFlagsText(val, line) {
        var names = [qsTr("Rate of change of frecuency"), qsTr("High AC frequency"), qsTr("Low AC frequency"),
                     qsTr("Low AC voltage"), qsTr("High AC voltage"), qsTr("High average AC voltage"),
                     qsTr("Phase lock lost"), qsTr("Backfeed relay control count down")]
        var v = Number(val)
        if (val !== undefined && val !== null && val !== "" && v === 0)
            return qsTr("None")
        var text = ""
        if (isFinite(v) && v > 0) {
            var bits = Math.floor(v) & 0xFF
            for (var b = 0; b < 8; ++b) {
                if (!(bits & (1 << b)))
                    continue
                text += names[b]
                if (bits >> (b + 1))
                    text += ", "
            }
        }
        var voltages = [null, live_data.acActiveInVoltageL1, live_data.acActiveInVoltageL2,
                        live_data.acActiveInVoltageL3]
        var input = line >= 1 && line <= 3 ? voltages[line] : null
        if (input && input.valid && Number(input.value) === 0)
            return qsTr("AC input disconnected")
        return text
    }

    function getOverridenState() {
        var s = live_data.state.valid ? Number(live_data.state.value) : -1
        var renewable = live_data.preferRenewable.valid && Number(live_data.preferRenewable.value) === 1
        return s >= 3 && s <= 7 && renewable ? 0x101 : -1
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem fwVersion: ZUdiItem { bind: _p("/FirmwareVersion") }
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem activeInput: ZUdiItem { bind: _p("/Ac/ActiveIn/ActiveInput") }
        readonly property ZUdiItem systemState: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem numOfAcInputs: ZUdiItem { bind: _p("/Ac/NumberOfAcInputs") }
        readonly property ZUdiItem numOfPhases: ZUdiItem { bind: _p("/Ac/NumberOfPhases") }
        readonly property ZUdiItem kxbusInterfaceOperatingMode: ZUdiItem { bind: _p("/Interfaces/Kxbus/OperatingMode") }
        readonly property ZUdiItem fyr: ZUdiItem { bind: _p("/Devices/Fyr/Version") }
        readonly property ZUdiItem bmsMode: ZUdiItem { bind: _p("/Devices/Bms/Version") }
        readonly property ZUdiItem modeIsAdjustable: ZUdiItem { bind: _p("/ModeIsAdjustable") }
        readonly property ZUdiItem currentLimitIsAdjustable: ZUdiItem { bind: _p("/Ac/ActiveIn/CurrentLimitIsAdjustable") }
        readonly property ZUdiItem numOfDorvas: ZUdiItem { bind: _p("/Devices/NumberOfDorvas") }
        readonly property ZUdiItem splitPhaseL2Passthru: ZUdiItem { bind: _p("/Ac/State/SplitPhaseL2Passthru") }
        readonly property ZUdiItem splitPhaseL2L1OutSummed: ZUdiItem { bind: _p("/Ac/State/SplitPhaseL2L1OutSummed") }
        readonly property ZUdiItem acVoltageL1: ZUdiItem {
            bind: _p("/Ac/Out/L1/V")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acVoltageL2: ZUdiItem {
            bind: _p("/Ac/Out/L2/V")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acVoltageL3: ZUdiItem {
            bind: _p("/Ac/Out/L3/V")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acOutputCurrentL1: ZUdiItem {
            bind: _p("/Ac/Out/L1/I")
            unit: "A"
            decimals: 2
        }
        readonly property ZUdiItem acOutputCurrentL2: ZUdiItem {
            bind: _p("/Ac/Out/L2/I")
            unit: "A"
            decimals: 2
        }
        readonly property ZUdiItem acOutputCurrentL3: ZUdiItem {
            bind: _p("/Ac/Out/L3/I")
            unit: "A"
            decimals: 2
        }
        readonly property ZUdiItem acOutputPowerL1: ZUdiItem {
            bind: _p("/Ac/Out/L1/P")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acOutputPowerL2: ZUdiItem {
            bind: _p("/Ac/Out/L2/P")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acOutputPowerL3: ZUdiItem {
            bind: _p("/Ac/Out/L3/P")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acOutputFreqL1: ZUdiItem {
            bind: _p("/Ac/Out/L1/F")
            unit: "Hz"
            decimals: 1
        }
        readonly property ZUdiItem acOutputFreqL2: ZUdiItem {
            bind: _p("/Ac/Out/L2/F")
            unit: "Hz"
            decimals: 1
        }
        readonly property ZUdiItem acOutputFreqL3: ZUdiItem {
            bind: _p("/Ac/Out/L3/F")
            unit: "Hz"
            decimals: 1
        }
        readonly property ZUdiItem acActiveInCurrentL1: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L1/I")
            unit: "A"
            decimals: 2
        }
        readonly property ZUdiItem acActiveInCurrentL2: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L2/I")
            unit: "A"
            decimals: 2
        }
        readonly property ZUdiItem acActiveInCurrentL3: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L3/I")
            unit: "A"
            decimals: 2
        }
        readonly property ZUdiItem acActiveInVoltageL1: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L1/V")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acActiveInVoltageL2: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L2/V")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acActiveInVoltageL3: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L3/V")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acActiveInPowerL1: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L1/P")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acActiveInPowerL2: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L2/P")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acActiveInPowerL3: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L3/P")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acActiveInFreqL1: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L1/F")
            unit: "Hz"
            decimals: 1
        }
        readonly property ZUdiItem acActiveInFreqL2: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L2/F")
            unit: "Hz"
            decimals: 1
        }
        readonly property ZUdiItem acActiveInFreqL3: ZUdiItem {
            bind: _p("/Ac/ActiveIn/L3/F")
            unit: "Hz"
            decimals: 1
        }
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem batteryCurrent: ZUdiItem {
            bind: _p("/Dc/0/Current")
            unit: "A"
        }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem batterySoc: ZUdiItem {
            bind: _p("/Soc")
            unit: "%"
            decimals: 0
        }
        readonly property ZUdiItem acInput1CurrentLimitMin: ZUdiItem {
            bind: _p("/Ac/In/1/CurrentLimitMin")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInput1CurrentLimitMax: ZUdiItem {
            bind: _p("/Ac/In/1/CurrentLimitMax")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInput2CurrentLimitMin: ZUdiItem {
            bind: _p("/Ac/In/2/CurrentLimitMin")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInput2CurrentLimitMax: ZUdiItem {
            bind: _p("/Ac/In/2/CurrentLimitMax")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem shortIds: ZUdiItem { bind: _p("/ShortIds") }
        readonly property ZUdiItem preferRenewable: ZUdiItem { bind: _p("/Dc/0/PreferRenewableEnergy") }
        readonly property ZUdiItem remoteGeneratorSelected: ZUdiItem { bind: _p("/Ac/State/RemoteGeneratorSelected") }
        // Not bound: the group never waits for it.
        readonly property ZUdiItem overridenState: ZUdiItem { value: root.getOverridenState() }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        // Bound once the connection is known (see _bindActiveLimit).
        readonly property ZUdiItem activeInputCurrentLimit: ZUdiItem {
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem remoteControlUsed: ZUdiItem { bind: _p("/Settings/RemoteControlUsed") }
        readonly property ZUdiItem acInput1CurrentLimit: ZUdiItem {
            bind: _p("/Settings/Ac/In/1/CurrentLimit")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInput2CurrentLimit: ZUdiItem {
            bind: _p("/Settings/Ac/In/2/CurrentLimit")
            unit: "A"
            decimals: 1
        }
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem tempSenseError: ZUdiItem {
            bind: _p("/Alarms/TemperatureSensor")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem voltSenseError: ZUdiItem {
            bind: _p("/Alarms/VoltageSensor")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem phaseRotationWarning: ZUdiItem {
            bind: _p("/Alarms/PhaseRotation")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highDcCurrent: ZUdiItem {
            bind: _p("/Alarms/HighDcCurrent")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highDcVoltage: ZUdiItem {
            bind: _p("/Alarms/HighDcVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem bmsConnectionLost: ZUdiItem {
            bind: _p("/Alarms/BmsConnectionLost")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highTemAlarmL1: ZUdiItem {
            bind: _p("/Alarms/L1/HighTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highTemAlarmL2: ZUdiItem {
            bind: _p("/Alarms/L2/HighTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highTemAlarmL3: ZUdiItem {
            bind: _p("/Alarms/L3/HighTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem lowBatteryAlarmL1: ZUdiItem {
            bind: _p("/Alarms/L1/LowBattery")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem lowBatteryAlarmL2: ZUdiItem {
            bind: _p("/Alarms/L2/LowBattery")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem lowBatteryAlarmL3: ZUdiItem {
            bind: _p("/Alarms/L3/LowBattery")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem overloadAlarmL1: ZUdiItem {
            bind: _p("/Alarms/L1/Overload")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem overloadAlarmL2: ZUdiItem {
            bind: _p("/Alarms/L2/Overload")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem overloadAlarmL3: ZUdiItem {
            bind: _p("/Alarms/L3/Overload")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem batteryRippleAlarmL1: ZUdiItem {
            bind: _p("/Alarms/L1/Ripple")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem batteryRippleAlarmL2: ZUdiItem {
            bind: _p("/Alarms/L2/Ripple")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem batteryRippleAlarmL3: ZUdiItem {
            bind: _p("/Alarms/L3/Ripple")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem kxbusError: ZUdiItem {
            bind: _p("/KxbusError")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
            onValidChanged: root.alarmsAndErrors.notifyErrors(value)
        }
    }

    readonly property ZUdiItem ignoreAcInput1Status: ZUdiItem { bind: _p("/Ac/State/IgnoreAcIn1") }
    readonly property ZUdiItem ignoreAcInput2Status: ZUdiItem { bind: _p("/Ac/State/IgnoreAcIn2") }
    readonly property ZUdiItem switchOverInfoConnectingL1: ZUdiItem { bind: _p("/Devices/0/ExtendStatus/SwitchoverInfo/Connecting") }
    readonly property ZUdiItem switchOverInfoConnectingL2: ZUdiItem { bind: _p("/Devices/1/ExtendStatus/SwitchoverInfo/Connecting") }
    readonly property ZUdiItem switchOverInfoConnectingL3: ZUdiItem { bind: _p("/Devices/2/ExtendStatus/SwitchoverInfo/Connecting") }
    readonly property ZUdiItem switchOverInfoDelayL1: ZUdiItem {
        bind: _p("/Devices/0/ExtendStatus/SwitchoverInfo/Delay")
        unit: "s"
        decimals: 0
    }
    readonly property ZUdiItem switchOverInfoDelayL2: ZUdiItem {
        bind: _p("/Devices/1/ExtendStatus/SwitchoverInfo/Delay")
        unit: "s"
        decimals: 0
    }
    readonly property ZUdiItem switchOverInfoDelayL3: ZUdiItem {
        bind: _p("/Devices/2/ExtendStatus/SwitchoverInfo/Delay")
        unit: "s"
        decimals: 0
    }
    readonly property ZUdiItem switchOverInfoErrorFlagsL1: ZUdiItem {
        bind: _p("/Devices/0/ExtendStatus/SwitchoverInfo/ErrorFlags")
        text: root.getSwitchOverInfoErrorFlagsText(value, 1)
    }
    readonly property ZUdiItem switchOverInfoErrorFlagsL2: ZUdiItem {
        bind: _p("/Devices/1/ExtendStatus/SwitchoverInfo/ErrorFlags")
        text: root.getSwitchOverInfoErrorFlagsText(value, 2)
    }
    readonly property ZUdiItem switchOverInfoErrorFlagsL3: ZUdiItem {
        bind: _p("/Devices/2/ExtendStatus/SwitchoverInfo/ErrorFlags")
        text: root.getSwitchOverInfoErrorFlagsText(value, 3)
    }

    Component.onCompleted: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
        _bindActiveLimit()
    }
}
