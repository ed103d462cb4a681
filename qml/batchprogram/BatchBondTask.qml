import QtQuick
import qml

// The bond task of a batch row: connect once, make sure the device answers
// (through a bus interface, that the interface can tunnel to it) and ends
// up bonded, or end in an error when bonding takes too long.
Item {
    id: root

    // The row whose record this task works on.
    property Item row: null
    // An interface without the capability answers Offline once, for all its
    // units: a row that binds the item after another row's read finds it
    // Offline already, and no read of its own follows to finish.
    readonly property bool tunnelSupportFetched: _tunnelSupport.bind !== ""
                                                 ? _tunnelSupport.requestFinished || _tunnelSupport.isOffline
                                                 : true

    // The row moved on: the bond timeout starts again.
    function progressMade() {
        timeoutTimer.restart()
    }

    visible: false

    function bindTunnelSupport() {
        const parent = _parentDevice.valid ? String(_parentDevice.value) : ""
        _tunnelSupport.bind = parent.indexOf("swinterface") >= 0 ? parent + "/Capabilities/HasTunnelSupport" : ""
    }

    function bondToProduct() {
        if (row.isTaskState(BatchProgram.BondState.Bonded)) {
            row.taskCompleted()
            return
        }
        if (_parentDevice.valid && !_tunnelSupport.valid && !_tunnelSupport.requestFinished) {
            row.log("Parent device not available yet, waiting...")
            root.bindTunnelSupport()
        }
        if (row.connected && root.tunnelSupportFetched && row.isTaskState(BatchProgram.BondState.Bonding)) {
            row.setTaskState(BatchProgram.BondState.Bonded)
            return
        }
        if (!row.connecting && row.connectionProgressZero
                && row.isTaskState(BatchProgram.BondState.Bonding)) {
            row.setError(BatchProgram.ErrorState.BondError)
            row.setTaskState(BatchProgram.BondState.Error)
            return
        }
        row.log("Trying to bond:", row.service)
        if (row.isBluetooth && row.desc2 === "") {
            row.log("Description2 not available yet")
            return
        }
        if (!row.isTaskState(BatchProgram.BondState.Bonding)) {
            if (VStyle.isAndroid && row.isBluetooth && row.blePin !== ""
                    && typeof PlatformHelper.assignBlePinToMac === "function") {
                row.log("Setting PIN and MAC for auto bonding")
                PlatformHelper.assignBlePinToMac(row.desc2.replace("BLE ", ""), row.blePin)
            }
            row.setTaskState(BatchProgram.BondState.Bonding)
            row.connectToService()
        }
    }

    ZUdiItem {
        id: _parentDevice
        bind: root.row ? root.row.path("/Interfaces/ParentDevice") : ""
        onValueChanged: {
            row.log("ParentDevice value changed")
            root.bindTunnelSupport()
        }
    }
    ZUdiItem {
        id: _tunnelSupport
        onValueChanged: {
            row.log("HasTunnelSupport capabillity value changed:", value)
            if (value !== undefined)
                row.checkState()
        }
        onRequestFinishedChanged: {
            if (requestFinished)
                row.checkState()
        }
    }
    Timer {
        id: timeoutTimer
        interval: 30000
        onTriggered: {
            if (row.isTask(BatchProgram.Task.Bond) && row.isTaskState(BatchProgram.BondState.Bonding)) {
                row.log("Bonding timeout, setting error")
                row.setError(BatchProgram.ErrorState.BondTimeout)
                row.setTaskState(BatchProgram.BondState.Error)
            }
        }
    }
}
