import QtQuick
import qml

// The settings of the smart bus dongle itself: only the way to the smart
// networking settings.
DeviceSettingsPage {
    id: root

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasSettingsFiles: false
    }

    ItemsGroup {
        SubpageItem {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            readonly property bool available: root.items !== null && (typeof itemsLoadAllowed === "undefined" || itemsLoadAllowed === true)
                                              && root.items.bleNetworkCapable === true
            visible: available
            notifications: root.items ? root.items.getPreviewSettings("ble_networking") : 0
            subPage: available ? networkingPage : undefined
        }
    }

    Component {
        id: networkingPage
        PageSettingsBleNetworking {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
}
