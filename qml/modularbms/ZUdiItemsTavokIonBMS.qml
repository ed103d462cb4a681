import QtQuick
import qml

// The data items of the ion BMS: live values of the bank and its cells, the
// settings the user changes, the limits the BMS sets itself and its
// history, with its warnings and errors raised into the page's drawer.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsTavokIonBMS alarmsAndErrors: AlarmsAndErrorsTavokIonBMS {}
    readonly property bool _demoDevice: typeof isDemoProduct !== "undefined" && isDemoProduct === true

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function stateToText(val) {
        var texts = {
            "9": qsTr("Running"),
            "10": qsTr("Error"),
            "11": qsTr("Not Implemented"),
            "12": qsTr("Shutting down"),
            "13": qsTr("Updating battery firmware"),
            "14": qsTr("Standby"),
            "15": qsTr("Going to run"),
            "16": qsTr("Pre-charging")
        }
        var t = val === undefined || val === null ? undefined : texts[String(val)]
        return t !== undefined ? t : "--"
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
        readonly property ZUdiItem nrOfBatteries: ZUdiItem { bind: _p("/System/NrOfBatteries"); decimals: 0 }
        readonly property ZUdiItem nrOfCells: ZUdiItem { bind: _p("/System/NrOfCellsPerBattery"); decimals: 0 }
        readonly property ZUdiItem nrOfParallel: ZUdiItem { bind: _p("/System/BatteriesParallel"); decimals: 0 }
        readonly property ZUdiItem nrOfSeries: ZUdiItem { bind: _p("/System/BatteriesSeries"); decimals: 0 }
        readonly property ZUdiItem cellVoltageMin: ZUdiItem { bind: _p("/System/MinCellVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem cellVoltageMax: ZUdiItem { bind: _p("/System/MaxCellVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem cellTemperatureMin: ZUdiItem {
            bind: _p("/System/MinCellTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem cellTemperatureMax: ZUdiItem {
            bind: _p("/System/MaxCellTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem bmsState: ZUdiItem {
            bind: _p("/Tavok/State")
            text: root.stateToText(value)
        }
        readonly property ZUdiItem bmsFlags: ZUdiItem {
            bind: _p("/Bms/Flags")
            onValidChanged: root.alarmsAndErrors.notifyBmsFlags(value)
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyBmsFlags(value)
        }
        readonly property ZUdiItem bmsError: ZUdiItem {
            bind: _p("/Bms/Error")
            text: root.alarmsAndErrors.getErrorText(value)
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyBmsErrors(value)
        }
        readonly property ZUdiItem batteryPower: ZUdiItem {
            unit: "W"
            decimals: 0
            value: root.live_data.batteryVoltage.valid && root.live_data.batteryCurrent.valid
                   ? root.live_data.batteryVoltage.value * root.live_data.batteryCurrent.value : undefined
        }
        readonly property ZUdiItem soc: ZUdiItem { bind: _p("/Soc"); unit: "%"; decimals: 0 }
        readonly property ZUdiItem consumedAmphours: ZUdiItem { bind: _p("/ConsumedAmphours"); unit: "Ah" }
        readonly property ZUdiItem timeToGo: ZUdiItem { bind: _p("/TimeToGo") }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
            unitConverter: TemperatureUnitConverter
        }
    }

    readonly property ZUdiItemGroup bms_settings: ZUdiItemGroup {
        readonly property ZUdiItem syncGrpNr: ZUdiItem { bind: _p("/Tavok/Settings/SyncGrpNr"); isUserSetting: true }
        readonly property ZUdiItem startOnChargeDetect: ZUdiItem {
            bind: _p("/Tavok/Settings/StartupOnChargeDetect")
            isUserSetting: true
        }
        // Spelled as the device has it.
        readonly property ZUdiItem strategy: ZUdiItem { bind: _p("/Tavok/Settings/BatteryStragegy"); isUserSetting: true }
        readonly property ZUdiItem combined: ZUdiItem { bind: _p("/Tavok/Settings/Combined"); isUserSetting: true }
        readonly property ZUdiItem parallel: ZUdiItem { bind: _p("/Settings/NrOfParallelBatteries"); isUserSetting: true }
        readonly property ZUdiItem series: ZUdiItem { bind: _p("/Settings/NrOfSeriesBatteries"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup bms_parameters: ZUdiItemGroup {
        readonly property ZUdiItem batteryCapacity: ZUdiItem { bind: _p("/Settings/BatteryCapacity"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem cvl: ZUdiItem { bind: _p("/Info/MaxChargeVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem ccl: ZUdiItem { bind: _p("/Info/MaxChargeCurrent"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem dvl: ZUdiItem { bind: _p("/Info/BatteryLowVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem dcl: ZUdiItem { bind: _p("/Info/MaxDischargeCurrent"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem linkPercentage: ZUdiItem { bind: _p("/Link/ChargeCurrentPercentage"); unit: "%"; decimals: 0 }
        readonly property ZUdiItem linkLimit: ZUdiItem { bind: _p("/Link/ChargeCurrentLimit"); unit: "A"; decimals: 1 }
    }

    readonly property ZUdiItemGroup history: ZUdiItemGroup {
        readonly property ZUdiItem deepestDischarge: ZUdiItem { bind: _p("/History/DeepestDischarge"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem cumulativeAhDrawn: ZUdiItem { bind: _p("/History/TotalAhDrawn"); unit: "Ah"; decimals: 0 }
        readonly property ZUdiItem minBatteryVoltage: ZUdiItem { bind: _p("/History/MinimumVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem maxBatteryVoltage: ZUdiItem { bind: _p("/History/MaximumVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem synchronisations: ZUdiItem { bind: _p("/History/AutomaticSyncs"); decimals: 0 }
        readonly property ZUdiItem dischargedEnergy: ZUdiItem { bind: _p("/History/DischargedEnergy"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem chargedEnergy: ZUdiItem { bind: _p("/History/ChargedEnergy"); unit: "kWh"; decimals: 1 }
        readonly property ZUdiItem minBatteryTemp: ZUdiItem {
            bind: _p("/History/MinimumTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem maxBatteryTemp: ZUdiItem {
            bind: _p("/History/MaximumTemperature")
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
            unitConverter: TemperatureUnitConverter
        }
        readonly property ZUdiItem minCellVoltage: ZUdiItem { bind: _p("/History/MinCellVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem maxCellVoltage: ZUdiItem { bind: _p("/History/MaxCellVoltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem lastError1: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem lastError1Time: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/1/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: valid && value !== undefined && value !== null
                  ? Qt.formatDateTime(new Date(Number(value) * 1000), "yyyy-MM-dd hh:mm") : ""
        }
        readonly property ZUdiItem lastError2: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem lastError2Time: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/2/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: valid && value !== undefined && value !== null
                  ? Qt.formatDateTime(new Date(Number(value) * 1000), "yyyy-MM-dd hh:mm") : ""
        }
        readonly property ZUdiItem lastError3: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem lastError3Time: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/3/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: valid && value !== undefined && value !== null
                  ? Qt.formatDateTime(new Date(Number(value) * 1000), "yyyy-MM-dd hh:mm") : ""
        }
        readonly property ZUdiItem lastError4: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Error")
            unit: ""
            decimals: 0
            text: root.alarmsAndErrors.getErrorText(value)
        }
        readonly property ZUdiItem lastError4Time: ZUdiItem {
            bind: _p("/Diagnostics/LastErrors/4/Time")
            invalidText: ""
            unit: ""
            decimals: 0
            text: valid && value !== undefined && value !== null
                  ? Qt.formatDateTime(new Date(Number(value) * 1000), "yyyy-MM-dd hh:mm") : ""
        }
        readonly property ZUdiItem clearHistory: ZUdiItem { bind: _p("/History/Clear") }
    }
}
