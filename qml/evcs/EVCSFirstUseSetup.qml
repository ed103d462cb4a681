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
    property alias copyofsettings: wifiStep.copyofsettings
    property alias apPasswordDefined: wifiStep.apPasswordDefined
    property alias showstatus: wifiStep.showstatus
    property alias networkButtonsHeld: wifiStep.networkButtonsHeld
    readonly property alias networkStatus: wifiStep.networkStatus
    readonly property alias networkStatusCode: wifiStep.networkStatusCode
    readonly property alias stationConnected: wifiStep.stationConnected
    readonly property alias wifiMode: wifiStep.wifiMode
    readonly property alias scanWord: wifiStep.scanWord
    readonly property alias scanList: wifiStep.scanList

    property int currentStep: 1
    property int totalSteps: items && items.supportFiveStepsFirstSetup === true ? 5 : 3
    readonly property bool isUserPasswordRequired: {
        var f = items && items.live_data ? items.live_data.flags : null
        return f !== null && f.valid && Utils.hasFlag(Number(f.value), 1)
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

    Component.onCompleted: _numberSteps()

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

    EVCSSetupStepWifi {
        id: wifiStep
        width: root.width
        headerText: qsTr("Step %1 of %2: Configure WiFi access").arg(root.currentStep).arg(root.totalSteps)
        show: root.showWiFiSetup
        network: root._network
        isUserPasswordRequired: root.isUserPasswordRequired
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
        show: root.showWiFiSetup && wifiStep.wifiMode === 0 && !wifiStep.stationConnected
              && (wifiStep.scanList.length > 0 || wifiStep.noWifiFound)
        networks: wifiStep.scanList
        networkStatus: wifiStep.networkStatus
        noWifiFound: wifiStep.noWifiFound
        onAddClicked: (network) => wifiStep.addFromScan(network)
    }

    ItemsGroup {
        objectName: "waitingGroup"
        width: root.width
        headerText: qsTr("Wait a few seconds while we apply your settings")
        show: root.showWaiting
    }

    // --- Dialogs -------------------------------------------------------------------------

}
