import QtQml
import qml

// The EV charging station with current firmware: every item its pages read
// or write, the capabilities read from its flags, its online firmware check
// and whether its web service can be reached for a firmware upload, and the
// time-zone table its date and time pages choose from.
ZUdiItemsEVCSCore {
    id: root

    _currentFirmware: true

    readonly property bool isAnEvcs: true

    readonly property var _updater: HttpUpdater

    function _flag(n) {
        var f = live_data.flags
        return Utils.hasFlag(f.valid && f.value !== undefined && f.value !== null ? Number(f.value) : 0, n)
    }

    readonly property int portStatus: ethernet_status.portStatus.valid && ethernet_status.portStatus.value !== undefined
                                      && ethernet_status.portStatus.value !== null
                                      ? Number(ethernet_status.portStatus.value) : -1
    readonly property bool isAnV2Evcs: portStatus > -1
    readonly property int toVersionUpdater: _toVersion.valid && Number(_toVersion.value) !== 0xFFFFFF
                                            ? Number(_toVersion.value) : 0
    readonly property bool isToVersionUpdaterValid: toVersionUpdater > 0 && toVersionUpdater !== 0xFFFFFF
    readonly property bool supportOnlineUpdates: _flag(2)
    readonly property var checkStatus: firmwareUpdate.checkStatus.valid && Array.isArray(firmwareUpdate.checkStatus.value)
                                       ? firmwareUpdate.checkStatus.value : [-1, -1, "", ""]
    readonly property int checkStatusCode: checkStatus.length > 0 && !isNaN(Number(checkStatus[0]))
                                           ? Number(checkStatus[0]) : -1
    readonly property string checkVersion: checkStatus.length > 2 && checkStatus[2] !== undefined
                                           && checkStatus[2] !== null ? String(checkStatus[2]) : ""
    readonly property bool isOnlineUpdateAvailable: supportOnlineUpdates && checkStatusCode === 2 && checkVersion !== ""
    readonly property int onlineFirmwareVersion: Utils.getIntFwVersionFromFloatString(checkVersion)
    readonly property bool isOnlineVersionBigger: isToVersionUpdaterValid ? onlineFirmwareVersion >= toVersionUpdater
                                                                          : isOnlineUpdateAvailable
    readonly property bool useOnlineUpdate: isOnlineUpdateAvailable && isOnlineVersionBigger
    readonly property int commType: nqcommunication.commType.isSynchronized && nqcommunication.commType.valid
                                    ? Number(nqcommunication.commType.value) : 0
    readonly property bool isNqCommModbusTcp: commType === 0
    readonly property bool isNqCommMqtt: commType === 1
    readonly property bool nqCommPairWithPassword: !_flag(3)
    readonly property bool supportControlChargingByTag: _flag(4)
    readonly property bool supportFiveStepsFirstSetup: _flag(5)

    property bool httpServiceCanBeReachedViaWiFi: _updater ? _updater.httpServiceCanBeReachedViaWiFi === true : false
    property bool httpServiceCanBeReachedViaEthernet: _updater ? _updater.httpServiceCanBeReachedViaEthernet === true
                                                               : false

    readonly property var wifiNetworkSettings: network.settings.valid && Array.isArray(network.settings.value)
                                               ? network.settings.value
                                               : [-1, [], 0, 0, -1, "", "", "", "", "", "", "", ""]
    readonly property var wifiNetworkStatus: network.status.valid && Array.isArray(network.status.value)
                                             ? network.status.value : [-1, -1, "", "", false, "", 0, ""]

    property bool checkRequestDone: false
    property bool checkRequestAnswered: false
    property bool checkRequestHasFailed: false

    readonly property bool showUnreachableHttpServiceDialog: !httpServiceCanBeReachedViaWiFi
                                                             && !httpServiceCanBeReachedViaEthernet
                                                             && !useOnlineUpdate && !isMqttConnection

    // --- Time zones -----------------------------------------------------------

    readonly property string utcRegion: "UTC"
    property string tzFile: "qrc:/ext/shared-definitions/json/timezones.json"
    property var tzRegionsData: []
    // Filled on first use; a plain field, so that bindings asking for the
    // region do not depend on the cache they fill.
    readonly property var _tzCache: ({ "utc": null })
    readonly property string storedTz: others.timeZoneRegion.valid && others.timeZoneRegion.value !== undefined
                                       && others.timeZoneRegion.value !== null
                                       ? String(others.timeZoneRegion.value) : ""
    readonly property var storedParts: storedTz === "" ? [] : storedTz.split(" / ")
    readonly property string storedRegion: storedParts.length > 0 ? storedParts[0].trim() : ""
    readonly property string storedLocation: storedParts.length > 1 ? storedParts[1].trim() : ""
    readonly property var regionNames: [utcRegion].concat(tzRegionsData.map(function (r) {
        return String(r.name)
    }))

    onTzRegionsDataChanged: _tzCache.utc = null
    onTzFileChanged: loadTzData()
    Component.onCompleted: loadTzData()

    function loadTzData() {
        var file = tzFile
        var xhr = new XMLHttpRequest()
        xhr.onreadystatechange = function () {
            if (xhr.readyState !== XMLHttpRequest.DONE || file !== root.tzFile)
                return
            var text = xhr.responseText
            if (!text)
                return
            try {
                var table = JSON.parse(text)
                root.tzRegionsData = table && Array.isArray(table.regions) ? table.regions : []
            } catch (e) {
                console.warn("ZUdiItemsEVCSDevice: invalid " + file + ": " + e)
            }
        }
        xhr.open("GET", file)
        xhr.send()
    }

    // Every country once (its first region wins), by name in the user's
    // order; kept until the table changes, since the pages ask often.
    function _makeUtcRegion() {
        var seen = {}
        var countries = []
        for (var i = 0; i < tzRegionsData.length; ++i) {
            var list = tzRegionsData[i].countries || []
            for (var j = 0; j < list.length; ++j) {
                var code = String(list[j].code)
                if (seen[code])
                    continue
                seen[code] = true
                countries.push(list[j])
            }
        }
        countries.sort(function (a, b) {
            return String(a.name).localeCompare(String(b.name))
        })
        return { "name": utcRegion, "countries": countries, "timezones": [] }
    }

    function findRegionData(name) {
        if (tzRegionsData.length === 0)
            return null
        if (name === utcRegion) {
            if (_tzCache.utc === null)
                _tzCache.utc = _makeUtcRegion()
            return _tzCache.utc
        }
        for (var i = 0; i < tzRegionsData.length; ++i) {
            if (tzRegionsData[i].name === name)
                return tzRegionsData[i]
        }
        return null
    }

    function findTimezone(regionName, tzName) {
        var region = findRegionData(regionName)
        if (!region)
            return null
        var zones = region.timezones || []
        for (var i = 0; i < zones.length; ++i) {
            if (String(zones[i].name).trim() === tzName)
                return zones[i]
        }
        return null
    }

    // --- Online firmware check ------------------------------------------------

    // A failed check is asked again later each time, up to this interval.
    readonly property int checkRetryMaxMs: 120000
    property int _checkRetryMs: 15000

    function _requestCheck() {
        firmwareUpdate.check.setValue(1)
    }

    // Read from the list itself: a handler of its change may run before the
    // bindings that derive from it.
    function _onCheckStatus() {
        var code = checkStatus.length > 0 && !isNaN(Number(checkStatus[0])) ? Number(checkStatus[0]) : -1
        if (code < 0)
            return
        if (!checkRequestDone) {
            // A station that cannot update online is never asked to look.
            if (!supportOnlineUpdates)
                return
            _requestCheck()
            checkRequestDone = true
            checkRequestAnswered = false
            checkRequestHasFailed = false
        } else if (code === 4) {
            checkRequestHasFailed = true
        } else if (code === 2) {
            checkRequestAnswered = true
            checkRequestHasFailed = false
            _checkRetryMs = 15000
        }
    }

    onCheckStatusChanged: _onCheckStatus()
    onSupportOnlineUpdatesChanged: _onCheckStatus()
    onConnectedChanged: {
        if (!connected && _updater)
            _updater.stopChecks()
    }

    // Through a gateway the status is read only when asked for.
    property Timer checkFirmwareUpdateTimer: Timer {
        interval: 2000
        repeat: true
        running: root.connected && root.supportOnlineUpdates && root.isMqttConnection && root.checkRequestDone
                 && !root.checkRequestAnswered
        onTriggered: {
            if (!root.checkRequestAnswered)
                root.firmwareUpdate.checkStatus.requestValue()
        }
    }

    property Timer checkFirmwareUpdateRequestTimer: Timer {
        interval: root._checkRetryMs
        repeat: true
        running: root.connected && root.supportOnlineUpdates && root.checkRequestHasFailed
        onTriggered: {
            root._requestCheck()
            root._checkRetryMs = Math.min(root._checkRetryMs * 2, root.checkRetryMaxMs)
        }
    }

    // --- Groups only current firmware has ---------------------------------------

    readonly property ZUdiItemGroup ev_data: ZUdiItemGroup {
        readonly property ZUdiItem instanceId: ZUdiItem { bind: _p("/EvData/DeviceInstance") }
        readonly property ZUdiItem name: ZUdiItem { bind: _p("/EvData/CustomName") }
        readonly property ZUdiItem soc: ZUdiItem { bind: _p("/EvData/Soc"); unit: "%"; decimals: 0 }
        readonly property ZUdiItem targetSoc: ZUdiItem { bind: _p("/EvData/TargetSoc"); unit: "%"; decimals: 0 }
        readonly property ZUdiItem range: ZUdiItem { bind: _p("/EvData/RangeToGo"); unit: "km"; decimals: 0 }
        readonly property ZUdiItem lastUpdate: ZUdiItem { bind: _p("/EvData/LastUpdated") }
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/EvData/ChargingState") }
    }

    readonly property string chargingStateText: ev_data.state.valid ? getChargingStateString(ev_data.state.value) : ""

    function getChargingStateString(state) {
        switch (state) {
        case 1:
            return qsTr("Low power mode")
        case 3:
            return qsTr("Charging")
        case 244:
            return qsTr("Sustain")
        case 245:
            return qsTr("Wake up")
        case 250:
            return qsTr("Blocked")
        case 256:
            return qsTr("Discharging")
        case 259:
            return qsTr("Scheduled charging")
        default:
            return ""
        }
    }

    readonly property ZUdiItemGroup ethernet_status: ZUdiItemGroup {
        readonly property ZUdiItem portStatus: ZUdiItem { bind: _p("/EVCS/Ethernet/Status/PortStatus") }
        readonly property ZUdiItem settingsStatus: ZUdiItem { bind: _p("/EVCS/Ethernet/Status/SettingsStatus") }
        readonly property ZUdiItem macAddress: ZUdiItem { bind: _p("/EVCS/Ethernet/Status/MacAddress") }
        readonly property ZUdiItem ipAddress: ZUdiItem { bind: _p("/EVCS/Ethernet/Status/IpAddress") }
        readonly property ZUdiItem ipMask: ZUdiItem { bind: _p("/EVCS/Ethernet/Status/IpMask") }
        readonly property ZUdiItem gateway: ZUdiItem { bind: _p("/EVCS/Ethernet/Status/Gateway") }
        readonly property ZUdiItem dns: ZUdiItem { bind: _p("/EVCS/Ethernet/Status/Dns") }
    }

    readonly property ZUdiItemGroup ethernet_settings: ZUdiItemGroup {
        readonly property ZUdiItem settings: ZUdiItem { bind: _p("/EVCS/Ethernet/Settings") }
    }

    readonly property ZUdiItemGroup first_use_setup: ZUdiItemGroup {
        readonly property ZUdiItem setupPending: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Pending") }
        readonly property ZUdiItem step1: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Step1") }
        readonly property ZUdiItem step2: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Step2") }
        readonly property ZUdiItem step3: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Step3") }
        readonly property ZUdiItem step4: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Step4") }
        readonly property ZUdiItem step5: ZUdiItem { bind: _p("/Settings/FirstUseSetup/Step5") }
    }

    readonly property ZUdiItemGroup others: ZUdiItemGroup {
        // Hundredths on the wire: 13 is a price of 0.13.
        readonly property ZUdiItem energyPrice: ZUdiItem {
            bind: _p("/EVCS/EnergyPrice")
            decimals: 2
            unitConverter: ({
                                "toDisplayUnit": function (v) {
                                    return Number(v) / 100
                                },
                                "toInternalUnit": function (v) {
                                    return Math.round(Number(v) * 100)
                                }
                            })
        }
        readonly property ZUdiItem timezone: ZUdiItem { bind: _p("/EVCS/TimeZone") }
        readonly property ZUdiItem currentDateTime: ZUdiItem { bind: _p("/EVCS/DateTime") }
        readonly property ZUdiItem timeZoneRegion: ZUdiItem { bind: _p("/EVCS/TimeZoneRegion") }
        readonly property ZUdiItem countryCode: ZUdiItem { bind: _p("/EVCS/CountryCode") }
        readonly property ZUdiItem offPeakCharging: ZUdiItem { bind: _p("/EVCS/OffPeakCharging") }
    }

    readonly property ZUdiItemGroup debug: ZUdiItemGroup {
        readonly property ZUdiItem automodeType: ZUdiItem { bind: _p("/EVCS/Charger/AutoModeType") }
        readonly property ZUdiItem multiphase: ZUdiItem { bind: _p("/EVCS/Debug/MultiphaseState") }
        readonly property ZUdiItem power3phase: ZUdiItem { bind: _p("/EVCS/Debug/Power3phase") }
        readonly property ZUdiItem power1phase: ZUdiItem { bind: _p("/EVCS/Debug/Power1phase") }
        readonly property ZUdiItem phasetimeout: ZUdiItem { bind: _p("/EVCS/Debug/PhaseTimeout") }
        readonly property ZUdiItem testStatus: ZUdiItem { bind: _p("/EVCS/Debug/TestStatus") }
        readonly property ZUdiItem resetTests: ZUdiItem { bind: _p("/EVCS/Debug/ResetTests") }
    }

    readonly property ZUdiItemGroup nqcommunication: ZUdiItemGroup {
        readonly property ZUdiItem nqsettings: ZUdiItem { bind: _p("/EVCS/NQ/Settings") }
        readonly property ZUdiItem nqdiscoveryTrigger: ZUdiItem { bind: _p("/EVCS/NQ/DiscoveryTrigger") }
        readonly property ZUdiItem nqdiscoveryStatus: ZUdiItem { bind: _p("/EVCS/NQ/DiscoveryStatus") }
        readonly property ZUdiItem nqcheckTrigger: ZUdiItem { bind: _p("/EVCS/NQ/CheckTrigger") }
        readonly property ZUdiItem nqcheckStatus: ZUdiItem { bind: _p("/EVCS/NQ/CheckStatus") }
        readonly property ZUdiItem batteryEmulation: ZUdiItem { bind: _p("/EVCS/NQ/BatteryEmulation") }
        readonly property ZUdiItem allowBattGrid: ZUdiItem { bind: _p("/EVCS/NQ/AllowBattGrid") }
        readonly property ZUdiItem allowLowExcessSolarPower: ZUdiItem { bind: _p("/EVCS/NQ/AllowLowExcessSolarPower") }
        readonly property ZUdiItem battgridTimeout: ZUdiItem { bind: _p("/EVCS/NQ/BattGridTimeout") }
        readonly property ZUdiItem overloadprotection: ZUdiItem { bind: _p("/EVCS/NQ/OverloadProtection") }
        readonly property ZUdiItem maxInverterPower: ZUdiItem { bind: _p("/EVCS/NQ/MaxInverterPower") }
        readonly property ZUdiItem inputCurrentLimit: ZUdiItem { bind: _p("/EVCS/NQ/InputcurrentLimit") }
        // Tenths of an ampere on the wire.
        readonly property ZUdiItem inputCurrentLimitSett: ZUdiItem {
            bind: _p("/EVCS/NQ/InputCurrentLimitSett")
            unit: "A"
            decimals: 1
            unitConverter: ({
                                "toDisplayUnit": function (v) {
                                    return Number(v) / 10
                                },
                                "toInternalUnit": function (v) {
                                    return Math.round(Number(v) * 10)
                                }
                            })
        }
        readonly property ZUdiItem socStart: ZUdiItem { bind: _p("/EVCS/Charger/SocStartCharging") }
        readonly property ZUdiItem minSoc: ZUdiItem { bind: _p("/EVCS/Charger/MinSocAllowCharging") }
        readonly property ZUdiItem commType: ZUdiItem { bind: _p("/EVCS/NQ/CommType") }
        // Carries the gateway's security-profile password.
        readonly property ZUdiItem pairCmd: ZUdiItem {
            bind: _p("/EVCS/NQ/PairCmd")
            obfuscateLogSetValue: true
        }
        readonly property ZUdiItem pairStatus: ZUdiItem { bind: _p("/EVCS/NQ/PairStatus") }
        readonly property ZUdiItem unpairCmd: ZUdiItem { bind: _p("/EVCS/NQ/UnpairCmd") }
    }

    readonly property ZUdiItemGroup modbus: ZUdiItemGroup {
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/EVCS/NQ/WhiteListState") }
        readonly property ZUdiItem whitelist: ZUdiItem { bind: _p("/EVCS/NQ/WhiteList") }
    }

    readonly property ZUdiItemGroup display: ZUdiItemGroup {
        readonly property ZUdiItem activelight: ZUdiItem { bind: _p("/EVCS/Display/ActiveBacklight") }
        readonly property ZUdiItem idlelight: ZUdiItem { bind: _p("/EVCS/Display/IdleBacklight") }
        readonly property ZUdiItem timeout: ZUdiItem { bind: _p("/EVCS/Display/ActiveTimeout") }
        readonly property ZUdiItem lock: ZUdiItem { bind: _p("/EVCS/Display/Lock") }
        readonly property ZUdiItem hideWifiCredentials: ZUdiItem { bind: _p("/EVCS/Display/WifiCredentials") }
    }

    readonly property ZUdiItemGroup scheduler: ZUdiItemGroup {
        readonly property ZUdiItem schedulerScenes: ZUdiItem { bind: _p("/EVCS/Scheduler/Scenes") }
        readonly property ZUdiItem schedulerState: ZUdiItem { bind: _p("/EVCS/Scheduler/State") }
    }

    readonly property ZUdiItemGroup access: ZUdiItemGroup {
        // The station's web password.
        readonly property ZUdiItem credentials: ZUdiItem {
            bind: _p("/EVCS/Access")
            obfuscateLogSetValue: true
        }
    }

    readonly property ZUdiItemGroup lightring: ZUdiItemGroup {
        readonly property ZUdiItem scenes: ZUdiItem { bind: _p("/EVCS/LightRing/Scenes") }
        readonly property ZUdiItem tryIt: ZUdiItem { bind: _p("/EVCS/LightRing/Try") }
        readonly property ZUdiItem brightnessLimit: ZUdiItem { bind: _p("/EVCS/LightRing/BrightnessLimit") }
    }

    readonly property ZUdiItemGroup firmwareUpdate: ZUdiItemGroup {
        // Written by the program, not the user: kept out of the event log.
        readonly property ZUdiItem check: ZUdiItem {
            bind: _p("/FirmwareUpdate/Check")
            logSetValueEvent: false
        }
        readonly property ZUdiItem checkStatus: ZUdiItem { bind: _p("/FirmwareUpdate/CheckStatus") }
        readonly property ZUdiItem update: ZUdiItem { bind: _p("/FirmwareUpdate/Update") }
        readonly property ZUdiItem updateStatus: ZUdiItem { bind: _p("/FirmwareUpdate/Status") }
        readonly property ZUdiItem updateErrorCode: ZUdiItem { bind: _p("/FirmwareUpdate/ErrorCode") }
        readonly property ZUdiItem updateProgress: ZUdiItem { bind: _p("/FirmwareUpdate/Progress") }
        readonly property ZUdiItem updateCommands: ZUdiItem { bind: _p("/FirmwareUpdate/UpdateCommands") }
    }

    readonly property ZUdiItem _toVersion: ZUdiItem { bind: _p("/Update/ToVersion") }
}
