import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// State and IPv4 settings of one network service of a gateway, in the
// vocabulary of the gateway's connection manager. The network page selects
// the service first; the gateway then reports its properties, which may for
// a while still be another service's: those are not shown.
SettingsPage {
    id: root

    property string bindPrefix: ""
    property string service: ""
    property string serviceName: ""

    readonly property var _live: items !== null && items.live_data ? items.live_data : null
    readonly property var _record: _live !== null && _live.serviceProperties.valid
                                   ? _live.serviceProperties.value : undefined
    readonly property string propertiesHandle: _record && _record.networkHandle !== undefined
                                               ? String(_record.networkHandle) : ""
    readonly property var properties: _record && propertiesHandle === service ? _record.properties
                                                                              : ({})
    readonly property bool propertiesValid: properties !== undefined && properties !== null
    readonly property var _props: propertiesValid ? properties : ({})
    readonly property var _ipv4: _props.IPv4 ? _props.IPv4 : ({})
    readonly property var _configuration: _props["IPv4.Configuration"]
    readonly property string configuredMethod: _configuration && _configuration.Method !== undefined
                                               ? String(_configuration.Method) : ""
    readonly property bool methodSelectable: methodItem.valid && (methodItem.value === "dhcp"
                                                                  || methodItem.value === "manual")

    function getStateText(state) {
        switch (state) {
        case "idle":
            return qsTr("Disconnected")
        case "failure":
            return qsTr("Failure")
        case "association":
            return qsTr("Connecting")
        case "configuration":
            return qsTr("Retrieving IP address")
        case "ready":
        case "online":
            return qsTr("Connected")
        case "disconnect":
            return qsTr("Disconnect")
        }
        return state === undefined || state === null ? "" : String(state)
    }

    function _addressOrDashes(value) {
        return value === undefined || value === null || value === "" ? "---" : String(value)
    }

    function gatewayText() {
        if (_ipv4.Gateway !== undefined && _ipv4.Gateway !== "")
            return String(_ipv4.Gateway)
        if (_configuration && _configuration.Gateway !== undefined && _configuration.Gateway !== "")
            return "(" + _configuration.Gateway + ")"
        return "---"
    }

    function _write(name, value) {
        items.network_settings.setServiceProperties.setValue([propertiesHandle, name, value])
    }

    // Name servers first: the gateway applies them with the method change.
    function setAutomatic() {
        _write("Nameservers.Configuration", [""])
        _write("IPv4.Configuration", {
                   "Method": "dhcp"
               })
    }

    function setManual(address, netmask, gateway, nameserver) {
        console.info("Setting new configuration")
        _write("Nameservers.Configuration", [nameserver])
        _write("IPv4.Configuration", {
                   "Method": "manual",
                   "Address": address,
                   "Netmask": netmask,
                   "Gateway": gateway
               })
    }

    // "Manual" while the manual dialog is up, else the reported method;
    // nothing while no configuration is reported.
    readonly property var _shownMethod: manualSettingsDialog.visible ? "manual"
                                                                      : _configuration ? configuredMethod
                                                                                       : undefined

    title: qsTr("Connection settings")

    onPropertiesChanged: console.info(JSON.stringify(properties))
    on_ShownMethodChanged: methodItem.setValue(_shownMethod)
    Component.onCompleted: methodItem.setValue(_shownMethod)

    // The page's own holder of the method both choice rows show.
    ZUdiItem {
        id: methodItem
        logSetValueEvent: false
        onValueChanged: console.info("Method value changed to:", value)
    }

    ItemsGroup {
        headerText: root.serviceName

        SettingItemText {
            objectName: "stateRow"
            name: qsTr("State")
            visible: root.propertiesValid
            text: root.getStateText(root._props.State)
        }
        SettingItemText {
            objectName: "macRow"
            name: qsTr("MAC Address")
            visible: root.propertiesValid
            text: root._props.Ethernet && root._props.Ethernet.Address !== undefined
                  ? String(root._props.Ethernet.Address) : ""
        }
        SettingItemComboBox {
            id: methodChoiceRow
            objectName: "methodChoiceRow"
            name: qsTr("IP Configuration")
            item: methodItem
            visible: root.methodSelectable
            enabled: root.methodSelectable
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Automatic"); value: "dhcp" }
                ListElement { text: QT_TR_NOOP("Manual"); value: "manual" }
            }

            // A choice moves the box by itself; the row shows the method the
            // gateway reports, so it follows the item again after each.
            function followMethod() {
                combobox.currentIndex = Qt.binding(_deviceIndex)
            }

            function commitValue(val) {
                if (val === "dhcp") {
                    root.setAutomatic()
                    followMethod()
                } else {
                    manualSettingsDialog.open()
                }
            }
        }
        SettingItemComboBox {
            objectName: "methodDisplayRow"
            name: qsTr("IP Configuration")
            item: methodItem
            visible: !root.methodSelectable
            enabled: false
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Off"); value: "off" }
                ListElement { text: QT_TR_NOOP("Fixed"); value: "fixed" }
            }
        }
        SettingItemText {
            objectName: "addressRow"
            name: qsTr("IP Address")
            visible: root.propertiesValid
            text: root._addressOrDashes(root._ipv4.Address)
        }
        SettingItemText {
            objectName: "netmaskRow"
            name: qsTr("Netmask")
            visible: root.propertiesValid
            text: root._addressOrDashes(root._ipv4.Netmask)
        }
        SettingItemText {
            objectName: "gatewayRow"
            name: qsTr("Gateway")
            visible: root.propertiesValid
            text: root.gatewayText()
        }
        Repeater {
            objectName: "nameserverRows"
            model: Array.isArray(root._props.Nameservers) ? root._props.Nameservers : ["---"]
            delegate: SettingItemText {
                required property var modelData
                objectName: "nameserverRow"
                name: qsTr("Nameserver")
                text: String(modelData)
            }
        }
    }

    VDialog {
        id: manualSettingsDialog

        readonly property bool allValid: addressRow.valid && netmaskRow.valid && gatewayRow.valid
                                         && nameserverRow.valid

        objectName: "manualSettingsDialog"
        title: qsTr("Manual IP settings")
        width: Math.min(root.width - 32, 400)
        // The dialog's own OK and Cancel: Return in the last field answers
        // with OK, and OK waits for four addresses.
        standardButtons: Dialog.Ok | Dialog.Cancel
        Component.onCompleted: enableOkButton(Qt.binding(() => allValid))

        onAboutToShow: {
            addressRow.value = ""
            netmaskRow.value = ""
            gatewayRow.value = ""
            nameserverRow.value = ""
        }
        onClosed: methodChoiceRow.followMethod()
        onAccepted: root.setManual(addressRow.value, netmaskRow.value, gatewayRow.value,
                                   nameserverRow.value)

        ColumnLayout {
            width: parent.width
            spacing: 8

            DialogRowIpAddress {
                id: addressRow
                objectName: "addressField"
                name: qsTr("IP Address")
            }
            DialogRowIpAddress {
                id: netmaskRow
                objectName: "netmaskField"
                name: qsTr("Netmask")
            }
            DialogRowIpAddress {
                id: gatewayRow
                objectName: "gatewayField"
                name: qsTr("Gateway")
            }
            DialogRowIpAddress {
                id: nameserverRow
                objectName: "nameserverField"
                name: qsTr("Nameserver")
            }
        }
    }
}
