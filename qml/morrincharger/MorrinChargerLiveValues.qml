import QtQuick
import QtQuick.Layouts
import qml

// The live values of a Morrin charger's page: up to three outputs, the
// battery temperature while it is known, the relay and the AC input.
ColumnLayout {
    id: root

    property var items: null

    readonly property var _live: items ? items.live_data : null
    // A device-given output count is bounded by what the page shows.
    readonly property int outputs: _live && _live.nrOfOutputs.valid
                                   ? Math.max(1, Math.min(3, Math.floor(Number(_live.nrOfOutputs.value)))) : 1

    spacing: 16

    LiveDataSection {
        objectName: "output1Section"
        description: root.outputs > 1 ? qsTr("Output 1") : qsTr("Output")
        Layout.fillWidth: true

        OutputRows {
            voltage: root._live ? root._live.batteryVoltage1 : null
            current: root._live ? root._live.batteryCurrent1 : null
        }
    }

    LiveDataSection {
        objectName: "output2Section"
        description: qsTr("Output 2")
        visible: root.outputs >= 2
        Layout.fillWidth: true

        OutputRows {
            voltage: root._live ? root._live.batteryVoltage2 : null
            current: root._live ? root._live.batteryCurrent2 : null
        }
    }

    LiveDataSection {
        objectName: "output3Section"
        description: qsTr("Output 3")
        visible: root.outputs >= 3
        Layout.fillWidth: true

        OutputRows {
            voltage: root._live ? root._live.batteryVoltage3 : null
            current: root._live ? root._live.batteryCurrent3 : null
        }
    }

    LiveDataSection {
        objectName: "batterySection"
        description: qsTr("Battery")
        visible: root._live !== null && root._live.batteryTemperature.valid
        Layout.fillWidth: true

        IconValueRow {
            objectName: "temperatureRow"
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            item: root._live ? root._live.batteryTemperature : null
            visible: item !== null && item.valid
        }
    }

    LiveDataSection {
        objectName: "relaySection"
        description: qsTr("Relay")
        Layout.fillWidth: true

        IconValueRow {
            objectName: "relayStateRow"
            readonly property var relay: root._live ? root._live.relayState : null
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            text: relay === null || !relay.valid ? "--" : Number(relay.value) === 0 ? qsTr("Open")
                                                 : Number(relay.value) === 1 ? qsTr("Closed") : "--"
        }
    }

    LiveDataSection {
        objectName: "acInputSection"
        description: qsTr("AC input")
        Layout.fillWidth: true

        IconValueRow {
            objectName: "acInputCurrentRow"
            description: qsTr("Current")
            source: "qrc:/theme/ic_inverter_current.svg"
            item: root._live ? root._live.acInCurrent : null
        }
    }

    component OutputRows: ColumnLayout {
        id: rows
        property ZUdiItem voltage: null
        property ZUdiItem current: null
        spacing: 0
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: rows.voltage
            Layout.fillWidth: true
        }
        IconValueRow {
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current.svg"
            item: rows.current
            Layout.fillWidth: true
        }
    }
}
