import QtQuick
import QtQuick.Controls
import qml

// "Network" of a station with an Ethernet port: its Wi-Fi and its wired
// port, each page built with this menu and kept while it exists.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSNetworkSubmenu"

    property string bindPrefix: ""

    title: qsTr("Network")

    property Loader networkLoader: Loader {
        objectName: "networkSettingsLoader"
        sourceComponent: PageSettingsEVCSNetwork {
            bindPrefix: root.bindPrefix
            items: root.items
            title: qsTr("WiFi Settings")
        }
    }
    property Loader ethernetLoader: Loader {
        objectName: "ethernetSettingsLoader"
        sourceComponent: PageSettingsEVCSEthernet {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "wifiRow"
            name: qsTr("WiFi")
            subPage: root.networkLoader.item !== null ? root.networkLoader.item : undefined
        }
        SubpageItem {
            objectName: "ethernetRow"
            name: qsTr("Ethernet")
            subPage: root.ethernetLoader.item !== null ? root.ethernetLoader.item : undefined
        }
    }
}
