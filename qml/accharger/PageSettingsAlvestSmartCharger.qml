import QtQuick
import QtQuick.Controls
import qml

// The Alvest smart charger's settings: AC input current limit, function and
// on/off, the battery settings in charger mode, the power-supply output
// otherwise, the mode-button lock, the relay and networking. Sub-pages are
// built anew on every visit.
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    // The device's product record, for the name of a shared settings file.
    property var product: null

    readonly property var _settingsManager: SettingsManager
    readonly property var _settings: items ? items.settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property bool readyForLoadPages: isDemoProduct || (connected && items !== null && items.allSettingsFetched)
    readonly property bool chargerModeSelected: _settings !== null && _settings.deviceFunction.value === 0
    readonly property real minBatteryVoltage: readyForLoadPages && _valid(_live ? _live.minVoltage : null)
                                              ? Number(_live.minVoltage.value) : 12
    readonly property real maxBatteryVoltage: readyForLoadPages && _valid(_live ? _live.maxVoltage : null)
                                              ? Number(_live.maxVoltage.value) : 96

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _bound(item, fallback) {
        return readyForLoadPages && _valid(item) ? Number(item.value) : fallback
    }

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

    ItemsGroup {
        show: acLimitRow.visible

        SettingItemSpinBox {
            id: acLimitRow
            objectName: "acInputLimitRow"
            name: qsTr("AC input current limit")
            item: root._settings ? root._settings.acInputCurrentLimit : null
            visible: root._valid(item)
            realFrom: root._valid(root._live ? root._live.acInputCurrentLimitMin : null)
                      ? Number(root._live.acInputCurrentLimitMin.value) : 0
            realTo: root._valid(root._live ? root._live.acInputCurrentLimitMax : null)
                    ? Number(root._live.acInputCurrentLimitMax.value) : 100
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "functionRow"
            name: qsTr("Function")
            item: root._settings ? root._settings.deviceFunction : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Charger"); value: 0 }
                ListElement { text: QT_TR_NOOP("Power supply"); value: 1 }
            }
        }
        SmartChargerOnOffRow {
            modeItem: root._settings ? root._settings.mode : null
            chargerModeSelected: root.chargerModeSelected
            visible: root.items !== null && root.items.capabilities.hasNoDeviceOffMode.value === 0
        }
    }

    ItemsGroup {
        show: root.chargerModeSelected

        SubpageItem {
            objectName: "batteryRow"
            name: qsTr("Battery settings")
            notifications: root.items ? root.items.getPreviewSettings("battery_settings") : 0
            subPage: Component {
                PageSettingsSmartChargerBattery {
                    bindPrefix: root.bindPrefix
                    items: root.items
                    isDemoProduct: root.isDemoProduct
                    connected: root.connected
                    chargerModeSelected: root.chargerModeSelected
                    minBatteryVoltage: root.minBatteryVoltage
                    maxBatteryVoltage: root.maxBatteryVoltage
                    readyForLoadPages: root.readyForLoadPages
                }
            }
        }
    }

    ItemsGroup {
        show: !root.chargerModeSelected

        SettingItemSpinBox {
            objectName: "psuVoltageRow"
            name: qsTr("Output voltage")
            item: root.readyForLoadPages && root.items ? root.items.psu_settings.psuModeVoltage : null
            enabled: visible
            realFrom: root._bound(root._live ? root._live.psuModeVoltageMin : null, 0)
            realTo: root._bound(root._live ? root._live.psuModeVoltageMax : null, 999)
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        SettingItemSpinBox {
            objectName: "maxCurrentRow"
            name: qsTr("Maximum current")
            item: root.readyForLoadPages && root.items ? root.items.battery_settings.chargeCurrentLimit : null
            enabled: visible
            realFrom: root._bound(root._live ? root._live.minCurrent : null, 0)
            realTo: root._bound(root._live ? root._live.highCurrent : null, 100)
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
    }

    ItemsGroup {
        show: lockRow.visible

        SettingItemSwitch {
            id: lockRow
            objectName: "buttonLockRow"
            name: qsTr("Lock mode button")
            description: qsTr("When locked, pressing the mode button has no effect on charge parameters.")
            item: root._settings ? root._settings.modeButtonLock : null
            visible: root._valid(item)
            enabled: root._valid(item)
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "relayRow"
            name: qsTr("Relay")
            notifications: root.items ? root.items.getPreviewSettings("relay_settings") : 0
            subPage: Component {
                PageSettingsAlvestSmartChargerRelay {
                    bindPrefix: root.bindPrefix
                    items: root.items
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
