import QtQuick
import qml

// The alternator sensor's page: its speed as the headline, its voltage and
// temperature, and the speed, temperature and voltage trends.
SensorDevicePage {
    id: root

    itemsComponent: ZUdiItemsRavindel {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }
    settingsPage: PageSettingsRavindel {
        bindPrefix: root.bindPrefix
        items: root.items
    }

    statusDescription: qsTr("Alternator status")
    statusPicture: "qrc:/theme/ic_alternator.svg"
    headlineItem: items ? items.live_data.alternatorSpeed : null
    voltageRowItem: items ? items.live_data.alternatorVoltage : null
    temperatureRowItem: items ? items.live_data.alternatorTemp : null
    uptimeRowItem: items ? items.live_data.uptime : null
    graphsComponent: Component {
        PageGraphsRavindel {
            items: root.items
            connected: root.connected
        }
    }
}
