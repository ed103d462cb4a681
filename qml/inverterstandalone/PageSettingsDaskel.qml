import QtQuick
import QtQuick.Controls
import qml

// The settings of the inverters with a built-in solar charger: the battery
// and inverter pages and networking. The unstored state is the item set's,
// so the two pages and this one show and store the same changes.
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true

    readonly property var _settingsManager: SettingsManager
    readonly property bool settingsChanged: items !== null && items.unstoredSettings === true

    warnBeforePop: settingsChanged
                   ? qsTr("The changes have not been stored and will be lost when switching off the inverter. Do you want to continue?")
                   : ""

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasResetFuntion: true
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

    StoreSettingsCards {
        width: parent ? parent.width : 0
        items: root.items
    }

    ItemsGroup {
        SubpageItem {
            objectName: "batteryRow"
            name: qsTr("Battery")
            safePush: false
            notifications: root.items ? root.items.getPreviewSettings("battery_settings")
                                        + root.items.getPreviewSettings("dyncutoff_settings") : 0
            subPage: Component {
                PageSettingsDaskelBattery {
                    bindPrefix: root.bindPrefix
                    items: root.items
                    connected: root.connected
                }
            }
        }
        SubpageItem {
            objectName: "inverterRow"
            name: qsTr("Inverter")
            safePush: false
            notifications: root.items ? root.items.getPreviewSettings("inverter_settings") : 0
            subPage: Component {
                PageSettingsDaskelInverter {
                    bindPrefix: root.bindPrefix
                    items: root.items
                    isDemoProduct: root.isDemoProduct
                    connected: root.connected
                }
            }
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            visible: root.items !== null && root.items.allSettingsFetched && root.items.bleNetworkCapable
            subPage: Component {
                PageSettingsBleNetworking {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
        }
    }
}
