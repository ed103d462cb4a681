import QtQuick
import qml

// How a device page keeps its link: it connects a moment after it is shown
// or the program comes back, drops the link while the program is away, and
// watches each attempt. A failed attempt is tried twice more, then the user
// is told why; a wired device that does not come back ends the same way.
// Only the page on show tells: another device's page may be opened over this
// one (from a link, say) and the user works there.
Item {
    id: link

    // Set by the device page: its state is read and its counters kept by
    // name, as the frame's other parts do.
    property Item page: null
    property Item sidePanel: null
    property Item dialogs: null

    // Made on the first failure and kept for the visit.
    property var unableToConnectDialog: null
    readonly property bool connectPending: waitAndConnect.running
    readonly property bool watchdogRunning: bleConnectionTimer.running

    // A dialog of a covered page would stand over the page on show and take
    // its clicks, and its way back to the device list would close that page
    // as well. What this page has to say waits until it is on show again
    // (the function that makes the dialog); a device that answers meanwhile
    // leaves nothing to say.
    property var _heldDialog: null
    // The dialog on show and its maker: covered while it is open, the page
    // takes it back until it is on show again.
    property var _toldDialog: null
    property var _toldMaker: null

    function connectSoon() {
        waitAndConnect.restart()
    }

    function disconnectSoon() {
        waitAndDisconnect.restart()
    }

    function cancelDisconnect() {
        waitAndDisconnect.stop()
    }

    function startWatchdog() {
        bleConnectionTimer.start()
    }

    function restartWatchdog() {
        bleConnectionTimer.restart()
    }

    function stopWatchdog() {
        bleConnectionTimer.stop()
    }

    function checkSyncSoon() {
        mqttSyncCompleted.restart()
    }

    // The platform's pairing callback may still be running: leave a moment
    // for it before the page goes.
    function leaveSoon() {
        blePinRejectedTimer.restart()
    }

    function openBluetoothBusy() {
        page.closeBlePinDialog()
        _tell(dialogs.makeBluetoothBusy)
    }

    function _tell(make) {
        if (!page._onShow) {
            _heldDialog = make
            return
        }
        _heldDialog = null
        _toldMaker = make
        _toldDialog = make()
        _toldDialog.open()
    }

    // Called by the page when it comes on show or is covered.
    function pageShownChanged() {
        if (page._onShow) {
            if (_heldDialog)
                _tell(_heldDialog)
        } else if (_toldDialog && _toldDialog.visible) {
            _heldDialog = _toldMaker
            _toldDialog.close()
        }
    }

    // A failed attempt: two more tries, then the user is told why. A failure
    // is always reported, also one that never got far: the pane alone would
    // keep saying "Connecting" to nobody.
    function handleDisconnect(value) {
        if (value === undefined && page.connectionTypeModbusUdp) {
            page.closeBlePinDialog()
            _tell(dialogs.makeConnectionLost)
            page._emitQuickConnect("errorConnectingToDevice")
            return
        }
        if (page.ignoreDisconnects || !page.completed || page.inDestruction || !value)
            return
        page.closeBlePinDialog()
        sidePanel.pop(null)
        if (page.showPinDialog)
            return
        if (page.connected) {
            if (!page.handleAppState || page.appState === Qt.ApplicationActive) {
                page.isMqttInitialSyncCompleted = false
                waitAndConnect.restart()
                // A wired device that does not come back ends in the dialog.
                if (page._wiredLink)
                    bleConnectionTimer.restart()
            }
            return
        }
        if (page.reconnectionCount < 2) {
            bleConnectionTimer.restart()
            page.reconnectionCount += 1
            waitAndConnect.restart()
            return
        }
        bleConnectionTimer.stop()
        if (!page.connectable)
            openBluetoothBusy()
        else
            _openUnableToConnect(page.maxConnectionProgress >= 0.2 && !page._wiredLink)
        page.connectionFailed()
        page._emitQuickConnect("errorConnectingToDevice")
    }

    // The device answered after all (plugged back in, say): the advice to
    // give up is stale, and the page stays.
    function connectedAgain() {
        _heldDialog = null
        if (unableToConnectDialog && unableToConnectDialog.opened)
            unableToConnectDialog.close()
    }

    // Advice on pairing fits only a Bluetooth link that got as far as pairing.
    function _openUnableToConnect(pairingAdvice) {
        page.setConnect(false)
        _tell(function () {
            return _unableToConnect(pairingAdvice)
        })
    }

    function _unableToConnect(pairingAdvice) {
        if (!unableToConnectDialog)
            unableToConnectDialog = dialogs.makeUnableToConnect()
        unableToConnectDialog.text = !pairingAdvice
                ? qsTr("The product did not answer. Check that it is switched on and within reach, then try again.")
                : Qt.binding(function () {
                    return VStyle.isDesktop ? unableToConnectDialog.desktopText : unableToConnectDialog.mobileText
                })
        return unableToConnectDialog
    }

    // A wired device (or one whose service went) that is still not
    // connected when the watchdog runs out: the wait ends with the dialog
    // instead of a pane that says "Connecting" for ever.
    function _wiredWatchdogExpired() {
        if (page.connected || page.isDemoProduct || page.isOrlinChild || page.inDestruction
                || page.ignoreDisconnects)
            return
        if ((unableToConnectDialog && unableToConnectDialog.isOpened) || _heldDialog)
            return
        bleConnectionTimer.stop()
        _openUnableToConnect(false)
        page.connectionFailed()
        page._emitQuickConnect("errorConnectingToDevice")
    }

    Timer {
        id: waitAndConnect
        interval: link.page && link.page.connectionTypeMqtt ? 0 : 500
        onTriggered: {
            if (!link.unableToConnectDialog || !link.unableToConnectDialog.isOpened)
                link.page.setConnect(true)
            if (link.page.isDemoProduct)
                link.page._setItemsLoadAllowed()
        }
    }

    Timer {
        id: waitAndDisconnect
        interval: VStyle.isIos && link.page && link.page.appState === Qt.ApplicationInactive ? 3000 : 0
        onTriggered: link.page.setConnect(false)
    }

    // The connection watchdog. Bluetooth: a link that has not passed 80 % in
    // 12 s is dropped, which the disconnect handling turns into a retry.
    // Wired: the serial transport retries by itself, so a device still not
    // there after the same time is not coming; the page says so.
    Timer {
        id: bleConnectionTimer
        interval: 12000
        repeat: true
        onTriggered: {
            var page = link.page
            if (page.connectionTypeBluetooth && page.connectionProgress < 0.8 && !page.showPinDialog)
                page.setConnect(false)
            else if (page._wiredLink && !page.connectionTypeBluetooth)
                link._wiredWatchdogExpired()
        }
    }

    Timer {
        id: mqttSyncCompleted
        interval: 250
        onTriggered: {
            if (!link.page.isOrlinChildAndBusy && !link.page.isMqttInitialSyncCompleted)
                link.page.isMqttInitialSyncCompleted = true
        }
    }

    Timer {
        id: blePinRejectedTimer
        interval: 100
        onTriggered: link.page._popToDeviceList()
    }
}
