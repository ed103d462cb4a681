import QtQml
import qml

// The data side of the Branvo L charger: its output, its error code, the
// measurements of its chopper stage, and its two settings. It has none of
// the smart chargers' groups.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsSmartCharger alarmsAndErrors: AlarmsAndErrorsSmartCharger {}

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: _p("/Dc/0/Voltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem batteryCurrent: ZUdiItem { bind: _p("/Dc/0/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem chargerError: ZUdiItem {
            bind: _p("/ErrorCode")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
        }
        // "DutyCyle" is how the register paths spell it.
        readonly property ZUdiItem chopperDutyRaw: ZUdiItem { bind: _p("/Ostmer/Chopper/DutyCyle/Raw"); unit: "%"; decimals: 1 }
        readonly property ZUdiItem chopperDutyFiltered: ZUdiItem { bind: _p("/Ostmer/Chopper/DutyCyle/Filtered"); unit: "%"; decimals: 1 }
        readonly property ZUdiItem chopperDutyEstimated: ZUdiItem { bind: _p("/Ostmer/Chopper/DutyCyle/Estimated"); unit: "%"; decimals: 1 }
        readonly property ZUdiItem chopperFrequency: ZUdiItem { bind: _p("/Ostmer/Chopper/Frequency"); unit: "Hz"; decimals: 1 }
        readonly property ZUdiItem chopperEdges: ZUdiItem { bind: _p("/Ostmer/Chopper/Edges"); decimals: 0 }
        readonly property ZUdiItem chopperPeriods: ZUdiItem { bind: _p("/Ostmer/Chopper/Periods"); decimals: 0 }
        readonly property ZUdiItem chopperPeriodsSkipped: ZUdiItem { bind: _p("/Ostmer/Chopper/PeriodsSkipped"); decimals: 0 }
        readonly property ZUdiItem chopperPeriodsSkippedAccumulated: ZUdiItem {
            bind: _p("/Ostmer/Chopper/PeriodsSkippedAccumulated")
            decimals: 0
        }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem chargeCurrentLimit: ZUdiItem { bind: _p("/Settings/ChargeCurrentLimit"); isUserSetting: true }
        readonly property ZUdiItem psuModeVoltage: ZUdiItem { bind: _p("/Settings/PowerSupplyModeVoltage"); isUserSetting: true }
    }

    // The lock covers both settings.
    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }
}
