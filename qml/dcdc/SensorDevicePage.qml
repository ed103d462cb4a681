import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of a wireless sensor: one headline value under the
// sensor's picture, a short list of values and the Trends tab (tabs in the
// title bar, or a side pane on a large screen). The page writes nothing.
// The alternator and battery sensors' pages set what differs.
DevicePage {
    id: root

    // What the sensor's page sets.
    property string statusDescription: ""
    property string statusPicture: ""
    property ZUdiItem headlineItem: null
    property ZUdiItem voltageRowItem: null
    property ZUdiItem temperatureRowItem: null
    property ZUdiItem uptimeRowItem: null
    property Component graphsComponent: null
    // The uptime is for developers only.
    property bool showDebugRows: PlatformHelper.isDebugBuild === true

    readonly property bool large: VStyle.useLargeScreenLayout

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"

        width: parent ? parent.width : 0
        height: root.large ? 0 : 48
        y: root.large ? -48 : 0
        visible: !root.large
        enabled: root.connected && !root.large
        currentIndex: swipeView.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor

        // Back to the portrait layout always opens on Status.
        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: swipeView.currentIndex = currentIndex

        DeviceTabButton {
            objectName: "statusTab"
            text: qsTr("Status")
            visible: tabBar.enabled
            Material.accent: "#ffffff"
        }
        DeviceTabButton {
            objectName: "trendsTab"
            text: qsTr("Trends")
            Material.accent: "#ffffff"
        }
    }

    SwipeView {
        id: swipeView
        objectName: "swipeView"

        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        enabled: root.connected
        interactive: !VStyle.isDesktop && !portraitFlickable.moving && !root.large
        onCurrentIndexChanged: tabBar.currentIndex = currentIndex

        Pane {
            id: livePane
            objectName: "livePane"
            padding: 0
            clip: true
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: mainWidgetPane
                objectName: "mainWidgetPane"

                width: parent.width
                maxHeight: root.large ? livePane.height : 300
                height: maxHeight
                minHeight: 56
                isContractable: false
                icon: "qrc:/theme/ic_battery_status.svg"
                description: root.statusDescription
                expandedTopMargin: height * 0.2

                // The area's centre stays inside the widget: centred in its
                // full 360 under the top margin, the headline would fall
                // below the 300 of the narrow layout's widget.
                expandedWidget: Item {
                    width: mainWidgetPane.width
                    height: Math.min(root.large ? 380 : 360,
                                     mainWidgetPane.height - mainWidgetPane.expandedTopMargin)

                    Column {
                        anchors.centerIn: parent
                        spacing: 10

                        Image {
                            width: 150
                            anchors.horizontalCenter: parent.horizontalCenter
                            fillMode: Image.PreserveAspectFit
                            source: root.statusPicture
                        }
                        VLabel {
                            objectName: "headline"
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 48
                            color: VStyle.titleTextColor
                            text: root.items && root.headlineItem ? root.headlineItem.text : ""
                        }
                    }
                }

                Loader {
                    objectName: "networkButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    source: root._optional("ButtonDaRaruzNetworking.qml")
                }
            }

            FlickableLiveData {
                id: portraitFlickable
                objectName: "portraitFlickable"

                anchors.top: mainWidgetPane.bottom
                contractableWidget: mainWidgetPane

                Loader {
                    id: valuesLoader
                    objectName: "valuesLoader"
                    width: portraitFlickable.width
                    active: root.itemsLoadAllowed
                    sourceComponent: liveDataValues
                }
            }
        }

        Loader {
            id: graphLoader
            objectName: "graphLoader"
            active: root.itemsLoadAllowed && root.items !== null && !root.large
            sourceComponent: root.graphsComponent
        }
    }

    Pane {
        id: landscapePane
        objectName: "landscapePane"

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

        TabBar {
            id: sideTabs
            objectName: "sideTabs"

            width: parent.width
            currentIndex: sideSwipe.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor
            onCurrentIndexChanged: sideSwipe.currentIndex = currentIndex

            DeviceTabButton {
                text: qsTr("Status")
                Material.accent: "#ffffff"
            }
            DeviceTabButton {
                text: qsTr("Trends")
                Material.accent: "#ffffff"
            }
        }

        SwipeView {
            id: sideSwipe
            objectName: "sideSwipe"

            anchors.top: sideTabs.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            interactive: !VStyle.isDesktop
            clip: true
            onCurrentIndexChanged: sideTabs.currentIndex = currentIndex

            Pane {
                padding: 0
                Material.background: VStyle.devicePaneColor

                Flickable {
                    anchors.fill: parent
                    flickableDirection: Flickable.VerticalFlick
                    contentHeight: rightPanelLoader.item ? rightPanelLoader.item.height : 0
                    clip: true

                    Loader {
                        id: rightPanelLoader
                        objectName: "rightPanelLoader"
                        width: landscapePane.width
                        active: root.itemsLoadAllowed && root.large
                        sourceComponent: liveDataValues
                    }
                }
            }
            Loader {
                objectName: "sideGraphLoader"
                active: root.itemsLoadAllowed && root.large && root.items !== null
                sourceComponent: root.graphsComponent
            }
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            objectName: "liveDataValues"
            width: root.large ? landscapePane.width : portraitFlickable.width
            spacing: 16

            LiveDataSection {
                Layout.fillWidth: true

                IconValueRow {
                    objectName: "voltageRow"
                    Layout.fillWidth: true
                    visible: root.voltageRowItem !== null
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    item: root.items ? root.voltageRowItem : null
                }
                IconValueRow {
                    objectName: "temperatureRow"
                    Layout.fillWidth: true
                    description: qsTr("Temperature")
                    source: "qrc:/theme/ic_temperature.svg"
                    item: root.items ? root.temperatureRowItem : null
                }
                IconValueRow {
                    objectName: "uptimeRow"
                    Layout.fillWidth: true
                    visible: root.showDebugRows
                    description: qsTr("Uptime")
                    source: "qrc:/theme/ic_time.svg"
                    item: root.items ? root.uptimeRowItem : null
                }
            }
        }
    }
}
