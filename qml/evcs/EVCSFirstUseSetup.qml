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

    property int currentStep: 1
    property int totalSteps: items && items.supportFiveStepsFirstSetup === true ? 5 : 3
    property var copyofsettings: []
    property var newcredentials: []
    readonly property bool isUserPasswordRequired: {
        var f = items && items.live_data ? items.live_data.flags : null
        return f !== null && f.valid && Utils.hasFlag(Number(f.value), 1)
    }
    property bool apPasswordDefined: false
    property bool newPasswordDefined: false
    property bool showstatus: false
    property bool networkButtonsHeld: false
    property var maxcurrvalue: _general && _general.maxCurrent.valid ? _general.maxCurrent.value : undefined
    property string utcOffset: "+00:00"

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
    function _takeCredentials() {
        var v = _access ? _access.credentials.value : undefined
        newcredentials = Array.isArray(v) ? v.slice() : []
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
        _takeCredentials()
        _numberSteps()
        _selectDefaultRegion()
    }

    Connections {
        target: root._network ? root._network.settings : null
        function onValueChanged() {
            root._takeNetworkCopy()
        }
    }
    Connections {
        target: root._access ? root._access.credentials : null
        function onValueChanged() {
            root._takeCredentials()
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

    // --- Location -------------------------------------------------------------------

    readonly property string _utc: items && items.utcRegion ? items.utcRegion : "UTC"
    readonly property var regionNames: items && items.regionNames ? items.regionNames : [_utc]
    property string selectedRegion: ""
    readonly property bool isUtcSelected: selectedRegion === _utc
    readonly property var _tzData: items && items.tzRegionsData ? items.tzRegionsData : []
    readonly property var selectedRegionData: items && items.findRegionData && selectedRegion !== ""
                                              && _tzData.length >= 0 ? items.findRegionData(selectedRegion) : null
    readonly property var countries: selectedRegionData && Array.isArray(selectedRegionData.countries)
                                     ? selectedRegionData.countries : []
    readonly property var selectedCountry: countryBox.currentIndex >= 0 && countryBox.currentIndex < countries.length
                                           ? countries[countryBox.currentIndex] : null
    readonly property var subregions: selectedCountry && Array.isArray(selectedCountry.subregions)
                                      ? selectedCountry.subregions : []
    readonly property var selectedSubregion: subregionBox.currentIndex >= 0 && subregionBox.currentIndex < subregions.length
                                             ? subregions[subregionBox.currentIndex] : null
    readonly property var timeZoneLocations: {
        var out = []
        if (!selectedRegionData || isUtcSelected)
            return out
        var zones = selectedRegionData.timezones || []
        for (var i = 0; i < zones.length; ++i) {
            var places = zones[i].entities || []
            for (var j = 0; j < places.length; ++j)
                out.push({
                             "text": qsTranslate("TimeZones", String(zones[i].name).trim()) + "\n" + zones[i].labelGMT + "\n"
                                     + qsTranslate("TimeZones", places[j]),
                             "name": String(zones[i].name).trim(),
                             "labelGMT": zones[i].labelGMT
                         })
        }
        return out
    }
    readonly property var selectedZone: zoneBox.currentIndex >= 0 && zoneBox.currentIndex < timeZoneLocations.length
                                        ? timeZoneLocations[zoneBox.currentIndex] : null
    readonly property string selectedLocation: isUtcSelected ? utcOffset : selectedZone ? selectedZone.name : ""
    readonly property bool _regionValid: _others !== null && _others.timeZoneRegion.valid
    readonly property bool _countryValid: _others !== null && _others.countryCode.valid

    function storedTimeZoneLocationIndex() {
        if (!items || selectedRegion !== items.storedRegion)
            return -1
        for (var i = 0; i < timeZoneLocations.length; ++i) {
            if (timeZoneLocations[i].name === items.storedLocation)
                return i
        }
        return -1
    }
    function _selectDefaultRegion() {
        var index = regionNames.indexOf("Europe")
        regionBox.currentIndex = index >= 0 ? index : 0
        selectedRegion = _text(regionNames[regionBox.currentIndex])
    }
    function offsetText(hours, minutes) {
        var h = Math.abs(hours)
        return (hours < 0 ? "-" : "+") + (h < 10 ? "0" : "") + h + ":" + (minutes < 10 ? "0" : "") + minutes
    }
    onRegionNamesChanged: _selectDefaultRegion()
    onCountriesChanged: countryBox.currentIndex = -1
    onSubregionsChanged: subregionBox.currentIndex = -1
    function _selectZone() {
        var index = storedTimeZoneLocationIndex()
        zoneBox.currentIndex = index >= 0 ? index : (timeZoneLocations.length > 0 ? 0 : -1)
    }
    onTimeZoneLocationsChanged: _selectZone()
    // The stored zone may come after the table.
    readonly property string _storedTz: items && items.storedTz ? items.storedTz : ""
    on_StoredTzChanged: _selectZone()

    function saveLocation() {
        _others.timeZoneRegion.setValue(selectedRegion + " / " + selectedLocation)
        _others.countryCode.setValue([String(selectedCountry.code), selectedSubregion ? Number(selectedSubregion.code) : 0])
    }

    ZUdiItem {
        id: noItem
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

    ItemsGroup {
        objectName: "locationGroup"
        width: root.width
        headerText: qsTr("Step %1: Location and time zone").arg(root.currentStep)
        show: root.showRegionAndCountrySetup

        SettingItem {
            objectName: "regionRow"
            name: qsTr("Region")
            visible: root._regionValid
            acceptMouseEvents: false
            AutoWidthComboBox {
                id: regionBox
                objectName: "regionBox"
                widthFactor: 1.8
                measureRole: ""
                model: root.regionNames
                onActivated: index => root.selectedRegion = root.regionNames[index]
            }
        }
        SettingItem {
            objectName: "countryRow"
            name: qsTr("Country")
            description: root.selectedCountry ? String(root.selectedCountry.code) : ""
            visible: root._countryValid && root.countries.length > 0
            acceptMouseEvents: false
            AutoWidthComboBox {
                id: countryBox
                objectName: "countryBox"
                model: root.countries
                textRole: "name"
                displayText: currentIndex < 0 ? qsTr("Select") : currentText
            }
        }
        SettingItem {
            objectName: "subregionRow"
            name: qsTr("Country region")
            visible: root._countryValid && root.countries.length > 0 && root.subregions.length > 0
            acceptMouseEvents: false
            AutoWidthComboBox {
                id: subregionBox
                objectName: "subregionBox"
                model: root.subregions
                textRole: "name"
                displayText: currentIndex < 0 ? qsTr("Select") : currentText
            }
        }
        SettingItem {
            objectName: "zoneRow"
            name: qsTr("Time zone")
            description: root.selectedZone ? "(" + root.selectedZone.labelGMT + ")" : ""
            visible: root._regionValid && !root.isUtcSelected
            acceptMouseEvents: false
            AutoWidthComboBox {
                id: zoneBox
                objectName: "zoneBox"
                model: root.timeZoneLocations
                textRole: "text"
                measureRole: "name"
                displayText: root.selectedZone ? root.selectedZone.name : ""
            }
        }
        SettingItemTimePicker {
            objectName: "offsetRow"
            name: qsTr("Offset")
            item: ZUdiItem {
                value: root.utcOffset
            }
            visible: root.isUtcSelected && root._regionValid
            isTz: true
            mintime: -1440
            maxtime: 1440
            labelText: root.utcOffset
            onClicked: {
                itemHour = parseInt(root.utcOffset.substring(0, 3), 10)
                itemMinute = parseInt(root.utcOffset.substring(4, 6), 10)
            }
            function setValueConversion(hours, minutes) {
                root.utcOffset = root.offsetText(hours, minutes)
                return root.utcOffset
            }
        }
        EVCSSetupConfirmRow {
            objectName: "locationConfirm"
            name: qsTr("Confirm")
            buttonText: qsTr("SAVE")
            buttonEnabled: root.selectedRegion !== "" && root.selectedCountry !== null && root.selectedLocation !== ""
                           && (root.subregions.length === 0 || root.selectedSubregion !== null)
            writtenItems: root._others ? [root._others.timeZoneRegion, root._others.countryCode] : []
            onConfirmed: root.saveLocation()
        }
    }

    // --- Step: off-peak charging ---------------------------------------------------

    readonly property string offPeakMessage: qsTr("According to local regulations, by default, the EVCS must be configured to NOT charge between 8 AM and 11 AM, and 4 PM and 10 PM on weekdays (OFF-peak charging). <br><br>You can disable it now or at any time after the 'First setup' procedure by selecting another charging mode or adjusting the charging schedule to suit your needs.")

    ItemsGroup {
        objectName: "offPeakGroup"
        width: root.width
        headerText: qsTr("Step %1 of %2: Off peak charging").arg(root.currentStep).arg(root.totalSteps)
        show: root.showOffPeakChargingSetup

        SettingItemRadioButtonDialog {
            id: offPeakRow
            objectName: "offPeakRow"
            name: qsTr("Off peak charging state")
            buttonMinWidth: 100
            dialogDescription: root.offPeakMessage
            item: ZUdiItem {
                value: root._others && root._others.offPeakCharging.valid
                       && Array.isArray(root._others.offPeakCharging.value)
                       ? Number(root._others.offPeakCharging.value[0]) : 1
            }
            values: ListModel {
                ListElement {
                    text: qsTr("Enabled")
                    value: 1
                }
                ListElement {
                    text: qsTr("Disabled")
                    value: 0
                }
            }
        }
        SettingItem {
            objectName: "offPeakMessageRow"
            description: root.offPeakMessage
            acceptMouseEvents: false
        }
        EVCSSetupConfirmRow {
            objectName: "offPeakConfirm"
            name: qsTr("Confirm")
            buttonText: qsTr("SAVE")
            writtenItems: root._others ? [root._others.offPeakCharging] : []
            onConfirmed: root._others.offPeakCharging.setValue([Number(offPeakRow.item.value) === 1 ? 1 : 0])
        }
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

    ItemsGroup {
        objectName: "credentialsGroup"
        width: root.width
        headerText: qsTr("Step %1 of %2: Change web access credentials").arg(root.currentStep).arg(root.totalSteps)
        show: root.showAccessCredentialsSetup

        SettingItemText {
            objectName: "setupUserRow"
            name: qsTr("User")
            text: root._text(root.newcredentials[0])
            onClicked: {
                userDialog.text = root._text(root.newcredentials[0])
                userDialog.open()
            }
        }
        SettingItemText {
            objectName: "setupPasswordRow"
            name: qsTr("Password")
            text: root.isUserPasswordRequired && !root.newPasswordDefined ? "" : "********"
            onClicked: passwordDialog.open()
        }
        EVCSSetupConfirmRow {
            objectName: "credentialsConfirm"
            name: qsTr("Confirm Access credentials?")
            buttonText: qsTr("Confirm")
            enabled: !root.isUserPasswordRequired || root.newPasswordDefined
            writtenItems: root._access ? [root._access.credentials] : []
            onConfirmed: root._access.credentials.setValue(root.newcredentials.slice())
        }
        SettingItem {
            objectName: "passwordNeededRow"
            description: qsTr("A new 'Password' needs to be set before continuing.")
            visible: root.isUserPasswordRequired && !root.newPasswordDefined
            acceptMouseEvents: false
        }
    }

    // --- Step: maximum charging current -------------------------------------------

    ItemsGroup {
        objectName: "maxCurrentGroup"
        width: root.width
        headerText: qsTr("Step %1 of %2: Set the maximum charging current").arg(root.currentStep).arg(root.totalSteps)
        show: root.showMaxCurrentSetup

        SettingItemSpinBox {
            objectName: "setupMaxCurrentRow"
            name: qsTr("Maximum charging current")
            item: ZUdiItem {
                value: root.maxcurrvalue
            }
            from: root._general && root._general.maxCurrentMinLimit.isSynchronized
                  ? Number(root._general.maxCurrentMinLimit.value) : 10
            to: root._general && root._general.maxCurrentMaxLimit.isSynchronized
                ? Number(root._general.maxCurrentMaxLimit.value) : 32
            stepSize: 1
            unit: "A"
            function setValueConversion(v) {
                root.maxcurrvalue = v
                return v
            }
        }
        EVCSSetupConfirmRow {
            objectName: "maxCurrentConfirm"
            name: qsTr("Confirm maximum charging current?")
            buttonText: qsTr("Confirm")
            writtenItems: root._general ? [root._general.maxCurrent] : []
            onConfirmed: root._general.maxCurrent.setValue(root.maxcurrvalue)
        }
    }

    // --- Found networks and the wait ------------------------------------------------

    ItemsGroup {
        objectName: "setupScanGroup"
        width: root.width
        headerText: qsTr("Please select WiFi network")
        show: root.showWiFiSetup && root.wifiMode === 0 && !root.stationConnected
              && (root.scanList.length > 0 || root.scanWord === root._noWifiWord)

        Column {
            width: parent ? parent.width : 0
            Repeater {
                model: root.scanList
                delegate: WirelessNetworkItemEVCS {
                    required property var modelData
                    required property int index
                    objectName: "setupScanNetwork" + index
                    model: modelData
                    networkstatus: root.networkStatus
                    showAddButton: true
                    leftMargin: 22
                    rightMargin: 8
                    topMargin: 6
                    bottomMargin: 6
                    onAddClicked: {
                        var entry = [modelData[0], root._text(modelData[1]), "", true]
                        if (modelData[4] !== 0) {
                            wifiPasswordDialog.pendingEntry = entry
                            wifiPasswordDialog.open()
                        } else {
                            root._setNetwork(1, [entry])
                            root._writeNetwork()
                        }
                    }
                }
            }
        }
        SettingItemText {
            objectName: "setupNoWifiRow"
            name: qsTr("No WiFi networks found")
            description: qsTr("Press Scan to scan for networks.")
            visible: root.scanWord === root._noWifiWord
        }
    }

    ItemsGroup {
        objectName: "waitingGroup"
        width: root.width
        headerText: qsTr("Wait a few seconds while we apply your settings")
        show: root.showWaiting
    }

    // --- Dialogs -------------------------------------------------------------------------

    DialogInputText {
        id: apTextDialog
        objectName: "setupApTextDialog"
        property int fieldIndex: -1
        readonly property bool isPassphrase: fieldIndex === 10
        readonly property bool textOk: !isPassphrase || text.length >= 8
        maxWidth: 300
        textItem.echoMode: isPassphrase && !apShowBox.checked ? TextInput.Password : TextInput.Normal
        textItem.inputMethodHints: isPassphrase ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone
        function openFor(index, label) {
            fieldIndex = index
            title = label
            description = index === 10 ? qsTr("Passphrase have at least 8 characters.<br>Use lowercase, UPPERCASE, number and special characters.") : ""
            apShowBox.checked = false
            text = index === 10 && root.isUserPasswordRequired && !root.apPasswordDefined ? ""
                                                                                           : root._text(root.copyofsettings[index])
            open()
        }
        onOpened: {
            var ok = standardButton(Dialog.Ok)
            if (ok)
                ok.enabled = Qt.binding(function () {
                    return apTextDialog.textOk
                })
        }
        onAccepted: {
            if (!textOk)
                return
            var value = text
            text = ""
            if (isPassphrase)
                root.apPasswordDefined = true
            root._setNetwork(fieldIndex, value)
        }
        onRejected: text = ""
        CheckBox {
            id: apShowBox
            objectName: "showPassphrase"
            text: qsTr("Show Password")
            visible: apTextDialog.isPassphrase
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

    DialogInputText {
        id: wifiPasswordDialog
        objectName: "setupWifiPasswordDialog"
        title: qsTr("WiFi Password")
        preferedWidth: 250
        property var pendingEntry: null
        textItem.echoMode: textItem.activeFocus ? TextInput.Normal : TextInput.Password
        textItem.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        onAboutToShow: text = ""
        onAccepted: {
            var entry = pendingEntry
            entry[2] = text
            text = ""
            pendingEntry = null
            root._setNetwork(1, [entry])
            root._writeNetwork()
        }
        onRejected: {
            text = ""
            pendingEntry = null
        }
    }

    DialogInputText {
        id: userDialog
        objectName: "setupUserDialog"
        title: qsTr("New username:")
        preferedWidth: 250
        onAccepted: {
            var copy = root.newcredentials.slice()
            copy[0] = text
            root.newcredentials = copy
        }
    }

    EVCSChangePasswordDialog {
        id: passwordDialog
        objectName: "setupPasswordDialog"
        description: qsTr("Password must have at least 8 characters.<br>Use lowercase, UPPERCASE, number and special characters.")
        onPasswordAccepted: (password) => {
            var copy = root.newcredentials.slice()
            copy[1] = password
            root.newcredentials = copy
            root.newPasswordDefined = true
        }
    }
}
