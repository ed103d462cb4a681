import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the Branvo L charger: its output and, in debug builds,
// the measurements of its chopper stage; no state widget, curve or history.
// The values stand in a scrolling pane, or across the whole page in the
// large layout.
DevicePage {
    id: root

    // The build's answer; tests may set it.
    property bool debugBuild: PlatformHelper.isDebugBuild === true
    readonly property bool large: VStyle.useLargeScreenLayout

    itemsComponent: ZUdiItemsBranvoLCharger {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsBranvoLCharger {
            bindPrefix: root.bindPrefix
            items: root.items
            isDemoProduct: root.isDemoProduct
            connected: root.connected
        }
    }

    Pane {
        objectName: "valuesPane"
        anchors.fill: parent
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        FlickableLiveData {
            id: flickable
            objectName: "flickable"
            anchors.fill: parent
            visible: !root.large
            contentHeight: flickValues.item ? flickValues.item.height + 30 : 0

            Loader {
                id: flickValues
                objectName: "flickValuesLoader"
                width: flickable.width
                active: root.itemsLoadAllowed && root.items !== null
                sourceComponent: liveDataValues
            }
        }
    }

    Pane {
        id: largePane
        objectName: "largePane"
        anchors.right: parent.right
        height: parent.height
        width: root.large ? root.width : 0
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

        Loader {
            objectName: "largeValuesLoader"
            width: largePane.width
            active: root.itemsLoadAllowed && VStyle.isLargeScreen && root.items !== null
            sourceComponent: liveDataValues
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            id: values
            objectName: "liveDataValues"
            readonly property var live: root.items ? root.items.live_data : null
            width: root.large ? largePane.width : flickable.width
            spacing: 16

            LiveDataSection {
                objectName: "outputSection"
                description: qsTr("Output")
                Layout.fillWidth: true

                ValueRow { description: qsTr("Voltage"); source: "qrc:/theme/ic_battery_voltage.svg"; item: values.live ? values.live.batteryVoltage : null }
                ValueRow { description: qsTr("Current"); source: "qrc:/theme/ic_battery_current.svg"; item: values.live ? values.live.batteryCurrent : null }
            }

            LiveDataSection {
                objectName: "chopperSection"
                description: qsTr("Chopper")
                visible: root.debugBuild
                Layout.fillWidth: true

                ChopperRow { description: qsTr("Duty cycle (raw)"); item: values.live ? values.live.chopperDutyRaw : null }
                ChopperRow { description: qsTr("Duty cycle (filtered)"); item: values.live ? values.live.chopperDutyFiltered : null }
                ChopperRow { description: qsTr("Duty cycle (estimated)"); item: values.live ? values.live.chopperDutyEstimated : null }
                ChopperRow { description: qsTr("Frequency"); item: values.live ? values.live.chopperFrequency : null }
                ChopperRow { description: qsTr("Periods"); item: values.live ? values.live.chopperPeriods : null }
                ChopperRow { description: qsTr("Periods skipped"); item: values.live ? values.live.chopperPeriodsSkipped : null }
            }
        }
    }

    component ValueRow: IconValueRow {
        Layout.fillWidth: true
    }

    component ChopperRow: ValueRow {
        source: "qrc:/theme/ic_frequency.svg"
    }
}
