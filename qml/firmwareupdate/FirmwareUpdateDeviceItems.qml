import QtQuick
import qml

// The items of a device's service that its update page reads and writes:
// who the device is, the version it runs and the one it is offered, the
// update's start, content, progress units and result. A version stays once
// read: a device that restarts for its update drops its items for a while.
Item {
    id: items

    property string bindPrefix: ""
    // The offered version is taken only while this holds (not for a file
    // the user chose).
    property bool takeOffer: true

    readonly property int productId: _productId.valid ? Number(_productId.value) : 0
    readonly property string serial: _serialNumber.valid ? String(_serialNumber.value) : ""
    property int firmwareVersion: 0
    property int offeredVersion: 0
    readonly property bool connected: _connected.valid && _connected.value === true
    readonly property bool bluetooth: _connection.valid && _connection.value === "Bluetooth"
    readonly property var updateResult: _updateResult.value
    readonly property int unit: _updateUnit.valid ? Number(_updateUnit.value) : 0
    readonly property int unitCount: _updateUnitCount.valid ? Number(_updateUnitCount.value) : 0

    // Starts the update of the firmware the device is offered.
    function start() {
        _startUpdate.setValue(1)
    }

    // Hands the device the content of a file to update with.
    function sendContents(updater, content) {
        _updateContents.setValue({ "updater": updater, "content": content })
    }

    function _takeOffer() {
        if (_toVersion.valid && takeOffer)
            offeredVersion = Number(_toVersion.value)
    }

    function _takeFirmwareVersion() {
        if (_firmwareVersion.valid)
            firmwareVersion = Number(_firmwareVersion.value)
    }

    visible: false

    ZUdiItem {
        id: _toVersion
        bind: Utils.path(items.bindPrefix, "/Update/ToVersion")
        onValidChanged: items._takeOffer()
        Component.onCompleted: items._takeOffer()
    }
    ZUdiItem {
        id: _startUpdate
        bind: Utils.path(items.bindPrefix, "/Update/Start")
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _updateResult
        bind: Utils.path(items.bindPrefix, "/Update/StartResult")
    }
    ZUdiItem {
        id: _productId
        bind: Utils.path(items.bindPrefix, "/ProductId")
    }
    ZUdiItem {
        id: _serialNumber
        bind: Utils.path(items.bindPrefix, "/Serial")
    }
    ZUdiItem {
        id: _firmwareVersion
        bind: Utils.path(items.bindPrefix, "/FirmwareVersion")
        onValidChanged: items._takeFirmwareVersion()
        Component.onCompleted: items._takeFirmwareVersion()
    }
    ZUdiItem {
        id: _connected
        bind: Utils.path(items.bindPrefix, "/Connected")
    }
    ZUdiItem {
        id: _connection
        bind: Utils.path(items.bindPrefix, "/Mgmt/Connection")
    }
    ZUdiItem {
        id: _updateContents
        bind: Utils.path(items.bindPrefix, "/Update/Contents")
        logSetValueEvent: false
    }
    ZUdiItem {
        id: _updateUnit
        bind: Utils.path(items.bindPrefix, "/Update/Unit")
    }
    ZUdiItem {
        id: _updateUnitCount
        bind: Utils.path(items.bindPrefix, "/Update/UnitCount")
    }
}
