import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "../js/Products.js" as Products
import "StandaloneInverter.js" as Rules

// The device page of the inverters with a built-in solar charger: the load
// gauge in volt-amperes over the output, state, solar, battery and load
// values, and the daily solar history, made the first time its tab is
// shown. In a wide window the values and the history stand in a side pane
// of 360 with tabs of their own.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _live: items && items.live_data !== undefined ? items.live_data : null
    readonly property alias gauge: loadGauge
    property bool historySeen: false
    property bool sideHistorySeen: false

    function _valid(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined && item.value !== null
    }

    readonly property real maxPower: items && _valid(items.common.productId)
                                     ? Products.getAlvestInverterMaxPower(Number(items.common.productId.value)) : 2000

    itemsComponent: ZUdiItemsDaskel {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsDaskel {
            bindPrefix: root.bindPrefix
            items: root.items
            isDemoProduct: root.isDemoProduct
            connected: root.connected
        }
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        enabled: root.connected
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
            model: [qsTr("Status"), qsTr("History")]
            delegate: DeviceTabButton {
                required property string modelData
                text: modelData
                visible: tabBar.enabled
                Material.accent: "#ffffff"
            }
        }
    }

    SwipeView {
        id: mainSwipe
        objectName: "mainSwipe"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        interactive: !VStyle.isDesktop && !portraitFlickable.moving && !root.large
        enabled: root.connected
        clip: true
        onCurrentIndexChanged: {
            tabBar.currentIndex = currentIndex
            if (currentIndex === 1)
                root.historySeen = true
        }

        Pane {
            id: livePane
            objectName: "livePane"
            padding: 0
            clip: true
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: loadWidget
                objectName: "loadWidget"
                width: parent.width
                z: 1
                icon: "qrc:/theme/ic_ac_power.svg"
                description: qsTr("Load")
                minHeight: 56
                maxHeight: root.large ? livePane.height : 210
                isContractable: false

                expandedWidget: Item {
                    width: parent ? parent.width : 0
                    height: loadGauge.height + 30

                    GaugeAlvestInverter {
                        id: loadGauge
                        objectName: "loadGauge"
                        readonly property real maxPower: root.maxPower
                        readonly property var _apparent: root._live ? root._live.acOutputApparentPower : null
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: root.large ? 320 : 190
                        value: root._valid(_apparent) ? Number(_apparent.value) : 0
                        // The unit stands on its own line under the number.
                        text: Rules.plainNumber(value)
                        unit: "VA"
                        maxValue: 2 * maxPower
                    }
                }
            }

            FlickableLiveData {
                id: portraitFlickable
                objectName: "portraitFlickable"
                anchors.top: loadWidget.bottom
                contractableWidget: loadWidget
                contentHeight: valuesLoader.item ? valuesLoader.item.height + 30 : 0

                Loader {
                    id: valuesLoader
                    objectName: "valuesLoader"
                    width: portraitFlickable.width
                    active: root.itemsLoadAllowed && root.items !== null && !root.large
                    sourceComponent: liveDataValues
                }
            }
        }

        Loader {
            objectName: "historyLoader"
            active: root.historySeen && root.itemsLoadAllowed && root.items !== null
            sourceComponent: historyComponent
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
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }

        TabBar {
            id: sideTabBar
            objectName: "sideTabBar"
            width: parent.width
            height: 48
            currentIndex: sideSwipe.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor
            onCurrentIndexChanged: sideSwipe.currentIndex = currentIndex
            DeviceTabButton { text: qsTr("Status"); Material.accent: "#ffffff" }
            DeviceTabButton { text: qsTr("History"); Material.accent: "#ffffff" }
        }

        SwipeView {
            id: sideSwipe
            objectName: "sideSwipe"
            anchors.top: sideTabBar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            interactive: !VStyle.isDesktop
            clip: true
            onCurrentIndexChanged: {
                sideTabBar.currentIndex = currentIndex
                if (currentIndex === 1)
                    root.sideHistorySeen = true
            }

            Flickable {
                clip: true
                contentHeight: sideValuesLoader.item ? sideValuesLoader.item.height : 0
                flickableDirection: Flickable.VerticalFlick

                Loader {
                    id: sideValuesLoader
                    objectName: "sideValuesLoader"
                    width: landscapePane.width
                    active: root.itemsLoadAllowed && root.large
                    sourceComponent: liveDataValues
                }
            }
            Loader {
                objectName: "sideHistoryLoader"
                active: root.sideHistorySeen && root.itemsLoadAllowed && root.items !== null
                sourceComponent: historyComponent
            }
        }
    }

    Component {
        id: historyComponent
        PageSolarChargerHistory {
            items: root.items
            bindPrefix: root.bindPrefix
            Material.background: VStyle.devicePaneColor
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            id: valuesColumn
            objectName: "liveDataValues"
            spacing: 16
            width: root.large ? landscapePane.width : portraitFlickable.width

            readonly property bool pvKnown: root._live !== null && root._valid(root._live.pvPower)
                                            && root._valid(root._live.pvVoltage)

            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("AC Output")
                IconValueRow {
                    objectName: "acPowerRow"
                    description: qsTr("Power")
                    source: "qrc:/theme/ic_ac_power.svg"
                    item: root._live ? root._live.acOutputApparentPower : null
                }
                IconValueRow {
                    objectName: "acVoltageRow"
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_ac_voltage.svg"
                    item: root._live ? root._live.acOutVoltage : null
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Status")
                IconValueRow {
                    objectName: "stateRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    text: root._valid(systemState.item) && systemState.text !== "" ? systemState.text : "--"

                    SystemState {
                        id: systemState
                        bind: Utils.path(root.bindPrefix, "/State")
                    }
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Solar")
                IconValueRow {
                    objectName: "pvPowerRow"
                    description: qsTr("Power")
                    source: "qrc:/theme/ic_panel_power.svg"
                    item: ZUdiItem {
                        decimals: 0
                        unit: "W"
                        value: root._live && root._valid(root._live.pvPower) ? Number(root._live.pvPower.value) : 0
                    }
                }
                IconValueRow {
                    objectName: "pvVoltageRow"
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_pv_voltage.svg"
                    item: ZUdiItem {
                        decimals: 2
                        unit: "V"
                        value: root._live && root._valid(root._live.pvVoltage) ? Number(root._live.pvVoltage.value) : 0
                    }
                }
                IconValueRow {
                    objectName: "pvCurrentRow"
                    description: qsTr("Current")
                    source: "qrc:/theme/ic_pv_current.svg"
                    visible: valuesColumn.pvKnown
                    item: ZUdiItem {
                        decimals: 1
                        unit: "A"
                        // No division by a panel voltage of 0.
                        value: {
                            if (!valuesColumn.pvKnown)
                                return 0
                            var p = Number(root._live.pvPower.value)
                            var v = Number(root._live.pvVoltage.value)
                            return p > 0 && v > 0 ? p / v : 0
                        }
                    }
                }
                IconValueRow {
                    objectName: "pvOpenCircuitRow"
                    description: qsTr("Open Circuit Voltage")
                    source: "qrc:/theme/ic_pv_voltage.svg"
                    item: root._live ? root._live.pvOCVoltage : null
                    text: item && item.valid ? item.text : qsTr("Not available")
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Battery")
                IconValueRow {
                    objectName: "batteryVoltageRow"
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    item: root._live ? root._live.batteryVoltage : null
                }
                IconValueRow {
                    objectName: "batteryTemperatureRow"
                    description: qsTr("Temperature")
                    source: "qrc:/theme/ic_temperature.svg"
                    visible: item.valid
                    item: ZUdiItem {
                        bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
                        unitConverter: TemperatureUnitConverter
                        unit: TemperatureUnitConverter.getDisplayUnitString()
                        decimals: 0
                    }
                }
            }
            LiveDataSection {
                objectName: "loadSection"
                Layout.fillWidth: true
                readonly property var _caps: root.items ? root.items.capabilities : null
                description: _caps && _caps.hasUserLoadSwitch.value === 1 ? qsTr("Load output") : qsTr("Virtual load output")
                visible: _caps !== null && (_caps.hasUserLoadSwitch.value === 1 || _caps.hasVirtualLoadOutput.value === 1)
                IconValueRow {
                    id: loadRow
                    objectName: "loadStateRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    bind: Utils.path(root.bindPrefix, "/Load/State")
                    text: loadRow.item.valid && loadRow.item.value === 1 ? qsTr("On") : qsTr("Off")
                }
            }
        }
    }
}
