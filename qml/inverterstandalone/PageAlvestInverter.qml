import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "../js/Products.js" as Products
import "StandaloneInverter.js" as Rules

// The device page of the standalone inverters: the load gauge over the
// output, state, battery and relay values; in a wide window the values
// stand in a side pane of 360.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property bool hasAcOutApparentPower: items !== null && items.capabilities !== undefined
                                                  && items.capabilities.hasAcOutApparentPower.value === 1
    readonly property var _live: items && items.live_data !== undefined ? items.live_data : null
    readonly property alias gauge: loadGauge

    function _valid(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined && item.value !== null
    }

    // The rated output: the device's own figure, else the product table's.
    function maxPowerOf(its) {
        if (its && _valid(its.capabilities.acRatedOutput))
            return Number(its.capabilities.acRatedOutput.value)
        if (its && _valid(its.common.productId))
            return Products.getAlvestInverterMaxPower(Number(its.common.productId.value))
        return 2000
    }

    function powerOf(its, vaMode) {
        if (!its)
            return 0
        var l = its.live_data
        if (vaMode && _valid(l.acOutputApparentPower))
            return Number(l.acOutputApparentPower.value)
        if (_valid(l.acOutputCurrent) && _valid(l.acVoltage))
            return 1.25 * Number(l.acOutputCurrent.value) * Number(l.acVoltage.value)
        return 0
    }

    function stateText(systemState) {
        if (!_valid(systemState.item))
            return "--"
        var reason = root.items ? root.items.getDeviceOffReasonText(root._live.deviceOffReason.value) : ""
        return reason !== "" ? reason : systemState.text
    }

    function relayText(item) {
        if (!_valid(item))
            return "--"
        var texts = [qsTr("Open"), qsTr("Closed")]
        var v = Number(item.value)
        return v === 0 || v === 1 ? texts[v] : "--"
    }

    itemsComponent: ZUdiItemsAlvestInverter {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsAlvestInverter {
            bindPrefix: root.bindPrefix
            items: root.items
            isDemoProduct: root.isDemoProduct
            connected: root.connected
        }
    }

    Pane {
        id: livePane
        objectName: "livePane"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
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

                    readonly property real maxPower: root.maxPowerOf(root.items)
                    readonly property real power: root.powerOf(root.items, root.hasAcOutApparentPower)
                    readonly property var _apparent: root._live ? root._live.acOutputApparentPower : null
                    property real _lastApparent: 0

                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.large ? 320 : 190
                    value: root.hasAcOutApparentPower ? _lastApparent : Math.max(0, power * 100 / maxPower)
                    maxValue: root.hasAcOutApparentPower ? 2 * maxPower : 200
                    unit: root.hasAcOutApparentPower ? "VA" : qsTr("Load %")
                    text: !root.items ? "0"
                          : root.hasAcOutApparentPower ? Rules.plainNumber(value)
                          : root._live && root.items.alarms.overloadAlarm.valid
                            && Number(root.items.alarms.overloadAlarm.value) > 0 ? qsTr("Overload")
                          : value <= 80 ? qsTr("Normal") : qsTr("High")

                    // Without a value the gauge keeps the last one it had.
                    function _takeApparent() {
                        if (root._valid(_apparent))
                            _lastApparent = Number(_apparent.value)
                    }
                    on_ApparentChanged: _takeApparent()
                    Connections {
                        target: loadGauge._apparent
                        function onValueChanged() { loadGauge._takeApparent() }
                    }
                }
            }
        }

        FlickableLiveData {
            id: portraitFlickable
            objectName: "portraitFlickable"
            anchors.top: loadWidget.bottom
            visible: !root.large
            contentHeight: valuesLoader.item ? valuesLoader.item.height + 30 : 0

            Loader {
                id: valuesLoader
                objectName: "valuesLoader"
                width: portraitFlickable.width
                active: root.itemsLoadAllowed && !root.large
                sourceComponent: liveDataValues
            }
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
        Loader {
            objectName: "sideValuesLoader"
            width: landscapePane.width
            active: root.itemsLoadAllowed && root.large && VStyle.isLargeScreen
            sourceComponent: liveDataValues
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            objectName: "liveDataValues"
            spacing: 16
            width: root.large ? landscapePane.width : portraitFlickable.width

            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Output")
                IconValueRow {
                    objectName: "acOutputRow"
                    description: qsTr("AC output")
                    source: "qrc:/theme/ic_ac_voltage.svg"
                    item: root._live ? root._live.acVoltage : null
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Status")
                IconValueRow {
                    objectName: "stateRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    text: root.stateText(systemState)

                    SystemState {
                        id: systemState
                        bind: Utils.path(root.bindPrefix, "/State")
                    }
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
            }
            LiveDataSection {
                objectName: "relaySection"
                Layout.fillWidth: true
                description: qsTr("Relay")
                visible: root.items !== null && root.items.capabilities.hasAlarmRelay.value === 1
                IconValueRow {
                    id: relayRow
                    objectName: "relayRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_relay.svg"
                    bind: Utils.path(root.bindPrefix, "/Relay/0/State")
                    text: root.relayText(relayRow.item)
                }
            }
        }
    }
}
