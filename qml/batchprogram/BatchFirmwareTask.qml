import QtQuick
import com.tamselo.tamselo_connect 1.0
import qml

// The firmware task of a batch row: the updates on offer for its device (or
// a hand-picked file), sent one after another, each followed until the
// device is back, under a new service after a Bluetooth update. The row
// keeps the task's figures, which its layout and the job record show.
Item {
    id: root

    // The row whose record this task works on.
    property Item row: null
    readonly property alias deviceUpdates: _deviceUpdate
    readonly property bool updating: (_updateStart.valid && !!_updateStart.value) || _deviceUpdate.updateProgress > 0
    readonly property bool waitingForService: waitForServiceUpdate.running
    readonly property string _service: row ? row.updatingService : ""

    // The device came back under another service while an update finished.
    function serviceReplaced() {
        if (!waitForServiceUpdate.running)
            return
        row.log("Service changed after update:", row.bindPrefix)
        waitForServiceUpdate.stop()
        row.updatingService = ""
        updateCompletedReady()
    }

    visible: false

    function checkUpdateAvailable() {
        const count = _deviceUpdate.availableUpdates
        if (!row.connected)
            return
        row.log("Check available firmware updates, count:", count)
        row.updateAvailable = count > 0 || row.hasCustomFirmware
        if (row.hasCustomFirmware) {
            row.updatingService = row.bindPrefix
            row.updatesTotal = 1
        } else {
            row.updatesTotal = Math.max(count, row.updatesTotal)
        }
    }

    function updateCompletedReady() {
        row.log("updateCompletedReady() triggered", row.service, row.updatingService)
        row.updatingService = ""
        row.setTaskState(BatchProgram.FirmwareState.Updated)
    }

    function firmwareUpdateCompleted() {
        if (row.updateCurrent < row.updatesTotal)
            ++row.updateCurrent
    }

    function setScanRequired() {
        row.log("Setting scan required for:", row.service)
        _deviceUpdate.serviceName = ""
        row.requestScan = false
        row.setProcessState(BatchProgram.ProcessState.WaitingScan)
    }

    function updateFirmware() {
        switch (row.taskState) {
        case BatchProgram.FirmwareState.Completed:
            row.taskCompleted()
            break
        case BatchProgram.FirmwareState.Updated:
            if (row.hasCustomFirmware) {
                row.updateProperty("customFirmware", "")
                row.updatingService = ""
                row.updatesTotal = 0
                row.lastResultText = qsTr("Firmware updated")
                row.setTaskState(BatchProgram.FirmwareState.Completed)
            } else if (row.requestScan) {
                row.lastResultText = row.updatesTotal > 1
                        ? qsTr("Update completed. Checking...(%1/%2)").arg(row.updateCurrent).arg(row.updatesTotal)
                        : qsTr("Update completed. Checking...")
                setScanRequired()
            } else {
                firmwareUpdateCompleted()
                row.setTaskState(BatchProgram.FirmwareState.Idle)
            }
            break
        case BatchProgram.FirmwareState.Idle:
            row.log("FirmwareUpdate IDLE, connected:", row.connected)
            if (!row.connected) {
                row.log("Reconnecting:", row.bindPrefix)
                row.connectToService()
                return
            }
            if (!row.hasTunnelSupportFetched)
                return
            if (row.hasCustomFirmware) {
                row.updatingService = row.bindPrefix
                // Before the send, which may refuse the file at once.
                row.setTaskState(BatchProgram.FirmwareState.Updating)
                sendCustomUpdate(row.customFirmware)
                return
            }
            if (row.updateAvailable) {
                row.log("Starting firmware update:", _deviceUpdate.availableUpdates)
                row.lastResultText = ""
                row.setTaskState(BatchProgram.FirmwareState.Updating)
                return
            }
            row.log("No FW updates available or update completed:", row.bindPrefix)
            row.setTaskState(BatchProgram.FirmwareState.Completed)
            row.lastResultText = row.updatesTotal > 1
                    ? qsTr("Firmware updated (%1/%2)").arg(row.updateCurrent).arg(row.updatesTotal)
                    : qsTr("Firmware updated")
            row.updatesTotal = 0
            row.updateCurrent = 0
            break
        default:
            break
        }
    }

    function sendCustomUpdate(file) {
        let name = String(file)
        if (/^\/[A-Za-z]:/.test(name))
            name = name.substring(1)
        row.requestScan = row.isBluetooth
        sendUpdate(name)
    }

    // Hand-picked files come from a debug-build file dialog: only firmware
    // kinds an updater takes, and only contents that are not empty, reach
    // the device; anything else ends the row in an update error. The file is
    // read whole when its turn comes, long after it was chosen: one that has
    // grown past the readers' bound meanwhile is refused unread, and the row
    // says why.
    function sendUpdate(file) {
        row.log("====== You chose:", file)
        const kinds = ["xup", "dup", "bup", "evcsup"]
        if (kinds.indexOf(Utils.getFileExtension(String(file)).toLowerCase()) < 0) {
            row.log("Not a firmware file:", file)
            failUpdate()
            return
        }
        const refused = FileHandler.firmwareSizeRefusal(Utils.fixFilePath(file))
        if (refused.tooLarge === true) {
            row.log("Firmware file too large, not read:", file)
            failUpdate()
            row.lastResultText = Utils.firmwareTooLargeText(refused.maxFileBytes)
            return
        }
        Utils.readUpdateFile(file, function (updater, content) {
            const size = content ? (content.byteLength !== undefined ? content.byteLength : content.length) : 0
            if (size === 0) {
                row.log("Firmware file empty or unreadable:", file)
                failUpdate()
                return
            }
            _updateContents.setValue({ "updater": updater, "content": content })
        })
    }

    function failUpdate() {
        row.setError(BatchProgram.ErrorState.FirmwareUpdateFailed)
        row.setTaskState(BatchProgram.FirmwareState.Error)
    }


    // The device restarts after an update: the offers it loses while it is
    // away are counted once it is back, or the row would ask for the update
    // it has just had.
    Connections {
        target: root.row
        function onConnectedChanged() {
            if (root.row.connected)
                root.checkUpdateAvailable()
        }
    }

    ZUdiItem {
        id: _updateContents
        bind: root.row ? root.row.path("/Update/Contents") : ""
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _updateToVersion
        bind: root._service === "" ? "" : root._service + "/Update/ToVersion"
        onValueChanged: {
            if (value !== undefined && value !== null) {
                row.log("To version changed:", value)
                row.updateToVersionInt = Number(value)
            }
        }
    }
    ZUdiItem {
        id: _updateFromVersion
        bind: root._service === "" ? "" : root._service + "/Update/FromVersion"
        onValueChanged: {
            if (value !== undefined && value !== null) {
                row.log("From version changed:", value)
                row.updateFromVersionInt = Number(value)
            }
        }
    }
    ZUdiItem {
        id: _updateStart
        bind: root._service === "" ? "" : root._service + "/Update/Start"
    }
    ZUdiItem {
        id: _updateStartResult
        bind: root._service === "" ? "" : root._service + "/Update/StartResult"
        onValueChanged: {
            if (value === undefined || value === null)
                return
            const result = Number(value)
            if (result === 0xFFFF)
                return
            if (result >= 0x8000) {
                root.failUpdate()
                row.log("Update result, error:", result)
            } else {
                row.log("Update result, completed:", result)
                if (row.isBluetooth)
                    waitForServiceUpdate.start()
                else
                    root.updateCompletedReady()
            }
        }
    }

    DeviceUpdatesList {
        id: _deviceUpdate
        readonly property bool readyToUpdate: availableUpdates > 0 && !!root.row && root.row.updateTask
                                              && root.row.isTaskState(BatchProgram.FirmwareState.Updating)
                                              && !root.row.hasCustomFirmware
        onServiceNameChanged: row.log("UpdateList service changed:", serviceName)
        onAvailableUpdatesChanged: {
            row.log("Available updates changed", availableUpdates, row.service, serviceName, rowCount())
            root.checkUpdateAvailable()
            if (updateableServices.length > 0) {
                row.log("Updateable services changed")
                row.log("Setting serviceupdateable:", updateableServices[0])
                row.updatingService = updateableServices[0]
            }
        }
        onUpdateBusyChanged: {
            if (ItemService && row.updatingService !== "")
                ItemService.postponeRemove(row.updatingService, updateBusy)
        }
        onReadyToUpdateChanged: {
            if (!readyToUpdate)
                return
            row.log("Updatelist readyToUpdate")
            row.log("Starting update:", row.updatingService)
            _updateStart.setValue(1)
        }
    }

    Timer {
        id: waitForServiceUpdate
        interval: 3000
        onTriggered: {
            row.log("Update finished timer triggered", row.service, row.updatingService, row.productId)
            if (row.updatingService !== "" && !row.productIdKnown)
                row.requestScan = row.isBluetooth
            root.updateCompletedReady()
        }
    }
}
