import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The live values of a battery monitor or shunt: what leaves or enters the
// battery, the auxiliary input and the relay. On a battery monitor in manual
// relay control the relay state is a choice that the user sets.
ColumnLayout {
    id: root

    property var items: null
    // The shunt page shows the relay state as text only.
    property bool relayChoice: true
    property bool isBatteryMonitor: true
    property bool showTemperatureInput: false

    readonly property var _live: items ? items.live_data : null
    readonly property var _aux: items && items.misc_settings.miscAuxiliaryInputMode.valid
                                ? Number(items.misc_settings.miscAuxiliaryInputMode.value) : -1
    readonly property bool isManualMode: items !== null && items.relay_settings.relayMode.isSynchronized
                                         && Number(items.relay_settings.relayMode.value) === 2

    // "--" while unknown, "Infinite" while not discharging (the device's own
    // sign, before any display negation), else the time to go in seconds.
    function timeRemainingText(current, timeToGo) {
        if (!current || !timeToGo || !current.valid || !timeToGo.valid)
            return "--"
        if (Number(current.value) >= 0)
            return qsTr("Infinite")
        return Utils.minutesToString(Math.max(Number(timeToGo.value), 1) / 60)
    }

    function relayText(item) {
        if (!item || !item.valid)
            return "--"
        return item.value === 0 ? qsTr("Open") : item.value === 1 ? qsTr("Closed") : "--"
    }

    spacing: 16

    LiveDataSection {
        objectName: "outputSection"
        description: qsTr("Output")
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
            visible: item !== null && item.valid
        }
        IconValueRow {
            objectName: "consumedRow"
            description: qsTr("Consumed Ah")
            source: "qrc:/theme/ic_battery_amphours.svg"
            item: root._live ? root._live.consumedAmphours : null
            visible: root.isBatteryMonitor
        }
        IconValueRow {
            objectName: "timeRemainingRow"
            description: qsTr("Time remaining")
            source: "qrc:/theme/ic_battery_time.svg"
            visible: root.isBatteryMonitor
            text: root._live ? root.timeRemainingText(root._live.batteryCurrent, root._live.timeToGo) : "--"
        }
    }

    LiveDataSection {
        objectName: "inputSection"
        description: qsTr("Input")
        visible: root.items === null || root._aux === 0 || root._aux === 1 || root._aux === 2
                 || root.showTemperatureInput
        Layout.fillWidth: true

        IconValueRow {
            objectName: "starterRow"
            description: qsTr("Starter battery")
            source: "qrc:/theme/ic_starter_battery.svg"
            item: root._live ? root._live.starterBatteryVoltage : null
            visible: root._aux === 0
        }
        IconValueRow {
            objectName: "midPointRow"
            description: qsTr("Mid-point voltage deviation")
            source: "qrc:/theme/ic_battery_voltage.svg"
            item: root._live ? root._live.midVoltageDeviation : null
            visible: root._aux === 1
        }
        IconValueRow {
            objectName: "temperatureRow"
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            item: root._live ? root._live.batteryTemp : null
            visible: root._aux === 2 || root.showTemperatureInput
        }
    }

    LiveDataSection {
        objectName: "relaySection"
        description: qsTr("Relay")
        // Not a heading alone: the choice waits for the relay state, and so
        // does the text row where the state is a choice.
        visible: root.items !== null && root.items.relay_settings.relayMode.valid
                 && (!root.relayChoice || (root._live !== null && root._live.relayState.isSynchronized))
        Layout.fillWidth: true

        IconValueRow {
            objectName: "relayStateRow"
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: !root.relayChoice || (root._live !== null && root._live.relayState.isSynchronized
                                           && !root.isManualMode)
            text: root.relayText(root._live ? root._live.relayState : null)
        }
        IconValueRowComboBox {
            objectName: "relaySelector"
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: root.relayChoice && root._live !== null && root._live.relayState.isSynchronized
                     && root.isManualMode
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Open"); value: 0 }
                ListElement { text: QT_TR_NOOP("Closed"); value: 1 }
            }
            item: root._live ? root._live.relayState : null
            function commitValue(val) {
                var state = root._live ? root._live.relayState : null
                if (state && state.value !== val)
                    state.setValue(val)
            }
        }
    }
}
