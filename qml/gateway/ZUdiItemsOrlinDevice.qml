import QtQuick
import qml

// The data side of an NQ gateway page and of the settings pages it opens: the
// gateway's identity, network and sensor items, two items of its settings
// service and the security interface of its platform service. It also finds
// the local address at which the gateway's web server shows its console
// (Ethernet before Wi-Fi before link-local, whatever order the answers come
// in) and where the settings and platform services live: below the gateway's
// own service over Bluetooth, in child services over MQTT.
ProductZUdiItems {
    id: root

    // Both flags: the base's product-store record then waits for the
    // settings too, not only for the identity items.
    productDetailsFetched: liveDataReady && allSettingsFetched
    isQpnGateway: _controller !== null && bindPrefix !== "" ? _controller.isQpnDevice(bindPrefix) === true
                                                            : false
    // The portal id names the gateway, except over Bluetooth: there the
    // base's id stays, whichever of the two items arrives first.
    uniqueId: !isBluetoothConnection && live_data.qpnId.value !== undefined
              && live_data.qpnId.value !== null ? String(live_data.qpnId.value)
                                                : common.desc2.valid ? common.desc2.text : ""
    readonly property bool isMqttEnabled: _controller !== null && bindPrefix !== ""
                                          ? _controller.isMqttEnabled(bindPrefix) === true : false
    // Kinds in order of preference: the index is the rank.
    property var availableIpaddresses: ({
                                            "ethernet": "",
                                            "wifi": "",
                                            "linkLocal": ""
                                        })
    property bool httpsPreferred: false
    property string platformSevice: getServicePrefix("platform")
    property string settingsSevice: getServicePrefix("settings")
    readonly property bool guiv1Available: !local_settings.runningGuiVersion.valid
                                           || Number(local_settings.runningGuiVersion.value) === 1
    readonly property bool guiv2Available: local_settings.runningGuiVersion.valid

    // The portal controller; overridable so that a scripted one can stand in.
    property var portal: MqttController
    readonly property var _controller: portal
    readonly property var _sessions: LocalSessionManager

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem productName: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/ProductName")
        }
        readonly property ZUdiItem productId: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/ProductId")
        }
        readonly property ZUdiItem customName: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/CustomName")
        }
        readonly property ZUdiItem isConnected: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Connected")
        }
        readonly property ZUdiItem serialNumber: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Serial")
        }
        readonly property ZUdiItem firmwareVersion: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/FirmwareVersion")
        }
        readonly property ZUdiItem bootloaderVersion: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/BootloaderVersion")
        }
        readonly property ZUdiItem hardwareVersion: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/HardwareVersion")
        }
        readonly property ZUdiItem versionInfo: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/DararuzVersionInfo")
        }
        readonly property ZUdiItem linkLocalAddress: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/LinkLocalAddress")
            onValueChanged: {
                if (value === undefined)
                    return
                root._storeAddress("linkLocal", String(value))
                root.checkHost(String(value))
            }
        }
        readonly property ZUdiItem linkLocalEnabled: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/LinkLocalEnabled")
        }
        readonly property ZUdiItem servicesWithDetails: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/WifiServices")
            onValueChanged: root.getActiveWifi()
        }
        readonly property ZUdiItem scanState: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/ScanState")
        }
        readonly property ZUdiItem agentInputRequest: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/AgentInputRequest")
        }
        readonly property ZUdiItem accessPointAvailable: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/AccessPointAvailable")
        }
        readonly property ZUdiItem accessPointState: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/AccessPointState")
        }
        // Unbound: the chosen console address lives only here.
        readonly property ZUdiItem remoteConsoleHost: ZUdiItem {
            logSetValueEvent: false
        }
        readonly property ZUdiItem host: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Host")
            onValueChanged: {
                if (value !== undefined)
                    root.checkHost(String(value))
            }
        }
        readonly property ZUdiItem ethernetService: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/EthernetService")
            onValueChanged: {
                if (value === undefined || value === null)
                    return
                const handle = value.networkHandle
                if (handle !== undefined && handle !== null && String(handle) !== "")
                    root.network_settings.selectedService.setValue(String(handle))
            }
        }
        readonly property ZUdiItem agentResponse: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/AgentResponse")
            obfuscateLogSetValue: true
        }
        readonly property ZUdiItem serviceProperties: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/ServiceProperties")
            onValueChanged: {
                if (value !== undefined)
                    root.servicePropertiess()
            }
        }
        readonly property ZUdiItem qpnId: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/QpnId")
        }
    }

    readonly property ZUdiItemGroup network_settings: ZUdiItemGroup {
        readonly property ZUdiItem triggerScan: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/TriggerScan")
        }
        readonly property ZUdiItem connect: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/Connect")
        }
        readonly property ZUdiItem disconnect: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/Disconnect")
        }
        readonly property ZUdiItem forget: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/Forget")
        }
        readonly property ZUdiItem accessPointPassphrase: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/AccessPointPassphrase")
            obfuscateLogSetValue: true
        }
        readonly property ZUdiItem accessPointSsid: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/AccessPointSsid")
        }
        readonly property ZUdiItem setServiceProperties: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/SetServiceProperties")
        }
        readonly property ZUdiItem selectedService: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Network/SelectedService")
        }
    }

    // Each item is a map from the gateway's sensor tag to that sensor's value.
    readonly property ZUdiItemGroup external_devices: ZUdiItemGroup {
        readonly property ZUdiItem enabled: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Enabled")
        }
        readonly property ZUdiItem type: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Type")
        }
        readonly property ZUdiItem name: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Name")
        }
        readonly property ZUdiItem lastSeen: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/LastSeen")
        }
        readonly property ZUdiItem rssi: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Rssi")
        }
        readonly property ZUdiItem error: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Error")
        }
        readonly property ZUdiItem blekey: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Key")
            obfuscateLogSetValue: true
        }
        readonly property ZUdiItem blemac: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Mac")
        }
        readonly property ZUdiItem flags: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/ExternalDevices/Flags")
        }
    }

    readonly property ZUdiItemGroup local_settings: ZUdiItemGroup {
        readonly property ZUdiItem securityProfile: ZUdiItem {
            onBindChanged: {
                if (bind !== "")
                    requestValue()
            }
        }
        readonly property ZUdiItem runningGuiVersion: ZUdiItem {
            onBindChanged: {
                if (bind !== "")
                    requestValue()
            }
        }
    }

    // Not a setting group: the security interface is written, never read.
    readonly property ZUdiItemGroup platform: ZUdiItemGroup {
        readonly property ZUdiItem securityApi: ZUdiItem {
            obfuscateLogSetValue: true
        }
    }

    readonly property ZUdiItemGroup other: ZUdiItemGroup {
        readonly property ZUdiItem mqttServices: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Interfaces/ChildServices")
            onValueChanged: root.parseMqttServices()
        }
    }

    function getServicePrefix(service, instance) {
        if (!isBluetoothConnection)
            return ""
        return bindPrefix + "/paths/" + service + "/" + (instance === undefined ? 0 : instance)
    }

    // Keeps the current binding (empty at first) while the prefix is unknown.
    function buildFullPath(item, prefix, path) {
        if (prefix !== "")
            return prefix + path
        return item ? item.bind : ""
    }

    // Read by its value: in the item's change handler `valid` still says
    // what it said before, and a list that comes after the live data would
    // leave both services unbound.
    function parseMqttServices() {
        const services = other.mqttServices.value
        if (!isMqttConnection || !liveDataReady || services === undefined || services === null)
            return
        const parts = String(services).split(/\s*,\s*/)
        const find = key => {
            for (let i = 0; i < parts.length; ++i) {
                if (parts[i].indexOf(key) !== -1)
                    return parts[i].trim()
            }
            return ""
        }
        platformSevice = find(".platform.")
        settingsSevice = find(".settings.")
    }

    // The probe has no time-out of its own: an answer that never comes
    // changes nothing, and the next address change probes again.
    function checkHost(host) {
        if (host === "")
            return
        const webHost = _sessions !== null ? _sessions.webHost(host, false) : host
        const request = new XMLHttpRequest()
        request.onreadystatechange = function () {
            if (request.readyState !== XMLHttpRequest.DONE || request.status !== 200)
                return
            const page = root.readConsolePage(String(request.responseText))
            if (page.httpsNote)
                root.httpsPreferred = true
            if (page.console)
                root.setRemoteConsoleHost(host)
        }
        request.open("GET", "http://" + webHost + "/")
        request.send()
    }

    // What a gateway's web server root says by its title: whether it is the
    // console (or its log-in) and whether it asks for HTTPS.
    function readConsolePage(body) {
        const match = /<title>([^\n]*?)<\/title>/.exec(body)
        if (!match)
            return { "console": false, "httpsNote": false }
        const title = match[1].toLowerCase()
        const consoleTitles = ["remote console", "login", "orlin nq", "gui-v2", "guiv2"]
        return {
            "console": consoleTitles.some(word => title.indexOf(word) !== -1),
            "httpsNote": title.indexOf("ssl certifcate note") !== -1
        }
    }

    function _rankOf(address, fallback) {
        const kinds = Object.keys(availableIpaddresses)
        let rank = fallback
        for (let i = 0; i < kinds.length; ++i) {
            if (availableIpaddresses[kinds[i]] === address)
                rank = i + 1
        }
        return rank
    }

    function setRemoteConsoleHost(host) {
        const kinds = Object.keys(availableIpaddresses).length
        const current = live_data.remoteConsoleHost.valid ? live_data.remoteConsoleHost.value : undefined
        if (_rankOf(host, kinds) < _rankOf(current, kinds + 1))
            live_data.remoteConsoleHost.setValue(host)
    }

    function _storeAddress(kind, address) {
        const addresses = Object.assign({}, availableIpaddresses)
        addresses[kind] = address
        availableIpaddresses = addresses
    }

    function servicePropertiess() {
        const record = live_data.serviceProperties.value
        if (!record || !record.properties)
            return
        const properties = record.properties
        if (!properties.IPv4)
            return
        const address = properties.IPv4.Address === undefined ? "" : String(properties.IPv4.Address)
        const kind = properties.Type === "ethernet" ? "ethernet" : properties.Type === "wifi" ? "wifi" : ""
        if (kind !== "") {
            if (availableIpaddresses[kind] === address)
                return
            _storeAddress(kind, address)
        }
        checkHost(address)
    }

    function getActiveWifi() {
        const services = live_data.servicesWithDetails.value
        if (!Array.isArray(services))
            return
        const active = services.filter(s => s && (s.state === "online" || s.state === "ready"))
        if (active.length === 1)
            network_settings.selectedService.setValue(String(active[0].networkHandle))
    }

    // Set here, not bound: an item keeps its binding while its prefix is
    // unknown, and a binding that read the item's own would loop.
    function _bindServiceItems() {
        local_settings.securityProfile.bind = buildFullPath(local_settings.securityProfile,
                                                            settingsSevice,
                                                            "/Settings/System/SecurityProfile")
        local_settings.runningGuiVersion.bind = buildFullPath(local_settings.runningGuiVersion,
                                                              settingsSevice,
                                                              "/Settings/Gui/RunningVersion")
        platform.securityApi.bind = buildFullPath(platform.securityApi, platformSevice,
                                                  "/Security/Api")
    }

    onSettingsSeviceChanged: _bindServiceItems()
    onPlatformSeviceChanged: _bindServiceItems()
    Component.onCompleted: _bindServiceItems()
    onLiveDataReadyChanged: parseMqttServices()
    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }
}
