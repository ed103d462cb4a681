import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtQuick.Layouts
import qml

// The charging station's wired port: on or off, DHCP or fixed addresses.
// Every change writes the whole settings list; the station applies it by
// itself and reports its progress in the settings status.
DeviceSettingsPage {
    id: root
    objectName: "pageSettingsEVCSEthernet"

    property string bindPrefix: ""
    readonly property var _settingsItem: items && items.ethernet_settings ? items.ethernet_settings.settings : null
    readonly property var _status: items && items.ethernet_status ? items.ethernet_status : null
    readonly property bool _viaGateway: items !== null && items !== undefined && items.isMqttConnection === true
    // Unknown settings are never written back: the switch waits for the
    // station's own list.
    readonly property bool settingsKnown: _settingsItem !== null && _settingsItem.isSynchronized
                                          && Array.isArray(_settingsItem.value)
    readonly property var settings: _settingsItem && _settingsItem.valid && Array.isArray(_settingsItem.value)
                                    ? _settingsItem.value : [-1, -1, "", "", "", ""]
    readonly property int ethEnabled: Number(settings[0])
    readonly property int ipMode: Number(settings[1])
    readonly property string ipAddress: _text(settings[2])
    readonly property string ipMask: _text(settings[3])
    readonly property string ipGateway: _text(settings[4])
    readonly property string ipDns: _text(settings[5])
    readonly property int portStatus: _status && _status.portStatus.valid && _status.portStatus.value !== null
                                      && !isNaN(Number(_status.portStatus.value)) ? Number(_status.portStatus.value) : -1
    readonly property int settingsStatus: {
        var v = _status && _status.settingsStatus.valid ? parseInt(String(_status.settingsStatus.value), 10) : 0
        return isNaN(v) ? 0 : v
    }
    property bool settingsChanged: false
    // The mode last accepted in the radio dialog; back to the stored one
    // whenever that changes or the address dialog is cancelled.
    property int chosenMode: ipMode
    onIpModeChanged: chosenMode = ipMode

    property int applyTimeoutMs: 60000
    property bool applyTimedOut: false
    readonly property bool blocked: settingsStatus === 1 && !applyTimedOut
    onSettingsStatusChanged: {
        applyTimedOut = false
        _followStatus()
    }

    // The page may be held out of sight while the station applies.
    function _followStatus() {
        if (blocked && Window.window !== null)
            busyPopup.open()
        else
            busyPopup.close()
    }

    title: qsTr("Ethernet settings")
    enabled: !blocked

    function _text(v) {
        return v === undefined || v === null ? "" : String(v)
    }

    function getPortStatusTag(code) {
        switch (code) {
        case 0:
            return qsTr("Disabled")
        case 1:
            return qsTr("Unplugged")
        case 2:
            return qsTr("Plugged")
        case 3:
            return qsTr("Wait for IP")
        case 4:
            return qsTr("Connected")
        default:
            return qsTr("Unknown")
        }
    }

    function getPortStatusDescription(code) {
        switch (code) {
        case 0:
            return qsTr("The Ethernet port is disabled by the settings")
        case 1:
            return qsTr("The cable is not plugged")
        case 2:
            return qsTr("The cable is plugged, but the link is not established")
        case 3:
            return qsTr("The IP address is not obtained yet")
        case 4:
            return ""
        default:
            return qsTr("Unknown port status")
        }
    }

    function getSettingsStatusDescription(code) {
        switch (code) {
        case 0:
            return qsTr("Idle.")
        case 1:
            return qsTr("Applying changes.")
        case 2:
            return qsTr("Changes applied.")
        case 3:
            return qsTr("The EVCS can't apply the desired settings.")
        case 4:
            return qsTr("The settings applied are not valid.")
        case 5:
            return qsTr("The EVCS can't save new settings.")
        case 6:
            return qsTr("Reconfiguration already in progress, triggered by another initiator.")
        default:
            return qsTr("Unknown.")
        }
    }

    function _resetFields() {
        ipField.value = ipAddress
        maskField.value = ipMask
        gatewayField.value = ipGateway
        dnsField.value = ipDns
    }
    onIpAddressChanged: ipField.value = ipAddress
    onIpMaskChanged: maskField.value = ipMask
    onIpGatewayChanged: gatewayField.value = ipGateway
    onIpDnsChanged: dnsField.value = ipDns
    Component.onCompleted: _resetFields()

    function applySettings(enabledState) {
        if (!settingsKnown)
            return
        var list = [enabledState === undefined ? (ethEnabled === 1 ? 1 : 0) : enabledState, chosenMode === 1 ? 1 : 0,
                    ipAddress, ipMask, ipGateway, ipDns]
        if (list[1] === 0) {
            list[2] = ipField.value
            list[3] = maskField.value
            list[4] = gatewayField.value
            list[5] = dnsField.value
            console.log("Ethernet setting Muanual Configuration")
        }
        console.log("Ethernet setting new configuration - setValue: " + JSON.stringify(list))
        _settingsItem.setValue(list)
        settingsChanged = true
    }

    Timer {
        objectName: "applyTimeout"
        interval: root.applyTimeoutMs
        running: root.settingsStatus === 1 && !root.applyTimedOut
        onTriggered: {
            root.applyTimedOut = true
            busyPopup.close()
        }
    }

    StackView.onActivated: {
        _followStatus()
        if (root._viaGateway)
            adviceDialog.open()
    }

    CardSettingsNotification {
        objectName: "settingsChangedCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Settings changed")
        description: qsTr("Changes were applied successfully.")
        show: root.settingsChanged && root.settingsStatus === 2 && !root.applyTimedOut
    }

    CardSettingsNotification {
        objectName: "settingsInvalidCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Settings invalid")
        description: qsTr("Something went wrong while applying the network settings.") + "<br><br>"
                     + (root.applyTimedOut ? qsTr("The EVCS did not answer in time.")
                                           : root.getSettingsStatusDescription(root.settingsStatus))
                     + "<br><br>" + qsTr("Please check the settings and try again.")
        show: root.settingsChanged && (root.settingsStatus > 2 || root.applyTimedOut)
        standardButtons: Dialog.Discard
        onCanceled: {
            root.settingsChanged = false
            root.applyTimedOut = false
        }
    }

    ItemsGroup {
        headerText: qsTr("Network information")

        SettingItemText {
            objectName: "portStatusRow"
            name: qsTr("Status")
            text: root.getPortStatusTag(root.portStatus)
            description: root.getPortStatusDescription(root.portStatus)
            enabled: false
        }
    }

    ItemsGroup {
        headerText: qsTr("Settings")

        SettingItemSwitch {
            objectName: "enabledRow"
            name: qsTr("Enabled")
            enabled: root.settingsKnown
            item: ZUdiItem {
                value: root.ethEnabled === 1 ? 1 : 0
            }
            // The row writes the whole list itself; the switch then shows
            // the stored state again.
            function writeWanted(val) {
                root.applySettings(val === 1 ? 1 : 0)
                showDeviceValue()
                return false
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "ipConfigRow"
            name: qsTr("IP Configuration")
            buttonMinWidth: 120
            enabled: root.ethEnabled === 1 && root.settingsKnown
            item: ZUdiItem {
                value: root.ipMode
                valid: root.ipMode === 0 || root.ipMode === 1
            }
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Automatic")
                    description: QT_TR_NOOP("Enables the DHCP")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Manual")
                    description: QT_TR_NOOP("Requires the user to set the IP, Netmask, and Gateway")
                    value: 0
                }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var v = values.get(currentIndex).value
                console.log("Ethernet setting IP Configuration onAcceptedAction - value: " + v)
                root.chosenMode = v
                if (v === 1)
                    root.applySettings()
                else
                    manualDialog.open()
            }
        }
        Repeater {
            model: [[qsTr("IP Address"), "ipAddress", "ipAddressRow"], [qsTr("IP Mask"), "ipMask", "ipMaskRow"],
                [qsTr("Gateway"), "gateway", "gatewayRow"], [qsTr("DNS"), "dns", "dnsRow"],
                [qsTr("MAC Address"), "macAddress", "macRow"]]
            delegate: SettingItemText {
                required property var modelData
                readonly property var statusItem: root._status ? root._status[modelData[1]] : null
                objectName: modelData[2]
                name: modelData[0]
                visible: statusItem !== null && statusItem.valid
                enabled: modelData[1] !== "macAddress" && root.ipMode === 0 && root.settingsKnown
                text: statusItem && statusItem.value !== null && statusItem.value !== undefined
                      ? String(statusItem.value) : "--"
                onClicked: manualDialog.open()
            }
        }
    }

    VDialog {
        id: manualDialog
        objectName: "manualDialog"
        title: qsTr("Manual IP settings")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: {
            enableOkButton(Qt.binding(function () {
                return ipField.valid && maskField.valid && gatewayField.valid && dnsField.valid
            }))
        }
        onAccepted: {
            root.chosenMode = 0
            root.applySettings()
        }
        // Abandoned edits must not reach a later write of the switch.
        onRejected: {
            root.chosenMode = root.ipMode
            root._resetFields()
        }

        ColumnLayout {
            spacing: 8
            DialogRowIpAddress {
                id: ipField
                objectName: "ipField"
                name: qsTr("IP Address")
                labelWidth: 100
                inputWidth: 160
            }
            DialogRowIpAddress {
                id: maskField
                objectName: "maskField"
                name: qsTr("IP Mask")
                labelWidth: 100
                inputWidth: 160
            }
            DialogRowIpAddress {
                id: gatewayField
                objectName: "gatewayField"
                name: qsTr("Gateway")
                labelWidth: 100
                inputWidth: 160
            }
            DialogRowIpAddress {
                id: dnsField
                objectName: "dnsField"
                name: qsTr("DNS")
                labelWidth: 100
                inputWidth: 160
            }
        }
    }

    EVCSConnectionAdviceDialog {
        id: adviceDialog
        objectName: "remoteConnectionAdviceDialog"
        stackView: root.stackView
    }

    EVCSNetworkBusyPopup {
        id: busyPopup
        objectName: "activeNetworkPopup"
    }
}
