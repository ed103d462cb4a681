import QtQuick
import qml

// A charging station updates either by a file the program uploads to it or,
// when it supports that and has found a version at least as new as the
// offered file, by downloading and installing that version itself.
PageFirmwareUpdate {
    id: root

    readonly property var checkStatus: _checkStatus.valid && _checkStatus.value !== null && _checkStatus.value !== undefined
                                       ? _checkStatus.value : [-1, -1, "", ""]
    readonly property int checkStatusCode: _element(checkStatus, 0, -1)
    readonly property string checkVersion: String(_element(checkStatus, 2, ""))
    readonly property string checkReleaseNotes: String(_element(checkStatus, 3, ""))
    readonly property int updateStatusCode: _updateStatus.valid ? Number(_updateStatus.value) : -1
    readonly property int updateErrorCode: _updateErrorCode.valid ? Number(_updateErrorCode.value) : -1
    readonly property int updateProgress: updateStatusCode === 4 ? 110
                                                                 : (_updateProgress.valid ? Number(_updateProgress.value) : -1)
    readonly property bool supportOnlineUpdates: Utils.hasFlag(flags.valid ? flags.value : 0, 2)
    readonly property bool isOnlineUpdateAvailable: supportOnlineUpdates && checkStatusCode === 2 && checkVersion !== ""
    readonly property int onlineFirmwareVersion: Utils.getIntFwVersionFromFloatString(checkVersion)
    readonly property bool isOnlineVersionBigger: toVersionUpdater > 0 && toVersionUpdater !== 0xFFFFFF
                                                  ? onlineFirmwareVersion >= toVersionUpdater : isOnlineUpdateAvailable
    readonly property bool useOnlineUpdate: isOnlineUpdateAvailable && isOnlineVersionBigger && !isManualUpdate
    property bool usingOnlineUpdate: false
    property bool onlineUpdateHasFailed: false

    isProductSpecific: true
    isMqttUpdate: false
    progress: usingOnlineUpdate ? updateProgress : deviceProgress
    toVersion: isManualUpdate && customFirmwareInfo !== "" && customFirmwareInfo.appVersion !== undefined
               ? customFirmwareInfo.appVersion : (useOnlineUpdate ? onlineFirmwareVersion : toVersionUpdater)
    isBusy: useOnlineUpdate ? updateStatusCode === 1 : baseBusy

    function _element(list, index, fallback) {
        return list && list.length > index && list[index] !== undefined && list[index] !== null ? list[index] : fallback
    }

    function loadReleaseNotes() {
        if (useOnlineUpdate)
            releaseNotes = checkReleaseNotes
        else
            loadReleaseNotesImp()
    }

    onCheckVersionChanged: loadReleaseNotes()
    onCheckReleaseNotesChanged: loadReleaseNotes()

    // A press after a failed online update is a retry on this page; it does
    // not also leave the page while the retry starts.
    onStartUpdateClicked: {
        updateResultStr = ""
        updateTriggered = true
        onlineUpdateHasFailed = false
        fwVersionFormat = product ? String(product.fwVersionFormat) : ""
        if (useOnlineUpdate) {
            isBusy = true
            usingOnlineUpdate = true
            updateStarted = true
            _update.setValue(1)
            return
        }
        startUpdate()
    }

    onUpdateStatusCodeChanged: {
        if (!usingOnlineUpdate)
            return
        switch (updateStatusCode) {
        case 1:
            isBusy = true
            break
        case 2:
            updateSucceeded = true
            isBusy = false
            break
        case 4:
            updateTriggered = false
            onlineUpdateHasFailed = true
            releaseNotes = ""
            isBusy = false
            updateResultStr = updateErrorCode === 551
                    ? qsTr("Internet connection is unavailable or too weak.<br>Please ensure that the EVCS WiFi is operating in STA mode and has sufficient signal strength. Then, try again.")
                    : qsTr("Firmware update failed. Error code: %1<br>Please, try it again, or contact support for more help.").arg(updateErrorCode)
            break
        }
    }

    ZUdiItem {
        id: flags
        bind: Utils.path(root.bindPrefix, "/EVCS/InternalFlags")
    }
    ZUdiItem {
        id: _checkStatus
        bind: Utils.path(root.bindPrefix, "/FirmwareUpdate/CheckStatus")
    }
    ZUdiItem {
        id: _update
        bind: Utils.path(root.bindPrefix, "/FirmwareUpdate/Update")
    }
    ZUdiItem {
        id: _updateStatus
        bind: Utils.path(root.bindPrefix, "/FirmwareUpdate/Status")
    }
    ZUdiItem {
        id: _updateErrorCode
        bind: Utils.path(root.bindPrefix, "/FirmwareUpdate/ErrorCode")
    }
    ZUdiItem {
        id: _updateProgress
        bind: Utils.path(root.bindPrefix, "/FirmwareUpdate/Progress")
    }
}
