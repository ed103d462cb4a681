import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import com.tamselo.tamselo_connect 1.0
import qml

// Updates the firmware of one device: with the file the updater chain offers
// for it, or with a file the user chose. A device on the hub is updated
// through its service's update items; a device behind a gateway through the
// portal controller. Family pages derive from this page; the properties and
// functions marked "override point" are what they may replace.
VPage {
    id: root

    // --- Inputs ---------------------------------------------------------------
    property string manualFirmwareFile: ""
    property bool isDemoPage: false
    readonly property bool isManualUpdate: manualFirmwareFile !== ""

    // --- Override points ---------------------------------------------------------
    property bool isProductSpecific: false
    property bool isKxbusUpdate: false
    property bool postponeRemoveService: true
    property bool recoverSettings: false
    property real recoveringSettingsProgress: 0
    property bool isMqttUpdate: bindPrefix.indexOf(".mqtt") !== -1
    property bool isBusy: baseBusy
    property int progress: isMqttUpdate ? (_mqtt !== null ? Math.floor(Number(_mqtt.deviceUpdateProgress)) : 0)
                                        : deviceProgress
    // The base rules, for derived pages that replace the two above.
    readonly property bool baseBusy: deviceUpdate.updateBusy || (_mqtt !== null && _mqtt.updateBusy === true)
    readonly property int deviceProgress: deviceUpdate.updateProgress
    property int toVersion: isManualUpdate && customFirmwareInfo !== "" && customFirmwareInfo.appVersion !== undefined
                            ? customFirmwareInfo.appVersion : toVersionUpdater
    // False keeps the Update button disabled (an updater this build lacks).
    property bool updateAllowed: true
    property string resultText: qsTr("Result: ") + updateResultStr
    property string warningMessage: isBluetoothConnected
                                    ? qsTr("Don't leave the app while update is in progress and stay close to the device.")
                                    : qsTr("Don't leave the app while update is in progress.")

    // How long a started update may stay without progress or result before
    // the page calls it failed; tests shorten it.
    property int noProgressTimeoutMs: 90000
    // How long a running serial update may show no progress before the page
    // says that it keeps trying; tests shorten it.
    property int stallNoteAfterMs: 20000

    // --- Derived state ----------------------------------------------------------
    property int productId: deviceItems.productId
    // Unknown until the page has its device.
    property var product: productId > 0 ? Products.getDeviceDetails(productId) : null
    readonly property bool updateMandatory: deviceUpdate.mandatoryDevice !== ""
    property int fromVersion: deviceItems.firmwareVersion
    property int toVersionUpdater: deviceItems.offeredVersion
    property var customFirmwareInfo: manualFile.info
    readonly property bool isBluetoothConnected: deviceItems.bluetooth
    property bool updateTriggered: false
    // Set by a result after the start (or by a derived page): the ended
    // layout shows success only for an update that reported one.
    property bool updateSucceeded: false
    // The update was seen running or gave a result since the start.
    property bool updateStarted: false
    readonly property bool updateFinished: updateTriggered && !isBusy
    readonly property bool updateEnded: updateFinished && (updateSucceeded || updateResultStr !== "")
    readonly property bool waitingForUpdate: updateFinished && !updateEnded
    property string updateResultStr: ""
    // An update that succeeded but left settings to check says which.
    readonly property alias settingsNote: settingsNotes.note
    readonly property var updateResult: deviceItems.updateResult
    readonly property var mqttUpdateResult: _mqtt !== null ? _mqtt.deviceUpdateResult : undefined
    property string fwVersionFormat: ""
    property string releaseNotes: ""
    readonly property int appState: Qt.application.state
    readonly property bool mqttKxbusUpateHandlingSettings: _mqtt !== null && Number(_mqtt.jd2ZntState) > 0
                                                           && Number(_mqtt.jd2ZntState) !== 302
    readonly property bool _resultShown: updateResultStr !== ""
    readonly property string _extension: {
        var pattern = product && product.firmwareFileExtension ? String(product.firmwareFileExtension) : ""
        var dot = pattern.lastIndexOf(".")
        return dot === -1 ? "" : pattern.substring(dot).toLowerCase()
    }
    // The serial updater tries a failed programming attempt again from the
    // start, and waits out a silent line: the bar goes back or stands still.
    readonly property bool retriesNoted: updateTriggered && isBusy && !isMqttUpdate && resultTexts.startedExtension === ".dup"
    readonly property string retryNote: retryWatch.note

    readonly property var _mqtt: MqttController
    readonly property var _log: LogHandler
    readonly property var _appWindow: appWindow
    readonly property var _settingsStore: appWindow ? appWindow.settings : null
    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    readonly property bool _mobile: Qt.platform.os === "android" || Qt.platform.os === "ios"

    readonly property alias fileDialog: buttonColumn.fileDialog
    readonly property alias saveKxbusSettingsDialog: buttonColumn.saveKxbusSettingsDialog
    readonly property alias saveKxbusSettingsButton: buttonColumn.saveKxbusSettingsButton
    readonly property alias writeKxbusSettingsButton: buttonColumn.writeKxbusSettingsButton

    signal startUpdateClicked()

    objectName: "PageFirmwareUpdate"
    title: qsTr("Firmware update")
    keepActive: isBusy && progress < 99
                ? qsTr("Firmware update in progress, don't leave the current page or close the app during the process.") : ""
    // A device stopped in the middle is left erased, in its boot loader.
    closeCost: keepActive === "" ? ""
                                 : keepActive + "<br><br>"
                                   + qsTr("Closing now leaves the device without firmware until it is updated again.")
    backToDeviceList: updateMandatory || updateTriggered
    property bool ignoreDisconnects: true
    busyIndicator: isMqttUpdate ? mqttBusyComponent : null

    // --- Functions ----------------------------------------------------------------

    function versionText(version, format) {
        return Utils.firmwareVersion(version, format)
    }

    function startUpdate() {
        if (isManualUpdate && !isMqttUpdate && manualFile.refuseIfTooLarge()) {
            // Nothing was read or sent: the update never started.
            updateTriggered = false
            return
        }
        var format = product ? product.fwVersionFormat : ""
        if (_log)
            _log.logStartOfUpdate(deviceItems.serial, productId, bindPrefix,
                                  versionText(fromVersion, format), versionText(toVersion, format))
        _armStartWatch()
        if (isManualUpdate)
            sendUpdate()
        else if (!isMqttUpdate)
            deviceItems.start()
        else if (_mqtt)
            _mqtt.updateDeviceBuiltInFirmware(bindPrefix)
        // The device withdraws its offer once updated; the text keeps it.
        if (toVersion !== 0)
            toVersion = toVersion
    }

    // A gateway is handed the chosen file's name and reads it itself; a
    // device on the hub is handed its content.
    function sendUpdate() {
        console.log("====== You chose: " + manualFile.openName)
        if (isMqttUpdate) {
            if (_mqtt)
                _mqtt.updateDevice(bindPrefix, manualFile.openName)
            return
        }
        manualFile.read((updater, content) => deviceItems.sendContents(updater, content))
    }

    function goBack() {
        if (isMqttUpdate) {
            remoteConnectionsHelper.triggerReconnectTimer()
            return
        }
        if (_appWindow)
            _appWindow.back()
        else if (_stackView)
            _stackView.safePop()
    }

    function loadReleaseNotes() {
        loadReleaseNotesImp()
    }

    function loadReleaseNotesImp() {
        if (isDemoPage)
            return
        releaseNotes = FirmwareManager
                ? FirmwareManager.getReleaseNotesByProductId(productId, toVersion) : ""
    }

    function _logEnd(value) {
        if (_log)
            _log.logEndOfUpdate(deviceItems.serial, productId, bindPrefix, value)
    }

    function _takeResult(text) {
        updateResultStr = text
        if (updateTriggered) {
            updateStarted = true
            updateSucceeded = text === ""
            startWatch.stop()
        }
    }

    function _armStartWatch() {
        updateStarted = false
        updateSucceeded = false
        retryWatch.reset()
        startWatch.restart()
    }

    function _continue() {
        if (!isMqttUpdate && !(DeviceDiscovery && DeviceDiscovery.scanning === true)
                && _settingsStore) {
            _settingsStore.pendingScan = true
            if (typeof _settingsStore.sync === "function")
                _settingsStore.sync()
        }
        goBack()
    }

    onStartUpdateClicked: {
        if (isProductSpecific)
            return
        updateTriggered = true
        fwVersionFormat = product ? String(product.fwVersionFormat) : ""
        startUpdate()
    }

    onIsBusyChanged: {
        if (isBusy && updateTriggered) {
            updateStarted = true
            startWatch.stop()
        } else if (!isBusy && updateTriggered && !updateEnded) {
            // Ended without a result yet: the result has the same grace time.
            startWatch.restart()
        }
        if (!(_settingsStore && _settingsStore.keepScreenOn))
            PlatformHelper.keepScreenOn = isBusy
        if (postponeRemoveService && !isMqttUpdate && ItemService)
            ItemService.postponeRemove(bindPrefix, isBusy)
    }

    onAppStateChanged: {
        if (_mobile && appState !== Qt.ApplicationActive && isBusy && _log)
            _log.logAppToBackground(appState)
    }

    onUpdateResultChanged: {
        console.log("updateResult changed to " + updateResult)
        if (updateResult === undefined || updateResult === null || Number(updateResult) === 65535)
            return
        _logEnd(updateResult)
        _takeResult(settingsNotes.takeHubResult(updateResult) ? ""
                                                              : resultTexts.hubResultText(updateResult, settingsNotes.runsPreviousFirmware()))
    }

    onMqttUpdateResultChanged: {
        console.log("mqttUpdateResult changed to " + mqttUpdateResult)
        if (mqttUpdateResult === undefined || mqttUpdateResult === null)
            return
        _logEnd(mqttUpdateResult)
        _takeResult(settingsNotes.takeGatewayResult(mqttUpdateResult) ? ""
                                                                      : resultTexts.gatewayResultText(mqttUpdateResult))
    }

    onToVersionChanged: loadReleaseNotes()
    onProductChanged: loadReleaseNotes()
    onCustomFirmwareInfoChanged: {
        if (_completed)
            manualFile.check()
    }

    property bool _completed: false
    Component.onCompleted: {
        statusColumn.productIcon = product && product.icon ? product.icon : ""
        updateResultStr = ""
        loadReleaseNotes()
        _completed = true
        manualFile.check()
    }
    Component.onDestruction: {
        if (_mqtt)
            _mqtt.setDeviceUpdateResult(undefined)
    }

    // --- Parts ---------------------------------------------------------------------

    FirmwareUpdateDeviceItems {
        id: deviceItems
        bindPrefix: root.bindPrefix
        takeOffer: !root.isManualUpdate
    }

    DeviceUpdatesList {
        id: deviceUpdate
        serviceName: root.bindPrefix
    }

    UpdaterErrorTexts {
        id: errorTexts
    }
    readonly property alias errorTexts: errorTexts

    FirmwareUpdateResultTexts {
        id: resultTexts
        started: root.updateTriggered
        currentExtension: root._extension
        currentBluetooth: root.isBluetoothConnected
        errorTexts: errorTexts
    }

    FirmwareUpdateSettingsNote {
        id: settingsNotes
        bindPrefix: root.bindPrefix
        extension: resultTexts.extension
        errorTexts: errorTexts
    }

    RemoteConnectionsHelper {
        id: remoteConnectionsHelper
    }

    FirmwareUpdateStartWatch {
        id: startWatch
        timeoutMs: root.noProgressTimeoutMs
        waiting: root.updateTriggered && !root.isBusy && !root.updateEnded
        onExpired: {
            root.updateResultStr = (root.updateStarted ? qsTr("The update ended without a result.")
                                                       : qsTr("The update did not start.")) + resultTexts.helpText()
            root.updateSucceeded = false
        }
    }

    FirmwareUpdateRetryWatch {
        id: retryWatch
        active: root.retriesNoted
        progress: root.progress
        stallNoteAfterMs: root.stallNoteAfterMs
    }

    Connections {
        target: root._mqtt
        ignoreUnknownSignals: true
        function onJd2ZntConfigReadCompleted(url) {
            saveKxbusSettingsDialog.settingsLocation = url
            saveKxbusSettingsDialog.open()
        }
    }

    Component {
        id: mqttBusyComponent
        BusyIndicatorMqtt {
            Layout.rightMargin: 8
            active: root._mqtt !== null && root._mqtt.isBusy === true
        }
    }

    // --- Layout -----------------------------------------------------------------------

    background: Rectangle {
        color: VStyle.backgroundPrimaryColor
    }

    FirmwareUpdateStatus {
        id: statusColumn
        objectName: "mainColumn"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttonColumn.top
        anchors.bottomMargin: 8
        portrait: root.height >= root.width
        product: root.product
        fromVersion: root.fromVersion
        toVersion: root.toVersion
        startedVersionFormat: root.fwVersionFormat
        updateTriggered: root.updateTriggered
        updateStarted: root.updateStarted
        isBusy: root.isBusy
        waitingForUpdate: root.waitingForUpdate
        updateEnded: root.updateEnded
        updateMandatory: root.updateMandatory
        isMqttUpdate: root.isMqttUpdate
        resultShown: root._resultShown
        resultText: root.resultText
        settingsNote: root.settingsNote
        warningMessage: root.warningMessage
        releaseNotes: root.releaseNotes
        recoverSettings: root.recoverSettings
        progress: root.progress
        unit: deviceItems.unit
        unitCount: deviceItems.unitCount
        // Spelled out, not read from the items: an item inside a hidden
        // block reads as hidden itself.
        showProgressText: root.isBusy && !root.mqttKxbusUpateHandlingSettings
        showConfigText: root._mqtt !== null && (Number(root._mqtt.jd2ZntState) > 0 || Number(root._mqtt.jd2ZntError) > 0)
        configText: !showConfigText ? "" : (Number(root._mqtt.jd2ZntError) > 0
                                            ? root._mqtt.getJd2ZntErrorString(root._mqtt.jd2ZntError)
                                            : root._mqtt.getJd2ZntStateString(root._mqtt.jd2ZntState))
        showProgressBar: root.isBusy || root.recoverSettings || root.waitingForUpdate
        progressNote: root.retryNote
        barValue: root.recoverSettings && root.recoveringSettingsProgress > 0 ? root.recoveringSettingsProgress
                                                                               : root.progress
        indeterminate: root.waitingForUpdate || retryWatch.stalled
                       || (root.updateTriggered && root.isMqttUpdate && root.progress === 0)
                       || (root.recoverSettings && root.recoveringSettingsProgress >= 1
                           && root.recoveringSettingsProgress <= 4)
                       || root.mqttKxbusUpateHandlingSettings
    }

    FirmwareUpdateButtons {
        id: buttonColumn
        objectName: "buttonColumn"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(0.9 * root.width, 400)
        bindPrefix: root.bindPrefix
        productId: root.productId
        stackView: root._stackView
        fileExtension: root.product && root.product.firmwareFileExtension ? String(root.product.firmwareFileExtension) : "*"
        showFileChoice: root._debugBuild && !root.updateTriggered
        isDemoPage: root.isDemoPage
        mqtt: root._mqtt
        isMqttUpdate: root.isMqttUpdate
        isKxbusUpdate: root.isKxbusUpdate
        deviceConnected: deviceItems.connected
        updateAllowed: root.updateAllowed
        updateTriggered: root.updateTriggered
        showContinue: root.updateEnded && !root.recoverSettings
        onFileChosen: (file) => root.manualFirmwareFile = file
        onUpdateClicked: root.startUpdateClicked()
        onContinueClicked: root._continue()
    }

    // --- Dialogs ----------------------------------------------------------------------

    FirmwareUpdateManualFile {
        id: manualFile
        file: root.manualFirmwareFile
        productId: root.productId
        errorTexts: root.errorTexts
        onRefused: root.goBack()
    }
}
