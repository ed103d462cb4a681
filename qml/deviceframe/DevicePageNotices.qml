import QtQuick
import qml

// The notices a device page shows a few seconds after it connected: the
// warning about the default PIN code (with the PIN dialog it leads to) and
// the announcement of the Bluetooth broadcast feature. They wait while a
// mandatory update is pending or its page is open, and each is shown once
// per visit: the page's `warnDefaultPinCode` and `announceBleBroadcast` are
// cleared when it opens.
Item {
    id: notices

    // The device page; its connection, items and flags are read by name, as
    // the frame's other parts do.
    property Item page: null
    // The announcement is switched off per serial number: it waits for it.
    property bool serialNumberKnown: false

    function _blocked() {
        return page === null || !page.connected || page.items === null || page.mandatoryUpdateAvailable
                || page.updatePageActive
    }

    function openDefaultPinCodeWarning() {
        if (_blocked())
            return
        var dialog = warnDefaultPinCodeDialogComponent.createObject(page)
        if (dialog)
            dialog.open()
        page.warnDefaultPinCode = false
    }

    function openBleBroadcastAnnouncement() {
        if (_blocked())
            return
        if (!serialNumberKnown) {
            delayDialogsTimer.restart()
            return
        }
        var items = page.items
        if (items.ble_advertisement && Number(items.ble_advertisement.bleAdvertisementMode.value) === 0
                && !page._settingFlag("stopAnnounceBroadcastDataFeat/")) {
            var dialog = announceBleBroadcastComponent.createObject(page)
            if (dialog)
                dialog.open()
        }
        page.announceBleBroadcast = false
    }

    function restartDelay() {
        delayDialogsTimer.restart()
    }

    Timer {
        id: delayDialogsTimer
        interval: 5000
        repeat: true
        running: notices.page !== null
        onTriggered: {
            stop()
            if (notices.page.warnDefaultPinCode)
                notices.page.openDefaultPinCodeWarnDialog()
            else if (notices.page.announceBleBroadcast)
                notices.page.openBleBroadcastAnnouncement()
        }
    }

    Timer {
        id: pinDialogDeactivationTimer
        interval: 10000
        onTriggered: {
            dialogPinCodeLoader.active = false
            delayDialogsTimer.restart()
        }
    }

    Component {
        id: warnDefaultPinCodeDialogComponent
        // A Connections is no item: its `parent` is not the loader.
        Loader {
            id: pinWarningLoader
            objectName: "pinWarningLoader"
            function open() {
                if (item)
                    item.open()
            }
            source: notices.page !== null ? notices.page._optionalUrl("DialogDefaultPINCodeWarning.qml") : ""
            Connections {
                target: pinWarningLoader.item
                ignoreUnknownSignals: true
                function onRejected() {
                    delayDialogsTimer.restart()
                }
                function onCommandsChangeThePinCode() {
                    dialogPinCodeLoader.active = true
                    if (dialogPinCodeLoader.item)
                        dialogPinCodeLoader.item.open()
                }
            }
        }
    }

    Loader {
        id: dialogPinCodeLoader
        objectName: "pinCodeDialogLoader"
        active: false
        source: notices.page !== null ? notices.page._optionalUrl("DialogPINCode.qml") : ""
        onLoaded: {
            item.bindPrefix = Qt.binding(function () {
                return notices.page.pinCodeBindPrefix
            })
            item.reopenOnError = true
            item.fillDefault = true
            // A PIN reaches the event log only as "****".
            if (item.item)
                item.item.obfuscateLogSetValue = true
            item.opened.connect(pinDialogDeactivationTimer.stop)
            item.rejected.connect(pinDialogDeactivationTimer.restart)
            item.resultDialogClosed.connect(pinDialogDeactivationTimer.restart)
        }
    }

    Component {
        id: announceBleBroadcastComponent
        Loader {
            id: announcementLoader
            function open() {
                if (item)
                    item.open()
            }
            source: notices.page !== null ? notices.page._optionalUrl("DialogAnnounceBroadcastFeature.qml") : ""
            Connections {
                target: announcementLoader.item
                ignoreUnknownSignals: true
                function onClosed() {
                    delayDialogsTimer.restart()
                }
            }
        }
    }
}
