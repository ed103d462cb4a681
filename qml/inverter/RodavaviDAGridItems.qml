import QtQml
import qml

// The grid-code settings of a QF inverter or inverter/charger: the AC input's
// switching limits, the grid code and its password, loss-of-mains detection,
// the reactive-power curves and the feed-in configuration. Its member names
// are those the grid pages and the grid-code definitions look up.
ZUdiItemGroup {
    id: group

    property string bindPrefix: ""

    function _p(path) {
        return Utils.path(group.bindPrefix, path)
    }
    function _g(path) {
        return Utils.path(group.bindPrefix, "/Settings/Ac/In" + path)
    }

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
    readonly property ZUdiItem acIn1AuxIn2AsLimitChargerSignal: ZUdiItem { bind: _g("/AuxIn2AsLimitChargerSignal") }
    readonly property ZUdiItem acInMaxCurrentPercentage: ZUdiItem { bind: _g("/MaxCurrentPercentage") }
    readonly property ZUdiItem acInLimitGeneratedApparentPower: ZUdiItem { bind: _g("/LimitGeneratedApparentPower") }
    readonly property ZUdiItem acInOverVoltage10Min: ZUdiItem { bind: _g("/OverVoltage10Min") }
    readonly property ZUdiItem acInPsMax: ZUdiItem { bind: _g("/PsMax") }
    readonly property ZUdiItem acInPcMax: ZUdiItem { bind: _g("/PcMax") }
    readonly property ZUdiItem enableLFSMO: ZUdiItem { bind: _g("/EnableLFSMO") }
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
