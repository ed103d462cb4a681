import QtQml
import qml

// The data items of the lithium batteries with internal cell balancers: live
// values with the BMS flag word and the error word that raise the page's
// alerts, the four user limits, the save command the product-info card
// restarts the controller with, and the trend store's clear command. A
// locked battery keeps every setting locked.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsPramel alarmsAndErrors: AlarmsAndErrorsPramel {}

    // Largest cell count a battery of this family reports; a count above it
    // is a fault of the device or the link and would build hundreds of tiles.
    readonly property int maxCells: 16
    // The device's cell count, clamped; -1 while it is not known.
    readonly property int cellCount: live_data.batteryCells.valid
                                     ? Math.max(0, Math.min(maxCells, Math.floor(Number(live_data.batteryCells.value)) || 0))
                                     : -1

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }
    onConnectedChanged: alarmsAndErrors.notifyBmsFlags(live_data.bmsFlags.value)

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property BalancerStatusInfo balancerInfo: BalancerStatusInfo {}

    function getBalancerStatusText(value) {
        return balancerInfo.text(value)
    }

    function checkDeviceOffReason(popup) {
        var entry = balancerInfo.notification(live_data.balancerStatus.value,
                                              root.cellCount > 0 ? root.cellCount / 4 : 1)
        if (popup && entry)
            popup.alarmCreated(entry)
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem batteryCells: ZUdiItem { bind: _p("/System/NrOfCellsPerBattery") }
        readonly property ZUdiItem bmsFlags: ZUdiItem {
            bind: _p("/Bms/Flags")
            onValidChanged: {
                if (valid)
                    root.alarmsAndErrors.notifyBmsFlags(value)
            }
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyBmsFlags(value)
        }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unit: "°C"
            decimals: 0
        }
        readonly property ZUdiItem balancerStatus: ZUdiItem {
            bind: _p("/Balancer/Status")
            text: root.getBalancerStatusText(value)
        }
        readonly property ZUdiItem timeSinceLastFullCharge: ZUdiItem {
            bind: _p("/History/TimeSinceLastFullCharge")
        }
    }

    readonly property ZUdiItemGroup errors: ZUdiItemGroup {
        readonly property ZUdiItem pramelError: ZUdiItem {
            bind: _p("/Errors/PramelErrors")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifySLFlags(value)
        }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem notAllowedToDischargeCellVoltage: ZUdiItem {
            bind: _p("/Settings/NotAllowedToDischargeCellVoltage")
            isUserSetting: true
        }
        readonly property ZUdiItem allowedToChargeMinTemp: ZUdiItem {
            bind: _p("/Settings/AllowedToChargeMinTemp")
            isUserSetting: true
        }
        readonly property ZUdiItem cellUnderVoltagePreAlarmThreshold: ZUdiItem {
            bind: _p("/Settings/CellUnderVoltagePreAlarmThreshold")
            isUserSetting: true
        }
        readonly property ZUdiItem batteryTemperatureOffset: ZUdiItem {
            bind: _p("/Settings/BatteryTemperatureOffset")
            isUserSetting: true
        }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem saveCommand: ZUdiItem { bind: _p("/Settings/SaveNvm") }
    }

    readonly property ZUdiItemGroup trends: ZUdiItemGroup {
        readonly property ZUdiItem clear: ZUdiItem { bind: _p("/Trends/ClearData") }
    }
}
