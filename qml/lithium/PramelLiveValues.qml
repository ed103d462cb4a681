import QtQuick
import QtQuick.Layouts
import qml

// The live values of a lithium battery: voltage, temperature, time since the
// last full charge, the balancers' update progress while they update, the
// cell balance status and one tile per cell. The status page shows it below
// the battery picture or in its side pane.
ColumnLayout {
    id: root

    property string bindPrefix: ""
    property var items: null
    property string lastFullChargeText: ""
    readonly property var _live: items ? items.live_data : null
    // -1 while the battery has not reported its cell count.
    readonly property int cellCount: items ? items.cellCount : -1

    signal moreInfoClicked()

    spacing: 0

    LiveDataSection {

        IconValueRow {
            objectName: "voltageRow"
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.batteryVoltage : null
        }
        IconValueRow {
            objectName: "temperatureRow"
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            item: ZUdiItem {
                bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
                unitConverter: TemperatureUnitConverter
                unit: TemperatureUnitConverter.getDisplayUnitString()
                decimals: 0
            }
        }
        IconValueRow {
            objectName: "lastFullChargeRow"
            description: qsTr("Last full charge")
            source: "qrc:/theme/ic_battery_time.svg"
            text: root.lastFullChargeText
        }
        Repeater {
            objectName: "balancerRows"
            model: Math.max(0, root.cellCount - 1)
            delegate: IconValueRow {
                required property int index
                objectName: "balancerRow" + index
                description: qsTr("Balancer %1 updating").arg(index)
                source: "qrc:/theme/ic_battery_voltage.svg"
                visible: item.valid
                item: ZUdiItem {
                    bind: Utils.path(root.bindPrefix, "/Balancer/", index, "/UpdateProgress")
                    unit: "%"
                    decimals: 0
                }
            }
        }
        IconValueRow {
            objectName: "cellStatusRow"
            description: qsTr("Cell status")
            source: "qrc:/theme/ic_battery_soc.svg"
            item: root._live ? root._live.balancerStatus : null
        }
        FlatButton {
            objectName: "moreInfoButton"
            Layout.fillWidth: true
            text: qsTr("More info about cell status")
            iconName: "info"
            visible: root._live !== null && root._live.balancerStatus.valid
            onClicked: root.moreInfoClicked()
        }
        Flow {
            objectName: "cellFlow"
            Layout.fillWidth: true
            topPadding: 8
            spacing: 3
            Repeater {
                objectName: "cellTiles"
                model: root.cellCount < 0 ? 4 : root.cellCount
                delegate: BatteryCell {
                    required property int index
                    cellNr: index
                    bindPrefix: root.bindPrefix
                    width: root.width > 380 ? 83 : 76
                }
            }
        }
    }
}
