import QtQml
import qml

// The data items of the smart-meter reader: per-phase and total values and
// counters, its identity, its portal and network state, the network
// commands its network pages write, the Bluetooth devices it reads, its P1
// ports and power inputs, and its auto-update, LED and phase settings. It
// raises no alerts. The active Wi-Fi or Ethernet service is only worked
// out here: the device is told which service to report on when the user
// opens one, never because a list changed.
ProductZUdiItems {
    id: root

    // The handle of the single online or ready Wi-Fi service, "" with none
    // or several.
    property string activeWifiHandle: ""

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function getActiveWifi() {
        var services = live_data.servicesWithDetails.value
        if (!Array.isArray(services))
            return
        var active = services.filter(function (s) {
            return s && (s.state === "online" || s.state === "ready")
        })
        activeWifiHandle = active.length === 1 ? String(active[0].networkHandle) : ""
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem acRealPower: ZUdiItem {
            bind: _p("/Ac/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acTotForwardEnergy: ZUdiItem {
            bind: _p("/Ac/Energy/Forward")
            unit: "kWh"
            decimals: 0
        }
        readonly property ZUdiItem acTotReverseEnergy: ZUdiItem {
            bind: _p("/Ac/Energy/Reverse")
            unit: "kWh"
            decimals: 0
        }
        readonly property ZUdiItem acInL1Volt: ZUdiItem {
            bind: _p("/Ac/L1/Voltage")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acInL1Curr: ZUdiItem {
            bind: _p("/Ac/L1/Current")
            unit: "A"
            decimals: 0
        }
        readonly property ZUdiItem acInL1Power: ZUdiItem {
            bind: _p("/Ac/L1/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acInL2Volt: ZUdiItem {
            bind: _p("/Ac/L2/Voltage")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acInL2Curr: ZUdiItem {
            bind: _p("/Ac/L2/Current")
            unit: "A"
            decimals: 0
        }
        readonly property ZUdiItem acInL2Power: ZUdiItem {
            bind: _p("/Ac/L2/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem acInL3Volt: ZUdiItem {
            bind: _p("/Ac/L3/Voltage")
            unit: "V"
            decimals: 0
        }
        readonly property ZUdiItem acInL3Curr: ZUdiItem {
            bind: _p("/Ac/L3/Current")
            unit: "A"
            decimals: 0
        }
        readonly property ZUdiItem acInL3Power: ZUdiItem {
            bind: _p("/Ac/L3/Power")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem updateStatus: ZUdiItem { bind: _p("/AutoUpdate/Status") }
        readonly property ZUdiItem qpnLastTransmission: ZUdiItem {
            bind: _p("/Qpn/LastTransmission")
            unit: "s"
            decimals: 0
        }
        readonly property ZUdiItem qpnError: ZUdiItem { bind: _p("/Qpn/LastErrorMessage") }
        readonly property ZUdiItem qpnConnectionState: ZUdiItem { bind: _p("/Qpn/Enabled") }
        readonly property ZUdiItem productName: ZUdiItem { bind: _p("/ProductName") }
        readonly property ZUdiItem productId: ZUdiItem { bind: _p("/ProductId") }
        readonly property ZUdiItem customName: ZUdiItem { bind: _p("/CustomName") }
        readonly property ZUdiItem isConnected: ZUdiItem { bind: _p("/Connected") }
        readonly property ZUdiItem serialNumber: ZUdiItem { bind: _p("/Serial") }
        readonly property ZUdiItem firmwareVersion: ZUdiItem { bind: _p("/FirmwareVersion") }
        readonly property ZUdiItem bootloaderVersion: ZUdiItem { bind: _p("/BootloaderVersion") }
        readonly property ZUdiItem hardwareVersion: ZUdiItem { bind: _p("/HardwareVersion") }
        readonly property ZUdiItem versionInfo: ZUdiItem { bind: _p("/DararuzVersionInfo") }
        readonly property ZUdiItem linkLocalAddress: ZUdiItem { bind: _p("/Network/LinkLocalAddress") }
        readonly property ZUdiItem servicesWithDetails: ZUdiItem {
            bind: _p("/Network/WifiServices")
            onValueChanged: root.getActiveWifi()
        }
        readonly property ZUdiItem scanState: ZUdiItem { bind: _p("/Network/ScanState") }
        readonly property ZUdiItem agentInputRequest: ZUdiItem { bind: _p("/Network/AgentInputRequest") }
        readonly property ZUdiItem accessPointAvailable: ZUdiItem { bind: _p("/Network/AccessPointAvailable") }
        readonly property ZUdiItem accessPointState: ZUdiItem { bind: _p("/Network/AccessPointState") }
        readonly property ZUdiItem host: ZUdiItem { bind: _p("/Host") }
        readonly property ZUdiItem ethernetService: ZUdiItem { bind: _p("/Network/EthernetService") }
        // The answer to the agent holds the Wi-Fi passphrase.
        readonly property ZUdiItem agentResponse: ZUdiItem {
            bind: _p("/Network/AgentResponse")
            logSetValueEvent: false
            obfuscateLogSetValue: true
        }
        readonly property ZUdiItem serviceProperties: ZUdiItem { bind: _p("/Network/ServiceProperties") }
        readonly property ZUdiItem qpnId: ZUdiItem {
            bind: _p("/QpnId")
            onValueChanged: {
                if (value !== undefined && value !== null && !root.isBluetoothConnection)
                    root.uniqueId = String(value)
            }
        }
    }

    readonly property NetworkSettingsItems network_settings: NetworkSettingsItems {
        bindPrefix: root.bindPrefix
    }

    readonly property ExternalDevicesItems external_devices: ExternalDevicesItems {
        bindPrefix: root.bindPrefix
    }

    readonly property ZUdiItemGroup p1: ZUdiItemGroup {
        readonly property ZUdiItem p1InLastSeen: ZUdiItem { bind: _p("/P1/In/LastSeen") }
        readonly property ZUdiItem p1InPower: ZUdiItem { bind: _p("/P1/In/Power") }
        readonly property ZUdiItem p1OutRequested: ZUdiItem { bind: _p("/P1/Out/Requested") }
        readonly property ZUdiItem usbCPower: ZUdiItem { bind: _p("/P1/UsbC/Power") }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem autoUpdate: ZUdiItem { bind: _p("/AutoUpdate/Enabled") }
        readonly property ZUdiItem updateFeed: ZUdiItem { bind: _p("/AutoUpdate/Feed") }
        readonly property ZUdiItem ledBrightness: ZUdiItem { bind: _p("/Led/Brightness") }
        readonly property ZUdiItem phaseConfiguration: ZUdiItem {
            bind: _p("/Settings/EnergyMeter/PhaseConfiguration")
            isUserSetting: true
        }
        readonly property ZUdiItem energyCountersReset: ZUdiItem {
            bind: _p("/Ac/Energy/ResetCounters")
            isUserSetting: true
        }
    }
}
