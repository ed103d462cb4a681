import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The EV charging station's link to an NQ gateway: on or off, Modbus TCP or
// MQTT, the gateway's address and portal ID, the communication check
// (Modbus TCP), pairing and unpairing (MQTT) and the discovery of gateways
// on the station's network. Reached through a gateway, a change that can
// cut the link is acknowledged first and then the user is taken back to the
// gateway's page to reconnect.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSnqDeviceComm"

    property string bindPrefix: ""
    readonly property var _nq: items && items.nqcommunication ? items.nqcommunication : null
    readonly property bool _viaGateway: items !== null && items !== undefined && items.isMqttConnection === true
    readonly property bool _modbusTcp: items !== null && items !== undefined && items.isNqCommModbusTcp === true
    readonly property bool _mqtt: items !== null && items !== undefined && items.isNqCommMqtt === true
    readonly property EVCSNqSettingsCopy settingsCopy: EVCSNqSettingsCopy {
        item: root._nq ? root._nq.nqsettings : null
    }
    readonly property var copyofnqsettings: settingsCopy.copyofnqsettings
    readonly property string nqip: settingsCopy.nqip
    readonly property string nqid: settingsCopy.nqid
    readonly property int checkStatus: _int(_nq ? _nq.nqcheckStatus : null, -1)
    readonly property var pairStatus: _nq && _nq.pairStatus.isSynchronized && Array.isArray(_nq.pairStatus.value)
                                      ? _nq.pairStatus.value : [-1, -1, -1, "", ""]
    readonly property int statusCode: Number(pairStatus[0])
    readonly property int errorCode: Number(pairStatus[1])
    readonly property int isPaired: Number(pairStatus[2])
    readonly property var discovery: _nq && _nq.nqdiscoveryStatus.valid && Array.isArray(_nq.nqdiscoveryStatus.value)
                                     ? _nq.nqdiscoveryStatus.value : null
    readonly property int discoveryStatus: discovery !== null ? Number(discovery[0]) : -1
    readonly property var discoveryResults: discovery !== null && Array.isArray(discovery[1]) ? discovery[1] : []
    readonly property bool _pairIdle: statusCode === 0 || statusCode === 2 || statusCode === 4
    // A station that stops reporting must not leave pairing or discovery
    // under way for ever: after these waits the page says so and offers the
    // button again.
    property int pairingTimeoutMs: 120000
    property int discoveryTimeoutMs: 60000
    property bool pairingTimedOut: false
    property bool discoveryTimedOut: false
    onStatusCodeChanged: pairingTimedOut = false
    onDiscoveryStatusChanged: discoveryTimedOut = false

    readonly property var _pairErrors: ({
                                            "1": [qsTr("Wrong NQ Security Profile password."),
                                                qsTr("Make sure the correct NQ security profile password has been entered.")],
                                            "2": [qsTr("NQ device firmware is outdated."),
                                                qsTr("Make sure the NQ device firmware is up to date.")],
                                            "3": [qsTr("The EVCS can’t connect to NQ device. NQ unreachable or wrong IP address."),
                                                qsTr("Verify the IP address and network connection to the NQ device.")],
                                            "4": [qsTr("Wrong NQ device QPN-ID."),
                                                qsTr("Make sure the correct QPN Portal ID has been entered.")],
                                            "6": [qsTr("Pairing mode not activated on the NQ device."),
                                                qsTr("Activate pairing mode on the NQ device and try again.")]
                                        })

    title: qsTr("NQ Communication")

    function _int(item, fallback) {
        return item && item.valid && item.value !== undefined && item.value !== null ? Number(item.value) : fallback
    }

    function setNqSettings(index, value) {
        settingsCopy.setNqSettings(index, value)
    }

    function pairWithNqDevice(pass) {
        _nq.pairCmd.setValue([nqip, nqid, pass === undefined ? "" : pass])
        if (_viaGateway)
            remoteConnectionHelper.triggerReconnectTimer()
    }

    function _voidAccepted() {
        console.log("onAcceptedAction: Void action")
    }

    function _voidRejected() {
        console.log("onRejectedAction: Void action")
    }

    function _askFirst(accepted, rejected) {
        remoteConnectionAdviceDialog.onAcceptedAction = accepted
        if (rejected !== undefined)
            remoteConnectionAdviceDialog.onRejectedAction = rejected
        remoteConnectionAdviceDialog.open()
    }

    function _startPairing() {
        if (items.nqCommPairWithPassword === true)
            pairNqMqttDialog.open()
        else
            pairWithNqDevice("")
    }

    // Row labels are plain text: lines break with "\n", and station texts
    // cannot turn into markup there.
    function checkResultText(status) {
        var ip = "\n" + qsTr("IP address: ") + nqip
        switch (status) {
        case 2:
            return qsTr("Check already in progress, please try again later.")
        case 3:
            return qsTr("OK.") + ip
        case 4:
            return qsTr("Failed: Can't connect to the NQ device") + ip
        case 5:
            return qsTr("Failed: Can't read data from the NQ device.") + ip
        case 6:
            return qsTr("Failed: Internal error.") + ip
        default:
            return ""
        }
    }

    function pairStatusText() {
        if (pairingTimedOut)
            return qsTr("Communication not established:") + "\n" + qsTr("The EVCS did not answer in time.")
        if (statusCode === -1)
            return ""
        if (isPaired !== 0)
            return qsTr("Communication established.")
        if (statusCode === 2)
            return qsTr("Communication not established.")
        var error = errorCode !== 0 && _pairErrors[String(errorCode)] !== undefined ? _pairErrors[String(errorCode)][0] : ""
        return qsTr("Communication not established:") + "\n" + error
    }

    function pairStatusDescription() {
        if (pairingTimedOut)
            return qsTr("Check the connection to the NQ device and try again.")
        if (statusCode === -1)
            return ""
        if (isPaired !== 0)
            return qsTr("IP: ") + Utils.escapeHtml(String(pairStatus[3])) + "<br>" + qsTr("QPN ID: ")
                    + Utils.escapeHtml(String(pairStatus[4]))
        if (statusCode === 2)
            return ""
        return _pairErrors[String(errorCode)] !== undefined ? _pairErrors[String(errorCode)][1] : ""
    }

    function resultText(result) {
        var host = result[0] === undefined || result[0] === null ? "" : String(result[0])
        return (host !== "" ? qsTr("Name: ") + host + "\n" : "") + qsTr("IP: ") + String(result[1]) + "\n"
                + qsTr("QPN ID: ") + String(result[2])
    }

    ZUdiItem {
        id: noItem
    }

    ZUdiItem {
        id: enableItem
        value: Number(root.copyofnqsettings[0]) === 1 ? 1 : 0
    }

    Timer {
        objectName: "pairingTimeout"
        interval: root.pairingTimeoutMs
        running: root._mqtt && (root.statusCode === 1 || root.statusCode === 3) && !root.pairingTimedOut
        onTriggered: root.pairingTimedOut = true
        onIntervalChanged: if (running) restart()
    }

    Timer {
        objectName: "discoveryTimeout"
        interval: root.discoveryTimeoutMs
        running: root.discoveryStatus === 1 && !root.discoveryTimedOut
        onTriggered: root.discoveryTimedOut = true
        onIntervalChanged: if (running) restart()
    }

    RemoteConnectionsHelper {
        id: remoteConnectionHelper
        objectName: "remoteConnectionHelper"
        reconnectTimeOut: 6000
    }

    ItemsGroup {
        SettingItemSwitch {
            id: enableRow
            objectName: "enableRow"
            name: qsTr("Enable communication")
            item: enableItem
            // The row writes the whole list itself; the switch then shows
            // the working copy again.
            function writeWanted(val) {
                if (val === 1) {
                    root.setNqSettings(0, 1)
                } else if (!root._viaGateway) {
                    root.setNqSettings(0, 0)
                } else {
                    root._askFirst(function () {
                        root.setNqSettings(0, 0)
                        remoteConnectionHelper.triggerReconnectTimer()
                    }, function () {})
                }
                showDeviceValue()
                return false
            }
        }
        SettingItemRadioButtonDialog {
            id: commTypeRow
            objectName: "commTypeRow"
            name: qsTr("Communication type")
            item: root._nq ? root._nq.commType : noItem
            visible: item.valid
            buttonMinWidth: 120
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Modbus TCP")
                    value: 0
                    description: QT_TR_NOOP("Requires the Modbus TCP server being enabled on the NQ side.")
                }
                ListElement {
                    text: QT_TR_NOOP("MQTT")
                    value: 1
                    description: QT_TR_NOOP("The EVCS communicates with the NQ device using local MQTT.")
                }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var v = values.get(currentIndex).value
                if (v !== item.value && root._viaGateway) {
                    root._askFirst(function () {
                        root._nq.commType.setValue(v)
                        remoteConnectionHelper.triggerReconnectTimer()
                    }, function () {})
                } else {
                    item.setValue(v)
                }
            }
        }
        SettingItemText {
            objectName: "ipRow"
            name: qsTr("IP Address")
            text: root.nqip
            onClicked: {
                ipnqSettingDialog.title = name
                ipnqSettingDialog.open()
            }
        }
        SettingItemText {
            objectName: "qpnRow"
            name: qsTr("QPN Portal ID")
            text: root.nqid
            onClicked: qpniddialog.open()
        }
        SettingItem {
            objectName: "checkRow"
            name: qsTr("Check communication")
            visible: root._modbusTcp
            acceptMouseEvents: false
            VButton {
                objectName: "checkButton"
                text: root.checkStatus === 1 ? qsTr("Checking...") : qsTr("Check")
                enabled: root.checkStatus !== 1
                Layout.minimumWidth: 100
                onClicked: root._nq.nqcheckTrigger.setValue(root.nqip)
            }
        }
        SettingItemText {
            objectName: "checkResultRow"
            name: root.checkResultText(root.checkStatus)
            nameColor: root.checkStatus === 3 ? "darkgreen" : root.checkStatus >= 4 ? VStyle.errorTextColor : "black"
            visible: root._modbusTcp && name !== ""
        }
        SettingItem {
            objectName: "pairRow"
            name: qsTr("Establish communication")
            description: root.items && root.items.nqCommPairWithPassword === false
                         ? qsTr("Ensure the NQ device is in pairing mode before pairing.") : ""
            visible: root._mqtt
            acceptMouseEvents: false
            VButton {
                objectName: "pairButton"
                text: root.statusCode === 1 || root.statusCode === 3 ? qsTr("PAIRING...") : qsTr("PAIR")
                enabled: root._pairIdle || root.pairingTimedOut
                Layout.minimumWidth: 100
                onClicked: {
                    if (root._viaGateway)
                        root._askFirst(function () {
                            root._startPairing()
                        })
                    else
                        root._startPairing()
                }
            }
        }
        SettingItem {
            objectName: "unpairRow"
            name: qsTr("Unestablish communication")
            visible: root._mqtt && root.isPaired === 1
            acceptMouseEvents: false
            VButton {
                objectName: "unpairButton"
                text: qsTr("UNPAIR")
                enabled: root.isPaired === 1
                Layout.minimumWidth: 100
                onClicked: unpairDialog.open()
            }
        }
        SettingItemText {
            objectName: "pairStatusRow"
            name: root.pairStatusText()
            nameColor: root.statusCode === -1 && !root.pairingTimedOut ? "black" : root.isPaired !== 0 ? "darkgreen"
                                                                                                    : VStyle.errorTextColor
            description: root.pairStatusDescription()
            visible: root._mqtt && name !== "" && (root._pairIdle || root.pairingTimedOut)
        }
    }

    ItemsGroup {
        SettingItem {
            objectName: "discoveryRow"
            name: qsTr("Device discovery")
            description: root._viaGateway ? qsTr("Not available via MQTT connection") : ""
            acceptMouseEvents: false
            VButton {
                objectName: "discoverButton"
                text: root.discoveryStatus === 1 && !root.discoveryTimedOut ? qsTr("Discovering...")
                                                                            : root.discovery !== null ? qsTr("Discover") : ""
                enabled: !root._viaGateway && root.discovery !== null && root.discoveryStatus >= 0
                         && (root.discoveryStatus !== 1 || root.discoveryTimedOut) && root.discoveryStatus <= 4
                Layout.minimumWidth: 100
                onClicked: root._nq.nqdiscoveryTrigger.setValue(1)
            }
        }
        SettingItemText {
            objectName: "noDevicesRow"
            name: qsTr("No devices found")
            description: qsTr("Press Discover to try again.")
            visible: root.discoveryStatus === 2 && root.discoveryResults.length === 0
        }
        SettingItemText {
            objectName: "discoveryErrorRow"
            name: qsTr("An error occurred while discovering devices, please try again.")
            description: qsTr("Press Discover to try again.")
            visible: root.discoveryStatus === 3 || root.discoveryTimedOut
        }
        SettingItemText {
            objectName: "discoveryBusyRow"
            name: qsTr("Discovery is already in progress, please try again.")
            description: qsTr("Press Discover to try again.")
            visible: root.discoveryStatus === 4
        }
    }

    Repeater {
        model: root.discoveryResults
        delegate: ItemsGroup {
            required property var modelData
            required property int index
            headerText: index === 0 ? qsTr("Discovery results") : ""

            SettingItem {
                objectName: "resultRow" + index
                name: root.resultText(modelData)
                acceptMouseEvents: false
                VButton {
                    objectName: "selectButton"
                    text: qsTr("SELECT")
                    flat: true
                    onClicked: root._nq.nqsettings.setValue([root.copyofnqsettings[0], String(modelData[1]),
                                                             String(modelData[2])])
                }
            }
        }
    }

    VDialog {
        id: ipnqSettingDialog
        objectName: "ipnqSettingDialog"
        title: qsTr("Manual IP settings")
        standardButtons: Dialog.Ok | Dialog.Cancel
        // The address has the keys as the dialog opens; Return answers.
        entry: nqIpRow.textfield
        onAboutToShow: {
            nqIpRow.value = root.nqip
            enableOkButton(Qt.binding(function () {
                return nqIpRow.valid
            }))
        }
        onAccepted: {
            if (!nqIpRow.valid)
                return
            console.log("Setting new configuration")
            root.setNqSettings(1, nqIpRow.value)
        }

        DialogRowIpAddress {
            id: nqIpRow
            objectName: "nqIpRow"
            name: qsTr("IP Address")
            labelWidth: 100
            inputWidth: 160
        }
    }

    VDialog {
        id: qpniddialog
        objectName: "qpniddialog"
        title: qsTr("New QPN Portal ID:")
        width: 300
        standardButtons: Dialog.Ok | Dialog.Cancel
        entry: qpnField
        onAccepted: {
            root.settingsCopy.nqid = qpnField.text.toLowerCase()
            root.setNqSettings(2, root.settingsCopy.nqid)
        }

        TextField {
            id: qpnField
            objectName: "qpnField"
            Layout.fillWidth: true
            text: root.nqid
            validator: RegularExpressionValidator {
                regularExpression: /[0-9a-fA-F]{0,12}/
            }
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
            onActiveFocusChanged: if (activeFocus) selectAll()
        }
    }

    // The password is kept only while the dialog is open.
    DialogPassword {
        id: pairNqMqttDialog
        objectName: "pairNqMqttDialog"
        title: qsTr("MQTT pairing")
        description: qsTr("Set the Security Profile password set in the NQ device.") + "<br><br>"
                     + qsTr("If the NQ is configured to use an Unsecured profile, ")
                     + qsTr("leave the password field blank.")
        onAccepted: {
            var pass = text
            text = ""
            root.pairWithNqDevice(pass)
        }
        onRejected: text = ""
    }

    VMessageDialog {
        id: remoteConnectionAdviceDialog
        objectName: "remoteConnectionAdviceDialog"
        title: qsTr("Connection will be lost")
        textFormat: Text.RichText
        text: qsTr("You're connected to the EVCS throught a NQ device.") + "<br><br>"
              + qsTr("Any change in these communication settings may result ")
              + qsTr("in loss of connection with the EVCS.")
        standardButtons: Dialog.Ok | Dialog.Cancel

        property var onAcceptedAction: root._voidAccepted
        property var onRejectedAction: root._voidRejected

        onAboutToShow: {
            awareBox.checked = false
            enableOkButton(Qt.binding(function () {
                return awareBox.checked
            }))
        }
        onAccepted: onAcceptedAction()
        onRejected: onRejectedAction()

        CheckBox {
            id: awareBox
            objectName: "awareBox"
            text: qsTr("I'm aware about losing the connection")
            font.pixelSize: 14
        }
    }

    VMessageDialog {
        id: unpairDialog
        objectName: "unpairDialog"
        title: qsTr("Unpair NQ device")
        textFormat: Text.RichText
        text: qsTr("Are you sure you want to unpair the NQ device?") + "<br><br>"
              + qsTr("The communication between the EVCS and the NQ device will be lost.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: {
            enableOkButton(Qt.binding(function () {
                return unpairBox.checked
            }))
        }
        onAccepted: {
            root._nq.unpairCmd.setValue(1)
            if (root._viaGateway)
                remoteConnectionHelper.triggerReconnectTimer()
        }

        CheckBox {
            id: unpairBox
            objectName: "unpairBox"
            text: qsTr("Unpair the communication")
            font.pixelSize: VStyle.isDesktop ? 14 : 15
        }
    }
}
