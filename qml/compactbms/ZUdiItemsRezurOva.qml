import QtQml
import qml

// The data items of the rezur OVA (the compact 0xA3E8) for its page, its
// settings and its debug page, forwarding its flag word, error and short
// circuit to its alert table. The current-limiter variant has no Ziviru+
// output: it leaves those items unbound, so its live data waits for the
// other items only.
ProductZUdiItems {
    id: root

    property bool hasZiviru: true
    property AlarmsAndErrorsRezurOva alarmsAndErrors: AlarmsAndErrorsRezurOva {
        bindPrefix: root.bindPrefix
    }

    readonly property BmsOffReasonTexts _reasonTexts: BmsOffReasonTexts {}

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }
    function _ziviru(path) {
        return root.hasZiviru ? _p(path) : ""
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem alternatorVoltage: ZUdiItem {
            bind: _p("/Pv/V")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem systemVoltage: ZUdiItem {
            bind: _ziviru("/Dc/1/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem loadCurrentPercentage: ZUdiItem {
            bind: _p("/Load/CurrentPercentage")
            unit: "%"
            decimals: 0
        }
        readonly property ZUdiItem uptime: ZUdiItem {
            bind: _p("/Uptime")
            text: Utils.secondsToString(value)
        }
        readonly property ZUdiItem bmsFlags: ZUdiItem {
            bind: _p("/Bms/Flags")
            onValidChanged: root.alarmsAndErrors.notifyBmsFlags(value)
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyBmsFlags(value)
        }
        readonly property ZUdiItem bmsError: ZUdiItem {
            bind: _p("/Bms/Error")
            onValidChanged: root.alarmsAndErrors.notifyBmsErrors(value)
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyBmsErrors(value)
        }
        readonly property ZUdiItem errorCode: ZUdiItem { bind: _p("/ErrorCode") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem {
            bind: _p("/DeviceOffReason")
            text: "Device Off"
        }
        readonly property ZUdiItem chargeOffReason: ZUdiItem {
            bind: _p("/ChargeOffReason")
            text: root.getChargeOffReasonText(value)
        }
        readonly property ZUdiItem charge2OffReason: ZUdiItem {
            bind: _ziviru("/Charge2OffReason")
            text: root.getChargeOffReasonText(value)
        }
        readonly property ZUdiItem allowToChargeOffReason: ZUdiItem {
            bind: _p("/AllowToChargeOffReason")
            text: root.getAllowToChargeOffReasonText(value)
        }
        readonly property ZUdiItem allowToDischargeOffReason: ZUdiItem {
            bind: _p("/AllowToDischargeOffReason")
            text: root.getAllowToDischargeOffReasonText(value)
        }
        readonly property ZUdiItem dischargeOffReason: ZUdiItem {
            bind: _p("/DischargeOffReason")
            text: root.getChargeOffReasonText(value)
        }
        readonly property ZUdiItem loadState: ZUdiItem {
            bind: _ziviru("/Load/State")
            text: root.getLoadStateText(value)
        }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem fuseType: ZUdiItem { bind: _p("/Settings/FuseType") }
        readonly property ZUdiItem bmsSettings: ZUdiItem { bind: _p("/Settings/Bms") }
        readonly property ZUdiItem battteryAbsorptionVoltage: ZUdiItem {
            bind: _p("/Settings/AbsorptionVoltage")
            unit: "V"
            decimals: 1
        }
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem alarmstatus: ZUdiItem { bind: _p("/Alarms/AlarmStatus") }
        readonly property ZUdiItem alarms: ZUdiItem { bind: _p("/Alarms/Alarm") }
        readonly property ZUdiItem shortCircuitAlarm: ZUdiItem {
            bind: _p("/Alarms/ShortCircuit")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
    }

    function getLoadStateText(state) {
        var names = [qsTr("Off"), qsTr("On"), qsTr("Charging enabled"), qsTr("Activating")]
        var t = state === undefined || state === null ? undefined : names[Number(state)]
        return t !== undefined ? t : qsTr("--")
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
}
