import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the smart-meter reader: the total power on a dial
// (positive only), voltage, current and power per phase (Status), the two
// total counters (Energy), and its Bluetooth devices, power input and P1
// ports (Connections). On a large screen the three tabs stand in a side pane
// of 360. The page writes nothing.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _settings: items && items.settings !== undefined ? items.settings : null
    // The reader has no role item: it counts as a grid meter.
    readonly property var _role: _settings && _settings.role ? _settings.role.value : 0
    readonly property string forwardEnergyName: isProducerRole() ? qsTr("Production")
                                                                 : isConsumerRole() ? qsTr("Consumption") : qsTr("Forward")
    readonly property string reverseEnergyName: isProducerRole() ? qsTr("Consumption")
                                                                 : isConsumerRole() ? qsTr("Production") : qsTr("Reverse")
    property int phaseCount: {
        var v = _settings ? _settings.phaseConfiguration.value : undefined
        if (v !== undefined && v !== null && Number(v) < 3)
            return 1
        if (v !== undefined && v !== null && Number(v) === 4)
            return 2
        return 3
    }
    property bool showL1Data: phaseCount > 0
    property bool showL2Data: phaseCount > 1
    property bool showL3Data: phaseCount > 2

    function isGridMeterRole() {
        return _role === 0
    }
    function isProducerRole() {
        return _role === 1 || _role === 2
    }
    function isConsumerRole() {
        return _role === 3 || _role === 4 || _role === 5 || _role === 6 || _role === 7
    }

    itemsComponent: ZUdiItemsTolvik {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: PageSettingsTolvik {
        bindPrefix: root.bindPrefix
        items: root.items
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

        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: swipeView.currentIndex = currentIndex

        Repeater {
            model: [qsTr("Status"), qsTr("Energy"), qsTr("Connections")]
            DeviceTabButton {
                text: modelData
                Material.accent: "white"
            }
        }
    }

    SwipeView {
        id: swipeView
        objectName: "swipeView"

        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        enabled: root.connected
        interactive: !VStyle.isDesktop && !root.large && !portraitFlickable.moving
        clip: true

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
                z: 1
                description: qsTr("Total Power")
                icon: "qrc:/theme/ic_ac_power.svg"
                maxHeight: root.large ? livePane.height : 210
                minHeight: 56
                isContractable: !root.large
                showDescriptionAtBottom: root.large
                expandedTopMargin: height * 0.12

                expandedWidget: VDial {
                    id: dial
                    objectName: "dial"

                    width: root.large ? 210 : 190
                    height: width * 0.8
                    y: 10
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    bind: root.items ? root.items.live_data.acRealPower.bind : ""
                    decimals: 0
                    unit: "W"

                    // Only widens upwards: a negative power shows its number
                    // on an empty arc.
                    onValueChanged: {
                        if (value > maxValue)
                            maxValue = value + 10
                    }
                }
                contractedWidget: IconValueRow {
                    anchors.fill: parent
                    description: qsTr("Total Power")
                    source: "qrc:/theme/ic_ac_power.svg"
                    bind: root.items ? root.items.live_data.acRealPower.bind : ""
                    decimals: 0
                    unit: "W"
                    valueFont.pixelSize: 34
                }
            }

            FlickableLiveData {
                id: portraitFlickable
                objectName: "portraitFlickable"

                anchors.top: mainWidgetPane.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                contractableWidget: mainWidgetPane
                contentHeight: valuesLoader.height + 30

                Loader {
                    id: valuesLoader
                    width: portraitFlickable.width
                    active: root.itemsLoadAllowed
                    sourceComponent: liveDataValues
                }
            }
        }

        Loader {
            objectName: "energyLoader"
            sourceComponent: energyCountersComponent
        }
        Loader {
            objectName: "connectionsLoader"
            sourceComponent: connectionsComponent
        }
    }

    Page {
        id: landscapePane
        objectName: "landscapePane"

        anchors.right: parent.right
        height: parent.height
        width: root.large ? 360 : 0
        visible: root.large
        padding: 0
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }

        header: TabBar {
            id: rightPanelTabBar

            currentIndex: rightPanelSwipeView.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor

            onCurrentIndexChanged: rightPanelSwipeView.currentIndex = currentIndex

            Repeater {
                model: [qsTr("Status"), qsTr("Energy"), qsTr("Connections")]
                DeviceTabButton {
                    text: modelData
                    Material.accent: "white"
                }
            }
        }

        SwipeView {
            id: rightPanelSwipeView
            objectName: "rightPanelSwipeView"

            anchors.fill: parent
            interactive: !VStyle.isDesktop
            clip: true

            onCurrentIndexChanged: rightPanelTabBar.currentIndex = currentIndex

            Flickable {
                contentWidth: width
                contentHeight: sideValuesLoader.height
                flickableDirection: Flickable.VerticalFlick
                clip: true

                Loader {
                    id: sideValuesLoader
                    width: landscapePane.width
                    active: root.itemsLoadAllowed && root.large
                    sourceComponent: liveDataValues
                }
            }
            Loader {
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root.items !== null
                sourceComponent: energyCountersComponent
            }
            Loader {
                objectName: "sideConnectionsLoader"
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root.items !== null
                sourceComponent: connectionsComponent
            }
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            objectName: "liveDataValues"
            spacing: 16

            Repeater {
                model: [1, 2, 3]

                delegate: LiveDataSection {
                    objectName: "phaseSection" + modelData
                    readonly property string l: "L" + modelData
                    readonly property var live: root.items.live_data

                    Layout.fillWidth: true
                    description: l
                    visible: [false, root.showL1Data, root.showL2Data, root.showL3Data][modelData]

                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Voltage")
                        source: "qrc:/theme/ic_ac_voltage.svg"
                        item: live["acIn" + l + "Volt"]
                        visible: item.valid
                    }
                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Current")
                        source: "qrc:/theme/ic_battery_current.svg"
                        item: live["acIn" + l + "Curr"]
                    }
                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Power")
                        source: "qrc:/theme/ic_ac_power.svg"
                        item: live["acIn" + l + "Power"]
                    }
                }
            }
        }
    }

    Component {
        id: energyCountersComponent

        EnergyMeterCounters {
            bindPrefix: root.bindPrefix
            items: root.items
            forwardEnergyName: root.forwardEnergyName
            reverseEnergyName: root.reverseEnergyName
            showL1Data: false
            showL2Data: false
            showL3Data: false
            offersReset: false
            // The reader's counters are whole kilowatt-hours.
            wholeKwh: true
        }
    }

    Component {
        id: connectionsComponent

        TolvikConnections {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
}
