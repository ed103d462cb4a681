import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The setup step that connects the station: as a station on a network the
// user adds by hand or picks from a scan, or as an access point of its own.
// It works on a copy of the station's network settings and writes the copy
// whole.
ItemsGroup {
    id: root
    objectName: "wifiGroup"

    property var network: null
    property bool isUserPasswordRequired: false
    readonly property var _network: network
    property var copyofsettings: []
    // The station's word for a scan that found nothing ends in one NUL; the
    // character is made at run time, as the compiled program cannot carry
    // it in a literal.
    readonly property string _noWifiWord: "nowifi" + String.fromCharCode(0)
    readonly property bool noWifiFound: scanWord === _noWifiWord
    property bool apPasswordDefined: false
    property bool showstatus: false
    property bool networkButtonsHeld: false

    function nwtextStatus2(code) {
        switch (code) {
        case 0:
            return qsTr("OK")
        case 1:
            return qsTr("Busy: applying changes")
        case 2:
            return qsTr("Success: changes applied")
        case 3:
            return qsTr("Error: can't connect to network")
        case 4:
            return qsTr("Error: invalid network settings")
        case 5:
            return qsTr("Error: failed to save settings")
        default:
            return qsTr("unknown status")
        }
    }

    function _text(v) {
        return v === undefined || v === null ? "" : String(v)
    }

    function _takeNetworkCopy() {
        var v = _network ? _network.settings.value : undefined
        copyofsettings = Array.isArray(v) ? v.slice() : []
    }
    function _setNetwork(index, value) {
        var copy = copyofsettings.slice()
        copy[index] = value
        copyofsettings = copy
    }
    function _writeNetwork() {
        _network.settings.setValue(copyofsettings.slice())
    }

    // A scanned network: one that needs a password asks for it first.
    function addFromScan(network) {
        var entry = [network[0], _text(network[1]), "", true]
        if (network[4] !== 0) {
            wifiPasswordDialog.pendingEntry = entry
            wifiPasswordDialog.open()
        } else {
            _setNetwork(1, [entry])
            _writeNetwork()
        }
    }

    Component.onCompleted: _takeNetworkCopy()

    Connections {
        target: root._network ? root._network.settings : null
        function onValueChanged() {
            root._takeNetworkCopy()
        }
    }
    Connections {
        target: root._network ? root._network.status : null
        function onValueChanged() {
            var item = root._network.status
            if (!item.isSynchronized || !Array.isArray(item.value))
                return
            if (Number(item.value[1]) === 1) {
                root.showstatus = true
                root.networkButtonsHeld = true
            } else {
                root.networkButtonsHeld = false
            }
        }
    }

    readonly property var networkStatus: _network && _network.status.valid && Array.isArray(_network.status.value)
                                         ? _network.status.value : []
    readonly property int networkStatusCode: networkStatus.length > 1 ? Number(networkStatus[1]) : -1
    readonly property bool stationConnected: networkStatus[4] === true
    readonly property int wifiMode: copyofsettings.length > 0 ? Number(copyofsettings[0]) : -1
    readonly property string scanWord: _network && _network.scanState.valid && Array.isArray(_network.scanState.value)
                                       && _network.scanState.value.length > 0 ? _text(_network.scanState.value[0]) : ""
    readonly property var scanList: {
        var v = _network && _network.scanResult.valid ? _network.scanResult.value : undefined
        var list = Array.isArray(v) ? v.filter(function (e) {
            return Array.isArray(e) && !(Number(e[0]) < 0)
        }) : []
        list.sort(function (a, b) {
            return Number(b[3]) - Number(a[3])
        })
        return list
    }

    SettingItem {
        objectName: "wifiModeRow"
        name: qsTr("Mode")
        acceptMouseEvents: false
        ComboBox {
            objectName: "wifiModeBox"
            Layout.minimumWidth: 120
            model: [qsTr("Station"), qsTr("AP")]
            currentIndex: root.wifiMode === 0 || root.wifiMode === 1 ? root.wifiMode : -1
            onActivated: index => root._setNetwork(0, index)
        }
    }
    SettingItemText {
        objectName: "setupApSsidRow"
        name: qsTr("Access Point SSID")
        visible: root.wifiMode === 1
        text: root._text(root.copyofsettings[9])
        onClicked: apTextDialog.openFor(9, name)
    }
    SettingItemText {
        objectName: "setupApPassphraseRow"
        name: qsTr("Access Point Passphrase")
        visible: root.wifiMode === 1
        text: root.isUserPasswordRequired && !root.apPasswordDefined ? "" : "********"
        onClicked: apTextDialog.openFor(10, name)
    }
    SettingItemText {
        objectName: "setupApIpRow"
        name: qsTr("Access Point IP address")
        visible: root.wifiMode === 1
        text: root._text(root.copyofsettings[11])
        onClicked: apIpDialog.openFor(11, name, text)
    }
    SettingItemText {
        objectName: "setupApMaskRow"
        name: qsTr("Access Point network mask")
        visible: root.wifiMode === 1
        text: root._text(root.copyofsettings[12])
        onClicked: apIpDialog.openFor(12, name, text)
    }
    SettingItemText {
        objectName: "setupConnectedRow"
        name: qsTr("Connected to")
        visible: root.wifiMode === 0 && root.stationConnected
        enabled: false
        text: root._text(root.networkStatus[5])
    }
    SettingItemText {
        objectName: "setupIpRow"
        name: qsTr("IP Address")
        visible: root.wifiMode === 0 && root.stationConnected
        enabled: false
        text: root._text(root.networkStatus[7])
    }
    SettingItem {
        objectName: "setupAddManuallyRow"
        name: qsTr("Add manually")
        visible: root.wifiMode === 0 && !root.stationConnected
        acceptMouseEvents: false
        VButton {
            objectName: "setupAddButton"
            text: qsTr("Add")
            enabled: !root.networkButtonsHeld
            Layout.minimumWidth: 100
            onClicked: manualDialog.open()
        }
    }
    SettingItem {
        objectName: "setupScanRow"
        name: qsTr("Scan for WiFi networks")
        visible: root.wifiMode === 0 && !root.stationConnected
        acceptMouseEvents: false
        VButton {
            objectName: "setupScanButton"
            text: root.scanWord.indexOf("scanning") !== -1 ? qsTr("Scanning...") : qsTr("Scan")
            enabled: root.scanWord.indexOf("scanning") === -1 && !root.networkButtonsHeld
            Layout.minimumWidth: 100
            onClicked: root._network.triggerScan.setValue()
        }
    }
    EVCSSetupConfirmRow {
        objectName: "wifiConfirm"
        name: qsTr("Confirm")
        buttonText: qsTr("SAVE")
        visible: root.wifiMode === 1 || (root.wifiMode === 0 && root.stationConnected)
        enabled: root.wifiMode === 0 || !root.isUserPasswordRequired || root.apPasswordDefined
        writtenItems: root._network ? [root._network.settings] : []
        onConfirmed: root._writeNetwork()
    }
    SettingItem {
        objectName: "apPassphraseNeededRow"
        description: qsTr("A new 'Access Point Passphrase' needs to be set before continuing.")
        visible: root.wifiMode === 1 && root.isUserPasswordRequired && !root.apPasswordDefined
        acceptMouseEvents: false
    }
    SettingItemText {
        objectName: "setupStatusRow"
        name: qsTr("Network current status")
        visible: root.showstatus && root.networkStatusCode !== 0
        enabled: false
        text: root.nwtextStatus2(root.networkStatusCode)
    }

    EVCSPassphraseDialog {
        id: apTextDialog
        objectName: "setupApTextDialog"
        settings: root.copyofsettings
        passphraseMissing: root.isUserPasswordRequired && !root.apPasswordDefined
        onFieldAccepted: (index, value) => {
            if (isPassphrase)
                root.apPasswordDefined = true
            root._setNetwork(index, value)
        }
    }

    VDialog {
        id: apIpDialog
        objectName: "setupApIpDialog"
        property int fieldIndex: -1
        standardButtons: Dialog.Ok | Dialog.Cancel
        // The address has the keys as the dialog opens; Return answers.
        entry: apIpRow.textfield
        function openFor(index, label, text) {
            fieldIndex = index
            title = label
            apIpRow.value = text
            open()
        }
        onAboutToShow: {
            enableOkButton(Qt.binding(function () {
                return apIpRow.valid
            }))
        }
        onAccepted: {
            if (apIpRow.valid)
                root._setNetwork(fieldIndex, apIpRow.value)
        }
        DialogRowIpAddress {
            id: apIpRow
            name: qsTr("IP Address")
            labelWidth: 100
            inputWidth: 160
        }
    }

    EVCSAddNetworkManuallyDialog {
        id: manualDialog
        objectName: "setupManualDialog"
        onAccepted: {
            root._setNetwork(1, [[0, ssid, takePassword(), networkEnabled]])
            root.networkButtonsHeld = true
            root._writeNetwork()
        }
    }

    EVCSWifiPasswordDialog {
        id: wifiPasswordDialog
        objectName: "setupWifiPasswordDialog"
        preferedWidth: 250
        onEntryReady: (entry) => {
            root._setNetwork(1, [entry])
            root._writeNetwork()
        }
    }
}
