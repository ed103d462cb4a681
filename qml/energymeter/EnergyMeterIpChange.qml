import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Switches an energy meter's Ethernet to DHCP or to a manual address. The
// meter takes a manual configuration as an edit it opens, applies or
// cancels; each step is a write repeated on a 200 ms tick until the meter
// reports the expected value. A meter that never does (it refuses the value,
// or the link is gone) ends the change after `timeoutMs`, or at once when it
// disconnects, with `errorText` set, instead of writing on for ever.
Item {
    id: root

    property var items: null
    property bool isDemoProduct: false
    // The item the address rows and the pane lie over.
    property Item page: parent

    property bool configurationHasStarted: false
    property bool configurationHasFinished: false
    property bool configurationCancelled: false
    property bool dhcpEnabled: false
    property bool addressToLittleEndian: true
    property int timeoutMs: 60000
    property string errorText: ""

    readonly property bool ipSettingsAreEditing: (configurationHasStarted && !configurationHasFinished) || dhcpEnabled
    readonly property alias fsmTimer: fsmTimer
    readonly property alias networkEditDialog: networkEditDialog
    readonly property alias enableDhcpDialog: enableDhcpDialog
    readonly property alias waitingPane: waitingForNetworkSettingsApplied

    readonly property var _s: items ? items.settings : null
    readonly property var _editMode: _s && _s.ipv4editMode.valid ? _s.ipv4editMode.value : undefined
    readonly property var _dhcp: _s && _s.dhcpConfiguration.valid ? _s.dhcpConfiguration.value : undefined
    readonly property bool deviceConnected: items !== null && items.connected === true

    // Flags of the three machines.
    property bool startDhcpEnablingFlag: false
    property bool startCancelationFlag: false
    property bool startConfigurationFlag: false
    property bool setDhcpToOffFlag: false
    property bool setEditModeToEditFlag: false
    property bool setNetworkSettingsFlag: false
    property bool setEditModeToApplyFlag: false
    readonly property bool isDhcpEnabledFlag: _dhcp === 1
    readonly property bool isDhcpOffFlag: _dhcp === 0
    readonly property bool isEditModeOnCancelFlag: _editMode === 0 || _editMode === 3
    readonly property bool isEditModeOnEditFlag: _editMode === 1
    readonly property bool isEditModeOnApplyFlag: _editMode === 2 || _editMode === 0
    readonly property bool isIpAddressEqualFlag: _s !== null && equalsField(_s.ipv4address, addressField.value)
    readonly property bool isIpSubnetEqualFlag: _s !== null && equalsField(_s.ipv4subnetMask, netmaskField.value)
    readonly property bool isDefaultGatewayEqualFlag: _s !== null && equalsField(_s.ipv4defaultGateway, gatewayField.value)
    readonly property bool areAllIpSettingsSetFlag: isIpAddressEqualFlag && isIpSubnetEqualFlag && isDefaultGatewayEqualFlag
    property double _startedAt: 0

    signal finished

    function dotted(item) {
        return item && item.valid ? Utils.byteArrayAsStringIp(item.value, ".", true) : ""
    }

    // Numbers compared, so 192.168.001.010 equals the bytes 10, 1, 168, 192.
    function equalsField(item, text) {
        if (!item || !item.valid || item.value === undefined || item.value === null)
            return false
        var bytes = Array.prototype.slice.call(Utils.toBytes(item.value))
        var octets = String(text).split(".")
        if (bytes.length !== 4 || octets.length !== 4)
            return false
        for (var i = 0; i < 4; ++i) {
            if (bytes[3 - i] !== parseInt(octets[i], 10))
                return false
        }
        return true
    }

    function _write(item, value) {
        if (item)
            item.setValue(value)
    }

    function openManualDialog() {
        networkEditDialog.open()
    }

    function beginManual() {
        dhcpEnabled = false
        openManualDialog()
    }

    function beginDhcp() {
        dhcpEnabled = true
    }

    function _start() {
        errorText = ""
        _startedAt = Date.now()
        fsmTimer.start()
    }

    // Every machine back to rest; a failed change reports why.
    function _abort(reason) {
        fsmTimer.stop()
        errorText = reason
        dhcpEnabled = false
        configurationHasStarted = false
        configurationCancelled = false
        startDhcpEnablingFlag = false
        startCancelationFlag = false
        startConfigurationFlag = false
        setDhcpToOffFlag = false
        setEditModeToEditFlag = false
        setNetworkSettingsFlag = false
        setEditModeToApplyFlag = false
    }

    function enableDhcpStep() {
        if (dhcpEnabled && !startDhcpEnablingFlag)
            startDhcpEnablingFlag = true
        if (startDhcpEnablingFlag && isDhcpEnabledFlag) {
            fsmTimer.stop()
            dhcpEnabled = false
            startDhcpEnablingFlag = false
            configurationHasFinished = true
        } else if (startDhcpEnablingFlag) {
            _write(_s.dhcpConfiguration, 1)
        }
    }

    function cancelStep() {
        if (configurationCancelled && !startCancelationFlag)
            startCancelationFlag = true
        if (startCancelationFlag && isEditModeOnCancelFlag) {
            configurationCancelled = false
            startCancelationFlag = false
            fsmTimer.stop()
        } else if (startCancelationFlag) {
            _write(_s.ipv4editMode, 3)
        }
    }

    function configurationStep() {
        if (configurationHasStarted && !startConfigurationFlag) {
            startConfigurationFlag = true
            setDhcpToOffFlag = true
        }
        if (setDhcpToOffFlag && isDhcpOffFlag) {
            setDhcpToOffFlag = false
            setEditModeToEditFlag = true
        } else if (setDhcpToOffFlag) {
            _write(_s.dhcpConfiguration, 0)
        }
        if (setEditModeToEditFlag && isEditModeOnEditFlag) {
            setEditModeToEditFlag = false
            setNetworkSettingsFlag = true
        } else if (setEditModeToEditFlag) {
            _write(_s.ipv4editMode, 1)
        }
        if (setNetworkSettingsFlag) {
            if (!isIpAddressEqualFlag)
                _write(_s.ipv4address, Utils.fromAddressStringToByteArray(addressField.value, addressToLittleEndian))
            if (!isIpSubnetEqualFlag)
                _write(_s.ipv4subnetMask, Utils.fromAddressStringToByteArray(netmaskField.value, addressToLittleEndian))
            if (!isDefaultGatewayEqualFlag)
                _write(_s.ipv4defaultGateway,
                       Utils.fromAddressStringToByteArray(gatewayField.value, addressToLittleEndian))
        }
        if (setNetworkSettingsFlag && areAllIpSettingsSetFlag) {
            setNetworkSettingsFlag = false
            setEditModeToApplyFlag = true
        }
        if (setEditModeToApplyFlag && isEditModeOnApplyFlag) {
            setEditModeToApplyFlag = false
            configurationHasFinished = true
            fsmTimer.stop()
        } else if (setEditModeToApplyFlag) {
            _write(_s.ipv4editMode, 2)
        }
    }

    onConfigurationHasFinishedChanged: {
        if (!configurationHasFinished)
            return
        configurationHasStarted = false
        finished()
    }
    onConfigurationHasStartedChanged: {
        if (!configurationHasStarted)
            return
        startConfigurationFlag = false
        _start()
    }
    onConfigurationCancelledChanged: {
        if (!configurationCancelled)
            return
        configurationHasStarted = false
        _start()
    }
    onDhcpEnabledChanged: {
        if (!dhcpEnabled)
            return
        configurationHasFinished = false
        enableDhcpDialog.open()
    }
    onDeviceConnectedChanged: {
        if (!deviceConnected && fsmTimer.running)
            _abort(qsTr("The connection to the energy meter was lost before the network settings were applied."))
    }

    Timer {
        id: fsmTimer
        objectName: "fsmTimer"

        property int clk: 0

        interval: 200
        repeat: true
        triggeredOnStart: true
        onTriggered: {
            if (Date.now() - root._startedAt > root.timeoutMs) {
                root._abort(qsTr("The energy meter did not take the network settings. Check them and try again."))
                return
            }
            ++clk
        }
        onClkChanged: {
            if (!root._s)
                return
            root.enableDhcpStep()
            root.cancelStep()
            root.configurationStep()
        }
    }

    VDialog {
        id: networkEditDialog
        objectName: "networkEditDialog"

        readonly property bool allValid: addressField.valid && netmaskField.valid && gatewayField.valid

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Manual IP settings")
        standardButtons: Dialog.Ok | Dialog.Cancel

        onAboutToShow: {
            root.configurationHasStarted = false
            root.configurationHasFinished = false
            root.configurationCancelled = false
            // On DHCP the meter's address is a lease, not one the user
            // chose: the fixed address is typed, never taken over unseen.
            addressField.value = root.isDhcpEnabledFlag ? "" : root.dotted(root._s ? root._s.ipv4address : null)
            netmaskField.value = root.dotted(root._s ? root._s.ipv4subnetMask : null)
            gatewayField.value = root.dotted(root._s ? root._s.ipv4defaultGateway : null)
            enableOkButton(Qt.binding(() => networkEditDialog.allValid))
        }
        onAccepted: root.configurationHasStarted = true
        onRejected: root.configurationCancelled = true

        ColumnLayout {
            width: parent ? parent.width : 0
            spacing: 8

            VLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("Be aware of changes in the network configuration could cause the device will be permanently unreachable.")
            }
            DialogRowIpAddress {
                id: addressField
                objectName: "addressField"
                name: qsTr("IP Address")
                inputColor: valid || textfield.activeFocus ? "black" : VStyle.errorTextColor
                textfield.onActiveFocusChanged: if (textfield.activeFocus) selectAll()
            }
            DialogRowIpAddress {
                id: netmaskField
                objectName: "netmaskField"
                name: qsTr("Netmask")
                inputColor: valid || textfield.activeFocus ? "black" : VStyle.errorTextColor
                textfield.onActiveFocusChanged: if (textfield.activeFocus) selectAll()
            }
            DialogRowIpAddress {
                id: gatewayField
                objectName: "gatewayField"
                name: qsTr("Gateway")
                inputColor: valid || textfield.activeFocus ? "black" : VStyle.errorTextColor
                textfield.onActiveFocusChanged: if (textfield.activeFocus) selectAll()
            }
        }
    }

    VMessageDialog {
        id: enableDhcpDialog
        objectName: "enableDhcpDialog"
        destructive: true

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Enable the DHCP?")
        text: qsTr("Ethernet connection will be restarted")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: root._start()
        onRejected: {
            root.startDhcpEnablingFlag = false
            root.dhcpEnabled = false
        }
    }

    VMessageDialog {
        id: errorDialog
        objectName: "ipChangeErrorDialog"

        parent: Overlay.overlay
        anchors.centerIn: parent
        title: qsTr("Network settings not applied")
        text: root.errorText
        standardButtons: Dialog.Ok
    }
    onErrorTextChanged: {
        if (errorText !== "")
            errorDialog.open()
    }

    Pane {
        id: waitingForNetworkSettingsApplied
        objectName: "waitingForNetworkSettingsApplied"

        parent: root.page
        visible: fsmTimer.running
        width: parent ? parent.width : 0
        anchors.centerIn: parent
        z: 10
        Material.elevation: 8
        Material.background: VStyle.backgroundPrimaryColor

        ColumnLayout {
            width: parent.width
            spacing: 16

            VBusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: true
            }
            VLabel {
                objectName: "waitingText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.RichText
                text: root.ipSettingsAreEditing ? qsTr("Applying changes.<br>Connection will be lost")
                                                : qsTr("Discarding changes")
            }
        }
    }
}
