import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page shared by battery monitors and shunts: the state of charge
// (or, for a DC energy meter, its power) over the live values, the history
// and the trends, as three tabs in a narrow window and as the headline
// widget beside a side pane with its own tabs in a wide one. The twins set
// the item set, the settings page and the few rules they differ in.
DevicePage {
    id: root

    // The shunt page: relay state as text only, no lazy narrow-only history
    // and the device pane's colour behind the trends.
    property bool shuntPage: false

    property bool everActive: false
    readonly property bool large: VStyle.useLargeScreenLayout
    // The frame's item set once it is this family's.
    readonly property var _items: items && items.misc_settings !== undefined ? items : null
    readonly property bool isBatteryMonitor: _items === null || _items.misc_settings.isBatteryMonitor
    readonly property bool showTemperatureInput: _items !== null
                                                 && _items.capabilities.hasDedicatedTemperatureInput.value === true
                                                 && _items.live_data.batteryTemp.valid
    readonly property bool modelHasNoSettings: product !== undefined && product !== null && product.model !== undefined
                                               && String(product.model).indexOf("ZCM-6") === 0
    readonly property alias daRaruzNetworkButton: networkButton

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        enabled: root.connected
        visible: !root.large
        height: visible ? 48 : 0
        currentIndex: mainSwipe.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor
        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: mainSwipe.currentIndex = currentIndex

        Repeater {
            model: [qsTr("Status"), qsTr("History"), qsTr("Trends")]
            delegate: DeviceTabButton {
                required property string modelData
                required property int index
                text: modelData
                visible: index === 2 || tabBar.enabled
                palette.buttonText: checked ? "#ffffff" : VStyle.titleTextColor
            }
        }
    }

    SwipeView {
        id: mainSwipe
        objectName: "mainSwipe"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        interactive: !VStyle.isDesktop && !root.large && !portraitFlickable.moving
        enabled: root.connected
        clip: true
        onCurrentIndexChanged: {
            tabBar.currentIndex = currentIndex
            if (currentIndex === 1)
                root.everActive = true
        }

        Pane {
            id: livePane
            objectName: "livePane"
            padding: 0
            clip: true
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: mainWidgetPane
                objectName: "mainWidgetPane"
                visible: root.isBatteryMonitor
                width: parent.width
                z: 1
                icon: "qrc:/theme/ic_battery_soc.svg"
                description: qsTr("State of charge")
                maxHeight: root.large ? livePane.height : 210
                minHeight: 56
                isContractable: !root.large
                showDescriptionAtBottom: root.large
                expandedTopMargin: height * 0.12
                onIsContractableChanged: {
                    if (!isContractable)
                        y = 0
                }

                expandedWidget: VDial {
                    objectName: "socDial"
                    width: root.large ? 320 : 190
                    height: width
                    y: 10
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    bind: Utils.path(root.bindPrefix, "/Soc")
                    unit: "%"
                    showInvalid: true
                }
                contractedWidget: IconValueRow {
                    objectName: "socRow"
                    description: qsTr("State of charge")
                    source: "qrc:/theme/ic_battery_soc.svg"
                    bind: Utils.path(root.bindPrefix, "/Soc")
                    decimals: 0
                    unit: "%"
                    valueFont.pixelSize: 34
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                }

                Loader {
                    id: networkButton
                    objectName: "networkButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    source: root._optional("ButtonDaRaruzNetworking.qml")
                }
            }

            ExpandableDeviceWidget {
                id: mainWidgetPaneNotMonitor
                objectName: "mainWidgetPaneNotMonitor"
                visible: !root.isBatteryMonitor
                width: parent.width
                z: 1
                icon: "qrc:/theme/ic_ac_power.svg"
                description: qsTr("Status")
                maxHeight: root.large ? livePane.height : 270
                minHeight: 56
                isContractable: false
                expandedTopMargin: height * 0.2

                expandedWidget: Column {
                    width: parent ? parent.width : 0
                    height: root.large ? 380 : 300
                    spacing: 10
                    Image {
                        source: "qrc:/theme/ic_dc_power_meter.svg"
                        width: 150
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: 150
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Label {
                        objectName: "powerText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: root._items ? root._items.live_data.batteryPower.text : ""
                        font.pixelSize: 48
                        color: VStyle.titleTextColor
                    }
                }
            }

            FlickableLiveData {
                id: portraitFlickable
                objectName: "portraitFlickable"
                anchors.top: root.isBatteryMonitor ? mainWidgetPane.bottom : mainWidgetPaneNotMonitor.bottom
                contractableWidget: root.isBatteryMonitor ? mainWidgetPane : null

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
            id: historyPageLoader
            objectName: "historyPageLoader"
            active: root.itemsLoadAllowed && root._items !== null && root.everActive
                    && (root.shuntPage || !root.large)
            sourceComponent: historyComponent
        }

        BatteryMonitorTrendsLoader {
            objectName: "graphsLoader"
            page: root
            wanted: !root.large
            current: mainSwipe.currentIndex === 2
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
            id: rightTabs
            width: parent.width
            currentIndex: rightSwipe.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor
            DeviceTabButton { text: qsTr("Status"); palette.buttonText: checked ? "#ffffff" : VStyle.titleTextColor }
            DeviceTabButton { text: qsTr("History"); palette.buttonText: checked ? "#ffffff" : VStyle.titleTextColor }
            DeviceTabButton { text: qsTr("Trends"); palette.buttonText: checked ? "#ffffff" : VStyle.titleTextColor }
        }

        SwipeView {
            id: rightSwipe
            objectName: "rightSwipe"
            anchors.top: rightTabs.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            interactive: !VStyle.isDesktop
            currentIndex: rightTabs.currentIndex
            clip: true

            Flickable {
                contentHeight: rightPanelLoader.item ? rightPanelLoader.item.height : 0
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Loader {
                    id: rightPanelLoader
                    objectName: "rightPanelLoader"
                    width: landscapePane.width
                    active: root.itemsLoadAllowed && root.large
                    sourceComponent: liveDataValues
                }
            }
            Loader {
                objectName: "sideHistoryLoader"
                active: root.itemsLoadAllowed && root._items !== null
                sourceComponent: historyComponent
            }
            BatteryMonitorTrendsLoader {
                page: root
                wanted: root.large
                current: rightSwipe.currentIndex === 2
            }
        }
    }

    Component {
        id: liveDataValues

        BatteryMonitorLiveValues {
            objectName: "liveValues"
            width: root.large ? landscapePane.width : portraitFlickable.width
            items: root._items
            relayChoice: !root.shuntPage
            isBatteryMonitor: root.isBatteryMonitor
            showTemperatureInput: root.showTemperatureInput
        }
    }

    Component {
        id: historyComponent

        PageHistoryBatteryMonitor {
            objectName: "historyPage"
            width: root.large ? landscapePane.width : (parent ? parent.width : 0)
            bindPrefix: root.bindPrefix
            items: root._items
            Material.background: VStyle.devicePaneColor
            Material.elevation: 0
        }
    }
}
