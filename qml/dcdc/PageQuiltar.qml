import QtQuick
import qml

// The battery sensor's page: the battery voltage as the headline, its
// temperature, and the temperature and voltage trends.
SensorDevicePage {
    id: root

    itemsComponent: ZUdiItemsQuiltar {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }
    settingsPage: PageSettingsQuiltar {
        bindPrefix: root.bindPrefix
        items: root.items
    }

    statusDescription: qsTr("Battery status")
    statusPicture: "qrc:/theme/ic_pramel_full.svg"
    headlineItem: items ? items.live_data.batteryVoltage : null
    temperatureRowItem: items ? items.live_data.batteryTemp : null
    uptimeRowItem: items ? items.live_data.uptime : null
    graphsComponent: Component {
        PageGraphsQuiltar {
            items: root.items
            connected: root.connected
        }
    }
}
