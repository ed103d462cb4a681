import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The live values of a solar charger's page: the PV input, the network's
// total power, one section per tracker, the isolation resistance, the
// battery with its charge state and the way to ask why the charger is off,
// the load output and the relay. Writes nothing but the relay control in
// manual relay mode.
ColumnLayout {
    id: root

    property var items: null
    property string bindPrefix: ""
    // The page's drawer of off reasons, filled on the user's request.
    property var offReasonPanel: null
    // The networking button, for its synchronised-charging flag.
    property var networkButton: null

    readonly property var _live: items ? items.live_data : null
    readonly property var _caps: items ? items.capabilities : null
    readonly property int trackerCount: _live && _live.nrOfTrackers.valid && Number(_live.nrOfTrackers.value) > 1
                                        ? Math.min(Number(_live.nrOfTrackers.value), 4) : 0
    readonly property bool manualRelay: {
        if (!items)
            return false
        var mode = items.relay_settings.relayMode
        return mode.value === 255 || (mode.isSynchronized && (mode.value === undefined || mode.value === null))
    }

    function _isOne(item) {
        return item !== undefined && item !== null && item.value === 1
    }

    function _current(power, voltage) {
        if (!power || !voltage || !power.valid || !voltage.valid)
            return undefined
        var p = Number(power.value)
        var v = Number(voltage.value)
        return p > 0 && v > 0 ? p / v : 0
    }

    spacing: 16

    // Derived from power and voltage: the device's own current item lags.
    ZUdiItem {
        id: pvCurrent
        decimals: 1
        unit: "A"
        value: root._current(root._live ? root._live.pvPower : null, root._live ? root._live.pvVoltage : null)
    }

    ZUdiItem {
        id: networkPower
        value: root._live && root._live.linkPvPower.valid ? root._live.linkPvPower.value : undefined
        text: root._live ? root._live.linkPvPower.text : ""
    }

    // A directly connected charger reads the network's total once; only a
    // gateway's link, or Bluetooth while charging in sync, keeps it fresh.
    readonly property bool showNetworkPower: {
        if (!_live || !_live.linkPvPower.valid || !items)
            return false
        var connection = items.common.connection.valid ? String(items.common.connection.value) : ""
        if (connection === "Bluetooth")
            return networkButton !== null && networkButton.parallelOperation === true
        return connection === "KX.Can"
    }

    SystemState {
        id: chargeState
        bind: Utils.path(root.bindPrefix, "/State")
    }

    ZUdiItem {
        id: customState
        bind: Utils.path(root.bindPrefix, "/CustomState")
    }

    ZUdiItem {
        id: loadState
        bind: Utils.path(root.bindPrefix, "/Load/State")
    }

    ZUdiItem {
        id: relayStateItem
        bind: Utils.path(root.bindPrefix, "/Relay/0/State")
    }

    LiveDataSection {
        objectName: "solarSection"
        description: qsTr("Solar")
        visible: root._live !== null && (root._live.pvVoltage.valid || pvCurrent.valid || root.showNetworkPower)
        Layout.fillWidth: true

        IconValueRow {
            objectName: "pvVoltageRow"
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_pv_voltage.svg"
            item: root._live ? root._live.pvVoltage : null
            visible: item !== null && item.valid
        }
        IconValueRow {
            objectName: "pvCurrentRow"
            description: qsTr("Current")
            source: "qrc:/theme/ic_pv_current.svg"
            item: pvCurrent
            visible: pvCurrent.valid
        }
        IconValueRow {
            objectName: "networkPowerRow"
            description: qsTr("Network total power")
            source: "qrc:/theme/ic_pv_voltage.svg"
            item: networkPower
            visible: root.showNetworkPower
        }
    }

    Repeater {
        model: root.trackerCount

        delegate: LiveDataSection {
            id: tracker

            required property int index
            readonly property int number: index + 1
            readonly property ZUdiItem _name: root._live ? root._live["pvNameTr" + number] : null
            readonly property ZUdiItem _enabled: root._live ? root._live["pvEnabledTr" + number] : null
            readonly property ZUdiItem _voltage: root._live ? root._live["pvVoltageTr" + number] : null
            readonly property ZUdiItem _power: root._live ? root._live["pvPowerTr" + number] : null

            objectName: "trackerSection" + number
            description: _name && _name.valid ? String(_name.value) : qsTr("Solar %1").arg(number)
            visible: !_enabled || !_enabled.valid || _enabled.value === true || _enabled.value === 1
            Layout.fillWidth: true

            ZUdiItem {
                id: trackerCurrent
                decimals: 1
                unit: "A"
                value: root._current(tracker._power, tracker._voltage)
            }

            IconValueRow {
                description: qsTr("Voltage")
                source: "qrc:/theme/ic_pv_voltage.svg"
                item: tracker._voltage
            }
            IconValueRow {
                description: qsTr("Power")
                source: "qrc:/theme/ic_panel_power.svg"
                item: tracker._power
            }
            IconValueRow {
                description: qsTr("Current")
                source: "qrc:/theme/ic_pv_current.svg"
                item: trackerCurrent
                visible: trackerCurrent.valid
            }
        }
    }

    LiveDataSection {
        objectName: "isolationSection"
        description: qsTr("Solar")
        visible: root._live !== null && root._live.pvIsolationResistance.valid
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Isolation resistance")
            source: "qrc:/theme/ic_pv_voltage.svg"
            item: root._live ? root._live.pvIsolationResistance : null
        }
    }

    LiveDataSection {
        objectName: "batterySection"
        description: qsTr("Battery")
        Layout.fillWidth: true

        IconValueRow {
            description: qsTr("Voltage")
            source: "qrc:/theme/ic_battery_voltage_white.svg"
            item: root._live ? root._live.batteryVoltage : null
        }
        IconValueRow {
            description: qsTr("Current")
            source: "qrc:/theme/ic_battery_current_white.svg"
            item: root._live ? root._live.batteryCurrent : null
        }
        IconValueRow {
            description: qsTr("Temperature")
            source: "qrc:/theme/ic_temperature.svg"
            item: root._live ? root._live.batteryTemp : null
            visible: item !== null && item.valid
        }
        IconValueRow {
            objectName: "chargeStateRow"
            description: qsTr("State")
            source: "qrc:/theme/ic_state.svg"
            text: {
                if (!chargeState.item.valid)
                    return "--"
                if (chargeState.value === 4 && customState.valid && (Number(customState.value) & 2) === 2)
                    return qsTr("Automatic equalize")
                return chargeState.text
            }
        }
        IconButtonRow {
            objectName: "offReasonButton"
            text: qsTr("Why is the charger off?")
            iconName: "info"
            iconColor: "white"
            flat: true
            Material.elevation: 0
            Layout.fillWidth: true
            visible: root._live !== null && root._live.state.valid && root._live.state.value === 0
                     && root._live.deviceOffReason.valid && Number(root._live.deviceOffReason.value) > 0
            onClicked: {
                if (root.items && root.offReasonPanel)
                    root.items.checkDeviceOffReason(root.offReasonPanel)
            }
        }
    }

    LiveDataSection {
        objectName: "loadSection"
        description: root._isOne(root._caps ? root._caps.hasUserLoadSwitch : null) ? qsTr("Load output")
                                                                                  : qsTr("Virtual load output")
        visible: root._isOne(root._caps ? root._caps.hasUserLoadSwitch : null)
                 || root._isOne(root._caps ? root._caps.hasVirtualLoadOutput : null)
        Layout.fillWidth: true

        IconValueRow {
            objectName: "loadStateRow"
            description: qsTr("State")
            source: "qrc:/theme/ic_state.svg"
            text: loadState.valid && loadState.value === 1 ? qsTr("On") : qsTr("Off")
        }
        IconValueRow {
            description: qsTr("Current")
            source: "qrc:/theme/ic_output.svg"
            item: root._live ? root._live.loadOutputCurrent : null
            visible: root._isOne(root._caps ? root._caps.hasLoadCurrent : null)
        }
        IconValueRow {
            description: qsTr("Power")
            source: "qrc:/theme/ic_output.svg"
            item: root._live ? root._live.loadOutputPower : null
            visible: root._isOne(root._caps ? root._caps.hasLoadCurrent : null)
        }
    }

    LiveDataSection {
        objectName: "relaySection"
        description: qsTr("Relay")
        visible: root._isOne(root._caps ? root._caps.hasAlarmRelay : null)
        Layout.fillWidth: true

        IconValueRow {
            objectName: "relayStateRow"
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: !root.manualRelay
            text: !relayStateItem.valid ? "--" : relayStateItem.value === 0 ? qsTr("Open")
                                                                           : relayStateItem.value === 1 ? qsTr("Closed") : "--"
        }
        IconValueRowComboBox {
            id: relaySelector
            objectName: "relaySelector"
            description: qsTr("State")
            source: "qrc:/theme/ic_relay.svg"
            visible: root.manualRelay
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Open"); value: 0 }
                ListElement { text: QT_TR_NOOP("Closed"); value: 1 }
            }
            // The entry shown is the relay's actual state where the device
            // reports it (older firmware reports it only there), else the
            // control setting. Closing the list without a new choice writes
            // nothing, so a relay between two states is never forced.
            item: ZUdiItem {
                value: {
                    var live = root._live ? root._live.relayState : null
                    if (live && live.isSynchronized && live.valid)
                        return live.value
                    return root.items && root.items.relay_settings
                            ? root.items.relay_settings.relayControl.value : undefined
                }
            }
            function commitValue(val) {
                var control = root.items && root.items.relay_settings
                        ? root.items.relay_settings.relayControl : null
                if (control && control.value !== val)
                    control.setValue(val)
            }
        }
    }
}
