import QtQml
import qml

// What both item sets of the EV charging station bind: the live values,
// Wi-Fi, general charger settings, calibration and reboot, which every
// station firmware answers. The station's errors and warnings go to the
// page's alert drawer, its notification codes to the page's own drawer.
ProductZUdiItems {
    id: root

    // The full set masks the notification code and reads a longer state
    // table; firmware up to v1.25 sends neither.
    property bool _currentFirmware: false

    readonly property AlarmsAndErrorsEVCS alarmsAndErrors: AlarmsAndErrorsEVCS {}

    // The page's notification drawer, found by name in the creating scope.
    property var notificationDrawer: typeof notificationWindow !== "undefined" ? notificationWindow : null

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function _int(v) {
        return parseInt(String(v), 10)
    }

    readonly property EVCSStateTexts _stateTexts: EVCSStateTexts {}

    // The charger state as the pages show it; empty while the station has
    // not said.
    readonly property string stateText: {
        var v = live_data.status.value
        return live_data.status.valid && v !== undefined && v !== null
                ? getStateString(v, qsTr("Unknown state (%1)").arg(v)) : ""
    }

    function getStateString(state, str) {
        return _stateTexts.getStateString(state, str, _currentFirmware)
    }

    readonly property var _notifications: ({
                                               "1": [qsTr("N-301: Auto mode not available"),
                                                   qsTr("Enable communication with NQ device.")],
                                               "2": [qsTr("N-302: Scheduled mode not configured"),
                                                   qsTr("Add configuration for scheduled mode.")],
                                               "3": [qsTr("N-303: Car disconnected - can't start charging"),
                                                   qsTr("Connect the car.")],
                                               "4": [qsTr("N-304: Charger error"),
                                                   qsTr("Check errors and resolve them, contact your installer.")],
                                               "5": [qsTr("N-305: Initial setup not completed"),
                                                   qsTr("Perform initial settings setup")],
                                               "6": [qsTr("N-306: Charging will start according to scheduler settings"),
                                                   qsTr("Switch mode to 'Manual' if you need control charging.")],
                                               "7": [qsTr("N-307: Overload active - can't start charging"),
                                                   qsTr("Start charging is not available due to overload protection.")],
                                               "8": [qsTr("N-308: Display FW is updating - can't start charging"),
                                                   qsTr("Try again after a while.")]
                                           })

    // From firmware v2.06 the bits above 13 change with every notification,
    // so that the same code sent twice still changes the value.
    function _notificationCode(value) {
        var code = _int(value)
        return _currentFirmware ? (code & 0x3FFF) : code
    }

    function getNotificationText(value) {
        var code = _notificationCode(value)
        var row = _notifications[String(code)]
        return row !== undefined ? row[0] : "N-" + (300 + code)
    }

    function showNotification(popup) {
        var item = live_data.notification
        if (!popup || item.value === undefined || item.value === null)
            return
        var code = _notificationCode(item.value)
        if (!(code > 0))
            return
        var row = _notifications[String(code)]
        popup.alarmCreated({
                               "id": "notification",
                               "name": getNotificationText(item.value),
                               "description": row !== undefined ? row[1] : "",
                               "advice": alarmsAndErrors.manualLink,
                               "icon": "qrc:/theme/ic_warning.svg"
                           })
    }

    function handleNotification(val) {
        if (val !== undefined && val !== null)
            showNotification(notificationDrawer)
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem productId: ZUdiItem { bind: _p("/ProductId") }
        readonly property ZUdiItem customName: ZUdiItem { bind: _p("/CustomName") }
        readonly property ZUdiItem isConnected: ZUdiItem { bind: _p("/Connected") }
        readonly property ZUdiItem serialNumber: ZUdiItem { bind: _p("/Serial") }
        readonly property ZUdiItem firmwareVersion: ZUdiItem { bind: _p("/FirmwareVersion") }
        readonly property ZUdiItem power: ZUdiItem { bind: _p("/Ac/Power") }
        // Kilowatts, only once every phase has reported.
        readonly property ZUdiItem powerTotal: ZUdiItem {
            unit: "kW"
            decimals: 2
            valid: root.live_data.powerL1.valid && root.live_data.powerL2.valid && root.live_data.powerL3.valid
            value: valid ? (Number(root.live_data.powerL1.value) + Number(root.live_data.powerL2.value)
                            + Number(root.live_data.powerL3.value)) / 1000 : undefined
        }
        readonly property ZUdiItem powerL1: ZUdiItem { bind: _p("/Ac/L1/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem powerL2: ZUdiItem { bind: _p("/Ac/L2/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem powerL3: ZUdiItem { bind: _p("/Ac/L3/Power"); unit: "W"; decimals: 0 }
        readonly property ZUdiItem sessionTime: ZUdiItem { bind: _p("/Session/Time") }
        readonly property ZUdiItem sessionEnergy: ZUdiItem { bind: _p("/Session/Energy") }
        readonly property ZUdiItem sessionCost: ZUdiItem { bind: _p("/Session/Cost") }
        readonly property ZUdiItem sessionSavedCost: ZUdiItem { bind: _p("/Session/SavedCost") }
        readonly property ZUdiItem totalEnergy: ZUdiItem { bind: _p("/Ac/Energy/Forward") }
        readonly property ZUdiItem status: ZUdiItem { bind: _p("/Status") }
        readonly property ZUdiItem isStopAllowed: ZUdiItem { bind: _p("/IsStopAllowed") }
        readonly property ZUdiItem startIn: ZUdiItem { bind: _p("/Timers/StartIn") }
        readonly property ZUdiItem stopIn: ZUdiItem { bind: _p("/Timers/StopIn") }
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode") }
        readonly property ZUdiItem startStop: ZUdiItem { bind: _p("/StartStop") }
        readonly property ZUdiItem manualcurrent: ZUdiItem { bind: _p("/SetCurrent") }
        readonly property ZUdiItem autocurrent: ZUdiItem { bind: _p("/Current"); unit: "A"; decimals: 2 }
        readonly property ZUdiItem flags: ZUdiItem { bind: _p("/EVCS/InternalFlags") }
        readonly property ZUdiItem notification: ZUdiItem {
            bind: _p("/Devices/0/Notifications")
            alertSource: true
            onValueChanged: root.handleNotification(value)
        }
        readonly property ZUdiItem warnings: ZUdiItem {
            bind: _p("/Devices/0/Warnings")
            onValidChanged: if (valid) root.alarmsAndErrors.notifyEVCSWarnings(value)
            alertSource: true
            onValueChanged: if (valid) root.alarmsAndErrors.notifyEVCSWarnings(value)
        }
        readonly property ZUdiItem errors: ZUdiItem {
            bind: _p("/Devices/0/Errors")
            onValidChanged: if (valid) root.alarmsAndErrors.notifyEVCSErrors(value)
            alertSource: true
            onValueChanged: if (valid) root.alarmsAndErrors.notifyEVCSErrors(value)
        }
    }

    readonly property ZUdiItemGroup network: ZUdiItemGroup {
        readonly property ZUdiItem triggerScan: ZUdiItem { bind: _p("/EVCS/Network/TriggerScan") }
        readonly property ZUdiItem scanState: ZUdiItem { bind: _p("/EVCS/Network/ScanState") }
        readonly property ZUdiItem scanResult: ZUdiItem { bind: _p("/EVCS/Network/ScanResults") }
        // The Wi-Fi passwords and the access point's passphrase.
        readonly property ZUdiItem settings: ZUdiItem {
            bind: _p("/EVCS/Network/Settings")
            obfuscateLogSetValue: true
        }
        readonly property ZUdiItem status: ZUdiItem { bind: _p("/EVCS/Network/Status") }
    }

    readonly property ZUdiItemGroup general: ZUdiItemGroup {
        readonly property ZUdiItem chargerPosition: ZUdiItem { bind: _p("/EVCS/Charger/Position") }
        readonly property ZUdiItem chargerAutostart: ZUdiItem { bind: _p("/EVCS/Charger/AutoStart") }
        readonly property ZUdiItem contactorActive: ZUdiItem { bind: _p("/EVCS/Charger/ContactorActiveWhenCharged") }
        readonly property ZUdiItem minCurrent: ZUdiItem { bind: _p("/EVCS/MinChargingCurrent") }
        readonly property ZUdiItem minCurrentMinLimit: ZUdiItem { bind: _p("/EVCS/MinChargingCurrent/MinLimit") }
        readonly property ZUdiItem minCurrentMaxLimit: ZUdiItem { bind: _p("/EVCS/MinChargingCurrent/MaxLimit") }
        readonly property ZUdiItem maxCurrent: ZUdiItem { bind: _p("/EVCS/MaxChargingCurrent") }
        readonly property ZUdiItem maxCurrentMinLimit: ZUdiItem { bind: _p("/EVCS/MaxChargingCurrent/MinLimit") }
        readonly property ZUdiItem maxCurrentMaxLimit: ZUdiItem { bind: _p("/EVCS/MaxChargingCurrent/MaxLimit") }
        readonly property ZUdiItem minSocAllowed: ZUdiItem { bind: _p("/EVCS/Charger/MinSocAllowCharging") }
        readonly property ZUdiItem powerCalibration: ZUdiItem { bind: _p("/EVCS/Charger/PowerCalibration"); decimals: 2 }
        readonly property ZUdiItem manualModePhase: ZUdiItem { bind: _p("/EVCS/Charger/ManualModePhase") }
        readonly property ZUdiItem autoModePhase: ZUdiItem { bind: _p("/EVCS/Charger/AutoModePhase") }
        // Older firmware lacks the register: left unbound there.
        readonly property ZUdiItem controlChargingByTag: ZUdiItem {
            bind: root._currentFirmware ? _p("/EVCS/ControlChargingByTag") : ""
        }
    }

    readonly property ZUdiItemGroup calibration: ZUdiItemGroup {
        readonly property ZUdiItem command: ZUdiItem { bind: _p("/EVCS/Calibration/Command") }
        readonly property ZUdiItem status: ZUdiItem { bind: _p("/EVCS/Calibration/Status") }
        readonly property ZUdiItem cpAutoCalibrationState: ZUdiItem {
            bind: _p("/EVCS/Calibration/CpAutoCalibrationState")
        }
    }

    readonly property ZUdiItem reboot: ZUdiItem { bind: _p("/EVCS/Reboot") }
}
