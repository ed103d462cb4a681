import QtQml
import qml

// The data items of an AC energy meter: what it supports, its totals and
// per-phase values, its error code and phase sequence, its meter, network,
// alarm-level and current-transformer settings, the counter-reset command and
// the phase-rotation alarm. A locked meter keeps every setting locked.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsEnergyMeter alarmsAndErrors: AlarmsAndErrorsEnergyMeter {}
    // Meters polled over the network report their error code as changed on
    // every poll; only a code that differs from this one reaches the drawer.
    property int prevErrorCode: 0

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function checkChangesOnErrorsAndNotify(value) {
        if (value === undefined || value === null)
            return
        if (value === prevErrorCode)
            return
        prevErrorCode = value
        alarmsAndErrors.notifyErrors(value)
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasEvChargerRole: ZUdiItem { bind: _p("/Capabilities/EnergyMeter/HasEvChargerRole") }
        readonly property ZUdiItem hasHeatpumpRole: ZUdiItem { bind: _p("/Capabilities/EnergyMeter/HasHeatpumpRole") }
        readonly property ZUdiItem hasSplitPhaseSupport: ZUdiItem { bind: _p("/Capabilities/EnergyMeter/HasSplitPhaseSupport") }
        readonly property ZUdiItem hasWaterPumpRole: ZUdiItem { bind: _p("/Capabilities/EnergyMeter/HasWaterPumpRole") }
        readonly property ZUdiItem hasWaterHeaterRole: ZUdiItem { bind: _p("/Capabilities/EnergyMeter/HasWaterHeaterRole") }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem acRealPower: ZUdiItem {
            bind: _p("/Ac/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acFreq: ZUdiItem {
            bind: _p("/Ac/Frequency")
            unit: "Hz"
            decimals: 1
        }
        readonly property ZUdiItem peVolt: ZUdiItem {
            bind: _p("/Ac/PENVoltage")
            unit: "V"
            decimals: 1
        }
        readonly property ZUdiItem acTotReverseEnergy: ZUdiItem {
            bind: _p("/Ac/Energy/Reverse")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem acTotForwardEnergy: ZUdiItem {
            bind: _p("/Ac/Energy/Forward")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem neutralCurrent: ZUdiItem {
            bind: _p("/Ac/N/Current")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem powerFactor: ZUdiItem {
            bind: _p("/Ac/PowerFactor")
            unit: ""
            decimals: 3
        }
        readonly property ZUdiItem acInL1Volt: ZUdiItem {
            bind: _p("/Ac/L1/Voltage")
            unit: "V"
            decimals: 1
        }
        readonly property ZUdiItem acInL1VoltLL: ZUdiItem {
            bind: _p("/Ac/L1/VoltageLineToLine")
            unit: "V"
            decimals: 1
        }
        readonly property ZUdiItem acInL1Curr: ZUdiItem {
            bind: _p("/Ac/L1/Current")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInL1Power: ZUdiItem {
            bind: _p("/Ac/L1/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acInL1PowerFactor: ZUdiItem {
            bind: _p("/Ac/L1/PowerFactor")
            unit: ""
            decimals: 3
        }
        readonly property ZUdiItem acL1ReverseEnergy: ZUdiItem {
            bind: _p("/Ac/L1/Energy/Reverse")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem acL1ForwardEnergy: ZUdiItem {
            bind: _p("/Ac/L1/Energy/Forward")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem acInL2Volt: ZUdiItem {
            bind: _p("/Ac/L2/Voltage")
            unit: "V"
            decimals: 1
        }
        readonly property ZUdiItem acInL2VoltLL: ZUdiItem {
            bind: _p("/Ac/L2/VoltageLineToLine")
            unit: "V"
            decimals: 1
        }
        readonly property ZUdiItem acInL2Curr: ZUdiItem {
            bind: _p("/Ac/L2/Current")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInL2Power: ZUdiItem {
            bind: _p("/Ac/L2/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acInL2PowerFactor: ZUdiItem {
            bind: _p("/Ac/L2/PowerFactor")
            unit: ""
            decimals: 3
        }
        readonly property ZUdiItem acL2ReverseEnergy: ZUdiItem {
            bind: _p("/Ac/L2/Energy/Reverse")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem acL2ForwardEnergy: ZUdiItem {
            bind: _p("/Ac/L2/Energy/Forward")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem acInL3Volt: ZUdiItem {
            bind: _p("/Ac/L3/Voltage")
            unit: "V"
            decimals: 1
        }
        readonly property ZUdiItem acInL3VoltLL: ZUdiItem {
            bind: _p("/Ac/L3/VoltageLineToLine")
            unit: "V"
            decimals: 1
        }
        readonly property ZUdiItem acInL3Curr: ZUdiItem {
            bind: _p("/Ac/L3/Current")
            unit: "A"
            decimals: 1
        }
        readonly property ZUdiItem acInL3Power: ZUdiItem {
            bind: _p("/Ac/L3/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acInL3PowerFactor: ZUdiItem {
            bind: _p("/Ac/L3/PowerFactor")
            unit: ""
            decimals: 3
        }
        readonly property ZUdiItem acL3ReverseEnergy: ZUdiItem {
            bind: _p("/Ac/L3/Energy/Reverse")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem acL3ForwardEnergy: ZUdiItem {
            bind: _p("/Ac/L3/Energy/Forward")
            unit: "kWh"
            decimals: 1
        }
        readonly property ZUdiItem errorCode: ZUdiItem {
            bind: _p("/ErrorCode")
            onValueChanged: root.checkChangesOnErrorsAndNotify(value)
        }
        readonly property ZUdiItem phaseSequence: ZUdiItem { bind: _p("/PhaseSequence") }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem role: ZUdiItem {
            bind: _p("/Settings/EnergyMeter/Role")
            isUserSetting: true
        }
        readonly property ZUdiItem position: ZUdiItem {
            bind: _p("/Settings/EnergyMeter/Position")
            isUserSetting: true
        }
        readonly property ZUdiItem phaseConfiguration: ZUdiItem {
            bind: _p("/Settings/EnergyMeter/PhaseConfiguration")
            isUserSetting: true
        }
        readonly property ZUdiItem ledPulseConfig: ZUdiItem {
            bind: _p("/Settings/EnergyMeter/LedPulseConfiguration")
            isUserSetting: true
        }
        readonly property ZUdiItem registrationMethod: ZUdiItem {
            bind: _p("/Settings/EnergyMeter/RegistrationMethod")
            isUserSetting: true
        }
        readonly property ZUdiItem energyCountersReset: ZUdiItem {
            bind: _p("/Ac/Energy/ResetCounters")
            isUserSetting: true
        }
        readonly property ZUdiItem dhcpConfiguration: ZUdiItem {
            bind: _p("/Settings/Network/DhcpConfiguration")
            isUserSetting: true
        }
        readonly property ZUdiItem ipv4address: ZUdiItem {
            bind: _p("/Settings/Network/Ipv4Address")
            isUserSetting: true
        }
        readonly property ZUdiItem ipv4subnetMask: ZUdiItem {
            bind: _p("/Settings/Network/Ipv4SubnetMask")
            isUserSetting: true
        }
        readonly property ZUdiItem ipv4defaultGateway: ZUdiItem {
            bind: _p("/Settings/Network/Ipv4DefaultGateway")
            isUserSetting: true
        }
        readonly property ZUdiItem ipv4editMode: ZUdiItem {
            bind: _p("/Settings/Network/Ipv4EditMode")
            isUserSetting: true
        }
        readonly property ZUdiItem ethernetStatus: ZUdiItem { bind: _p("/Settings/Network/EthernetState") }
        readonly property ZUdiItem macAddress: ZUdiItem { bind: _p("/Settings/Network/MacAddress") }
        readonly property ZUdiItem phaseRotationAlarmLevel: ZUdiItem {
            bind: _p("/Settings/AlarmLevel/PhaseRotation")
            isUserSetting: true
        }
        readonly property ZUdiItem ctPrimaryCurrent: ZUdiItem {
            bind: _p("/Settings/EnergyMeter/CT/PrimaryCurrent")
            isUserSetting: true
        }
        readonly property ZUdiItem ctSecondaryCurrent: ZUdiItem { bind: _p("/Settings/EnergyMeter/CT/SecondaryCurrent") }
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem phaseRotationWarning: ZUdiItem {
            bind: _p("/Alarms/PhaseRotation")
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
    }
}
