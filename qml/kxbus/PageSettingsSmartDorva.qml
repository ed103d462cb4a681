import QtQuick
import QtQuick.Controls
import qml
import "KxbusSettings.js" as KxbusSettings

// The settings of a bus inverter/charger reached through the smart bus
// dongle: switch mode and AC input current limits, each only while the
// system's remote-control mask lets the dongle set it, and the way to the
// smart networking settings.
DeviceSettingsPage {
    id: root

    readonly property int remoteMask: _s && _s.remoteControlUsed.valid ? KxbusSettings.flagBits(_s.remoteControlUsed.value) : 0
    readonly property bool twoInputs: _live !== null && _live.numOfAcInputs.valid && Number(_live.numOfAcInputs.value) > 1
    readonly property bool settingsAvailable: Utils.hasFlag(remoteMask, 0) && Utils.hasFlag(remoteMask, 1)
                                              && (!twoInputs || Utils.hasFlag(remoteMask, 2))
    readonly property var _s: items ? items.settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property bool _compatible: typeof compatibleFwVersion === "undefined" || compatibleFwVersion === true

    function footerText() {
        if (settingsAvailable)
            return ""
        if (_compatible)
            return qsTr("These settings are disabled when a Digital Dorva Control or a ZI.Var BMS is connected. ") + "\n"
                    + qsTr("Another possible reasons are \"Overruled by remote\" is not enabled or ")
                    + qsTr("an assistant is preventing the adjustment. Contact your installer to check the configuration.")
        return qsTr("Firmware version is too old and these settings are not supported.<br>")
                + qsTr("Contact your installer to update your Dorva/Felmar to firmware version <b>%1</b> or higher").arg(415)
    }

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasResetFuntion: true
        actions.hasSettingsFiles: false
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "modeRow"
            name: qsTr("Mode")
            item: root._s ? root._s.mode : null
            enabled: Utils.hasFlag(root.remoteMask, 1)
            buttonMinWidth: 190
            values: ListModel {
                ListElement { text: QT_TR_NOOP("On"); value: 3 }
                ListElement { text: QT_TR_NOOP("Charger only"); value: 1 }
                ListElement { text: QT_TR_NOOP("Inverter only"); value: 2 }
                ListElement { text: QT_TR_NOOP("Off"); value: 4 }
            }
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
        }
    }

    ItemsGroup {
        objectName: "limitsGroup"
        footerText: root.footerText()
        SettingItemSpinBox {
            objectName: "ac1LimitRow"
            name: qsTr("AC input 1 current limit")
            item: root._s ? root._s.acInput1CurrentLimit : null
            enabled: Utils.hasFlag(root.remoteMask, 0)
            unit: "A"
            decimals: 1
            realStepSize: 0.1
            // The unit's limits, else the setting's own; none: it says so.
            from: toldLimit(root._live ? root._live.acInput1CurrentLimitMin : null, item ? item.defaultMin : undefined)
            to: toldLimit(root._live ? root._live.acInput1CurrentLimitMax : null, item ? item.defaultMax : undefined)
        }
        SettingItemSpinBox {
            objectName: "ac2LimitRow"
            name: qsTr("AC input 2 current limit")
            visible: root.twoInputs
            item: root._s ? root._s.acInput2CurrentLimit : null
            enabled: Utils.hasFlag(root.remoteMask, 2)
            unit: "A"
            decimals: 1
            realStepSize: 0.1
            // The unit's limits, else the setting's own; none: it says so.
            from: toldLimit(root._live ? root._live.acInput2CurrentLimitMin : null, item ? item.defaultMin : undefined)
            to: toldLimit(root._live ? root._live.acInput2CurrentLimitMax : null, item ? item.defaultMax : undefined)
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            visible: root.items !== null && root.items.bleNetworkCapable === true
            notifications: root.items ? root.items.getPreviewSettings("ble_networking") : 0
            subPage: visible ? networkingPage : undefined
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
