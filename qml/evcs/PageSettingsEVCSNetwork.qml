import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtQuick.Layouts
import qml

// The charging station's Wi-Fi: its state, station or access-point mode,
// addresses, the saved networks and a scan for more. Edits collect in a
// working copy that STORE SETTINGS writes whole; the copy is taken again
// whenever the station reports its settings while they are synchronised.
DeviceSettingsPage {
    id: root
    objectName: "pageSettingsEVCSNetwork"

    property string bindPrefix: ""
    // The station's word for a scan that found nothing ends in one NUL; the
    // character is made at run time, as the compiled program cannot carry
    // it in a literal.
    readonly property string _noWifiWord: "nowifi" + String.fromCharCode(0)
    readonly property var _network: items && items.network ? items.network : null
    readonly property bool _viaGateway: items !== null && items !== undefined && items.isMqttConnection === true

    property var copyofsettings: []
    property bool settingsChanged: false
    property int networkmode: -1
    property int ipmode: -1
    property var savedNetworks: []
    readonly property bool allnetworksdisabled: {
        for (var i = 0; i < savedNetworks.length; ++i) {
            if (Array.isArray(savedNetworks[i]) && savedNetworks[i][3] === true)
                return false
        }
        return true
    }
    property var scanresultmodel: []
    property bool apPasswordDefined: false
    readonly property bool isUserPasswordRequired: {
        var f = items && items.live_data ? items.live_data.flags : null
        return f !== null && f.valid && Utils.hasFlag(Number(f.value), 1)
    }

    readonly property var networkStatus: _network && _network.status.valid && Array.isArray(_network.status.value)
                                         ? _network.status.value : []
    readonly property int statusCode: networkStatus.length > 1 && !isNaN(Number(networkStatus[1]))
                                      ? Number(networkStatus[1]) : -1
    readonly property var scanState: _network && _network.scanState.valid && Array.isArray(_network.scanState.value)
                                     ? _network.scanState.value : []
    readonly property string scanWord: scanState.length > 0 && scanState[0] !== undefined && scanState[0] !== null
                                       ? String(scanState[0]) : ""
    readonly property bool scanning: scanWord.indexOf("scanning") !== -1 && !scanTimedOut
    readonly property bool noWifiFound: scanWord === root._noWifiWord

    // The station drives both waits; one that stops reporting must not keep
    // the page blocked or the scan button disabled.
    property int applyTimeoutMs: 60000
    property int scanTimeoutMs: 60000
    property bool applyTimedOut: false
    property bool scanTimedOut: false
    readonly property bool blocked: statusCode === 1 && !applyTimedOut
    onStatusCodeChanged: applyTimedOut = false
    onScanWordChanged: scanTimedOut = false

    title: qsTr("Network Settings")
    enabled: !blocked

    function textStatus(code) {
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

    function isaLoader(item) {
        return item instanceof Loader
    }

    function _text(v) {
        return v === undefined || v === null ? "" : String(v)
    }

    function _copyEntries(list) {
        return Array.isArray(list) ? list.map(function (e) {
            return Array.isArray(e) ? e.slice() : e
        }) : []
    }

    function _takeCopy() {
        var value = _network ? _network.settings.value : undefined
        if (!Array.isArray(value))
            return
        var copy = value.slice()
        copy[1] = _copyEntries(value[1])
        copyofsettings = copy
        settingsChanged = false
        networkmode = Number(copy[0])
        ipmode = Number(copy[4])
        savedNetworks = _copyEntries(copy[1])
    }

    function prepareSettings(index, value) {
        var copy = copyofsettings.slice()
        copy[index] = value
        copyofsettings = copy
        savedNetworks = _copyEntries(copy[1])
        networkmode = Number(copy[0])
        ipmode = Number(copy[4])
        settingsChanged = true
    }

    function storeSettings() {
        var copy = copyofsettings.slice()
        copy[1] = _copyEntries(copy[1])
        _network.settings.setValue(copy)
        settingsChanged = false
    }

    function discardSettings() {
        _takeCopy()
    }

    // A hand-added network takes an id no saved entry has: the station keys
    // its networks by id, and the list's length may already be taken once
    // one was forgotten.
    function nextNetworkId() {
        var id = 0
        for (var i = 0; i < savedNetworks.length; ++i) {
            var n = Number(savedNetworks[i][0])
            if (!isNaN(n) && n >= id)
                id = n + 1
        }
        return id
    }

    function _addEntry(entry) {
        var list = _copyEntries(savedNetworks)
        list.push(entry)
        prepareSettings(1, list)
    }

    function addFromScan(entry) {
        if (savedNetworks.length >= 3) {
            cantSaveDialog.open()
            return
        }
        var newEntry = [entry[0], _text(entry[1]), "", true]
        if (entry[4] !== 0) {
            addNetworkDialog.pendingEntry = newEntry
            addNetworkDialog.open()
        } else {
            _addEntry(newEntry)
        }
    }

    function addManually() {
        if (savedNetworks.length >= 3)
            cantSaveDialog.open()
        else
            addNetworkManuallyDialog.open()
    }

    function forgetNetwork(index) {
        var list = _copyEntries(savedNetworks)
        list.splice(index, 1)
        prepareSettings(1, list)
    }

    function toggleNetwork(index) {
        var list = _copyEntries(savedNetworks)
        list[index][3] = !(list[index][3] === true)
        prepareSettings(1, list)
    }

    function _buildScanList() {
        var value = _network ? _network.scanResult.value : undefined
        if (value === undefined || value === null)
            return
        var list = Array.isArray(value) ? value.filter(function (e) {
            return Array.isArray(e)
        }) : []
        list.sort(function (a, b) {
            return Number(b[3]) - Number(a[3])
        })
        scanresultmodel = list.filter(function (e) {
            return !(Number(e[0]) < 0)
        })
    }

    function _openIpDialog(label, index, text) {
        ipSettingDialog.title = label
        ipSettingDialog.fieldIndex = index
        ipRow.value = text
        ipSettingDialog.open()
    }

    Component.onCompleted: {
        if (_network && _network.settings.isSynchronized)
            _takeCopy()
        _buildScanList()
    }

    Connections {
        target: root._network ? root._network.settings : null
        function onValueChanged() {
            if (root._network.settings.isSynchronized)
                root._takeCopy()
        }
        // The first copy, when the settings come after the page.
        function onStateChanged() {
            if (root._network.settings.isSynchronized && root.copyofsettings.length === 0)
                root._takeCopy()
        }
    }

    Connections {
        target: root._network ? root._network.scanResult : null
        function onValueChanged() {
            root._buildScanList()
        }
    }

    Connections {
        target: root._network ? root._network.status : null
        function onValueChanged() {
            if (root.statusCode === 1)
                root.applyTimedOut = false
            root._followStatus()
        }
    }

    Timer {
        objectName: "applyTimeout"
        interval: root.applyTimeoutMs
        running: root.statusCode === 1 && !root.applyTimedOut
        onTriggered: {
            root.applyTimedOut = true
            activeNetworkPopup.close()
        }
    }

    Timer {
        objectName: "scanTimeout"
        interval: root.scanTimeoutMs
        running: root.scanWord.indexOf("scanning") !== -1 && !root.scanTimedOut
        onTriggered: root.scanTimedOut = true
    }

    // The page may be held out of sight while the station applies.
    function _followStatus() {
        if (root.blocked && root.Window.window !== null)
            activeNetworkPopup.open()
        else
            activeNetworkPopup.close()
    }

    StackView.onActivated: {
        _followStatus()
        if (root._viaGateway)
            remoteConnectionAdviceDialog.open()
    }

    CardSettingsNotification {
        objectName: "settingsChangedCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Settings changed")
        description: qsTr("You have made one or more changes to the network settings. Press the <b>Store settings</b> button to make the changes permanent.<br><br>While applying new network settings, communication will be unavailable for a few seconds.")
        show: root.settingsChanged && ((root.savedNetworks.length > 0 && !root.allnetworksdisabled)
                                       || root.networkmode === 1)
        standardButtons: Dialog.Discard | Dialog.Save
        onAccepted: root.storeSettings()
        onCanceled: root.discardSettings()
    }

    CardSettingsNotification {
        objectName: "settingsInvalidCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Settings invalid")
        description: qsTr("The list of saved networks is empty, or all networks are disabled! Change the network mode to ")
                     + "\"" + qsTr("Access point") + "\""
                     + qsTr(" or add a new network to the list to confirm the new settings<br> Press the <b>Discard</b> button to restore this page to the current settings.")
        show: root.settingsChanged && (root.savedNetworks.length === 0 || root.allnetworksdisabled)
              && root.networkmode === 0
        standardButtons: Dialog.Discard
        onCanceled: root.discardSettings()
    }

    ItemsGroup {
        headerText: qsTr("Network information")

        SettingItemText {
            objectName: "statusRow"
            name: qsTr("Current status")
            text: root.applyTimedOut ? qsTr("Error: the charging station did not answer in time")
                                     : root.networkStatus.length > 1 ? root.textStatus(root.statusCode) : ""
            enabled: false
        }
        SettingItemText {
            objectName: "connectedToRow"
            name: qsTr("Connected to")
            text: root._text(root.networkStatus[5])
            visible: root.networkmode === 0 && root.networkStatus[4] === true
            enabled: false
        }
        SettingItemText {
            objectName: "statusIpRow"
            name: qsTr("IP Address")
            text: root._text(root.networkStatus[7])
            enabled: false
        }
    }

    ItemsGroup {
        headerText: qsTr("WiFi settings")

        SettingItemRadioButtonDialog {
            id: modeRow
            objectName: "modeRow"
            name: qsTr("Mode")
            buttonMinWidth: 120
            item: ZUdiItem {
                value: root.networkmode
                valid: root.networkmode >= 0
            }
            dialogDescription: qsTr("The charging station can either be connected to a local WiFi network or can act as an access point.")
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Use local WiFi")
                    description: QT_TR_NOOP("To connect to a local WiFi network.")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Access point")
                    description: QT_TR_NOOP("To act as an access point.")
                    value: 1
                }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var v = values.get(currentIndex).value
                if (v !== root.networkmode)
                    root.prepareSettings(0, v)
            }
        }
        SettingItemRadioButtonDialog {
            id: ipModeRow
            objectName: "ipModeRow"
            name: qsTr("IP Configuration")
            buttonMinWidth: 120
            visible: root.networkmode === 0
            item: ZUdiItem {
                value: root.ipmode
                valid: root.ipmode >= 0
            }
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Automatic")
                    description: QT_TR_NOOP("Enables the DHCP.")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Manual")
                    description: QT_TR_NOOP("Requires the user to set the IP, Netmask, and Gateway.")
                    value: 0
                }
            }
            // Both choices are edits of the working copy: STORE SETTINGS
            // writes them, through the same guard as every other edit.
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var v = values.get(currentIndex).value
                if (v === 1 && root.ipmode === 1)
                    return
                root.prepareSettings(4, v)
            }
        }
        Repeater {
            model: [[qsTr("IP Address"), 5, "ipAddressRow"], [qsTr("Netmask"), 6, "netmaskRow"],
                [qsTr("Gateway"), 7, "gatewayRow"], [qsTr("DNS"), 8, "dnsRow"]]
            delegate: SettingItemText {
                required property var modelData
                objectName: modelData[2]
                name: modelData[0]
                text: root._text(root.copyofsettings[modelData[1]])
                visible: root.networkmode === 0 && root.ipmode === 0
                onClicked: root._openIpDialog(name, modelData[1], text)
            }
        }
        SettingItemText {
            objectName: "macRow"
            name: qsTr("MAC Address")
            text: root._text(root.networkStatus[2])
            visible: root.networkmode === 0 && root.ipmode === 0
            enabled: false
        }
    }

    ItemsGroup {
        objectName: "knownGroup"
        headerText: qsTr("Known WiFi networks")
        show: root.networkmode === 0

        SettingItemText {
            objectName: "noNetworkRow"
            name: qsTr("No network configured")
            description: qsTr("Add an available network below to connect")
            visible: root.savedNetworks.length === 0
        }
        Column {
            width: parent ? parent.width : 0
            Repeater {
                objectName: "savedRepeater"
                model: root.savedNetworks
                delegate: WirelessNetworkItemEVCS {
                    required property var modelData
                    required property int index
                    objectName: "savedNetwork" + index
                    model: modelData
                    networkstatus: root.networkStatus
                    isDisabled: !(modelData[3] === true)
                    showForgetButton: true
                    showSettingButton: true
                    leftMargin: 22
                    rightMargin: 8
                    topMargin: 6
                    bottomMargin: 6
                    onForgetClicked: root.forgetNetwork(index)
                    onSettingClicked: root.toggleNetwork(index)
                }
            }
        }
        SettingItem {
            objectName: "addManuallyRow"
            name: qsTr("Add manually")
            acceptMouseEvents: false
            VButton {
                objectName: "addManuallyButton"
                text: qsTr("Add")
                Layout.minimumWidth: 100
                onClicked: root.addManually()
            }
        }
        SettingItem {
            objectName: "scanRow"
            name: qsTr("Scan for WiFi networks")
            description: root._viaGateway ? qsTr("Not available via MQTT connection")
                                          : root.scanTimedOut ? qsTr("The charging station did not finish the scan in time.")
                                                              : ""
            acceptMouseEvents: false
            VButton {
                objectName: "scanButton"
                text: root.scanning ? qsTr("Scanning...") : qsTr("Scan")
                enabled: !root.scanning && !root._viaGateway
                Layout.minimumWidth: 100
                onClicked: root._network.triggerScan.setValue()
            }
        }
    }

    EVCSScanList {
        objectName: "scanGroup"
        show: root.networkmode === 0 && (root.scanresultmodel.length > 0 || root.noWifiFound)
        networks: root.scanresultmodel
        networkStatus: root.networkStatus
        noWifiFound: root.noWifiFound
        onAddClicked: (network) => root.addFromScan(network)
    }

    ItemsGroup {
        headerText: qsTr("Wireless Access Point")
        show: root.networkmode === 1

        SettingItemText {
            objectName: "apSsidRow"
            name: qsTr("Access Point SSID")
            text: root._text(root.copyofsettings[9])
            onClicked: textSettingDialog.openFor(9, name)
        }
        SettingItemText {
            objectName: "apPassphraseRow"
            name: qsTr("Access Point Passphrase")
            text: "*******"
            onClicked: textSettingDialog.openFor(10, name)
        }
        SettingItemText {
            objectName: "apIpRow"
            name: qsTr("Access Point IP address")
            text: root._text(root.copyofsettings[11])
            onClicked: root._openIpDialog(name, 11, text)
        }
        SettingItemText {
            objectName: "apNetmaskRow"
            name: qsTr("Access Point network mask")
            text: root._text(root.copyofsettings[12])
            onClicked: root._openIpDialog(name, 12, text)
        }
    }

    EVCSAddNetworkManuallyDialog {
        id: addNetworkManuallyDialog
        objectName: "addNetworkManuallyDialog"
        onAccepted: root._addEntry([root.nextNetworkId(), ssid, takePassword(), networkEnabled])
    }

    EVCSWifiPasswordDialog {
        id: addNetworkDialog
        objectName: "addNetworkDialog"
        preferedWidth: 280
        onEntryReady: (entry) => root._addEntry(entry)
    }

    VDialog {
        id: ipSettingDialog
        objectName: "ipSettingDialog"
        property int fieldIndex: -1
        standardButtons: Dialog.Ok | Dialog.Cancel
        // The address has the keys as the dialog opens; Return answers.
        entry: ipRow.textfield
        onAboutToShow: {
            enableOkButton(Qt.binding(function () {
                return ipRow.valid
            }))
        }
        onAccepted: {
            if (!ipRow.valid)
                return
            console.debug("Setting new configuration")
            root.prepareSettings(fieldIndex, ipRow.value)
        }

        DialogRowIpAddress {
            id: ipRow
            objectName: "ipRow"
            name: qsTr("IP Address")
            labelWidth: 100
            inputWidth: 160
        }
    }

    EVCSPassphraseDialog {
        id: textSettingDialog
        objectName: "textSettingDialog"
        settings: root.copyofsettings
        passphraseMissing: root.isUserPasswordRequired && !root.apPasswordDefined
        onFieldAccepted: (index, value) => {
            if (isPassphrase)
                root.apPasswordDefined = true
            root.prepareSettings(index, value)
        }
    }

    VMessageDialog {
        id: cantSaveDialog
        objectName: "cantSaveDialog"
        title: qsTr("Cannot add another network!")
        text: qsTr("The charging station can only save three networks. Remove one of the saved networks to add another.")
        standardButtons: Dialog.Ok
    }

    EVCSConnectionAdviceDialog {
        id: remoteConnectionAdviceDialog
        objectName: "remoteConnectionAdviceDialog"
        stackView: root.stackView
    }

    EVCSNetworkBusyPopup {
        id: activeNetworkPopup
        objectName: "activeNetworkPopup"
    }
}
