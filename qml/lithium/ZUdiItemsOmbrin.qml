import QtQml
import qml

// The data items of the portable power packs: the mode and output settings
// and the live values, with the four alarms of the BMS flag word raised into
// the page's drawer. A locked pack keeps every setting locked.
ProductZUdiItems {
    id: root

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

    readonly property var alarms: [
        { "bit": 9, "id": "overvoltagealarm", "name": qsTr("Over voltage alarm"), "icon": "qrc:/theme/ic_alarm_over_voltage.svg" },
        { "bit": 15, "id": "overtempalarm", "name": qsTr("Over temperature alarm"), "icon": "qrc:/theme/ic_alarm_over_temp.svg" },
        { "bit": 22, "id": "undertempalarm", "name": qsTr("Under temperature alarm"), "icon": "qrc:/theme/ic_alarm_under_temp.svg" },
        { "bit": 23, "id": "shortcircuitalarm", "name": qsTr("Short circuit alarm"), "icon": "qrc:/theme/ic_alarm_short_circuit.svg" }
    ]

    function handleBmsFlags() {
        var flags = live_data.bmsFlags
        var drawer = _drawer()
        if (!flags.valid || !drawer)
            return
        for (var i = 0; i < alarms.length; ++i) {
            var a = alarms[i]
            if (Utils.hasFlag(flags.value, a.bit))
                drawer.alarmCreated({ "id": a.id, "name": a.name, "description": "", "icon": a.icon })
            else
                drawer.alarmRemoved({ "id": a.id })
        }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem remoteControlUsed: ZUdiItem { bind: _p("/Settings/RemoteControlUsed") }
        readonly property ZUdiItem loadOperationMode: ZUdiItem {
            bind: _p("/Settings/Load/OperationMode")
            isUserSetting: true
        }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: _p("/Settings/BatteryVoltage")
            isUserSetting: true
        }
        readonly property ZUdiItem batteryType: ZUdiItem {
            bind: _p("/Settings/BatteryType")
            isUserSetting: true
        }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem bmsFlags: ZUdiItem {
            bind: _p("/Bms/Flags")
            onValidChanged: root.handleBmsFlags()
            alertSource: true
            onValueChanged: root.handleBmsFlags()
        }
        readonly property ZUdiItem productId: ZUdiItem { bind: _p("/ProductId") }
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem batteryTemperature: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unit: "°C"
            decimals: 0
        }
        readonly property ZUdiItem highCurrentOutputState: ZUdiItem { bind: _p("/Load/State") }
        readonly property ZUdiItem domesticOutputState: ZUdiItem { bind: _p("/Load/1/State") }
    }
}
