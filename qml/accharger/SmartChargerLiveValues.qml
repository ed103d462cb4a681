import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The live values of a smart charger's page: up to three outputs, the
// remote battery sense, the alarm relay and the AC input current, and the
// way to ask why the charger is off. Writes nothing but the relay state in
// manual relay mode.
ColumnLayout {
    id: root

    property var items: null
    property string bindPrefix: ""
    // The page's drawer of off reasons, filled on the user's request.
    property var offReasonPanel: null
    property bool showOffReasonButton: false

    readonly property var _live: items ? items.live_data : null
    readonly property var _caps: items ? items.capabilities : null
    // A device-given output count is bounded by what the page shows.
    readonly property int outputs: _live && _live.nrOfOutputs.valid
                                   ? Math.max(1, Math.min(3, Math.floor(Number(_live.nrOfOutputs.value)))) : 1
    readonly property bool remoteSense: _caps !== null && _caps.hasRemoteSense.value === 1
    readonly property bool manualRelay: items !== null && items.relay_settings !== undefined
                                        && items.relay_settings.relayMode.isSynchronized
                                        && items.relay_settings.relayMode.value === 2

    spacing: 16

    ZUdiItem { id: voltage2; bind: Utils.path(root.bindPrefix, "/Dc/1/Voltage"); unit: "V"; decimals: 2 }
    ZUdiItem { id: current2; bind: Utils.path(root.bindPrefix, "/Dc/1/Current"); unit: "A"; decimals: 1 }
    ZUdiItem { id: voltage3; bind: Utils.path(root.bindPrefix, "/Dc/2/Voltage"); unit: "V"; decimals: 2 }
    ZUdiItem { id: current3; bind: Utils.path(root.bindPrefix, "/Dc/2/Current"); unit: "A"; decimals: 1 }
    ZUdiItem { id: senseVoltage; bind: Utils.path(root.bindPrefix, "/Dc/0/VoltageSense"); unit: "V"; decimals: 2 }
    ZUdiItem {
        id: senseTemperature
        bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
        decimals: 0
        unit: TemperatureUnitConverter.getDisplayUnitString()
        unitConverter: TemperatureUnitConverter
    }

    LiveDataSection {
        objectName: "offReasonSection"
        visible: root.showOffReasonButton
        Layout.fillWidth: true

        IconButtonRow {
            objectName: "offReasonButton"
            text: qsTr("Why is the charger off?")
            iconName: "info"
            iconColor: "white"
            flat: true
            Material.elevation: 0
            Layout.fillWidth: true
            onClicked: {
                if (root.items && root.offReasonPanel)
                    root.items.checkDeviceOffReason(root.offReasonPanel)
            }
        }
    }

    LiveDataSection {
        objectName: "output1Section"
        description: root.outputs > 1 ? qsTr("Output 1") : qsTr("Output")
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.batteryVoltage : null
        }
        IconValueRow {
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current.svg"
            item: root._live ? root._live.batteryCurrent : null
        }
    }

    LiveDataSection {
        objectName: "output2Section"
        description: qsTr("Output 2")
        visible: root.outputs >= 2
        Layout.fillWidth: true

        IconValueRow { description: qsTr("Voltage"); source: "qrc:/theme/ic_battery_voltage.svg"; item: voltage2 }
        IconValueRow { description: qsTr("Current"); source: "qrc:/theme/ic_battery_current.svg"; item: current2 }
    }

    LiveDataSection {
        objectName: "output3Section"
        description: qsTr("Output 3")
        visible: root.outputs === 3
        Layout.fillWidth: true

        IconValueRow { description: qsTr("Voltage"); source: "qrc:/theme/ic_battery_voltage.svg"; item: voltage3 }
        IconValueRow { description: qsTr("Current"); source: "qrc:/theme/ic_battery_current.svg"; item: current3 }
    }

    // Older firmware answers for the temperature with an estimate it never
    // announces, so the row needs the remote-sense capability too.
    LiveDataSection {
        objectName: "batterySection"
        description: qsTr("Battery")
        visible: root.remoteSense && (senseVoltage.valid || senseTemperature.valid)
        Layout.fillWidth: true

        IconValueRow {
            objectName: "senseVoltageRow"
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: senseVoltage
            visible: root.remoteSense && senseVoltage.valid
        }
        IconValueRow {
            objectName: "senseTemperatureRow"
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            item: senseTemperature
            visible: root.remoteSense && senseTemperature.valid
        }
    }

    LiveDataSection {
        objectName: "relaySection"
        description: qsTr("Relay")
        // Both of its rows wait for the relay state: no heading alone before.
        visible: root._caps !== null && root._caps.hasAlarmRelay.value === 1
                 && root._live !== null && root._live.relayState.isSynchronized
        Layout.fillWidth: true

        IconValueRow {
            objectName: "relayStateRow"
            readonly property var relay: root._live ? root._live.relayState : null
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: relay !== null && relay.isSynchronized && !root.manualRelay
            text: relay === null || !relay.valid ? "--" : relay.value === 0 ? qsTr("Open")
                                                                           : relay.value === 1 ? qsTr("Closed") : "--"
        }
        IconValueRowComboBox {
            objectName: "relaySelector"
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: root._live !== null && root._live.relayState.isSynchronized && root.manualRelay
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Open"); value: 0 }
                ListElement { text: QT_TR_NOOP("Closed"); value: 1 }
            }
            item: root._live ? root._live.relayState : null
            function commitValue(val) {
                if (root._live.relayState.value !== val)
                    root._live.relayState.setValue(val)
            }
        }
    }

    LiveDataSection {
        objectName: "acInputSection"
        description: qsTr("AC input")
        visible: root._caps !== null && root._caps.hasAcInputCurrent.value === 1
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Current")
            source: "qrc:/theme/ic_inverter_current.svg"
            item: root._live ? root._live.acInCurrent : null
        }
    }
}
