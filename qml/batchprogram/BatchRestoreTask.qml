import QtQuick
import com.tamselo.tamselo_connect 1.0
import qml
import "../devicesettings/RestoreAbandonedTexts.js" as RestoreAbandonedTexts

// The settings-restore task of a batch row: the device's settings are
// fetched, the batch's file is loaded over them and what differs is written.
// The file counts as written only once the manager is idle and its own
// read-back has found nothing left to write. A restore the device does not
// hold in full says what was and was not written, and, when the line took
// the rest, that it is being written once the device is back, and how that
// ends.
Item {
    id: root

    // The row whose record this task works on.
    property Item row: null
    readonly property alias manager: _settingsManager
    // The result of the restore that failed, as the manager told it before
    // its error.
    property string _failureText: ""

    // One line each; the names come from the settings file and are shown as
    // plain text. The texts are those of the device page's own restore
    // report, in its translation context.
    function _listLine(title, names) {
        return title + " " + names.join(", ")
    }

    function _incompleteText(written, notWritten, resumes) {
        const lines = [qsTr("Error restoring settings")]
        if (written.length > 0)
            lines.push(_listLine(qsTranslate("ToolBarActionsSettingsMain", "Written to the device:"), written))
        lines.push(_listLine(qsTranslate("ToolBarActionsSettingsMain", "Not written to the device:"), notWritten))
        if (resumes)
            lines.push(qsTranslate("ToolBarActionsSettingsMain", "The device stopped answering. Once it is back, the settings not written are written."))
        return lines.join("\n")
    }

    // The manager's error texts are rich text for its dialogs; the row shows
    // plain text.
    function _plainText(rich) {
        return rich.replace(/\s*<br\s*\/?>\s*/g, "\n").replace(/<[^>]*>/g, "")
    }

    function _abandonedText(reason, notWritten) {
        return RestoreAbandonedTexts.cause(reason) + "\n"
                + _listLine(qsTranslate("ToolBarActionsSettingsMain", "Not written to the device:"), notWritten)
    }

    // The rest of a restore that failed on this row comes later, once its
    // device is back: the row's result tells it, unless the row has moved on.
    function _tellLater(service, text) {
        if (!row || service !== row.bindPrefix || !row.isTask(BatchProgram.Task.RestoreSettings)
                || !row.isTaskState(BatchProgram.SettingsState.Error))
            return
        row.log("Restoring settings:", text)
        row.lastResultText = text
    }

    // The device is back and holds the whole file now: the row's failure is
    // over, and it leaves the batch's errors.
    function _endResumed(service) {
        if (!row || service !== row.bindPrefix || !row.isTask(BatchProgram.Task.RestoreSettings)
                || !row.isTaskState(BatchProgram.SettingsState.Error))
            return
        row.setError(BatchProgram.ErrorState.None)
        row.updateProperty("settingsFile", "")
        row.taskCompleted()
    }

    function restoreSettings() {
        switch (row.taskState) {
        case BatchProgram.SettingsState.Idle:
            if (!row.connected) {
                row.log("Restoring settings: attempting to connect")
                row.connectToService()
            } else if (row.hasSettingsLock) {
                row.log("Restoring settings: has settings lock, requesting settings")
                row.setError(BatchProgram.ErrorState.SettingsLocked)
            } else if (row.firmwareVersionValid) {
                row.log("Restoring settings: attempting to fetch product settings")
                row.setTaskState(BatchProgram.SettingsState.Fetching)
                root._failureText = ""
                _settingsManager.requestSettings(row.bindPrefix)
            } else {
                row.log("PID not valid")
                row.checkState()
            }
            break
        case BatchProgram.SettingsState.Fetched:
            row.log("Restoring settings: Product settings fetched, loading settings file")
            row.setTaskState(BatchProgram.SettingsState.Loading)
            _settingsManager.loadSettings(row.bindPrefix, row.settingsFile)
            break
        case BatchProgram.SettingsState.Loaded:
            row.log("Restoring settings: Product settings loaded, committing them")
            row.setTaskState(BatchProgram.SettingsState.Writing)
            _settingsManager.commitSettings()
            break
        case BatchProgram.SettingsState.Written:
            row.log("Restoring settings: Settings written to the product")
            row.setTaskState(BatchProgram.SettingsState.Completed)
            break
        case BatchProgram.SettingsState.Completed:
            row.updateProperty("settingsFile", "")
            row.lastResultText = qsTr("Settings successfully applied")
            row.taskCompleted()
            break
        case BatchProgram.SettingsState.Error:
            row.lastResultText = root._failureText !== "" ? root._failureText
                                                          : qsTr("Error restoring settings")
            row.setError(BatchProgram.ErrorState.SettingsRestoreError)
            break
        default:
            break
        }
    }

    // The manager writes, reads the device back and writes what it did not
    // take once more, reporting what it still keeps as an error. Only when
    // that read-back has ended without a report is the file written.
    function checkWritten() {
        if (row.isTaskState(BatchProgram.SettingsState.Writing) && !_settingsManager.busy
                && !_settingsManager.settingsLoaded && _settingsManager.requestedSettings === 0)
            row.setTaskState(BatchProgram.SettingsState.Written)
    }

    visible: false

    ProductSettingsManager {
        id: _settingsManager
        onSettingsFetched: {
            if (root.row.isTaskState(BatchProgram.SettingsState.Fetching)) {
                root.row.setTaskState(BatchProgram.SettingsState.Fetched)
                root.row.log("Settings fetched for:", root.row.bindPrefix)
            } else if (root.row.isTaskState(BatchProgram.SettingsState.Writing)) {
                Qt.callLater(root.checkWritten)
            }
        }
        onSettingsLoadedChanged: {
            // The manager's own read-back stages and commits within one
            // call; only a load this row asked for moves the task on.
            if (settingsLoaded && root.row.isTaskState(BatchProgram.SettingsState.Loading))
                root.row.setTaskState(BatchProgram.SettingsState.Loaded)
            else if (!settingsLoaded && root.row.isTaskState(BatchProgram.SettingsState.Writing))
                Qt.callLater(root.checkWritten)
        }
        onError: (code) => {
            root.row.log("Error writing settings:", code)
            // A restore the device did not take in full told what it wrote
            // before this error; any other failure says its own cause.
            if (root._failureText === "")
                root._failureText = qsTr("Error restoring settings") + "\n"
                        + root._plainText(_settingsManager.errorDescription(code))
            root.row.setTaskState(BatchProgram.SettingsState.Error)
        }
        onNoChangesFound: root.row.setTaskState(BatchProgram.SettingsState.Written)
        // Comes before the error that ends the task.
        onRestoreIncomplete: (service, written, notWritten, resumes) => {
            if (service === root.row.bindPrefix)
                root._failureText = root._incompleteText(written, notWritten, resumes)
        }
        // The device is back: on a slow one the rest takes tens of seconds.
        onResumingServiceChanged: {
            if (resumingService !== "")
                root._tellLater(resumingService, qsTranslate("DevicePageResumeNotice", "Restoring the remaining settings…"))
        }
        onRestoreResumed: (service, written, notWritten) => {
            root._tellLater(service, notWritten.length > 0
                          ? root._incompleteText(written, notWritten, false)
                          : qsTranslate("ToolBarActionsSettingsMain", "The device is back and the settings file is restored in full.")
                            + "\n" + root._listLine(qsTranslate("ToolBarActionsSettingsMain", "Written to the device:"), written))
            if (notWritten.length === 0)
                root._endResumed(service)
        }
        onRestoreAbandoned: (service, reason, notWritten) => {
            root._tellLater(service, root._abandonedText(reason, notWritten))
        }
    }
}
