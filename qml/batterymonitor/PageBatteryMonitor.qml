import QtQuick
import qml

// The device page of the battery monitors and Lodrik shunts.
BatteryMonitorDevicePage {
    id: root

    showSettingsBadge: _items !== null && _items.showFirstUseSetup === true

    itemsComponent: ZUdiItemsBatteryMonitor {
        bindPrefix: root.bindPrefix
    }

    settingsPage: root.modelHasNoSettings ? null : settingsComponent

    Component {
        id: settingsComponent
        PageSettingsBatteryMonitor {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
}
