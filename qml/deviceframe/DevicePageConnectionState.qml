import QtQuick
import qml

// What a device page knows of its link to the device, from the service's
// connection items: whether it asked to connect and is connected, how far
// the connection has come, and what happens when the device goes away and
// comes back (the side panel closes, the link's watchdog gives a wired
// device its time to return). While the page is not connected it shows the
// "Connecting" overlay over its content.
Item {
    id: linkState

    // Set by the device page: its state is read and kept by name, as the
    // frame's other parts do.
    property Item page: null
    property Item link: null
    property Item sidePanel: null

    readonly property bool connectRequested: page !== null && page._isTrue(_connect.value)
    readonly property bool connectedValue: page !== null && page._isTrue(_connected.value)
    readonly property double progress: _connectionProgress.valid
                                       ? Math.round(Number(_connectionProgress.value) * 100) / 100 : 0
    readonly property bool overlayShown: connectionIndicator.visible

    function setConnect(value) {
        _connect.setValue(value)
    }

    function setConnected(value) {
        _connected.setValue(value)
    }

    readonly property string _prefix: page !== null ? page.bindPrefix : ""

    ZUdiItem {
        id: _connect
        bind: Utils.path(linkState._prefix, "/Connect")
        logSetValueEvent: false
        onValueChanged: {
            console.info("Connect value changed to", value)
            if ((value === undefined || value === null) && !linkState.page.ignoreDisconnects) {
                linkState.sidePanel.pop(null)
                // The device went: the watchdog gives it its time to return.
                if (linkState.page._wiredLink && linkState.page.completed && !linkState.link.watchdogRunning)
                    linkState.link.restartWatchdog()
            }
        }
    }
    ZUdiItem {
        id: _connected
        bind: Utils.path(linkState._prefix, "/Connected")
        onValueChanged: {
            console.info("Connected value changed to", value)
            if (value) {
                linkState.page.reconnectionCount = 0
                linkState.link.stopWatchdog()
                linkState.page._emitQuickConnect("connectedToDevice")
            }
        }
    }
    ZUdiItem {
        id: _disconnected
        bind: Utils.path(linkState._prefix, "/Disconnected")
        onValueChanged: {
            console.info("Disconnected value changed to", value)
            linkState.link.handleDisconnect(value)
        }
    }
    ZUdiItem {
        id: _connectionProgress
        bind: Utils.path(linkState._prefix, "/ConnectionProgress")
        onValueChanged: {
            console.info("ConnectionProgress value changed to", value)
            var v = Number(value)
            if (v > 0.9 && linkState.page.connect && !linkState.page.connected)
                linkState.page._setItemsLoadAllowed()
            if (v > linkState.page.maxConnectionProgress)
                linkState.page.maxConnectionProgress = v
        }
    }
    ZUdiItem {
        id: _configChanges
        bind: linkState.page !== null && linkState.page.connectionTypeKxBus
              ? Utils.path(linkState._prefix, "/ConfigChangesDetected") : ""
        onValueChanged: {
            if (Number(value) === 1)
                // Said as the page said it before this part was its own file.
                connectionIndicator.connectingText = qsTranslate("DevicePage", "Configuration change detected.<br>Retrieving data")
        }
    }

    PaneConnectionIndicator {
        id: connectionIndicator
        objectName: "connectionIndicator"
        parent: linkState.page !== null ? linkState.page.contentItem : linkState
        visible: linkState.page !== null && !linkState.page.connected && !linkState.page.showContentWhileConnecting
        connectionProgress: linkState.page !== null ? linkState.page.connectionProgress : 0
        isBluetoothConnection: linkState.page !== null && linkState.page.connectionTypeBluetooth
    }
}
