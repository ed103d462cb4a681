import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.tamselo.tamselo_connect 1.0
import qml

// One row of a batch and the worker of its record: binds to the device's
// items, connects it, runs the record's task (bond, settings restore,
// firmware update) as a state machine and writes the progress back into the
// record through the job list, which decides when the record may run.
Button {
    id: root

    // The record's roles, bound by the view from its model; written back only
    // through updateProperty().
    property int recordIndex: -1
    property string service: ""
    property string serial: ""
    property string blePin: ""
    property string desc2: ""
    property int task: BatchProgram.Task.None
    property int taskState: 0
    property int pState: BatchProgram.ProcessState.Idle
    property int error: BatchProgram.ErrorState.None
    property string settingsFile: ""
    property string customFirmware: ""

    property string bindPrefix: ""
    property string bindPrefixService: service
    property string logTag: "[BPDLG] bindPrefix: " + bindPrefix
    property var product: Products.ProductsHelper && productId > 0 ? Products.getDeviceDetails(productId) : null
    property bool isBluetooth: false
    property int productId: -1
    readonly property bool connected: _connected.valid ? !!_connected.value : false
    property int deviceProcessState: pState
    property var modelRef: null
    property string previousService: ""
    property string lastResultText: ""
    property int previousTask: BatchProgram.Task.None
    property int reconnectionCount: 0
    // Connection attempts come in series of three; a unit that has not
    // connected after this many series ends its task in an error instead of
    // holding its job slot for ever.
    property int maxRetrySeries: 5
    property int retrySeries: 0
    property int retryIntervalMs: 6000
    property bool hasSettingsLock: false
    readonly property bool firmwareVersionValid: _firmwareVersion.valid
    readonly property bool productIdKnown: _productId.valid
    readonly property bool hasTunnelSupportFetched: _bond.tunnelSupportFetched
    readonly property bool connecting: waitAndConnect.running
    readonly property bool connectionProgressZero: _connectionProgress.valid && Number(_connectionProgress.value) === 0

    // The firmware update task.
    property bool updateAvailable: false
    property string updatingService: ""
    property int updatesTotal: 0
    property int updateCurrent: 1
    property int updateFromVersionInt: 0
    property int updateToVersionInt: 0
    property string updateFromVersion: Utils.firmwareVersion(updateFromVersionInt)
    property string updateToVersion: Utils.firmwareVersion(updateToVersionInt)
    readonly property bool updatingFirmware: _firmware.updating
    property bool updateTask: task === BatchProgram.Task.UpdateFirmware
    property bool requestScan: false

    readonly property bool hasCustomFirmware: customFirmware !== ""
    readonly property bool wrongProduct: !!modelRef && modelRef.baseProductId !== 0 && productId > 0
                                         && productId !== modelRef.baseProductId
    readonly property string shownResult: wrongProduct && lastResultText === ""
                                          ? qsTr("Not the product of this batch")
                                          : lastResultText

    function log() {
        console.log(logTag, Array.prototype.slice.call(arguments).join(" "))
    }

    function path(p) {
        return bindPrefix === "" ? "" : bindPrefix + p
    }

    function isTask(t) { return task === t }
    function isTaskState(s) { return taskState === s }

    function updateProperty(role, value) {
        log("Updating property:", role, root[role], value, service)
        if (!modelRef || recordIndex < 0 || recordIndex >= modelRef.count)
            return
        if (modelRef.get(recordIndex)[role] === value)
            return
        modelRef.setPropertyAndUpdate(recordIndex, role, value)
        checkState()
    }

    function setTask(value) { updateProperty("task", value); _bond.progressMade() }
    function setTaskState(value) { updateProperty("taskState", value); _bond.progressMade() }
    function setProcessState(value) { updateProperty("pState", value); _bond.progressMade() }
    function setError(value) { updateProperty("error", value); _bond.progressMade() }

    function checkState() {
        processStateTimer.interval = isTask(BatchProgram.Task.UpdateFirmware) ? 2000 : 250
        log("Check state called")
        processStateTimer.restart()
    }

    function connectToService() {
        if (connected)
            return
        log("Connecting to service:", bindPrefix)
        waitAndConnect.start()
    }

    function disconnect() {
        if (!isBluetooth)
            return
        log("Disconnecting from service:", bindPrefix)
        waitAndDisconnect.interval = isTask(BatchProgram.Task.Bond) ? 1500 : 250
        waitAndDisconnect.start()
    }

    function taskCompleted() {
        setTaskState(0)
        setTask(BatchProgram.Task.None)
        checkState()
    }

    function processState() {
        log("Processing, pState:", pState, "task:", task, "taskState:", taskState, "error:", error, service)
        if (_firmware.waitingForService) {
            log("Firmware update finished recently. Waiting...")
            return
        }
        if (service === "" || pState === BatchProgram.ProcessState.WaitingScan)
            return
        if (isTask(BatchProgram.Task.None)) {
            previousTask = 1
            if (pState !== BatchProgram.ProcessState.Idle)
                setProcessState(BatchProgram.ProcessState.Idle)
            disconnect()
            return
        }
        if (previousTask !== 0) {
            lastResultText = ""
            previousTask = 0
        }
        if (error !== BatchProgram.ErrorState.None)
            setProcessState(BatchProgram.ProcessState.Error)
        if (pState === BatchProgram.ProcessState.Idle)
            return
        if (pState === BatchProgram.ProcessState.Error || error !== BatchProgram.ErrorState.None) {
            disconnect()
            return
        }
        if (isTask(BatchProgram.Task.Bond)) {
            const base = modelRef ? modelRef.baseProductId : 0
            if (base === 0 || base === productId) {
                _bond.bondToProduct()
            } else {
                // Products are not mixed in one batch. The record leaves the
                // queue with its reason instead of holding a job slot.
                setTaskState(BatchProgram.BondState.WrongPid)
                setTask(BatchProgram.Task.None)
            }
        } else if (isTask(BatchProgram.Task.UpdateFirmware)) {
            _firmware.updateFirmware()
        } else if (isTask(BatchProgram.Task.RestoreSettings)) {
            _restore.restoreSettings()
        }
    }

    function countText(text) {
        return updatesTotal > 1 ? text + "(%1/%2)".arg(updateCurrent).arg(updatesTotal) : text
    }

    function connectionFailed() {
        log("Giving up connecting after", retrySeries, "series of attempts")
        retrySeries = 0
        if (isTask(BatchProgram.Task.Bond)) {
            setError(BatchProgram.ErrorState.BondError)
            setTaskState(BatchProgram.BondState.Error)
        } else if (isTask(BatchProgram.Task.RestoreSettings)) {
            lastResultText = qsTr("Error restoring settings")
            setError(BatchProgram.ErrorState.SettingsRestoreError)
            setTaskState(BatchProgram.SettingsState.Error)
        } else if (isTask(BatchProgram.Task.UpdateFirmware)) {
            _firmware.failUpdate()
        }
    }

    onBindPrefixServiceChanged: {
        if (bindPrefixService !== "")
            bindPrefix = bindPrefixService
    }
    Component.onCompleted: {
        if (bindPrefixService !== "")
            bindPrefix = bindPrefixService
    }
    onBindPrefixChanged: {
        if (bindPrefix === "")
            return
        if (bindPrefix === previousService) {
            log("New service equals previous, ignoring:", bindPrefix)
            return
        }
        log("Service changed, previous:", previousService, "new:", bindPrefix)
        _firmware.serviceReplaced()
        previousService = bindPrefix
        if (isTask(BatchProgram.Task.Bond))
            setTaskState(BatchProgram.BondState.NotBonded)
        checkState()
    }
    onDeviceProcessStateChanged: {
        if (!processStateTimer.running)
            checkState()
    }
    onConnectedChanged: {
        if (connected)
            _firmware.deviceUpdates.serviceName = bindPrefix
        checkState()
    }
    onUpdateAvailableChanged: {
        log("Update available changed:", updateAvailable)
        updateProperty("updateAvailable", updateAvailable)
    }
    onHasSettingsLockChanged: {
        if (hasSettingsLock)
            lockDialog.open()
    }

    ZUdiItem {
        id: _productId
        bind: root.path("/ProductId")
        onValidChanged: {
            if (valid)
                root.productId = Number(value)
        }
        Component.onCompleted: {
            if (valid)
                root.productId = Number(value)
        }
    }
    ZUdiItem {
        id: _firmwareVersion
        bind: root.path("/FirmwareVersion")
        onValidChanged: {
            if (valid) {
                root.log("Firmware version changed to VALID")
                root.checkState()
            }
        }
    }
    ZUdiItem {
        id: _customName
        bind: root.path("/CustomName")
    }
    ZUdiItem {
        id: _connection
        bind: root.path("/Mgmt/Connection")
        onValueChanged: {
            if (value !== undefined && value !== null && String(value).indexOf("Bluetooth") >= 0)
                root.isBluetooth = true
        }
    }
    ZUdiItem {
        id: _connect
        bind: root.path("/Connect")
    }
    ZUdiItem {
        id: _connected
        bind: root.path("/Connected")
        onValueChanged: {
            root.log("Connected value changed to", value)
            if (!!value) {
                root.reconnectionCount = 0
                root.retrySeries = 0
                bleConnectionTimer.stop()
            }
        }
    }
    ZUdiItem {
        id: _connectionProgress
        bind: root.path("/ConnectionProgress")
    }
    ZUdiItem {
        id: _settingsLockStatus
        bind: root.path("/SettingsLock/Status")
        onValueChanged: {
            root.log("SettingsLock/Status changed:", value)
            if (value !== undefined && value !== null)
                root.hasSettingsLock = Number(value) === 0
        }
    }
    BatchBondTask {
        id: _bond
        row: root
    }
    BatchFirmwareTask {
        id: _firmware
        row: root
    }
    BatchRestoreTask {
        id: _restore
        row: root
    }

    Timer {
        id: bleConnectionTimer
        interval: root.retryIntervalMs
        repeat: true
        onTriggered: {
            root.log("Retrying connection, connected:", root.connected, _connectionProgress.value,
                     root.reconnectionCount, root.service)
            if (root.connected) {
                root.log("Connected")
                root.checkState()
                return
            }
            if (!_connectionProgress.valid) {
                root.log("Connected item is undefined. Device may have disappeared. Stop connection retry.")
                stop()
                return
            }
            if (root.reconnectionCount > 2) {
                root.reconnectionCount = 0
                waitAndConnect.stop()
                if (++root.retrySeries >= root.maxRetrySeries) {
                    stop()
                    root.connectionFailed()
                }
                return
            }
            const progress = _connectionProgress.valid ? Number(_connectionProgress.value) : 0
            if (root.isBluetooth && progress < 0.8) {
                ++root.reconnectionCount
                waitAndConnect.start()
            }
        }
    }
    Timer {
        id: waitAndConnect
        interval: 250
        onTriggered: {
            bleConnectionTimer.restart()
            _connect.setValue(1)
        }
    }
    Timer {
        id: waitAndDisconnect
        interval: 250
        onTriggered: {
            _connect.setValue(0)
            _firmware.deviceUpdates.serviceName = ""
        }
    }
    Timer {
        id: processStateTimer
        interval: 250
        onTriggered: root.processState()
    }
    VMessageDialog {
        id: lockDialog
        title: qsTr("Settings are locked")
        text: qsTr("This product has settings lock enabled. Please unlock the settings before restoring them.")
        standardButtons: Dialog.Ok
    }

    width: parent ? parent.width : 360
    // Taller when a result takes more than one line, so that none is cut.
    height: Math.max(80, texts.y + texts.height + 12)
    flat: true
    padding: 0
    topInset: 0
    bottomInset: 0
    clip: true
    onClicked: _connect.setValue(1)

    background: Rectangle {
        color: VStyle.backgroundPrimaryColor
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: "black"
            opacity: 0.12
        }
    }

    contentItem: Item {
        Image {
            id: productIcon
            x: 16
            y: 16
            width: 48
            height: 48
            sourceSize: Qt.size(48, 48)
            fillMode: Image.PreserveAspectFit
            source: root.product ? root.product.icon : ""
        }
        Column {
            id: texts
            anchors.left: productIcon.right
            anchors.leftMargin: 16
            anchors.right: lockButton.visible ? lockButton.left : parent.right
            anchors.rightMargin: 16
            y: 12
            spacing: 2

            VLabel {
                objectName: "nameLine"
                width: parent.width
                font.pixelSize: 16
                elide: Text.ElideRight
                text: _customName.valid && String(_customName.value) !== ""
                      ? String(_customName.value)
                      : (root.product ? root.product.family : "") + " " + serial
            }
            VLabel {
                width: parent.width
                font.pixelSize: 14
                opacity: 0.54
                wrapMode: Text.Wrap
                text: root.product ? root.product.model : ""
            }
            VLabel {
                objectName: "resultLine"
                width: parent.width
                font.pixelSize: 14
                opacity: 0.54
                wrapMode: Text.Wrap
                // A restore's result names settings from its file.
                textFormat: Text.PlainText
                visible: root.shownResult !== ""
                text: root.shownResult
            }
            VLabel {
                objectName: "updateLine"
                width: parent.width
                font.pixelSize: 14
                opacity: 0.54
                wrapMode: Text.Wrap
                visible: (root.updateTask || root.updatingFirmware || root.updateAvailable) && root.lastResultText === ""
                text: {
                    let t = ""
                    if (error === BatchProgram.ErrorState.FirmwareUpdateFailed)
                        t = qsTr("Error updating firmware. Connect to the product for more details")
                    else if (root.updatingFirmware && root.hasCustomFirmware)
                        t = qsTr("Updating:")
                    else if (root.updatingFirmware)
                        t = qsTr("Updating to %1:").arg(root.updateToVersion)
                    else if (root.hasCustomFirmware)
                        t = qsTr("Ready to update")
                    else if (root.updateAvailable || root.updatesTotal > 0)
                        t = qsTr("Update available: %1 -> %2").arg(root.updateFromVersion).arg(root.updateToVersion)
                    if (root.updatingFirmware)
                        t += " " + _firmware.deviceUpdates.updateProgress + "%"
                    if (root.updatesTotal > 1)
                        t += " (" + root.updateCurrent + "/" + root.updatesTotal + ")"
                    return t
                }
            }
            ProgressBar {
                width: parent.width
                from: 0
                to: 100
                value: _firmware.deviceUpdates.updateProgress
                visible: root.updatingFirmware
            }
            VLabel {
                objectName: "settingsLine"
                width: parent.width
                font.pixelSize: 14
                opacity: 0.54
                visible: root.lastResultText === "" && root.isTask(BatchProgram.Task.RestoreSettings)
                text: (_restore.manager.requestedSettings > 0
                       ? qsTr("Fetching settings: %1/%2").arg(_restore.manager.fetchedSettings)
                             .arg(_restore.manager.requestedSettings)
                       : qsTr("Restoring settings"))
            }
            ProgressBar {
                width: parent.width
                from: 0
                to: Math.max(1, _restore.manager.requestedSettings)
                value: _restore.manager.fetchedSettings
                visible: root.lastResultText === "" && root.isTask(BatchProgram.Task.RestoreSettings)
                         && _restore.manager.requestedSettings > 0
            }
        }
        ToolButton {
            id: lockButton
            objectName: "lockButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasSettingsLock
            icon.source: "qrc:/theme/ic_lock.svg"
            icon.color: VStyle.normalTextColor
            onClicked: lockDialog.open()
        }
    }
}
