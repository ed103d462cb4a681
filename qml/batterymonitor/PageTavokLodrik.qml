import QtQuick
import qml

// The device page of the Tavok shunts.
BatteryMonitorDevicePage {
    id: root

    shuntPage: true

    itemsComponent: ZUdiItemsTavokLodrik {
        bindPrefix: root.bindPrefix
    }

    settingsPage: Component {
        PageSettingsTavokLodrik {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
}
