import QtQuick
import qml
import "KxbusNames.js" as KxbusNames

// The maker's manuals for bus inverter/chargers, each opened in the browser.
SettingsPage {
    id: root

    title: qsTr("Help & Manuals")

    ItemsGroup {
        SettingItemText {
            objectName: "manualRow"
            name: qsTr("TamseloConnect - ZI.Var Inverter/Chargers")
            onClicked: Utils.openLinkInBrowser(Utils.shortLink(KxbusNames.manualPath))
        }
    }
    ItemsGroup {
        SettingItemText {
            objectName: "generatorFaqRow"
            name: qsTr("DorvaPlus Generator FAQ")
            onClicked: Utils.openLinkInBrowser(Utils.shortLink(KxbusNames.generatorFaqPath))
        }
        SettingItemText {
            objectName: "adaptiveChargingRow"
            name: qsTr("Adaptive Charging: how it works")
            onClicked: Utils.openLinkInBrowser(Utils.shortLink(KxbusNames.adaptiveChargingPath))
        }
    }
}
