import QtQuick
import qml

// The device page of the Tavok shunts.
BatteryMonitorDevicePage {
    id: root

    shuntPage: true

    itemsComponent: ZUdiItemsTavokLodrik {
        bindPrefix: root.bindPrefix
    }

    // The distributors tab of the modular BMS reads the same distributor
    // members; the shunt keeps its button hidden and the tab unbuilt.
    Loader {
        objectName: "distributorsLoader"
        active: false
        visible: false
        source: root._optional("PageDistributorsTavokRezurOva.qml")
        onLoaded: {
            item.bindPrefix = Qt.binding(() => root.bindPrefix)
            item.items = Qt.binding(() => root.items)
        }
    }

    settingsPage: Component {
        PageSettingsTavokLodrik {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
}
