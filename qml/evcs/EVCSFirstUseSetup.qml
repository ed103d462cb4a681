import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The guided setup of a new charging station, in place of the settings
// menu: the station raises one flag per open step and clears it once it has
// taken the step's writes, which brings up the next step. Passwords are
// typed into dialogs that forget them once they close.
Column {
    id: root
    objectName: "firstUseSetup"

    property var items: null
    // The station's word for a scan that found nothing ends in one NUL; the
    // character is made at run time, as the compiled program cannot carry
    // it in a literal.
    readonly property string _noWifiWord: "nowifi" + String.fromCharCode(0)
    readonly property bool _gatewayChild: typeof isOrlinChild !== "undefined" && isOrlinChild === true
    readonly property var _fus: items && items.first_use_setup ? items.first_use_setup : null
    readonly property var _network: items && items.network ? items.network : null
    readonly property var _others: items && items.others ? items.others : null
    readonly property var _general: items && items.general ? items.general : null
    readonly property var _access: items && items.access ? items.access : null

    readonly property int firstSetup: _fus && _fus.setupPending.valid ? Number(_fus.setupPending.value) : 0
    readonly property bool showFirstUseSetup: firstSetup === 1 && !_gatewayChild
    function _step(item) {
        return item !== null && item !== undefined && item.valid && Number(item.value) === 1 && !_gatewayChild
    }
    readonly property bool showStep1: _step(_fus ? _fus.step1 : null)
    readonly property bool showStep2: _step(_fus ? _fus.step2 : null)
    readonly property bool showStep3: _step(_fus ? _fus.step3 : null)
    readonly property bool showStep4: _step(_fus ? _fus.step4 : null)
    readonly property bool showStep5: _step(_fus ? _fus.step5 : null)
    readonly property bool showRegionAndCountrySetup: showStep4
    readonly property bool showOffPeakChargingSetup: showStep5 && !showStep4
    readonly property bool showWiFiSetup: showStep1 && !showStep4 && !showStep5
    readonly property bool showAccessCredentialsSetup: showStep2 && !showStep1 && !showStep4 && !showStep5
    readonly property bool showMaxCurrentSetup: showStep3 && !showStep1 && !showStep2 && !showStep4 && !showStep5
    readonly property bool showWaiting: showFirstUseSetup && !showStep1 && !showStep2 && !showStep3 && !showStep4
                                        && !showStep5

    // What each step holds, as the setup has always shown it.
    readonly property alias regionNames: locationStep.regionNames
    property alias selectedRegion: locationStep.selectedRegion
    readonly property alias countries: locationStep.countries
    readonly property alias selectedCountry: locationStep.selectedCountry
    readonly property alias subregions: locationStep.subregions
    readonly property alias selectedSubregion: locationStep.selectedSubregion
    readonly property alias timeZoneLocations: locationStep.timeZoneLocations
    readonly property alias selectedZone: locationStep.selectedZone
    readonly property alias selectedLocation: locationStep.selectedLocation
    property alias utcOffset: locationStep.utcOffset
    readonly property alias offPeakMessage: offPeakStep.offPeakMessage
    property alias newcredentials: credentialsStep.newcredentials
    property alias newPasswordDefined: credentialsStep.newPasswordDefined
    property alias maxcurrvalue: maxCurrentStep.maxcurrvalue

    property int currentStep: 1
    property int totalSteps: items && items.supportFiveStepsFirstSetup === true ? 5 : 3
    property var copyofsettings: []
    readonly property bool isUserPasswordRequired: {
        var f = items && items.live_data ? items.live_data.flags : null
        return f !== null && f.valid && Utils.hasFlag(Number(f.value), 1)
    }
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

    // --- Step numbers -----------------------------------------------------------

    function _numberSteps() {
        if (showRegionAndCountrySetup) {
            currentStep = 1
            totalSteps = 4
        } else if (showOffPeakChargingSetup) {
            currentStep = 2
            totalSteps = 5
        } else if (showWiFiSetup) {
            currentStep = totalSteps === 5 ? 3 : totalSteps === 4 ? 2 : 1
        } else if (showAccessCredentialsSetup) {
            currentStep = totalSteps === 5 ? 4 : totalSteps === 4 ? 3 : 2
        } else if (showMaxCurrentSetup) {
            currentStep = totalSteps === 5 ? 5 : totalSteps === 4 ? 4 : 3
        }
    }
    onShowRegionAndCountrySetupChanged: _numberSteps()
    onShowOffPeakChargingSetupChanged: _numberSteps()
    onShowWiFiSetupChanged: _numberSteps()
    onShowAccessCredentialsSetupChanged: _numberSteps()
    onShowMaxCurrentSetupChanged: _numberSteps()

    // --- Working copies ---------------------------------------------------------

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

    Component.onCompleted: {
        _takeNetworkCopy()
        _numberSteps()
    }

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

    spacing: 0

    CardSettingsNotification {
        objectName: "firstUseCard"
        width: root.width
        iconName: "info"
        title: qsTr("First use setup")
        description: qsTr("Below parameters must be configured before other settings can be made.")
        show: root.showFirstUseSetup
    }

    // --- Step: location and time zone ---------------------------------------------

    EVCSSetupStepLocation {
        id: locationStep
        width: root.width
        headerText: qsTr("Step %1: Location and time zone").arg(root.currentStep)
        show: root.showRegionAndCountrySetup
        items: root.items
    }

    // --- Step: off-peak charging ---------------------------------------------------

    EVCSSetupStepOffPeak {
        id: offPeakStep
        width: root.width
        headerText: qsTr("Step %1 of %2: Off peak charging").arg(root.currentStep).arg(root.totalSteps)
        show: root.showOffPeakChargingSetup
        others: root._others
    }

    // --- Step: Wi-Fi ------------------------------------------------------------------

    ItemsGroup {
        objectName: "wifiGroup"
        width: root.width
        headerText: qsTr("Step %1 of %2: Configure WiFi access").arg(root.currentStep).arg(root.totalSteps)
        show: root.showWiFiSetup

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
    }

    // --- Step: web access credentials ---------------------------------------------

    EVCSSetupStepCredentials {
        id: credentialsStep
        width: root.width
        headerText: qsTr("Step %1 of %2: Change web access credentials").arg(root.currentStep).arg(root.totalSteps)
        show: root.showAccessCredentialsSetup
        access: root._access
        isUserPasswordRequired: root.isUserPasswordRequired
    }

    // --- Step: maximum charging current -------------------------------------------

    EVCSSetupStepMaxCurrent {
        id: maxCurrentStep
        width: root.width
        headerText: qsTr("Step %1 of %2: Set the maximum charging current").arg(root.currentStep).arg(root.totalSteps)
        show: root.showMaxCurrentSetup
        general: root._general
    }

    // --- Found networks and the wait ------------------------------------------------

    EVCSScanList {
        objectName: "setupScanGroup"
        width: root.width
        networkObjectName: "setupScanNetwork"
        noWifiObjectName: "setupNoWifiRow"
        show: root.showWiFiSetup && root.wifiMode === 0 && !root.stationConnected
              && (root.scanList.length > 0 || root.scanWord === root._noWifiWord)
        networks: root.scanList
        networkStatus: root.networkStatus
        noWifiFound: root.scanWord === root._noWifiWord
        onAddClicked: (network) => {
            var entry = [network[0], root._text(network[1]), "", true]
            if (network[4] !== 0) {
                wifiPasswordDialog.pendingEntry = entry
                wifiPasswordDialog.open()
            } else {
                root._setNetwork(1, [entry])
                root._writeNetwork()
            }
        }
    }

    ItemsGroup {
        objectName: "waitingGroup"
        width: root.width
        headerText: qsTr("Wait a few seconds while we apply your settings")
        show: root.showWaiting
    }

    // --- Dialogs -------------------------------------------------------------------------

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
        function openFor(index, label, text) {
            fieldIndex = index
            title = label
            apIpRow.value = text
            open()
        }
        onOpened: {
            var ok = standardButton(Dialog.Ok)
            if (ok)
                ok.enabled = Qt.binding(function () {
                    return apIpRow.valid
                })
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
