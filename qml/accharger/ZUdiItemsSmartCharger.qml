import QtQml
import com.tamselo.kxlib 1.0
import qml

// The data side of a smart AC charger: every item its pages read or write,
// by group and member name, its error table, the capabilities the program
// derives itself, the charger voltage read from the model name, why the
// charger is off, and what a demo charger derives from its settings as the
// firmware of a real one would.
ProductZUdiItems {
    id: root

    // The device page's product record (model and family name); bound by the
    // opener, else found by name in its scope.
    property var productRecord: typeof product !== "undefined" ? product : null
    readonly property string _model: productRecord && productRecord.model ? String(productRecord.model) : ""
    readonly property string _family: productRecord && productRecord.family ? String(productRecord.family) : ""

    readonly property AlarmsAndErrorsSmartCharger alarmsAndErrors: AlarmsAndErrorsSmartCharger {
        bulkMaxTime: root.battery_settings.bulkMaxTime.valid
                     && isFinite(Number(root.battery_settings.bulkMaxTime.value))
                     ? Number(root.battery_settings.bulkMaxTime.value).toFixed(1) : "--"
    }
    readonly property ChargerError errorFormatter: ChargerError {}

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property ZUdiItemGroup capabilities: ZUdiItemGroup {
        readonly property ZUdiItem hasLowCurrentMode: ZUdiItem { bind: _p("/Capabilities/HasLowCurrentMode") }
        readonly property ZUdiItem hasNightMode: ZUdiItem { bind: _p("/Capabilities/HasNightMode") }
        readonly property ZUdiItem hasBatteryTest: ZUdiItem { bind: _p("/Capabilities/HasBatteryTest") }
        readonly property ZUdiItem hasHistory: ZUdiItem { bind: _p("/Capabilities/HasHistorySupport") }
        readonly property ZUdiItem hasPsuFuntion: ZUdiItem { bind: _p("/Capabilities/HasPsuFunction") }
        readonly property ZUdiItem needsBatteryToShutDown: ZUdiItem { bind: _p("/Capabilities/NeedsBatteryToShutDown") }
        readonly property ZUdiItem hasAlarmRelay: ZUdiItem { bind: _p("/Capabilities/HasAlarmRelay1") }
        readonly property ZUdiItem hasNoDeviceOffMode: ZUdiItem { bind: _p("/Capabilities/HasNoDeviceOffMode") }
        readonly property ZUdiItem hasRemoteSense: ZUdiItem {
            bind: _p("/Capabilities/HasRemoteSenseSupport")
            onValueChanged: root.updateCapabilities()
        }
        readonly property ZUdiItem hasAcInputCurrent: ZUdiItem { bind: _p("/Capabilities/HasAcInputCurrent") }
        readonly property ZUdiItem hasManualEqualization: ZUdiItem { bind: _p("/Capabilities/HasManualEqualise") }
        readonly property ZUdiItem hasFullCurrentRange: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasRebulkVoltage: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasRebulkOffsetVoltage: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasTailCurrent: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasLowBatteryTempCutOff: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasRebulkCurrent: ZUdiItem { value: 1 }
        readonly property ZUdiItem hasReconditionPercentage: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasOffMode: ZUdiItem { value: 0 }
        readonly property ZUdiItem hasRepeatedAbsorptionDisable: ZUdiItem { value: 0 }
        readonly property ZUdiItem bleAdvertisementMode: ZUdiItem {
            bind: _p("/BleAdvertisementMode")
            onValueChanged: root.updateCapabilities()
        }
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: root._isDemo ? 2 : -1
        }
        readonly property ZUdiItem batteryCurrent: ZUdiItem { bind: _p("/Dc/0/Current"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem chargerError: ZUdiItem {
            bind: _p("/ErrorCode")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
        }
        readonly property ZUdiItem ledState: ZUdiItem { bind: _p("/Lmw/Leds") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem psuModeVoltageMin: ZUdiItem { bind: _p("/Settings/PowerSupplyModeVoltage/Minimum") }
        readonly property ZUdiItem psuModeVoltageMax: ZUdiItem { bind: _p("/Settings/PowerSupplyModeVoltage/Maximum") }
        readonly property ZUdiItem relayState: ZUdiItem { bind: _p("/Relay/0/State") }
        readonly property ZUdiItem nrOfOutputs: ZUdiItem { bind: _p("/NrOfOutputs") }
        readonly property ZUdiItem minVoltage: ZUdiItem { bind: _p("/Dc/0/MinVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem maxVoltage: ZUdiItem { bind: _p("/Dc/0/MaxVoltage"); unit: "V"; decimals: 1 }
        readonly property ZUdiItem highCurrent: ZUdiItem { bind: _p("/Charger/MaxCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem minCurrent: ZUdiItem { bind: _p("/Charger/MinCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem lowCurrent: ZUdiItem { bind: _p("/Charger/LowCurrent"); unit: "A"; decimals: 0 }
        readonly property ZUdiItem bulkMaxTimeDefault: ZUdiItem { value: 1440 }
        readonly property ZUdiItem acInputCurrentLimitMin: ZUdiItem { bind: _p("/Ac/In/1/CurrentLimitMin"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInputCurrentLimitMax: ZUdiItem { bind: _p("/Ac/In/1/CurrentLimitMax"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem acInCurrent: ZUdiItem { bind: _p("/Ac/In/L1/I"); unit: "A"; decimals: 1 }
    }

    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
        readonly property ZUdiItem batteryType: ZUdiItem {
            bind: _p("/Settings/BatteryType")
            isUserSetting: true
            onValueChanged: root.batteryPresetChanged(value)
        }
        readonly property ZUdiItem lowCurrentMode: ZUdiItem {
            bind: _p("/Lmw/LowCurrentMode/Mode")
            onValueChanged: root.lowCurrentModeChanged(self)
        }
        readonly property ZUdiItem absorptionVoltage: ZUdiItem { bind: _p("/Settings/AbsorptionVoltage"); isUserSetting: true }
        readonly property ZUdiItem storageVoltage: ZUdiItem { bind: _p("/Settings/StorageVoltage"); isUserSetting: true }
        readonly property ZUdiItem bulkMaxTime: ZUdiItem { bind: _p("/Settings/BulkMaxTime"); isUserSetting: true }
        readonly property ZUdiItem floatMaxTime: ZUdiItem { bind: _p("/Settings/FloatMaxTime"); isUserSetting: true }
        readonly property ZUdiItem absorptionMaxTime: ZUdiItem { bind: _p("/Settings/AbsorptionMaxTime"); isUserSetting: true }
        readonly property ZUdiItem repAbsInterval: ZUdiItem { bind: _p("/Settings/RepeatedAbsorptionTimeInterval"); isUserSetting: true }
        readonly property ZUdiItem repAbsDuration: ZUdiItem { bind: _p("/Settings/RepeatedAbsorptionDuration"); isUserSetting: true }
        readonly property ZUdiItem temperatureCompensation: ZUdiItem { bind: _p("/Settings/TemperatureCompensation"); isUserSetting: true }
        readonly property ZUdiItem rebulkVoltage: ZUdiItem { bind: _p("/Settings/RebulkVoltage"); isUserSetting: true }
        readonly property ZUdiItem rebulkVoltageOffset: ZUdiItem { bind: _p("/Settings/RebulkVoltageOffset"); isUserSetting: true }
        readonly property ZUdiItem rebulkCurrent: ZUdiItem { bind: _p("/Settings/RebulkCurrent"); isUserSetting: true }
        readonly property ZUdiItem equalisationDuration: ZUdiItem { bind: _p("/Settings/EqualisationDuration"); isUserSetting: true }
        readonly property ZUdiItem equalisationCurrentPercentage: ZUdiItem { bind: _p("/Settings/EqualisationCurrentPercentage"); isUserSetting: true }
        readonly property ZUdiItem equalisationAutoStop: ZUdiItem { bind: _p("/Settings/EqualisationAutoStop"); isUserSetting: true }
        readonly property ZUdiItem maxVoltageLossCompensation: ZUdiItem { bind: _p("/Settings/MaxVoltageLossCompensation"); isUserSetting: true }
        readonly property ZUdiItem chargeCurrentLimit: ZUdiItem {
            bind: _p("/Settings/ChargeCurrentLimit")
            isUserSetting: true
            onValueChanged: root.chargeCurrentLimitChanged(self)
        }
        readonly property ZUdiItem floatVoltage: ZUdiItem { bind: _p("/Settings/FloatVoltage"); isUserSetting: true }
        readonly property ZUdiItem equalizationVoltage: ZUdiItem { bind: _p("/Settings/EqualizeVoltage"); isUserSetting: true }
        readonly property ZUdiItem autoEqualize: ZUdiItem { bind: _p("/Settings/AutoEqualize"); isUserSetting: true }
        readonly property ZUdiItem adaptiveMode: ZUdiItem { bind: _p("/Settings/AdaptiveMode"); isUserSetting: true }
        readonly property ZUdiItem safeMode: ZUdiItem { bind: _p("/Settings/SafeMode"); isUserSetting: true }
        readonly property ZUdiItem tailCurrent: ZUdiItem { bind: _p("/Settings/TailCurrent"); isUserSetting: true }
        // These two cross over: the one in use, and the user's choice that the
        // pages bind their battery-voltage row to.
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem { bind: _p("/Settings/BatteryVoltage") }
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: _p("/Settings/BatteryVoltageSetting") }
        readonly property ZUdiItem lowBatteryTempCurrent: ZUdiItem { bind: _p("/Settings/LowBatteryTempCurrent"); isUserSetting: true }
        readonly property ZUdiItem lowBatteryTempLevel: ZUdiItem { bind: _p("/Settings/LowBatteryTempLevel"); isUserSetting: true }
        readonly property ZUdiItem chargerMaxVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMax") }
        readonly property ZUdiItem chargerMinVoltage: ZUdiItem { bind: _p("/Charger/VoltageRangeMin") }
        readonly property ZUdiItem rebulkMethod: ZUdiItem { bind: _p("/Settings/RebulkMethod") }
    }

    readonly property ZUdiItemGroup psu_settings: ZUdiItemGroup {
        readonly property ZUdiItem psuModeVoltage: ZUdiItem { bind: _p("/Settings/PowerSupplyModeVoltage"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup commands: ZUdiItemGroup {
        readonly property ZUdiItem linkCommand: ZUdiItem { bind: _p("/Link/Command") }
    }

    readonly property ZUdiItemGroup history: ChargeCycleHistoryItems {
        bindPrefix: root.bindPrefix
        errorFormatter: root.errorFormatter
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem deviceFunction: ZUdiItem {
            bind: _p("/Settings/Function")
            onValueChanged: root.functionChanged(self)
        }
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem bmsPresent: ZUdiItem { bind: _p("/Settings/BmsPresent") }
        readonly property ZUdiItem acInputCurrentLimit: ZUdiItem { bind: _p("/Settings/Ac/In/1/CurrentLimitInternal"); unit: "A"; decimals: 1 }
        readonly property ZUdiItem modeButtonLock: ZUdiItem { bind: _p("/Settings/ButtonLock") }
    }

    // The nominal voltage the model name carries ("12 |", "24 |", ...); the
    // settings pages scale by it when the battery voltage in use is unknown.
    readonly property ZUdiItem chargerVoltage: ZUdiItem { value: root.voltageFromModel(root._model) }

    function voltageFromModel(model) {
        // "6-12 |" also holds "12 |", so it goes first.
        var markers = [["6-12 |", 6], ["12 |", 12], ["24 |", 24], ["48 |", 48]]
        for (var i = 0; i < markers.length; ++i) {
            if (model.indexOf(markers[i][0]) !== -1)
                return markers[i][1]
        }
        return undefined
    }

    // The device page learns its product after the item set exists.
    on_ModelChanged: updateCapabilities()
    on_FamilyChanged: updateCapabilities()

    // The lock covers every bound item of the charger.
    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _hasValue(item) {
        return item.value !== undefined && item.value !== null
    }

    function updateCapabilities() {
        var c = capabilities
        var remoteSense = _hasValue(c.hasRemoteSense) && Number(c.hasRemoteSense.value) === 1
        var instantReadout = _hasValue(c.bleAdvertisementMode)
        var sensed = remoteSense ? 1 : 0
        c.hasLowBatteryTempCutOff.setValue(sensed)
        c.hasTailCurrent.setValue(sensed)
        c.hasRebulkVoltage.setValue(sensed)
        if (_model.indexOf("VU22") !== -1) {
            c.hasFullCurrentRange.setValue(sensed)
            c.hasReconditionPercentage.setValue(sensed)
        }
        if (_family.indexOf("PELGAR") !== -1)
            c.hasFullCurrentRange.setValue(1)
        if (instantReadout) {
            c.hasTailCurrent.setValue(1)
            c.hasRepeatedAbsorptionDisable.setValue(1)
        }
    }

    // --- why the charger is off

    function _offReasons() {
        var bms = "qrc:/theme/ic_alarm_bms_connection_lost.svg"
        var settingsIcon = "qrc:/theme/ic_alarm_settings_data_lost.svg"
        var batteryFull = qsTr("For systems with Lithium batteries and a BMS, this is common and usually means that the BMS has disabled the charger because the batteries are fully charged. Charging will automatically resume when necessary.")
        return [{
                    "bit": 0, "id": "r1", "name": qsTr("#OR1: Low mains"), "icon": "qrc:/theme/ic_alarm_pv_over_voltage.svg",
                    "description": qsTr("The charger is off because there is no or not enough power. "),
                    "advice": qsTr("Check the mains connection.")
                }, {
                    "bit": 1, "id": "r2", "name": qsTr("#OR2: Settings being edited on external display"), "icon": settingsIcon,
                    "description": qsTr("Charge is disabled when using the Dastrel external display to make configuration changes."),
                    "advice": qsTr("Close the settings menu on the Dastrel display to resume the charge.")
                }, {
                    "bit": 2, "id": "r3", "name": qsTr("#OR3: Disabled in settings"), "icon": settingsIcon,
                    "description": qsTr("The charger has been disabled in the settings."),
                    "advice": qsTr("Check the \"Charger enabled\" setting in the battery settings page.")
                }, {
                    "bit": 3, "id": "r4", "name": qsTr("#OR4: Disabled by remote or BMS"), "icon": bms,
                    "description": qsTr("The charger is switched off via its Remote on/off input.<br>For systems with Lithium batteries and a BMS, this is common and usually means that the BMS has disabled the charger because the batteries are fully charged. Charging will automatically resume when necessary."),
                    "advice": qsTr("Is this an unexpected behaviour? On models that have the green remote on/off terminal block, check that the short connecting the two terminals is in place and properly tightened.")
                }, {
                    "bit": 4, "id": "r5", "name": qsTr("#OR5: Charger in alarm state"), "icon": bms,
                    "description": qsTr("The charger is in alarm state and it is preventing normal operation."),
                    "advice": qsTr("Check the alarm notification and take the convenient actions to clear it.")
                }, {
                    "bit": 6, "id": "r7", "name": qsTr("#OR7: Charge disabled by BMS"), "icon": bms,
                    "description": batteryFull,
                    "advice": qsTr("Is this an unexpected behaviour? Check that the remote mode is properly configured for your system.")
                }, {
                    "bit": 9, "id": "r10", "name": qsTr("#OR10: Low battery temperature"), "icon": bms,
                    "description": qsTr("The charging has been stopped because the battery temperature is too low. This is part of the battery protection mechanism and it is not necessarily indicating a problem."),
                    "advice": qsTr("Lithium batteries can be damaged by charging them at low temperatures. If you think that this protection shouldn't have been triggered, contact your installer to adjust the related setting.")
                }]
    }

    // The drawer is emptied first, so asking again replaces the list.
    function checkDeviceOffReason(popup) {
        if (!popup)
            return
        var reasonItem = live_data.deviceOffReason
        var mask = _hasValue(reasonItem) ? Number(reasonItem.value) >>> 0 : 0
        popup.removeAllNotifications()
        var reasons = _offReasons()
        for (var i = 0; i < reasons.length; ++i) {
            var r = reasons[i]
            if (((mask >>> r.bit) & 1) === 1)
                popup.alarmCreated({
                                       "id": r.id,
                                       "name": r.name,
                                       "description": r.description,
                                       "advice": r.advice,
                                       "icon": r.icon
                                   })
        }
    }

    // --- history

    function getTerminationReason(reason) {
        return history.getTerminationReason(reason)
    }

    function getBatteryType(type) {
        return history.getBatteryType(type)
    }

    function getError(error) {
        return history.getError(error)
    }

    function exportHistoryToCSV(file) {
        return history.exportHistoryToCSV(file)
    }

    // --- what a demo charger derives itself

    function getDemoAbsorptionMinTime() {
        return Number(battery_settings.adaptiveMode.value) === 1 ? 0.5 : 0.0
    }

    function lowCurrentModeChanged(item) {
        if (!_isDemo || !item)
            return
        var mode = Number(item.value)
        var current = mode === 1 || mode === 2 ? live_data.lowCurrent : live_data.highCurrent
        battery_settings.chargeCurrentLimit.setValue(current.value)
    }

    // Moving the limit off the low current leaves night mode, and the limit
    // ends at the value the user chose.
    function chargeCurrentLimitChanged(item) {
        if (!_isDemo || !item)
            return
        var lowCurrentMode = battery_settings.lowCurrentMode
        if (Number(lowCurrentMode.value) !== 2 || item.value === live_data.lowCurrent.value)
            return
        var chosen = item.value
        lowCurrentMode.setValue(0)
        item.setValue(chosen)
    }

    function functionChanged(item) {
        if (!_isDemo || !item)
            return
        live_data.state.setValue(Number(item.value) === 1 ? 11 : 3)
    }

    // Values of a 12 V battery: adaptive, auto recondition, absorption,
    // float, storage, recondition (V), absorption time (h), temperature
    // compensation (mV/°C), re-bulk (V).
    readonly property var _demoPresets: [
        [1, 0, 14.40, 13.80, 13.20, 16.20, 8, -16.20, 13.10],
        [1, 1, 14.40, 13.80, 13.20, 16.20, 8, -16.20, 13.10],
        [1, 0, 14.70, 13.80, 13.20, 16.50, 8, -16.20, 13.10],
        [1, 1, 14.70, 13.80, 13.20, 16.50, 8, -16.20, 13.10],
        [0, 0, 14.20, 0, 13.50, 0, 2, 0, 13.40]
    ]

    // The battery voltage in use decides the scale; without one the model's
    // voltage does, and without either nothing is written rather than NaN.
    function _demoScale() {
        var inUse = Number(battery_settings.batteryVoltageSetting.value)
        if (_hasValue(battery_settings.batteryVoltageSetting) && isFinite(inUse) && inUse > 0)
            return inUse / 12
        var model = Number(chargerVoltage.value)
        return _hasValue(chargerVoltage) && model > 0 ? model / 12 : NaN
    }

    function batteryPresetChanged(preset) {
        if (!_isDemo || preset === undefined || preset === null || preset === "")
            return
        var index = Number(preset)
        if (!(index >= 0 && index <= 4) || Math.floor(index) !== index)
            return
        var s = _demoScale()
        if (!isFinite(s))
            return
        var row = _demoPresets[index]
        var b = battery_settings
        b.adaptiveMode.setValue(row[0])
        b.autoEqualize.setValue(row[1])
        if (b.absorptionVoltage.valid)
            b.absorptionVoltage.setValue(_round(row[2] * s))
        b.floatVoltage.setValue(_round(row[3] * s))
        b.storageVoltage.setValue(_round(row[4] * s))
        b.equalizationVoltage.setValue(_round(row[5] * s))
        b.absorptionMaxTime.setValue(row[6])
        b.temperatureCompensation.setValue(_round(row[7] * s))
        b.rebulkVoltage.setValue(_round(row[8] * s))
        b.safeMode.setValue(1)
    }

    // Scaling by a fraction leaves binary noise (14.2 × 2 = 28.400000000000002).
    function _round(v) {
        return Math.round(v * 100) / 100
    }

    Component.onCompleted: lowCurrentModeChanged(battery_settings.lowCurrentMode)
}
