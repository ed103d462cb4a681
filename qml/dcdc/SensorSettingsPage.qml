import QtQuick
import QtQuick.Controls
import qml

// The settings side panel of a wireless sensor. The sensors keep no settings
// of their own here: the page offers the review of an imported settings
// file, the way to the networking page and the settings actions.
DeviceSettingsPage {
    id: root

    property color closeIconColor: VStyle.titleTextColor
    readonly property bool readyForLoadPages: true
    readonly property var _settingsManager: SettingsManager
    readonly property bool _itemsLoadAllowed: typeof itemsLoadAllowed === "undefined" || itemsLoadAllowed === true

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        closeIconColor: root.closeIconColor
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    ItemsGroup {
        SubpageItem {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            notifications: root.items ? root.items.getPreviewSettings("ble_networking") : 0
            subPage: root._itemsLoadAllowed && root.readyForLoadPages && root.items !== null
                     && root.items.bleNetworkCapable === true ? networkingPage : ""
            visible: subPage !== ""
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
