import QtQuick
import QtQuick.Controls
import qml

// The solar charger's first settings page: one row per subpage the model
// has the feature for, each with the count of its settings previewed from a
// settings file, and the card that applies or discards such a file.
// Subpages are made anew on every press and share this page's items.
DeviceSettingsPage {
    id: root

    readonly property bool _remote: typeof isOrlinChild !== "undefined" && isOrlinChild === true
    readonly property var _settingsManager: SettingsManager

    function _capable(item) {
        return item !== undefined && item !== null && item.value === 1
    }

    // The subpage by file name with this page's service and items: one of
    // this folder, or one of another part of the program, which is undefined
    // while the program does not have it.
    function _subPage(fileName, ownPage) {
        var url = ownPage ? Qt.resolvedUrl(fileName)
                          : ProductsHelper.pageUrl(fileName)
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
        objectName: "subpageRows"

        SubpageRow {
            objectName: "batteryRow"
            name: qsTr("Battery")
            pageFile: "PageSettingsSolarChargerBattery.qml"
            group: "battery_settings"
        }
        SubpageRow {
            objectName: "solarRow"
            name: qsTr("Solar")
            pageFile: "PageSettingsSolarChargerSolar.qml"
            group: "solar_settings"
            safePush: false
            visible: root.items !== null && root.items.live_data.nrOfTrackers.valid
                     && Number(root.items.live_data.nrOfTrackers.value) > 1
        }
        SubpageRow {
            objectName: "loadRow"
            name: qsTr("Load output")
            pageFile: "PageSettingsSolarChargerLoad.qml"
            group: "load_output_settings"
            visible: root.items !== null && (root._capable(root.items.capabilities.hasUserLoadSwitch)
                                            || root._capable(root.items.capabilities.hasVirtualLoadOutput))
        }
        SubpageRow {
            objectName: "relayRow"
            name: qsTr("Relay")
            pageFile: "PageSettingsSolarChargerRelay.qml"
            group: "relay_settings"
            visible: root.items !== null && root._capable(root.items.capabilities.hasAlarmRelay)
        }
        SubpageRow {
            objectName: "streetLightRow"
            name: qsTr("Streetlight")
            pageFile: "PageSettingsSolarChargerStreetLight.qml"
            group: "streetlights_settings"
            visible: root.items !== null && root._capable(root.items.capabilities.hasSolarTimer)
        }
        SubpageRow {
            objectName: "txPortRow"
            name: qsTr("Tx port function")
            pageFile: "PageSettingsSolarChargerTxPort.qml"
            group: "tx_port_settings"
            remoteRestricted: true
            visible: root.items !== null && root._capable(root.items.capabilities.hasAltTxPortFunction)
        }
        SubpageRow {
            objectName: "rxPortRow"
            name: qsTr("Rx port function")
            pageFile: "PageSettingsSolarChargerRxPort.qml"
            group: "rx_port_settings"
            remoteRestricted: true
            visible: root.items !== null && root.items.allSettingsFetched
                     && root._capable(root.items.capabilities.hasAltRxPortFunction)
        }
        SubpageRow {
            objectName: "auxInputRow"
            name: qsTr("Aux input")
            pageFile: "PageSettingsRodavaviDAAuxInput.qml"
            ownPage: false
            group: "aux_settings"
            visible: root.items !== null && root.items.aux_settings.auxInput0.valid
        }
        SubpageRow {
            objectName: "displayRow"
            name: qsTr("Display")
            pageFile: "PageSettingsSolarChargerDisplay.qml"
            group: "display_settings"
            visible: root.items !== null && root.items.allSettingsFetched
                     && (root.items.display_settings.backlightMode.valid
                         || root.items.display_settings.displayTemperatureUnit.valid)
        }
        SubpageRow {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            pageFile: "PageSettingsBleNetworking.qml"
            ownPage: false
            visible: root.items !== null && root.items.allSettingsFetched
                     && root.items.bleNetworkCapable
        }
    }

    // A row that opens a subpage; a page the program does not have yet
    // leaves the row disabled with a note.
    component SubpageRow: SubpageItem {
        property string pageFile: ""
        property string group: ""
        property bool remoteRestricted: false
        property bool ownPage: true
        readonly property var _page: root._subPage(pageFile, ownPage)

        subPage: _page
        enabled: _page !== undefined && !(remoteRestricted && root._remote)
        description: remoteRestricted && root._remote
                     ? qsTr("Changes not allowed on remote connections")
                     : _page === undefined ? qsTr("Not available in this version of the app.") : ""
        notifications: group !== "" && root.items !== null ? root.items.getPreviewSettings(group)
                                                           : 0
    }
}
