import QtQuick
import QtQuick.Controls
import qml

// The first settings page of battery monitors and shunts: the card that
// applies or discards an imported settings file, on a new battery monitor
// the first-use setup in place of the menu, and otherwise one row per
// subpage with the count of its settings previewed from a file. Subpages
// share this page's service and items; a page the program does not have yet
// leaves its row disabled with a note.
DeviceSettingsPage {
    id: root

    // The shunt's root: no first-use setup, no display or misc rows, one row
    // per connected distributor.
    property bool shuntRoot: false

    readonly property var _settingsManager: SettingsManager
    readonly property bool _batteryMonitor: typeof isBatteryMonitor === "undefined" || isBatteryMonitor === true
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _connected: typeof connected === "undefined" || connected === true
    readonly property bool showFirstUseSetup: !shuntRoot && items !== null && items.showFirstUseSetup === true
    readonly property bool readyForLoadPages: _demo || (_connected && items !== null && items.allSettingsFetched)

    function _subPage(fileName, extra) {
        var url = ProductsHelper.pageUrl(fileName)
        if (url === "")
            return undefined
        var properties = {
            "bindPrefix": root.bindPrefix,
            "items": root.items
        }
        for (var key in extra)
            properties[key] = extra[key]
        return [url, properties]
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

    CardSettingsNotification {
        objectName: "firstUseCard"
        width: parent ? parent.width : 0
        title: qsTr("First use setup")
        iconName: "info"
        description: qsTr("Below parameters must be configured before other settings can be made.")
        show: root.showFirstUseSetup && root.settingsEnabled
    }

    ItemsGroup {
        objectName: "firstUseBattery"
        headerText: qsTr("Battery")
        show: root.showFirstUseSetup && Number(root.items.live_data.firstUseSetupBattCapacity.value) === 1

        SettingItemSpinBox {
            objectName: "firstUseCapacityRow"
            name: qsTr("Battery capacity")
            item: root.items ? root.items.battery_settings.batteryCapacity : null
            valueText: ""
            from: 1
            to: 32500
            stepSize: 1
            unit: "Ah"
            locked: false
            dialogButtons: Dialog.Ok
        }
    }

    ItemsGroup {
        objectName: "firstUseMisc"
        headerText: qsTr("Misc")
        show: root.showFirstUseSetup && Number(root.items.live_data.firstUseSetupAuxInput.value) === 1

        SettingItemRadioButtonDialog {
            id: auxInputRow
            objectName: "firstUseAuxInputRow"
            name: qsTr("Aux input")
            item: root.items ? root.items.misc_settings.miscAuxiliaryInputMode : null
            locked: false
            ignoreSameValueAndSend: true
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Starter battery"); value: 0 }
                ListElement { text: QT_TR_NOOP("Mid point"); value: 1 }
                ListElement { text: QT_TR_NOOP("Temperature"); value: 2 }
                ListElement { text: QT_TR_NOOP("None"); value: 3 }
            }
            // "None" is offered every time the dialog opens.
            dialog.onAboutToShow: auxInputRow.currentIndex = 3
        }
    }

    ItemsGroup {
        objectName: "subpageRows"
        show: !root.showFirstUseSetup

        SubpageRow {
            objectName: "batteryRow"
            name: qsTr("Battery")
            pageFile: root.shuntRoot ? "PageSettingsTavokLodrikBattery.qml" : "PageSettingsBatteryMonitorBattery.qml"
            group: "battery_settings"
        }
        SubpageRow {
            objectName: "relayRow"
            name: qsTr("Relay")
            pageFile: "PageSettingsBatteryMonitorRelay.qml"
            group: "relay_settings"
            visible: root.items !== null && root.items.relay_settings.relayMode.valid
        }
        SubpageRow {
            objectName: "alarmRow"
            name: qsTr("Alarm")
            pageFile: "PageSettingsBatteryMonitorAlarm.qml"
            group: "alarm_settings"
        }
        SubpageRow {
            objectName: "displayRow"
            name: qsTr("Display")
            pageFile: "PageSettingsBatteryMonitorDisplay.qml"
            group: "display_settings"
            visible: !root.shuntRoot && root.items !== null
                     && root.items.display_settings.displayBackLightIntensity.valid
        }
        SubpageRow {
            objectName: "miscRow"
            name: qsTr("Misc")
            pageFile: "PageSettingsBatteryMonitorMisc.qml"
            group: "misc_settings"
            visible: !root.shuntRoot && root.items !== null
                     && root.items.capabilities.hasMiscSettings.value === true
        }
        SubpageRow {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            pageFile: "PageSettingsBleNetworking.qml"
            visible: root._batteryMonitor && root.items !== null && root.items.allSettingsFetched
                     && root.items.bleNetworkCapable
        }
        Repeater {
            model: root.shuntRoot ? ["A", "B", "C", "D", "E", "F", "G", "H"] : []
            delegate: SubpageRow {
                required property string modelData
                readonly property var _status: root.items
                                               ? root.items.distributor_settings_and_live_data["distributor" + modelData + "Status"]
                                               : null
                objectName: "distributorRow" + modelData
                name: qsTr("Distributor %1").arg(modelData)
                pageFile: "PageSettingsDistributor.qml"
                pageProperties: root.readyForLoadPages ? { "distributor": modelData } : null
                group: "distributor_settings_and_live_data"
                visible: _status !== null && _status.valid && Number(_status.value) > 0
            }
        }
    }

    component SubpageRow: SubpageItem {
        property string pageFile: ""
        property string group: ""
        // Extra properties of the subpage; null while it may not be built.
        property var pageProperties: ({})
        readonly property var _page: pageProperties === null ? undefined : root._subPage(pageFile, pageProperties)

        subPage: _page
        enabled: _page !== undefined
        description: _page === undefined ? qsTr("Not available in this version of the app.") : ""
        notifications: group !== "" && root.items !== null ? root.items.getPreviewSettings(group) : 0
    }
}
