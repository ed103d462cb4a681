import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Bus inverter/chargers and their BMS units. A bus update resets the unit to
// factory settings: for a single directly connected unit the page can save
// its settings to a temporary file first and write them back once the unit
// has restarted and been read again. That recovery is a small state machine
// driven by one-second ticks and by the update's events; the file name stays
// in the device's service while a restore is pending, so the bus settings
// page can offer it later if this page is left.
PageFirmwareUpdate {
    id: root

    property bool comesFromTroubleshooting: false
    // The bus interface's settings service; tests hand in their own.
    property var settingsManager: SettingsManager
    property int fsmIntervalMs: 1000
    property int connectionTimeoutMs: 30000

    readonly property bool isChildDevice: !!product && String(product.family).indexOf("BMS") !== -1
    readonly property real connectionProgress: _connectionProgress.valid && _connectionProgress.value !== null
                                               ? Math.round(Number(_connectionProgress.value) * 100) / 100 : 0
    readonly property real readProgress: _readProgress.valid && _readProgress.isSynchronized ? Number(_readProgress.value) : -1
    readonly property bool readDataComplete: readProgress >= 100
    readonly property bool thereAreAssistants: _assistants.isSynchronized && _assistants.value !== null
                                               && String(_assistants.value) !== ""
                                               ? String(_assistants.value).indexOf("0x") !== -1 : false
    readonly property bool systemErrorPresent: _shortIds.valid && _kxbusError.valid
                                               ? Number(_shortIds.value) === 1 && [3, 4, 17].indexOf(Number(_kxbusError.value)) !== -1
                                               : false
    readonly property bool isStandaloneDevice: _shortIds.valid && _numberOfDorvas.valid
                                               ? Number(_shortIds.value) === 1 && Number(_numberOfDorvas.value) === 1
                                               : false
    readonly property bool showSaveSettingsOption: readDataComplete && !isChildDevice && !thereAreAssistants
                                                   && !systemErrorPresent && !comesFromTroubleshooting && isStandaloneDevice

    property bool saveSettingsFlag: false
    property int savedSettingsConfigLevel: 0
    property string savedSettingsFileName: ""
    property string fsmState: "Init"
    property string fsmEvent: ""
    property string fsmQueuedEvent: ""
    property string errorMessage: ""
    // While the save started by OK runs: its settingsSaved starts the update.
    property bool _savingBeforeUpdate: false
    // The unit held the saved values already: nothing to wait for.
    property bool _restoreConfirmed: false

    readonly property alias confirmDialog: confirmDialog
    readonly property alias errorDialog: errorDialog
    readonly property alias recoveredDialog: recoveredDialog
    readonly property alias remoteUpdateDialog: remoteUpdateDialog
    readonly property alias fsmTimer: fsmTimer
    readonly property alias connectionTimer: connectionTimer

    isKxbusUpdate: true
    isProductSpecific: true
    postponeRemoveService: false
    resultText: qsTr("Result: ") + updateResultStr
    // The bus updater comes with its own library; without it a directly
    // connected bus cannot be updated, and the page says so.
    property bool busUpdaterAvailable: errorTexts.available("vff")
    updateAllowed: isMqttUpdate || busUpdaterAvailable
    warningMessage: (isChildDevice ? qsTr("Don't leave the app while update is in progress.")
                                   : qsTr("WARNING: Updating the product firmware resets all the settings to factory default."))
                    + (updateAllowed ? "" : "<br><br>" + qsTr("The bus updater is not available in this version of TamseloConnect: a directly connected bus cannot be updated yet."))
    recoveringSettingsProgress: _recoveringProgress.valid && _recoveringProgress.value !== null
                                ? Number(_recoveringProgress.value) : -1

    // "Family_Model__dd-MM-yy.hh-mm.vozo" in the temporary folder, as a plain
    // path: no "/" or blank of the product's names may make a folder of it.
    function settingsFileName(date) {
        var d = date === undefined ? new Date() : date
        var stamp = Utils.pad(d.getDate(), 2) + "-" + Utils.pad(d.getMonth() + 1, 2) + "-"
                + Utils.pad(d.getFullYear() % 100, 2) + "." + Utils.pad(d.getHours(), 2) + "-" + Utils.pad(d.getMinutes(), 2)
        var name = (product ? String(product.family) : "") + "_" + (product ? String(product.model) : "") + "__" + stamp + ".vozo"
        name = name.replace(/[\/ ]/g, "_")
        var folder = String(FileHandler.getTempLocation())
        return (folder + "/" + name).replace("file://", "")
    }

    function raise(event) {
        fsmEvent = event
        if (event !== "")
            step()
    }

    function queue(event) {
        fsmQueuedEvent = event
    }

    function _setProgress(value) {
        _recoveringProgress.setValue(value)
    }

    function step() {
        var event = fsmEvent
        var next = fsmState
        switch (fsmState) {
        case "Init":
            if (!fsmTimer.running)
                fsmTimer.start()
            _setProgress(0)
            if (event === "UpdateStarted") {
                recoverSettings = saveSettingsFlag
                if (saveSettingsFlag) {
                    _recoveringFileName.setValue(savedSettingsFileName)
                    _recoveringConfigLevel.setValue(savedSettingsConfigLevel)
                    next = "WaitToUpdateFinished"
                } else {
                    next = "End"
                }
            } else if (event === "ErrorSavingSettings") {
                errorDialog.open()
            }
            break
        case "WaitToUpdateFinished":
            // Once on entry: the interface drops the link for the restart by
            // itself; a write every tick would fight the updater for it.
            if (event === "UpdateFinishedSucessfully") {
                _connect.setValue(false)
                _setProgress(0)
                next = "WaitToBeDisconnected"
            } else if (event === "UpdateFailed") {
                next = "End"
            }
            break
        case "WaitToBeDisconnected":
            _setProgress(1)
            if (connectionProgress <= 0) {
                connectionTimer.restart()
                next = "WaitToBeConnected"
            }
            break
        case "WaitToBeConnected":
            _setProgress(2)
            if (connectionProgress >= 1) {
                _setProgress(5)
                connectionTimer.stop()
                next = "WaitForDataFetched"
            } else if (connectionProgress === 0) {
                _connect.setValue(true)
            } else if (event === "Timeout") {
                _connect.setValue(false)
                next = "WaitToBeDisconnected"
            }
            break
        case "WaitForDataFetched":
            _setProgress(Math.max(readProgress, 5))
            if (readProgress >= 100)
                next = "CheckSettingsMatching"
            break
        case "CheckSettingsMatching":
            if (event === "ErrorLoadingSettings") {
                errorDialog.open()
                next = "End"
            } else if (_requiredConfigLevel.valid) {
                if (Number(_requiredConfigLevel.value) === Number(savedSettingsConfigLevel)) {
                    if (settingsManager)
                        settingsManager.loadSettings(bindPrefix, savedSettingsFileName)
                    next = "TryToLoadSettings"
                } else {
                    errorMessage = qsTr("The settings of the new firmware are incompatible with the settings saved.")
                    errorDialog.open()
                    next = "End"
                }
            }
            break
        case "TryToLoadSettings":
            if (event === "NoDifferencesInSettingsLoaded") {
                _restoreConfirmed = true
                next = "WaitToSettingsBeenLoaded"
            } else if (event === "ErrorLoadingSettings") {
                errorDialog.open()
                next = "End"
            } else if (settingsManager && settingsManager.settingsLoaded === true) {
                _restoreConfirmed = false
                settingsManager.commitSettings()
                next = "WaitToSettingsBeenLoaded"
            }
            break
        case "WaitToSettingsBeenLoaded":
            // The file goes once the unit has shown that it holds its values;
            // a value it refused keeps the file for a restore from the
            // settings page.
            if (event === "ErrorLoadingSettings") {
                errorDialog.open()
                next = "End"
            } else if (_restoreConfirmed || event === "SettingsConfirmed") {
                recoveredDialog.open()
                FileHandler.removeTempFile("file:" + savedSettingsFileName)
                _recoveringFileName.setValue("")
                next = "End"
            }
            break
        case "End":
            _setProgress(-1)
            recoverSettings = false
            fsmTimer.stop()
            break
        }
        if (next !== fsmState) {
            console.log("KxBusSettingsRecoveryProcess - FSM from " + fsmState + " to " + next + " state")
            fsmState = next
        }
        fsmEvent = ""
    }

    function startBusUpdate() {
        var format = product ? product.fwVersionFormat : ""
        if (_log)
            _log.logStartOfUpdate(_serial.valid ? String(_serial.value) : "", productId, bindPrefix,
                                  versionText(fromVersion, format), versionText(toVersion, format))
        updateTriggered = true
        _armStartWatch()
        var file = Utils.fixFilePath(manualFirmwareFile)
        if (isMqttUpdate) {
            if (_mqtt)
                _mqtt.updateKxBusWithConfigMigration(bindPrefix, file)
        } else {
            _firmwareFile.setValue(file)
        }
        fwVersionFormat = product ? String(product.fwVersionFormat) : ""
        _startBus.setValue(1)
        raise("UpdateStarted")
    }

    function confirmed(restoreTicked) {
        saveSettingsFlag = restoreTicked && showSaveSettingsOption
        if (!saveSettingsFlag) {
            startBusUpdate()
            return
        }
        _savingBeforeUpdate = true
        if (settingsManager)
            settingsManager.saveSettingsFromDevice(bindPrefix, savedSettingsFileName)
    }

    onStartUpdateClicked: {
        if (isMqttUpdate) {
            remoteUpdateDialog.open()
            return
        }
        savedSettingsFileName = settingsFileName()
        restoreBox.checked = true
        confirmDialog.open()
    }

    onUpdateResultChanged: {
        if (updateResult === undefined || updateResult === null)
            return
        raise(Number(updateResult) === 0 ? "UpdateFinishedSucessfully" : "UpdateFailed")
    }

    Component.onCompleted: {
        recoverSettings = false
        _setProgress(0)
        raise("Init")
    }
    Component.onDestruction: {
        fsmTimer.stop()
        recoverSettings = false
        _setProgress(-1)
    }

    Connections {
        target: root.settingsManager
        ignoreUnknownSignals: true
        function onSettingsSaved() {
            if (!root._savingBeforeUpdate)
                return
            root._savingBeforeUpdate = false
            root.savedSettingsConfigLevel = _requiredConfigLevel.valid ? Number(_requiredConfigLevel.value) : 0
            root.startBusUpdate()
        }
        function onError(code) {
            var description = root.settingsManager.errorDescription(code)
            if (!_recoveringProgress.valid || Number(_recoveringProgress.value) <= 0) {
                root._savingBeforeUpdate = false
                root.errorMessage = qsTr("Settings file could not be saved:<br><br>") + description
                root.queue("ErrorSavingSettings")
            } else {
                root.errorMessage = qsTr("Settings could not be restored automatically.<br><br>Error when loading the settings file:<br><br>") + description
                root.queue("ErrorLoadingSettings")
            }
        }
        function onNoChangesFound() {
            root.queue("NoDifferencesInSettingsLoaded")
        }
        function onSettingsConfirmed(service, filePath) {
            if (service === root.bindPrefix && filePath === root.savedSettingsFileName)
                root.queue("SettingsConfirmed")
        }
    }

    Timer {
        id: fsmTimer
        interval: root.fsmIntervalMs
        repeat: true
        triggeredOnStart: true
        onTriggered: {
            if (root.fsmQueuedEvent !== "") {
                var queued = root.fsmQueuedEvent
                root.fsmQueuedEvent = ""
                root.raise(queued)
            }
            root.step()
        }
    }

    Timer {
        id: connectionTimer
        interval: root.connectionTimeoutMs
        onTriggered: root.raise("Timeout")
    }

    ZUdiItem {
        id: _requiredConfigLevel
        bind: Utils.path(root.bindPrefix, "/Devices/0/Settings/RequiredConfigLevel")
    }
    ZUdiItem {
        id: _readProgress
        bind: Utils.path(root.bindPrefix, "/Devices/0/Settings/ReadProgress")
    }
    ZUdiItem {
        id: _assistants
        bind: Utils.path(root.bindPrefix, "/Devices/0/Assistants")
    }
    ZUdiItem {
        id: _firmwareFile
        bind: Utils.path(root.bindPrefix, root.bindPrefix.indexOf("Devices/Bms") !== -1
                         ? "/Update/FirmwareFile" : "/Devices/0/Update/FirmwareFile")
    }
    ZUdiItem {
        id: _connect
        bind: Utils.path(root.bindPrefix, "/Connect")
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _connectionProgress
        bind: Utils.path(root.bindPrefix, "/ConnectionProgress")
    }
    ZUdiItem {
        id: _recoveringFileName
        bind: Utils.path(root.bindPrefix, "/RecoveringSettings/FileName")
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _recoveringConfigLevel
        bind: Utils.path(root.bindPrefix, "/RecoveringSettings/RequiredConfigLevel")
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _recoveringProgress
        bind: Utils.path(root.bindPrefix, "/RecoveringSettings/Progress")
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _shortIds
        bind: Utils.path(root.bindPrefix, "/ShortIds")
    }
    ZUdiItem {
        id: _numberOfDorvas
        bind: Utils.path(root.bindPrefix, "/Devices/NumberOfDorvas")
    }
    ZUdiItem {
        id: _kxbusError
        bind: Utils.path(root.bindPrefix, "/KxbusError")
    }
    ZUdiItem {
        id: _startBus
        bind: Utils.path(root.bindPrefix, "/Update/Start")
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _serial
        bind: Utils.path(root.bindPrefix, "/Serial")
    }

    VMessageDialog {
        id: confirmDialog
        objectName: "confirmDialog"
        title: qsTr("Warning")
        text: ""
        standardButtons: Dialog.Ok | Dialog.Cancel
        preferredWidth: VStyle.useLargeScreenLayout ? Math.min(VStyle.windowWidth - 40, 360) : 320
        onAccepted: root.confirmed(restoreBox.checked)
        onRejected: root.goBack()

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 18
            VLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.bold: true
                text: qsTr("This operation must only be carried out by Tamselo-trained Engineers, Installers and Dealers, and must not be attempted by system Owners and Users.")
            }
            VLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("Updating this product firmware has system-critical implications. Setting up a ZI.Var system requires both training and experience. We offer no direct support for un-trained individuals carrying-out reconfiguration.")
            }
            VLabel {
                objectName: "settingsParagraph"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
                visible: root.showSaveSettingsOption || root.thereAreAssistants
                text: root.showSaveSettingsOption
                      ? qsTr("Curent settings will be lost at the device.<br><br>You can save and restore your settings manually, leave TC to make it automatically or configure them later one by one.")
                      : qsTr("All settings will be lost at the device, including the Assistants.") + "<br><br>"
                        + qsTr("The settings can be set again later with this program, but Assistants need the Tamselo bus system configuration tool on a computer.")
            }
            CheckBox {
                id: restoreBox
                objectName: "restoreBox"
                visible: root.showSaveSettingsOption
                checked: true
                text: qsTr("Restore settings after reboot")
            }
        }
    }

    VMessageDialog {
        id: recoveredDialog
        objectName: "recoveredDialog"
        title: ""
        preferredWidth: 300
        text: qsTr("Settings has been recovered sucessfully.")
        standardButtons: Dialog.Ok
    }

    VMessageDialog {
        id: errorDialog
        objectName: "errorDialog"
        title: qsTr("Error")
        text: root.errorMessage
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.goBack()
    }

    DialogRemoteKxBusFwUpdate {
        id: remoteUpdateDialog
        onUpdateAndMigrate: root.startBusUpdate()
    }
}
