import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the smart bus dongle itself: the battery voltage of the
// system behind it, its state and the temperature; in a wide window the
// values stand in a side pane of 360.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.live_data !== undefined && items.alarmsAndErrors !== undefined
                                  ? items : null

    itemsComponent: ZUdiItemsSmartKxBus {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsSmartKxBusDongle {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    Pane {
        id: livePane
        objectName: "livePane"
        anchors.fill: parent
        anchors.rightMargin: sidePane.width
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        ExpandableDeviceWidget {
            id: statusWidget
            objectName: "statusWidget"
            width: parent.width
            z: 1
            icon: "qrc:/theme/ic_battery_status.svg"
            description: qsTr("Battery status")
            minHeight: 56
            maxHeight: root.large ? livePane.height : 300
            isContractable: false
            expandedTopMargin: height * 0.2

            expandedWidget: Item {
                width: parent ? parent.width : 0
                height: root.large ? 380 : 360

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter

                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 180
                        sourceSize.width: 180
                        fillMode: Image.PreserveAspectFit
                        source: "qrc:/theme/ic_battery_voltage.svg"
                    }
                    VLabel {
                        objectName: "voltageText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 48
                        color: VStyle.titleTextColor
                        text: root._items ? root._items.live_data.batteryVoltage.text : ""
                    }
                }
            }

            Loader {
                objectName: "networkButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                source: ProductsHelper.pageUrl("ButtonDaRaruzNetworking.qml")
            }
        }

        FlickableLiveData {
            id: liveFlickable
            objectName: "liveFlickable"
            anchors.top: statusWidget.bottom
            contractableWidget: statusWidget
            contentHeight: valuesLoader.item ? valuesLoader.item.height + 30 : 0

            Loader {
                id: valuesLoader
                objectName: "valuesLoader"
                width: liveFlickable.width
                active: root.itemsLoadAllowed
                sourceComponent: liveValues
            }
        }
    }

    Pane {
        id: sidePane
        objectName: "sidePane"
        anchors.right: parent.right
        height: parent.height
        width: root.large ? 360 : 0
        visible: root.large
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }
        Loader {
            objectName: "sideValuesLoader"
            width: sidePane.width
            active: root.itemsLoadAllowed && root.large && VStyle.isLargeScreen
            sourceComponent: liveValues
        }
    }

    Component {
        id: liveValues

        ColumnLayout {
            objectName: "liveValues"
            spacing: 16
            width: root.large ? sidePane.width : liveFlickable.width

            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Status")
                visible: root._items !== null && root._items.live_data.state.valid
                IconValueRow {
                    objectName: "stateRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    text: stateTable.text
                    SystemStateKxBus {
                        id: stateTable
                        bind: Utils.path(root.bindPrefix, "/State")
                    }
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                IconValueRow {
                    objectName: "temperatureRow"
                    description: qsTr("Temperature")
                    source: "qrc:/theme/ic_temperature.svg"
                    text: root._items ? root._items.live_data.batteryTemp.text : ""
                }
            }
        }
    }
}
