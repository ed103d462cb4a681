import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the ion BMS: the state of charge over its status,
// battery values, cell extremes, battery configuration and relay, with the
// History and Trends tabs; in a wide window the tabs stand in a side pane
// of 360 beside the state of charge.
DevicePage {
    id: root

    property bool historyVisited: false
    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.bms_settings !== undefined ? items : null
    readonly property var _live: _items ? _items.live_data : null
    readonly property bool alertActive: notifications !== null && notifications !== undefined
                                        && notifications.numOfAlarms > 0
    readonly property var tabNames: [qsTr("Status"), qsTr("History"), qsTr("Trends")]

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }
    function timeRemainingText() {
        if (!_live)
            return "--"
        var current = _live.batteryCurrent
        if (current.valid && Number(current.value) >= 0)
            return qsTr("Infinite")
        if (!_live.timeToGo.valid)
            return "--"
        return Utils.minutesToString(Math.max(Number(_live.timeToGo.value), 1) / 60)
    }
    function relayText() {
        var relay = _live ? _live.relayState : null
        if (!relay || !relay.valid)
            return "--"
        var v = Number(relay.value)
        return v === 0 ? qsTr("Open") : v === 1 ? qsTr("Closed") : "--"
    }

    itemsComponent: ZUdiItemsTavokIonBMS {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsTavokIonBMS {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        enabled: root.connected && !root.large
        visible: !root.large
        height: visible ? 48 : 0
        y: visible ? 0 : -48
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
            model: root.tabNames
            delegate: DeviceTabButton {
                required property string modelData
                required property int index
                objectName: "tab" + index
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
                root.historyVisited = true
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
                width: parent.width
                z: 1
                icon: "qrc:/theme/ic_battery_soc.svg"
                description: qsTr("State of charge")
                maxHeight: root.large ? livePane.height : 210
                minHeight: 56
                isContractable: !root.large
                showDescriptionAtBottom: root.large
                onIsContractableChanged: {
                    if (!isContractable)
                        y = 0
                }

                expandedWidget: VDial {
                    objectName: "socDial"
                    width: root.large ? 320 : 190
                    height: width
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
                contentHeight: (valuesLoader.item ? valuesLoader.item.height + 30 : 0) + (root.alertActive ? 60 : 0)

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
            objectName: "historyLoader"
            active: root.itemsLoadAllowed && root._items !== null && root.historyVisited
            sourceComponent: historyComponent
        }

        BatteryMonitorTrendsLoader {
            objectName: "graphsLoader"
            fileName: "PageGraphsTavokIonBms.qml"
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
            objectName: "sideTabBar"
            width: parent.width
            currentIndex: rightSwipe.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor
            Repeater {
                model: root.tabNames
                delegate: DeviceTabButton {
                    required property string modelData
                    text: modelData
                    palette.buttonText: checked ? "#ffffff" : VStyle.titleTextColor
                }
            }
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
                contentHeight: rightPanelLoader.item ? rightPanelLoader.item.height + 10 + (root.alertActive ? 60 : 0) : 0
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
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root._items !== null
                sourceComponent: historyComponent
            }
            BatteryMonitorTrendsLoader {
                fileName: "PageGraphsTavokIonBms.qml"
                page: root
                wanted: root.large
                current: rightSwipe.currentIndex === 2
            }
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            id: liveColumn
            objectName: "liveValues"
            width: root.large ? landscapePane.width : portraitFlickable.width
            spacing: 16
            // The value grids hold as many 160-wide cells as fit beside their
            // section's and their own margins (64 in all), two at most: a
            // grid wider than the column would widen every row of it, and
            // the values at their right ends would run off the pane.
            readonly property int gridColumns: Math.max(1, Math.min(2, Math.floor((width - 64 + 8) / 168)))

            LiveDataSection {
                description: qsTr("BMS Status")
                Layout.fillWidth: true
                IconValueRow {
                    objectName: "stateRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    item: root._live ? root._live.bmsState : null
                }
                IconValueRow {
                    objectName: "errorRow"
                    description: qsTr("Error")
                    source: "qrc:/theme/ic_battery_status.svg"
                    item: root._live ? root._live.bmsError : null
                    visible: item !== null && item.valid && Number(item.value) !== 0
                }
            }

            LiveDataSection {
                description: qsTr("Battery")
                Layout.fillWidth: true
                IconValueRow {
                    objectName: "voltageRow"
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    item: root._live ? root._live.batteryVoltage : null
                }
                IconValueRow {
                    objectName: "currentRow"
                    description: qsTr("Current")
                    source: "qrc:/theme/ic_battery_current.svg"
                    item: root._live ? root._live.batteryCurrent : null
                }
                IconValueRow {
                    objectName: "powerRow"
                    description: qsTr("Power")
                    source: "qrc:/theme/ic_battery_power.svg"
                    item: root._live ? root._live.batteryPower : null
                }
                IconValueRow {
                    objectName: "consumedRow"
                    description: qsTr("Consumed Ah")
                    source: "qrc:/theme/ic_battery_amphours.svg"
                    item: root._live ? root._live.consumedAmphours : null
                }
                IconValueRow {
                    objectName: "timeRemainingRow"
                    description: qsTr("Time remaining")
                    source: "qrc:/theme/ic_battery_time.svg"
                    text: root.timeRemainingText()
                }
                IconValueRow {
                    description: qsTr("Cell status")
                    source: "qrc:/theme/ic_battery_soc.svg"
                    text: ""
                }
                GridLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    columns: liveColumn.gridColumns
                    columnSpacing: 8
                    rowSpacing: 13
                    HistoryValue { name: qsTr("Lowest cell voltage"); item: root._live ? root._live.cellVoltageMin : null }
                    HistoryValue { name: qsTr("Highest cell voltage"); item: root._live ? root._live.cellVoltageMax : null }
                    HistoryValue { name: qsTr("Lowest cell temperature"); item: root._live ? root._live.cellTemperatureMin : null }
                    HistoryValue { name: qsTr("Highest cell temperature"); item: root._live ? root._live.cellTemperatureMax : null }
                }
                IconValueRow {
                    description: qsTr("Battery configuration")
                    source: "qrc:/theme/ic_battery_generic.svg"
                    text: ""
                }
                GridLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    columns: liveColumn.gridColumns
                    columnSpacing: 8
                    rowSpacing: 13
                    HistoryValue { name: qsTr("Number of batteries"); item: root._live ? root._live.nrOfBatteries : null }
                    HistoryValue { name: qsTr("Number of cells per battery"); item: root._live ? root._live.nrOfCells : null }
                    HistoryValue { name: qsTr("Number of batteries in parallel"); item: root._live ? root._live.nrOfParallel : null }
                    HistoryValue { name: qsTr("Number of batteries in series"); item: root._live ? root._live.nrOfSeries : null }
                }
            }

            LiveDataSection {
                description: qsTr("Relay")
                Layout.fillWidth: true
                IconValueRow {
                    objectName: "relayRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_relay.svg"
                    text: root.relayText()
                }
            }
        }
    }

    Component {
        id: historyComponent
        PageHistoryTavokIonBms {
            objectName: "historyPage"
            width: root.large ? landscapePane.width : (parent ? parent.width : 0)
            bindPrefix: root.bindPrefix
            items: root._items
            alertActive: root.alertActive
            Material.background: VStyle.devicePaneColor
            Material.elevation: 0
        }
    }
}
