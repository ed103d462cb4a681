import QtQuick
import QtQuick.Layouts
import qml

// The live values of a cellular gateway page, as a column of sections; the
// page shows it under its widget and, on a large screen, in its side pane.
ColumnLayout {
    id: root

    // The cellular gateway page.
    property var page: null
    readonly property var _items: page ? page.items : null
    readonly property bool _lteM: page !== null && page.lteM
    readonly property bool _hasSettings: _items !== null && _items.settings !== undefined
    readonly property var _ext: _items !== null ? _items.external_devices : null

    function _name(item, fallback) {
        return _hasSettings && item.valid && String(item.value) !== "" ? String(item.value) : fallback
    }

    function _state(item) {
        if (!item.valid)
            return "--"
        const v = Number(item.value)
        return v === 1 ? qsTr("High") : v === 0 ? qsTr("Low") : "--"
    }

    width: VStyle.useLargeScreenLayout ? 360 : parent ? parent.width : 360
    spacing: 16

    LiveDataSection {
        Layout.fillWidth: true
        description: qsTr("Network")

        IconValueRow {
            objectName: "lastTransmissionRow"
            width: parent.width
            description: qsTr("Last transmission")
            iconName: "cloud_upload"
            item: root._items ? root._items.live_data.qpnLastTransmission : null
            text: root.page ? root.page.lastTransmissionText : ""
        }
        IconValueRow {
            objectName: "cellularStatusRow"
            width: parent.width
            description: root._lteM ? qsTr("LTE-M status") : qsTr("LTE status")
            source: "qrc:/theme/ic_broadcast_tower.svg"
            item: root._items ? root._items.atcommands.cellularStatus : null
            text: root._items && item && item.valid ? root._items.getCellularStatus(item.value) : "--"
        }
        IconValueRow {
            objectName: "simStatusRow"
            width: parent.width
            description: qsTr("SIM Status")
            source: "qrc:/theme/ic_state.svg"
            item: root._items ? root._items.atcommands.cellularSimStatus : null
            text: item && item.valid ? item.text : "--"
        }
        IconValueRow {
            objectName: "signalRow"
            width: parent.width
            description: root._lteM ? qsTr("LTE-M signal strength") : qsTr("LTE signal strength")
            iconName: "network_check"
            item: root._items ? root._items.atcommands.cellularRssi : null
            text: !item || !item.valid || Number(item.value) === 0x7FFF ? "--" : item.text
            showInfoButton: true
            onInfoClicked: root.page.openSignalDialog()
        }
        IconValueRow {
            objectName: "antennaRow"
            width: parent.width
            description: qsTr("Antenna")
            iconName: "settings_input_antenna"
            item: root._items ? root._items.live_data.cellularAntenna : null
            text: !item || !item.valid ? "--" : Number(item.value) === 0 ? qsTr("Internal")
                                                                         : Number(item.value) === 1 ? qsTr("External") : "--"
        }
        IconValueRow {
            objectName: "operatorRow"
            width: parent.width
            description: qsTr("Operator")
            iconName: "sim_card"
            item: root._items ? root._items.atcommands.cellularOperator : null
            text: root.page ? root.page.opName : "--"
        }
        IconValueRow {
            objectName: "inputVoltageRow"
            width: parent.width
            description: qsTr("Input Voltage")
            source: "qrc:/theme/ic_ac_voltage.svg"
            item: root._items ? root._items.live_data.inputVoltage : null
            visible: item !== null && item.valid
        }
    }

    LiveDataSection {
        Layout.fillWidth: true
        description: qsTr("ZA.Vuravi connections")

        Repeater {
            model: [1, 2]
            IconValueRow {
                required property int modelData
                objectName: "portRow" + modelData
                width: parent ? parent.width : 0
                description: root._items ? root._name(modelData === 1 ? root._items.settings.kxDirect1Name
                                                                      : root._items.settings.kxDirect2Name,
                                                      "ZA.Vuravi " + modelData) : "ZA.Vuravi " + modelData
                source: "qrc:/theme/ic_kxdirect.svg"
                item: root._ext ? (modelData === 1 ? root._ext.kxDirect1 : root._ext.kxDirect2) : null
                text: root.page ? (root.page.port1Count, root.page.port2Count, root.page.portText(modelData)) : ""
            }
        }
    }

    LiveDataSection {
        Layout.fillWidth: true
        description: qsTr("Bluetooth devices")
        visible: root._hasSettings && root._ext !== null && (root._ext.lastSeen.valid || root._ext.enabled.valid)

        IconValueRow {
            objectName: "sensorsRow"
            width: parent.width
            description: qsTr("Status")
            source: "qrc:/theme/ic_kxnet_white.svg"
            item: root._ext ? (root._ext.lastSeen.valid ? root._ext.lastSeen : root._ext.enabled) : null
            text: root.page && root._ext ? (root._ext.enabled.value, root._ext.lastSeen.value, root.page.sensorsText()) : "--"
        }
    }

    LiveDataSection {
        Layout.fillWidth: true
        description: qsTr("Digital Inputs")
        visible: root._hasSettings && root._ext !== null
                 && (root._ext.digitalInput1State.valid || root._ext.digitalInput2State.valid)

        IconValueRow {
            objectName: "input1Row"
            width: parent.width
            description: root._items ? root._name(root._items.settings.digitalInput1Name, qsTr("Digital Input 1")) : ""
            source: "qrc:/theme/ic_relay.svg"
            item: root._ext ? root._ext.digitalInput1State : null
            text: item ? root._state(item) : "--"
        }
        IconValueRow {
            objectName: "input2Row"
            width: parent.width
            description: root._items ? root._name(root._items.settings.digitalInput2Name, qsTr("Digital Input 2")) : ""
            source: "qrc:/theme/ic_relay.svg"
            item: root._ext ? root._ext.digitalInput2State : null
            text: item ? root._state(item) : "--"
        }
    }
}
