import QtQuick
import QtQuick.Controls
import qml

// The first settings page of an inverter/charger, one design for both series:
// the card that applies or discards an imported settings file and the
// entries of the subpages, each shown by the device's capabilities and the
// series (`hsSeries`). Subpages are made anew on every press with this
// page's service and items, and find `stackView`, `popupPage` and
// `isBetaFirmware` here.
DeviceSettingsPage {
    id: root

    // The HS series has its own general and ESS pages and lacks the battery,
    // aux input, AC input control and system entries.
    property bool hsSeries: false

    readonly property var popupPage: stackView && stackView.popupPage !== undefined ? stackView.popupPage
                                                                                     : null
    readonly property var product: items !== null
                                   ? Products.getDeviceDetails(items.common.productId.value) : null
    readonly property bool isBetaFirmware: items !== null
                                           && Utils.isBetaFirmwareVersion(items.common.firmwareVersion.value)
    // Both come from the device page frame; a page shown on its own counts
    // as a disconnected real device.
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _connected: typeof connected !== "undefined" && connected === true
    readonly property bool readyForLoadPages: _demo || (_connected && items !== null
                                                        && items.allSettingsFetched === true)
    readonly property bool hideBatterySettings: hsSeries || (items !== null
                                                             && items.ess_settings.essMode !== undefined
                                                             && items.ess_settings.essMode.valid
                                                             && Number(items.ess_settings.essMode.value) === 4)
    readonly property var _settingsManager: SettingsManager

    readonly property bool _inverterCharger: items !== null && items.capabilities.isInverterCharger.value === true
    readonly property bool _solarCharger: items !== null && items.capabilities.hasSolarCharger.value === true

    // A page by file name with this page's service and items; undefined while
    // the program does not have it.
    function _subPage(fileName) {
        var url = ProductsHelper.pageUrl(fileName)
        return url === "" ? undefined : [url, {
                                             "bindPrefix": root.bindPrefix,
                                             "items": root.items
                                         }]
    }

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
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
        objectName: "firstEntries"

        EntryRow {
            objectName: "generalEntry"
            name: qsTr("General")
            group: "general_settings"
            safePush: false
            pageFile: root.hsSeries ? "PageSettingsDorvaHSGeneral.qml" : "PageSettingsRodavaviDAGeneral.qml"
            visible: !root.hsSeries || root._inverterCharger
        }
        EntryRow {
            objectName: "gridEntry"
            name: qsTr("Grid")
            group: "grid_settings"
            pageFile: "PageSettingsRodavaviDAGrid.qml"
            visible: root._inverterCharger
        }
        EntryRow {
            objectName: "batteryEntry"
            name: qsTr("Battery")
            group: "battery_settings"
            safePush: false
            pageFile: "PageSettingsRodavaviDABattery.qml"
            visible: !root.hideBatterySettings
        }
        EntryRow {
            objectName: "solarEntry"
            name: qsTr("Solar")
            group: "solar_settings"
            safePush: false
            pageFile: "PageSettingsSolarChargerSolar.qml"
            visible: root._solarCharger
        }
        EntryRow {
            objectName: "inverterEntry"
            name: qsTr("Inverter")
            group: "inverter_settings"
            safePush: false
            pageFile: "PageSettingsRodavaviDAInverter.qml"
        }
        EntryRow {
            objectName: "relayEntry"
            name: qsTr("Relay")
            group: "settings_relay"
            pageFile: "PageSettingsRodavaviDARelay.qml"
            visible: root.hsSeries || (root.items !== null && root.items.capabilities.hasAlarmRelay.valid
                                       && Number(root.items.capabilities.hasAlarmRelay.value) === 1)
        }
        EntryRow {
            objectName: "auxInputEntry"
            name: qsTr("Aux input")
            group: "aux_settings"
            pageFile: "PageSettingsRodavaviDAAuxInput.qml"
            visible: !root.hsSeries
        }
        EntryRow {
            objectName: "displayEntry"
            name: qsTr("Display")
            group: "display_settings"
            // No page until every group is fetched and the unit is known,
            // which also keeps the entry hidden.
            pageFile: root.items !== null && root.items.allSettingsFetched === true
                      && root.items.display_settings.displayTemperatureUnit.valid
                      ? "PageSettingsSolarChargerDisplay.qml" : ""
            visible: pageFile !== ""
        }
        EntryRow {
            objectName: "acInputControlEntry"
            name: qsTr("AC input control")
            pageFile: "PageSettingsRodavaviDAAcInput.qml"
            visible: !root.hsSeries && root.items !== null
                     && root.items.settings_conditional_ac_in.conditionalAcInEnable.valid
        }
    }

    ItemsGroup {
        objectName: "secondEntries"

        EntryRow {
            objectName: "essEntry"
            name: qsTr("ESS")
            group: "ess_settings"
            pageFile: root.hsSeries ? "PageSettingsDorvaHSEss.qml" : "PageSettingsRodavaviDAEss.qml"
            visible: root._inverterCharger && !(root.hsSeries && root._demo)
        }
        EntryRow {
            objectName: "systemEntry"
            name: qsTr("System")
            group: "system_settings"
            pageFile: "PageSettingsRodavaviDASystem.qml"
            visible: !root.hsSeries && root.readyForLoadPages && root.items !== null
                     && root.items.capabilities.hasSyncInverterSupport.valid
                     && Number(root.items.capabilities.hasSyncInverterSupport.value) !== 0
        }
    }

    // An entry; a page the program does not have yet leaves it disabled with
    // a note.
    component EntryRow: SubpageItem {
        property string pageFile: ""
        property string group: ""
        readonly property var _page: pageFile === "" ? undefined : root._subPage(pageFile)

        subPage: _page
        enabled: _page !== undefined
        description: pageFile !== "" && _page === undefined ? qsTr("Not available in this version of the app.")
                                                             : ""
        notifications: group !== "" && root.items !== null ? root.items.getPreviewSettings(group) : 0
    }
}
