import QtQuick
import qml

// The data side of the cellular gateway's pages: its portal link and supply,
// its settings, the modem and SIM card, and the devices it reads (Bluetooth
// sensors, the two serial ports and the two digital inputs).
ProductZUdiItems {
    id: root

    function getSimStatus(value) {
        const texts = [qsTr("Error"), qsTr("Ready"), qsTr("SIM PIN required"), qsTr("SIM PUK required"),
                       qsTr("SIM PIN2 required"), qsTr("SIM PUK2 required"),
                       qsTr("SIM PIN not accepted"), qsTr("SIM PUK not accepted"),
                       qsTr("SIM PIN2 not accepted"), qsTr("SIM PUK2 not accepted"),
                       qsTr("SIM PIN insufficient retries"), qsTr("SIM PUK insufficient retries"),
                       qsTr("SIM PIN2 insufficient retries"), qsTr("SIM PUK2 insufficient retries")]
        const i = Number(value)
        return value !== undefined && value !== null && Number.isInteger(i) && i >= 0 && i < texts.length
                ? texts[i] : "--"
    }

    function getCellularStatus(value) {
        const texts = [qsTr("Disconnected"), qsTr("Attaching to LTE network"),
                       qsTr("Connecting to Internet"), qsTr("Connected")]
        const i = Number(value)
        return value !== undefined && value !== null && Number.isInteger(i) && i >= 0 && i < texts.length
                ? texts[i] : "--"
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem updateStatus: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/AutoUpdate/Status")
        }
        readonly property ZUdiItem qpnLastTransmission: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Qpn/LastTransmission")
            unit: "s"
            decimals: 0
        }
        readonly property ZUdiItem qpnError: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Qpn/LastErrorMessage")
        }
        readonly property ZUdiItem cellularAntenna: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/Antenna")
        }
        readonly property ZUdiItem inputVoltage: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/DC/Voltage/PowerSupply")
            unit: "V"
            decimals: 1
        }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem autoUpdate: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/AutoUpdate/Enabled")
        }
        readonly property ZUdiItem updateFeed: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/AutoUpdate/Feed")
        }
        readonly property ZUdiItem relay: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Relay/0/State")
        }
        readonly property ZUdiItem ledBrightness: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Led/Brightness")
        }
        readonly property ZUdiItem kxDirect1Name: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/KXDirect1/CustomName")
        }
        readonly property ZUdiItem kxDirect2Name: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/KXDirect2/CustomName")
        }
        readonly property ZUdiItem digitalInput1Name: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/DigitalInput1/CustomName")
        }
        readonly property ZUdiItem digitalInput2Name: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/DigitalInput2/CustomName")
        }
    }

    readonly property ZUdiItemGroup atcommands: ZUdiItemGroup {
        readonly property ZUdiItem cellularStatus: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/Status")
        }
        readonly property ZUdiItem cellularRssi: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/Rssi")
            unit: "dB"
            decimals: 0
        }
        readonly property ZUdiItem cellularOperator: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/Operator")
        }
        readonly property ZUdiItem cellularApn: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/Apn")
        }
        readonly property ZUdiItem cellularSimPin: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/SimPin")
            obfuscateLogSetValue: true
        }
        readonly property ZUdiItem cellularSimStatus: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/SimStatus")
            text: root.getSimStatus(valid ? value : undefined)
        }
        readonly property ZUdiItem cellularIccid: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/Iccid")
        }
        readonly property ZUdiItem cereg: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Cellular/Cereg")
        }
    }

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
        readonly property ZUdiItem kxDirect1: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/KXDirect1/LastSeen")
        }
        readonly property ZUdiItem kxDirect2: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/KXDirect2/LastSeen")
        }
        readonly property ZUdiItem digitalInput1State: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/DigitalInput1/State")
        }
        readonly property ZUdiItem digitalInput2State: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Strevin/DigitalInput2/State")
        }
    }

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }
}
