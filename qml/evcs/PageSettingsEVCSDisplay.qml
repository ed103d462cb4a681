import QtQuick
import qml

// The EV charging station's display panel: brightness while active and
// idle, how long it stays active, the lock and whether the Wi-Fi
// credentials are hidden.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSDisplay"

    property string bindPrefix: ""
    readonly property var _display: items && items.display ? items.display : null

    title: qsTr("Display settings")

    ZUdiItem {
        id: noItem
    }

    ItemsGroup {
        headerText: qsTr("Display panel")

        SettingItemSpinBox {
            objectName: "activeLightRow"
            name: qsTr("Brightness when Active")
            item: root._display ? root._display.activelight : noItem
            from: 1
            to: 100
            stepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "idleLightRow"
            name: qsTr("Brightness when Idle")
            item: root._display ? root._display.idlelight : noItem
            from: 1
            to: 100
            stepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemTimerSeconds {
            objectName: "timeoutRow"
            name: qsTr("Active timeout")
            item: root._display ? root._display.timeout : noItem
            minimumTime: 1
            maximumTime: 86400
        }
        SettingItemSwitch {
            objectName: "lockRow"
            name: qsTr("Lock display")
            item: root._display ? root._display.lock : noItem
        }
        SettingItemSwitch {
            objectName: "hideWifiRow"
            name: qsTr("Hide Wifi Credentials")
            item: root._display ? root._display.hideWifiCredentials : noItem
        }
    }
}
