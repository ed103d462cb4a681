import QtQuick
import qml

// The networks a station's scan found, strongest first, each with its Add
// button; or the note that it found none.
ItemsGroup {
    id: group

    property var networks: []
    // The station's network status, which marks the network it is on.
    property var networkStatus: []
    property bool noWifiFound: false
    // The names of the delegates (numbered from 0) and of the note.
    property string networkObjectName: "scanNetwork"
    property string noWifiObjectName: "noWifiRow"

    signal addClicked(var network)

    headerText: qsTr("Please select WiFi network")

    Column {
        width: parent ? parent.width : 0
        Repeater {
            objectName: "scanRepeater"
            model: group.networks
            delegate: WirelessNetworkItemEVCS {
                required property var modelData
                required property int index
                objectName: group.networkObjectName + index
                model: modelData
                networkstatus: group.networkStatus
                showAddButton: true
                leftMargin: 22
                rightMargin: 8
                topMargin: 6
                bottomMargin: 6
                onAddClicked: group.addClicked(modelData)
            }
        }
    }
    SettingItemText {
        objectName: group.noWifiObjectName
        name: qsTr("No WiFi networks found")
        description: qsTr("Press Scan to scan for networks.")
        visible: group.noWifiFound
    }
}
