import QtQuick
import QtQuick.Controls
import qml

// The settings of a Morrin charger: on/off and the AC input current limit,
// and the battery, relay and display sub-pages, built anew on every visit.
// Older IP firmware is asked to be updated.
DeviceSettingsPage {
    id: root

    readonly property var _settingsManager: SettingsManager
    readonly property var _settings: items ? items.settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property int _firmware: items && items.common.firmwareVersion.valid
                                     ? Number(items.common.firmwareVersion.value) & 0x3FFF : 0
    readonly property bool firmwareUpdateRequired: _settings !== null && _firmware < Number(_settings.minFirmware.value)

    function _has(item) {
        return item !== null && item !== undefined && item.valid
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

    CardSettingsNotification {
        objectName: "firmwareCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Firmware update required")
        description: qsTr("Some settings might not behave as expected. Please update to the latest firmware version using the QPN remote firmware update feature.")
        show: root.firmwareUpdateRequired
    }

    ItemsGroup {
        SmartChargerOnOffRow {
            modeItem: root._settings ? root._settings.mode : null
            remoteControlItem: root._settings ? root._settings.remoteControlUsed : null
            feedback: false
        }
        SettingItemSpinBox {
            objectName: "acInputLimitRow"
            readonly property real maximum: root._live ? Number(root._live.acInputCurrentLimitMax.value) : 0
            name: qsTr("AC input current limit")
            item: root._settings ? root._settings.acInputCurrentLimit : null
            visible: root.items !== null && root.items.capabilities.hasAcInputCurrentLimit.value === true
            realFrom: root._live ? Number(root._live.acInputCurrentLimitMin.value) : 0
            realTo: maximum
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            invalidText: qsTr("No limit set")
            onDialogOpened: {
                if (!root._has(item))
                    tempRealValue = maximum
            }
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "batteryRow"
            name: qsTr("Battery")
            notifications: root.items ? root.items.getPreviewSettings("battery_settings") : 0
            subPage: Component {
                PageSettingsMorrinChargerBattery {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
        }
        SubpageItem {
            objectName: "relayRow"
            name: qsTr("Relay")
            visible: root.items !== null && root._has(root.items.capabilities.hasAlarmRelay)
            notifications: root.items ? root.items.getPreviewSettings("relay_settings") : 0
            subPage: Component {
                PageSettingsMorrinChargerRelay {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
        }
        SubpageItem {
            objectName: "displayRow"
            name: qsTr("Display")
            visible: root.items !== null && root._has(root.items.display_settings.displayBackLightIntensity)
            notifications: root.items ? root.items.getPreviewSettings("display_settings") : 0
            subPage: Component {
                PageSettingsMorrinChargerDisplay {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
        }
    }
}
