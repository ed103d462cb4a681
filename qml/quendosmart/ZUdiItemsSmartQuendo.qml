import QtQml
import qml

// The data side of a Quendo Smart DC-DC converter: its live values, state,
// error code and off reasons, and the charger, power-supply, alarm, engine
// and general settings its settings pages edit, with its error table. No
// path of this device stays open under a settings lock.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsQuendoSmart alarmsAndErrors: AlarmsAndErrorsQuendoSmart {}

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem minVoltage: ZUdiItem { bind: root._p("/Dc/0/MinVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem maxVoltage: ZUdiItem { bind: root._p("/Dc/0/MaxVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem inputVoltageRangeMin: ZUdiItem { bind: root._p("/Pv/InputVoltageRangeMin"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem inputVoltageRangeMax: ZUdiItem { bind: root._p("/Pv/InputVoltageRangeMax"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: root._p("/Dc/0/Voltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem inputVoltage: ZUdiItem { bind: root._p("/Pv/V"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem state: ZUdiItem { bind: root._p("/State") }
        readonly property ZUdiItem chargerError: ZUdiItem {
            bind: root._p("/ErrorCode")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
        }
        readonly property ZUdiItem firmwareVersion: ZUdiItem { bind: root._p("/FirmwareVersion") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: root._p("/DeviceOffReason") }
        readonly property ZUdiItem offReasonNoInputPower: ZUdiItem { bind: root._p("/DeviceOffReason/NoIputPower") }
        readonly property ZUdiItem offReasonPhysicalSwitch: ZUdiItem { bind: root._p("/DeviceOffReason/PhysicalSwitch") }
        readonly property ZUdiItem offReasonSoftwareSwitch: ZUdiItem { bind: root._p("/DeviceOffReason/SoftwareSwitch") }
        readonly property ZUdiItem offReasonRemoteInput: ZUdiItem { bind: root._p("/DeviceOffReason/RemoteInput") }
        readonly property ZUdiItem offReasonInternalReason: ZUdiItem { bind: root._p("/DeviceOffReason/InternalReason") }
        readonly property ZUdiItem offReasonPaygo: ZUdiItem { bind: root._p("/DeviceOffReason/Paygo") }
        readonly property ZUdiItem offReasonBms: ZUdiItem { bind: root._p("/DeviceOffReason/Bms") }
        readonly property ZUdiItem offReasonEngineShutdownDetected: ZUdiItem { bind: root._p("/DeviceOffReason/EngineShutdownDetected") }
        readonly property ZUdiItem offReasonAnalyzingInputVoltage: ZUdiItem { bind: root._p("/DeviceOffReason/AnalyzingInputVoltage") }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem batteryType: ZUdiItem { bind: root._p("/Settings/BatteryType"); isUserSetting: true }
        readonly property ZUdiItem absorptionVoltage: ZUdiItem { bind: root._p("/Settings/AbsorptionVoltage"); isUserSetting: true }
        readonly property ZUdiItem floatVoltage: ZUdiItem { bind: root._p("/Settings/FloatVoltage"); isUserSetting: true }
        readonly property ZUdiItem bulkMaxTime: ZUdiItem { bind: root._p("/Settings/BulkMaxTime"); isUserSetting: true }
        readonly property ZUdiItem adaptiveMode: ZUdiItem { bind: root._p("/Settings/AdaptiveMode"); isUserSetting: true }
        readonly property ZUdiItem absorptionMaxTime: ZUdiItem { bind: root._p("/Settings/AbsorptionMaxTime"); isUserSetting: true }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem { bind: root._p("/Settings/BatteryVoltage") }
        readonly property ZUdiItem rebulkVoltageOffset: ZUdiItem { bind: root._p("/Settings/RebulkVoltageOffset"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup psu_settings: ZUdiItemGroup {
        readonly property ZUdiItem psuModeVoltage: ZUdiItem { bind: root._p("/Settings/PowerSupplyModeVoltage"); isUserSetting: true }
        readonly property ZUdiItem psuModeVoltageMin: ZUdiItem { bind: root._p("/Settings/PowerSupplyModeVoltage/Minimum") }
        readonly property ZUdiItem psuModeVoltageMax: ZUdiItem { bind: root._p("/Settings/PowerSupplyModeVoltage/Maximum") }
    }

    readonly property ZUdiItemGroup alarm_settings: ZUdiItemGroup {
        // The same path as the power-supply group's: counted in this group's fetch too.
        readonly property ZUdiItem psuModeVoltage: ZUdiItem { bind: root._p("/Settings/PowerSupplyModeVoltage"); isUserSetting: true }
        readonly property ZUdiItem alarmLowVoltage: ZUdiItem { bind: root._p("/Settings/Alarms/LowVoltage"); isUserSetting: true }
        readonly property ZUdiItem alarmLowVoltageClear: ZUdiItem { bind: root._p("/Settings/Alarms/LowVoltageClear"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem customName: ZUdiItem { bind: root._p("/CustomName") }
        readonly property ZUdiItem deviceFunction: ZUdiItem { bind: root._p("/Settings/Function"); isUserSetting: true }
        readonly property ZUdiItem mode: ZUdiItem { bind: root._p("/Mode") }
    }

    readonly property ZUdiItemGroup engine_settings: ZUdiItemGroup {
        readonly property ZUdiItem engineShutDownDetectionSet: ZUdiItem { bind: root._p("/Settings/Engine/ShutdownDetectSet"); isUserSetting: true }
        readonly property ZUdiItem engineShutDownDetectionClear: ZUdiItem { bind: root._p("/Settings/Engine/ShutdownDetectClear"); isUserSetting: true }
        readonly property ZUdiItem engineShutDownDetectClearDelay: ZUdiItem { bind: root._p("/Settings/Engine/ShutdownDetectClearDelay"); isUserSetting: true }
        readonly property ZUdiItem engineShutDownDelayedDetectClear: ZUdiItem { bind: root._p("/Settings/Engine/ShutdownDelayedDetectClear"); isUserSetting: true }
    }

    function _applyLockExceptions() {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    onLockSettingsControllerChanged: _applyLockExceptions()
    Component.onCompleted: _applyLockExceptions()
}
