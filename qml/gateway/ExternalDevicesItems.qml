import QtQml
import qml

// The Bluetooth devices a network device reads ("external devices"): each
// item is a map from the device's own key of an external device to that
// device's value. The advertisement key is a secret and never reaches the
// event log in clear.
ZUdiItemGroup {
    property string bindPrefix: ""

    readonly property ZUdiItem enabled: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Enabled") }
    readonly property ZUdiItem type: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Type") }
    readonly property ZUdiItem name: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Name") }
    readonly property ZUdiItem lastSeen: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/LastSeen") }
    readonly property ZUdiItem rssi: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Rssi") }
    readonly property ZUdiItem error: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Error") }
    readonly property ZUdiItem blekey: ZUdiItem {
        bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Key")
        logSetValueEvent: false
        obfuscateLogSetValue: true
    }
    readonly property ZUdiItem blemac: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Mac") }
    readonly property ZUdiItem flags: ZUdiItem { bind: Utils.path(bindPrefix, "/Strevin/ExternalDevices/Flags") }
}
