import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A gateway's network connections: Wi-Fi (scan, connect with a passphrase,
// disconnect, forget), its own access point, Ethernet and the link-local
// address. The page writes single items and follows what the gateway reports;
// it waits for no answer. The states, agent requests and property names are
// those of the gateway's connection manager.
SettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property var nullNetwork: ({
                                            "networkHandle": "",
                                            "strength": -1,
                                            "hasSecurity": false,
                                            "state": "",
                                            "apName": "",
                                            "favorite": false
                                        })
    readonly property var _live: items !== null && items.live_data ? items.live_data : null
    readonly property var _settings: items !== null && items.network_settings ? items.network_settings
                                                                              : null
    readonly property var _scanState: _live !== null && _live.scanState.valid
                                      && Array.isArray(_live.scanState.value) ? _live.scanState.value
                                                                              : undefined
    readonly property bool hasWifi: _scanState !== undefined && _scanState[0] !== "nowifi"
    readonly property bool isScanning: _scanState !== undefined && _scanState[0] === "scanning"
    readonly property var _services: _live !== null && _live.servicesWithDetails.valid
                                     && Array.isArray(_live.servicesWithDetails.value)
                                     ? _live.servicesWithDetails.value : []
    readonly property var connectedNetwork: getActiveNetwork()
    readonly property var wifiNetworks: getAvailableNetworks()
    readonly property var agentInputRequest: _live !== null ? _live.agentInputRequest.value : undefined
    readonly property bool _connected: connectedNetwork !== nullNetwork
    readonly property var _ethernet: _live !== null && _live.ethernetService.valid
                                     ? _live.ethernetService.value : undefined
    readonly property string _ethernetHandle: _ethernet && _ethernet.networkHandle !== undefined
                                              && _ethernet.networkHandle !== null
                                              ? String(_ethernet.networkHandle) : ""
    readonly property var _stackView: stackView

    function isOnlineOrReady(state) {
        return state === "online" || state === "ready"
    }

    function isAvailable(state) {
        return state === "idle" || state === "failure"
    }

    function getActiveNetwork() {
        const active = _services.filter(s => s && isOnlineOrReady(s.state))
        return active.length === 1 ? active[0] : nullNetwork
    }

    function getAvailableNetworks() {
        return _services.filter(s => s && isAvailable(s.state))
    }

    function _noBreaks(item) {
        return item && item.valid && item.value !== null ? String(item.value).replace(/[\r\n]/g, "")
                                                          : ""
    }

    // The gateway reports the properties of the service selected last.
    function openConnectionPage(handle, name) {
        _settings.selectedService.setValue(handle)
        if (_stackView)
            _stackView.push(Qt.resolvedUrl("PageSettingsOrlinDeviceNetworkConnection.qml"), {
                                "bindPrefix": bindPrefix,
                                "items": items,
                                "service": handle,
                                "serviceName": name
                            })
    }

    function connectTo(network) {
        connectDialog.openDialog(network)
        _settings.connect.setValue(String(network.networkHandle))
    }

    title: qsTr("Network settings")

    onVisibleChanged: {
        if (!visible)
            passphraseRow.revealed = false
    }

    onAgentInputRequestChanged: {
        if (agentInputRequest !== undefined)
            connectDialog.reportAgentInputRequest(agentInputRequest)
    }
    onConnectedNetworkChanged: {
        if (connectedNetwork !== undefined)
            connectDialog.reportConnectedNetworkChanged(connectedNetwork)
    }

    ItemsGroup {
        objectName: "noWifiGroup"
        headerText: qsTr("No WiFi adapter")
        visible: !root.hasWifi
    }

    ItemsGroup {
        objectName: "wirelessGroup"
        headerText: qsTr("Wireless network")
        visible: root.hasWifi

        WirelessNetworkItem {
            objectName: "connectedNetworkRow"
            model: root.connectedNetwork
            visible: root._connected
            leftMargin: 22
            rightMargin: 8
            topMargin: 6
            bottomMargin: 6
            showDisconnectButton: false
            showSettingButton: false
            showForgetButton: false
        }
        SettingItemText {
            objectName: "notConnectedRow"
            name: qsTr("Not connected to a wireless network")
            description: qsTr("Click a network below to connect")
            visible: !root._connected
        }
        SettingItemText {
            objectName: "networkSettingsRow"
            name: qsTr("Network settings")
            visible: root._connected
            onClicked: root.openConnectionPage(String(root.connectedNetwork.networkHandle),
                                               String(root.connectedNetwork.apName))
        }
        SettingItemText {
            objectName: "disconnectRow"
            name: qsTr("Disconnect from network")
            visible: root._connected
            onClicked: root._settings.disconnect.setValue(String(root.connectedNetwork.networkHandle))
        }
    }

    ItemsGroup {
        objectName: "chooseGroup"
        headerText: qsTr("Choose a network...")
        visible: root.hasWifi

        Repeater {
            objectName: "networkRows"
            model: root.wifiNetworks
            delegate: WirelessNetworkItem {
                required property var modelData
                objectName: "networkRow"
                model: modelData
                leftMargin: 22
                rightMargin: 8
                topMargin: 6
                bottomMargin: 6
                onClicked: root.connectTo(modelData)
                onForgetClicked: root._settings.forget.setValue(String(modelData.networkHandle))
            }
        }
        SettingItemText {
            objectName: "noNetworksRow"
            name: qsTr("No WiFi networks found")
            description: qsTr("Press Scan to scan for networks.")
            visible: root.wifiNetworks.length === 0
        }
    }

    Item {
        width: parent ? parent.width : 0
        height: root.hasWifi ? 48 : 0
        visible: root.hasWifi

        VButton {
            objectName: "scanButton"
            anchors.centerIn: parent
            text: root.isScanning ? qsTr("Scanning...") : qsTr("Scan for networks")
            enabled: !root.isScanning
            Material.background: VStyle.buttonBackgroundColor
            Material.foreground: VStyle.titleTextColor
            onClicked: root._settings.triggerScan.setValue("")
        }
    }

    ItemsGroup {
        objectName: "accessPointGroup"
        headerText: qsTr("Wireless Access Point")
        visible: root._live !== null && root._live.accessPointAvailable.valid
                 && Number(root._live.accessPointAvailable.value) === 1

        SettingItemSwitch {
            id: accessPointSwitch
            objectName: "accessPointSwitch"
            name: qsTr("Enable Access Point")
            item: root._live !== null ? root._live.accessPointState : null
        }
        SettingItemText {
            objectName: "accessPointSsidRow"
            name: qsTr("Access Point SSID")
            visible: accessPointSwitch.checked
            text: root._noBreaks(root._settings !== null ? root._settings.accessPointSsid : null)
        }
        // Masked until the user asks to see it, and masked again whenever
        // the page is left.
        SettingItemText {
            id: passphraseRow

            property bool revealed: false
            readonly property string passphrase: root._noBreaks(root._settings !== null
                                                                ? root._settings.accessPointPassphrase
                                                                : null)

            objectName: "accessPointPassphraseRow"
            name: qsTr("Access Point Passphrase")
            visible: accessPointSwitch.checked
            text: revealed || passphrase === "" ? passphrase : "\u2022".repeat(8)

            ToolButton {
                objectName: "revealPassphraseButton"
                visible: passphraseRow.passphrase !== ""
                implicitWidth: 40
                implicitHeight: 40
                contentItem: IconFont {
                    anchors.centerIn: parent
                    name: passphraseRow.revealed ? "visibility_off" : "visibility"
                    size: 20
                    color: VStyle.normalTextColor
                }
                onClicked: passphraseRow.revealed = !passphraseRow.revealed
            }
        }
    }

    ItemsGroup {
        objectName: "ethernetGroup"
        headerText: qsTr("Ethernet")

        SettingItemText {
            objectName: "ethernetSettingsRow"
            name: qsTr("Ethernet settings")
            visible: root._ethernetHandle !== ""
            onClicked: root.openConnectionPage(root._ethernetHandle, "Ethernet")
        }
        SettingItemText {
            objectName: "cableUnpluggedRow"
            name: qsTr("Network cable unplugged")
            visible: root._ethernetHandle === ""
        }
    }

    ItemsGroup {
        objectName: "linkLocalGroup"
        headerText: qsTr("Link-local address")

        SettingItemSwitch {
            objectName: "linkLocalSwitch"
            name: qsTr("Enabled")
            // The smart-meter reader has no such switch.
            item: root._live !== null && root._live.linkLocalEnabled !== undefined ? root._live.linkLocalEnabled
                                                                                   : null
            visible: item !== null && item.valid
        }
        SettingItemText {
            id: linkLocalRow
            objectName: "linkLocalRow"
            name: root._live !== null && root._live.linkLocalAddress.valid
                  && root._live.linkLocalAddress.value !== null
                  ? String(root._live.linkLocalAddress.value) : ""
            visible: name !== ""
        }
    }

    VDialog {
        id: connectDialog

        property string selectedNetworkHandle: ""
        property string apName: ""
        property var currentAgentInputRequest: null
        property string errorText: ""
        // "waitingForAgentInput", "requestPassword", "waitingForConfirmation"
        // or "connectionFailed"; none until the first openDialog.
        property string state: ""

        function openDialog(network) {
            state = "waitingForAgentInput"
            selectedNetworkHandle = String(network.networkHandle)
            apName = network.apName === undefined ? "" : String(network.apName)
            showPassphrase.checked = false
            open()
        }

        function reportAgentInputRequest(request) {
            if (!visible || currentAgentInputRequest !== null)
                return
            if (!request || Object.keys(request).length === 0)
                return
            if (request.networkHandle === undefined)
                return
            if (String(request.networkHandle) !== selectedNetworkHandle)
                return
            if (request.Passphrase !== undefined) {
                currentAgentInputRequest = request
                state = "requestPassword"
            } else if (request.error !== undefined) {
                errorText = request.error === "invalid-key" ? qsTr("Invalid password.") : ""
                state = "connectionFailed"
            }
        }

        function reportConnectedNetworkChanged(network) {
            if (visible && String(network.networkHandle) === selectedNetworkHandle
                    && root.isOnlineOrReady(network.state))
                accept()
        }

        function okButtonClicked() {
            if (state === "requestPassword") {
                currentAgentInputRequest = null
                root._live.agentResponse.setValue(["Passphrase", passphraseField.text])
                state = "waitingForConfirmation"
            } else if (state === "connectionFailed") {
                state = "waitingForAgentInput"
                root._settings.connect.setValue(selectedNetworkHandle)
            }
        }

        objectName: "connectDialog"
        closePolicy: Popup.NoAutoClose
        // Its OK is no accept: Enter is the field's own.
        entry: passphraseField
        acceptsOnEnter: false
        width: Math.min(root.width - 32, 360)
        title: {
            switch (state) {
            case "requestPassword":
                return qsTr("Enter password for ") + apName
            case "connectionFailed":
                return qsTr("Connecting to ") + apName + qsTr(" failed")
            }
            return qsTr("Connecting to ") + apName + "..."
        }

        // The passphrase leaves no trace once the dialog is gone.
        onClosed: {
            selectedNetworkHandle = ""
            currentAgentInputRequest = null
            passphraseField.text = ""
        }

        onStateChanged: {
            if (state === "requestPassword")
                passphraseField.forceActiveFocus()
        }

        ColumnLayout {
            width: parent.width
            spacing: 8

            Item {
                Layout.fillWidth: true
                implicitHeight: passphraseColumn.implicitHeight

                ColumnLayout {
                    id: passphraseColumn
                    width: parent.width
                    opacity: connectDialog.state === "requestPassword" ? 1 : 0
                    enabled: connectDialog.state === "requestPassword"

                    RowLayout {
                        Layout.fillWidth: true
                        VLabel {
                            text: qsTr("Passphrase")
                            Layout.fillWidth: true
                        }
                        TextField {
                            id: passphraseField
                            objectName: "passphraseField"
                            placeholderText: qsTr("Passphrase")
                            placeholderTextColor: activeFocus ? VStyle.tamseloColor
                                                              : VStyle.descriptionTextColor
                            echoMode: showPassphrase.checked ? TextInput.Normal : TextInput.Password
                            Layout.preferredWidth: 200
                            Keys.onReturnPressed: connectDialog.okButtonClicked()
                            Keys.onEnterPressed: connectDialog.okButtonClicked()
                        }
                    }
                    CheckBox {
                        id: showPassphrase
                        objectName: "showPassphrase"
                        text: qsTr("Show password")
                        Layout.leftMargin: -leftPadding
                    }
                }

                VBusyIndicator {
                    objectName: "busyIndicator"
                    anchors.centerIn: parent
                    width: 80
                    height: 80
                    running: visible
                    visible: connectDialog.state === "waitingForAgentInput"
                             || connectDialog.state === "waitingForConfirmation"
                }
            }

            VLabel {
                objectName: "failureText"
                visible: connectDialog.state === "connectionFailed"
                text: qsTr("Could not connect to the network.")
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            VLabel {
                objectName: "errorText"
                visible: connectDialog.state === "connectionFailed"
                text: connectDialog.errorText
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }

        footer: DialogButtonBox {
            Material.background: VStyle.backgroundPrimaryColor
            VButton {
                objectName: "okButton"
                text: connectDialog.state === "connectionFailed" ? qsTr("Retry") : qsTr("OK")
                flat: true
                enabled: connectDialog.state === "requestPassword"
                         || connectDialog.state === "connectionFailed"
                Material.background: VStyle.dialogButtonBackgroundColor
                Material.foreground: VStyle.dialogButtonTextColor
                // Not an accept role: the dialog closes only once connected.
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: connectDialog.okButtonClicked()
            }
            VButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                flat: true
                Material.background: VStyle.dialogButtonBackgroundColor
                Material.foreground: VStyle.dialogButtonTextColor
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
