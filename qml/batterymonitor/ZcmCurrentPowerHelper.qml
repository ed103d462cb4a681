import QtQml
import qml

// Battery voltage, the battery current with the best resolution the device
// gives and the monitor mode of one battery monitor, for the instant
// read-out, which has no item set of its own. Over a gateway only the plain
// current path gets live updates, and it is never negated.
QtObject {
    id: root

    property string bindPrefix: ""
    readonly property bool isMqtt: bindPrefix.indexOf(".mqtt") !== -1

    readonly property ZUdiItem monitorMode: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Settings/MonitorMode") }
    readonly property bool isBatteryMonitor: !monitorMode.valid || Number(monitorMode.value) === 0
    readonly property bool isSource: monitorMode.valid && Number(monitorMode.value) < 0

    readonly property var currentPowerInverter: ({
            "toDisplayUnit": function (v) {
                return v === undefined || v === null ? v : -v
            },
            "toInternalUnit": function (v) {
                return v === undefined || v === null ? v : -v
            }
        })
    readonly property var currentPowerPassthrough: ({
            "toDisplayUnit": function (v) {
                return v
            },
            "toInternalUnit": function (v) {
                return v
            }
        })
    readonly property var _sign: isSource && !isMqtt ? currentPowerInverter : currentPowerPassthrough

    readonly property ZUdiItem batteryVoltage: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
        unit: "V"
        decimals: 2
    }
    readonly property ZUdiItem _batteryCurrent: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Dc/0/Current")
        unit: "A"
        decimals: 2
        unitConverter: null
    }
    readonly property ZUdiItem _batteryCurrentZcm: ZUdiItem {
        bind: Utils.optPath(!root.isMqtt, root.bindPrefix, "/Dc/0/Current_zcm")
        unit: "A"
        decimals: 1
        unitConverter: root._sign
    }
    readonly property ZUdiItem _batteryCurrentMaZcm: ZUdiItem {
        bind: Utils.optPath(!root.isMqtt, root.bindPrefix, "/Dc/0/Current_ma_zcm")
        unit: "A"
        decimals: 2
        unitConverter: root._sign
    }
    readonly property ZUdiItem batteryCurrent: {
        if (isMqtt)
            return _batteryCurrent
        if (_batteryCurrentMaZcm.valid)
            return _batteryCurrentMaZcm
        return _batteryCurrentZcm.valid ? _batteryCurrentZcm : _batteryCurrent
    }
}
