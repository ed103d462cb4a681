import QtQml
import qml

// The network commands and selections of a network device that the network
// settings pages write: scan, connect, disconnect and forget a Wi-Fi service,
// change a property of the selected service, and the access point's name and
// passphrase (a secret, never logged in clear).
ZUdiItemGroup {
    property string bindPrefix: ""

    // The commands are write-only: the device never reports a value for
    // them, so they are kept out of the group's count of fetched items (the
    // group counts items named "ZUdiItem"), or the device's settings would
    // never count as fetched.

    readonly property ZUdiItem triggerScan: ZUdiItem {
        objectName: "ZUdiCommand"
        bind: Utils.path(bindPrefix, "/Network/TriggerScan")
    }
    readonly property ZUdiItem connect: ZUdiItem {
        objectName: "ZUdiCommand"
        bind: Utils.path(bindPrefix, "/Network/Connect")
    }
    readonly property ZUdiItem disconnect: ZUdiItem {
        objectName: "ZUdiCommand"
        bind: Utils.path(bindPrefix, "/Network/Disconnect")
    }
    readonly property ZUdiItem forget: ZUdiItem {
        objectName: "ZUdiCommand"
        bind: Utils.path(bindPrefix, "/Network/Forget")
    }
    readonly property ZUdiItem accessPointPassphrase: ZUdiItem {
        bind: Utils.path(bindPrefix, "/Network/AccessPointPassphrase")
        obfuscateLogSetValue: true
    }
    readonly property ZUdiItem accessPointSsid: ZUdiItem { bind: Utils.path(bindPrefix, "/Network/AccessPointSsid") }
    readonly property ZUdiItem setServiceProperties: ZUdiItem {
        objectName: "ZUdiCommand"
        bind: Utils.path(bindPrefix, "/Network/SetServiceProperties")
    }
    readonly property ZUdiItem selectedService: ZUdiItem { bind: Utils.path(bindPrefix, "/Network/SelectedService") }
}
