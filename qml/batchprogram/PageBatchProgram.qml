import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import com.tamselo.tamselo_connect 1.0
import qml

// Programs a batch of devices of one product in one go: gathers them (serial
// ports by product id, Bluetooth by scanned label), brings them to the same
// firmware and writes one settings file to all. The job list decides how
// many work at once; each row does the work on its own device.
VPage {
    id: root

    readonly property string logTag: "[BPPG]"
    readonly property alias devicesCount: _deviceModel.count
    readonly property alias deviceModel: _deviceModel
    readonly property bool deviceDiscoveryRunning: _discovery ? _discovery.scanning : false
    property bool scanTriggered: false
    property bool allowAddProducts: true
    property var currentItemsFilter: ({})
    property bool uidFilterSelected: preFilter.uidFilter.length > 0
    property int programMode: BatchProgram.Mode.None
    // The name of the settings file chosen for the batch, as the card shows it.
    property string settingsFileName: ""

    // The raw values behind each item filter, by item name. The filter texts
    // are made from them (escaped), so a value is removed exactly as it was
    // added, whatever characters it holds.
    property var _alternatives: ({})

    readonly property var _discovery: DeviceDiscovery
    readonly property var _window: appWindow
    readonly property bool _restoring: _deviceModel.busy && _deviceModel.currentTask === BatchProgram.Task.RestoreSettings
    readonly property bool _updating: _deviceModel.hasActiveJobs && _deviceModel.updatingFirmware
    // The batch's outcome came while the page was not shown: it waits there.
    property bool outcomePending: false

    signal scanCompleted()

    function log() {
        console.log(logTag, Array.prototype.slice.call(arguments).join(" "))
    }

    function escapeRegex(text) {
        return String(text).replace(/[.*+?^${}()|[\]\\\/]/g, "\\$&")
    }

    // One filter text per item: nothing matches until a value is added.
    // Values match whole, but a custom name only has to contain one: units
    // of a batch carry their serial in their name.
    function filterText(name, values) {
        const alternatives = [BatchProgram.filter.None]
        for (const value of values)
            alternatives.push(name === "CustomName" ? escapeRegex(value) : "^(" + escapeRegex(value) + ")$")
        return alternatives.join("|")
    }

    function workingLists(defaults) {
        const lists = {}
        for (const name in defaults)
            lists[name] = (_alternatives[name] || []).slice()
        for (const name in _alternatives) {
            if (lists[name] === undefined)
                lists[name] = _alternatives[name].slice()
        }
        return lists
    }

    function assignLists(lists) {
        _alternatives = lists
        const map = {}
        for (const name in lists)
            map[name] = filterText(name, lists[name])
        currentItemsFilter = map
    }

    function itemValue(entry, name) {
        const item = entry && entry.items ? entry.items[name] : null
        return item && item.value !== undefined && item.value !== null ? item.value : ""
    }

    function uidsChanged(model) {
        for (let i = 0; i < model.length; ++i) {
            const entry = model[i]
            log("Filter model changed:", entry.service, "Serial:", itemValue(entry, "Serial"), "Description2:",
                itemValue(entry, "Description2"), "CustomName:", itemValue(entry, "CustomName"))
            const pid = Number(itemValue(entry, "ProductId"))
            if (!pid)
                continue
            _deviceModel.appendOrUpdateDevice({
                "service": entry.service,
                "productId": pid,
                "serial": String(itemValue(entry, "Serial")),
                "bleMac": String(itemValue(entry, "BleMacAddress")),
                "name": String(itemValue(entry, "CustomName")),
                "desc2": String(itemValue(entry, "Description2"))
            })
        }
    }

    function settingsFileSelected(file) {
        const tooLarge = SettingsManager.sizeRefusal(String(file))
        if (tooLarge !== "") {
            log("Settings file too large")
            wrongSettingsFileDialog.text = tooLarge
            wrongSettingsFileDialog.open()
            return
        }
        const ids = SettingsManager.getProductIds(String(file))
        let matches = false
        for (let i = 0; i < ids.length; ++i)
            matches = matches || Number(ids[i]) === _deviceModel.baseProductId
        if (!matches) {
            log("Wrong settings file selected")
            wrongSettingsFileDialog.text = qsTr("Selected file is not valid for this product.")
            wrongSettingsFileDialog.open()
            return
        }
        const local = Utils.fixFilePath(file)
        settingsFileName = local.substring(Math.max(local.lastIndexOf("/"), local.lastIndexOf("\\")) + 1)
        _deviceModel.setPropertyToAll("settingsFile", String(file))
    }

    function validLabel(serial, pin, pid, mac) {
        const s = String(serial || "")
        const p = String(pin || "")
        const m = String(mac || "")
        return /^[A-Za-z0-9]{6,20}$/.test(s) && /^[0-9]{6}$/.test(p) && Number(pid) > 0 && Number(pid) <= 0xFFFF
                && (m === "" || !!Utils.normalizeToColonMacAddress(m))
    }

    function addBleDevice(serial, pin, pid, bleMacAddr) {
        // Labels are outside input: a read that is no label is ignored.
        if (!validLabel(serial, pin, pid, bleMacAddr)) {
            log("Not a product label:", serial)
            return -1
        }
        const lists = workingLists(BatchProgram.filter.BleItems)
        log("Adding BLE product", serial, pid, bleMacAddr)
        programMode = BatchProgram.Mode.Ble
        if (lists.Serial.indexOf(serial) >= 0)
            return -1
        lists.Serial.push(serial)
        lists.CustomName.push(serial)
        const normalised = bleMacAddr ? Utils.normalizeToColonMacAddress(bleMacAddr) : ""
        if (bleMacAddr) {
            lists.BleMacAddress.push(bleMacAddr)
            if (normalised)
                lists.Description2.push("BLE " + normalised)
            if (VStyle.isAndroid)
                lists.CustomName.splice(lists.CustomName.indexOf(serial), 1)
        }
        _deviceModel.appendOrUpdateDevice({
            "productId": pid,
            "serial": serial,
            "bleMac": bleMacAddr || "",
            "desc2": normalised ? "BLE " + normalised : "",
            "blePin": String(pin),
            "name": serial,
            "task": BatchProgram.Task.Bond
        })
        console.log("SECOND FILTER BEFORE APPEND", devicesFilter.model.length)
        assignLists(lists)
        console.log("SECOND FILTER AFTER APPEND", devicesFilter.model.length, _deviceModel.count)
        return _deviceModel.count - 1
    }

    function removeBleProduct(serial, bleMacAddr) {
        console.log("Removing BLE product", serial, bleMacAddr)
        const lists = workingLists(BatchProgram.filter.BleItems)
        const drop = function (list, value) {
            const at = list.indexOf(value)
            if (at >= 0)
                list.splice(at, 1)
            return at >= 0
        }
        const found = drop(lists.Serial, serial)
        drop(lists.CustomName, serial)
        // Normalised as adding does, so the same label finds its own entries.
        const normalised = bleMacAddr ? Utils.normalizeToColonMacAddress(bleMacAddr) : ""
        if (bleMacAddr)
            drop(lists.BleMacAddress, bleMacAddr)
        if (normalised)
            drop(lists.Description2, "BLE " + normalised)
        if (!found) {
            log("Product to remove not found")
            return
        }
        log("Product found, removing")
        assignLists(lists)
        _deviceModel.removeBleDevice({
            "serial": serial,
            "bleMac": bleMacAddr || "",
            "desc2": normalised ? "BLE " + normalised : "",
            "name": serial
        })
        log("Device removed. New filter:", currentItemsFilter.Serial, "CustomName:", currentItemsFilter.CustomName,
            "BleMacAddress:", currentItemsFilter.BleMacAddress, "Description2:", currentItemsFilter.Description2)
    }

    function addBleByDesc2(desc2Val) {
        console.log("Adding BLE product by desc2", desc2Val)
        programMode = BatchProgram.Mode.Ble
        const lists = workingLists(BatchProgram.filter.BleItems)
        if (lists.Description2.indexOf(desc2Val) >= 0)
            return -1
        _deviceModel.appendOrUpdateDevice({ "desc2": desc2Val, "task": BatchProgram.Task.Bond })
        lists.Description2.push(desc2Val)
        assignLists(lists)
        return _deviceModel.count - 1
    }

    function addPidFilter(pid) {
        const lists = workingLists(BatchProgram.filter.KxDirectItems)
        if (pid > 0)
            lists.ProductId.push(String(pid))
        assignLists(lists)
        log("ZA.Vuravi PID filter updated", "PID:", currentItemsFilter.ProductId, "Serial:", currentItemsFilter.Serial,
            "CustomName:", currentItemsFilter.CustomName)
    }

    function openPidSelector() {
        pidsDialog.open()
    }

    function openScanner() {}

    function selectMode(mode) {
        programMode = mode
        preFilter.uidFilter = mode === BatchProgram.Mode.Ble ? BatchProgram.filter.BleService
                                                             : BatchProgram.filter.KxDirectService
    }

    function startScan() {
        if (_discovery)
            _discovery.start(true, true, true)
    }

    title: qsTr("Batch program")
    // The rows do the work: the page outlives leaving it while the products
    // are being updated, and until the outcome has been seen.
    keepWhenLeft: _updating || outcomePending
    warnBeforePop: _updating ? qsTr("The firmware update of the products goes on when you leave this page. Open Batch program in the menu to see how it ends.")
                             : ""
    closeCost: _updating ? qsTr("The firmware of the products is being updated.") + "<br><br>"
                           + qsTr("Closing now leaves the products being updated without firmware until they are updated again.")
                         : ""

    // Off the stack since it was left; a page never pushed shows its outcome.
    property bool _away: false

    function _showOutcome() {
        if (_away) {
            outcomePending = true
            return
        }
        outcomePending = false
        if (_deviceModel.hasErrors)
            errorDialog.open()
        else if (successDialog.text !== "")
            successDialog.open()
    }

    onLeftStack: _away = true
    StackView.onActivated: {
        _away = false
        if (outcomePending)
            _showOutcome()
    }

    onUidFilterSelectedChanged: {
        if (uidFilterSelected) {
            uidFilterSelected = true
            scanTimer.start()
        }
    }

    Component.onCompleted: {
        if (!VStyle.isAndroid && Qt.platform.os !== "ios")
            selectMode(BatchProgram.Mode.KxDirect)
        else if (Qt.platform.os === "ios")
            selectMode(BatchProgram.Mode.Ble)
        if (_discovery)
            _discovery.stop()
        if (_window && _window.settings && !_window.settings.keepScreenOn)
            PlatformHelper.keepScreenOn = true
    }
    Component.onDestruction: {
        if (_window && _window.settings && !_window.settings.keepScreenOn)
            PlatformHelper.keepScreenOn = false
    }

    Timer {
        id: scanTimer
        interval: 2000
        onTriggered: {
            // A scan that is already running counts as the first one.
            if (!root.scanTriggered && preFilter.uidFilter.length > 0) {
                restart()
                if (!root.deviceDiscoveryRunning)
                    root.startScan()
                root.scanTriggered = true
                root.log("Starting first scan")
            } else if (!root.scanTriggered) {
                restart()
            } else {
                root.log("First scan completed")
                root.scanCompleted()
            }
        }
    }

    KxQItemFilteredList {
        id: preFilter
        uidFilter: []
        itemsValueFilter: BatchProgram.filter.ValidServiceItems
        productStore: ProductDB
        filterOptions: KxQItemFilteredList.AllMatch | KxQItemFilteredList.DontCreateItems
        onFilteredModelChanged: {
            if (scanTimer.running && root.scanTriggered)
                scanTimer.restart()
        }
    }

    KxQItemFilteredList {
        id: devicesFilter
        // Each uid is taken literally by the filter.
        uidFilter: Array.from(preFilter.filteredUids)
        itemsValueFilter: root.currentItemsFilter
        productStore: ProductDB
        filterOptions: KxQItemFilteredList.AnyMatch | KxQItemFilteredList.CachedValues
        onFilteredModelChanged: root.uidsChanged(model)
    }

    BatchDevicesList {
        id: _deviceModel
        programMode: root.programMode
        onCurrentTaskChanged: {
            if (currentTask !== BatchProgram.Task.None && currentTask !== BatchProgram.Task.Bond)
                root.allowAddProducts = false
        }
        onScanRequired: {
            root.log("Triggering scan required from DeviceList")
            if (!root.deviceDiscoveryRunning) {
                root.startScan()
                scanTimer.restart()
            }
        }
        onHasActiveJobsChanged: {
            root.log(hasActiveJobs ? "DeviceModel has active jobs" : "DeviceModel has no active jobs")
            if (!hasActiveJobs)
                root._showOutcome()
        }
        // A restore that the device took in full once it was back ends the
        // batch's errors: the error told at the drop no longer holds.
        onHasErrorsChanged: {
            if (!hasErrors && errorDialog.visible)
                errorDialog.close()
        }
    }

    BatchNotificationArea {
        id: notificationArea
        objectName: "notificationArea"
        width: parent.width
        deviceModel: _deviceModel
        restoring: root._restoring
        settingsFileName: root.settingsFileName
        errorText: errorDialog.text
        onManualFirmwareRequested: firmwareDialog.open()
        onOpenSettingsRequested: {
            root.log("Load settings button clicked")
            desktopLoadSettingsDialog.open()
        }
        onTaskRequested: function (task, successText, errorText) {
            root.log(task === BatchProgram.Task.UpdateFirmware ? "Update firmware button clicked"
                                                               : "Commit settings button pressed")
            _deviceModel.addTask(task)
            successDialog.text = successText
            errorDialog.text = errorText
        }
    }

    Pane {
        anchors.top: notificationArea.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        padding: 0
        Material.background: VStyle.backgroundSecondaryColor

        Row {
            objectName: "modeChoice"
            anchors.centerIn: parent
            spacing: 16
            visible: !root.uidFilterSelected
            ButtonWithDescription {
                objectName: "selectKxdirectButton"
                implicitWidth: 200
                implicitHeight: 200
                name: "ZA.Vuravi"
                description: qsTr("Program products connected via a ZA.Vuravi cable")
                buttonIcon: "qrc:/theme/ic_usb.svg"
                onClicked: root.selectMode(BatchProgram.Mode.KxDirect)
            }
            ButtonWithDescription {
                objectName: "selectBleButton"
                implicitWidth: 200
                implicitHeight: 200
                name: "Bluetooth"
                description: qsTr("Program DA.Raruz products over Bluetooth")
                buttonIcon: "qrc:/theme/ic_bluetooth_logo.svg"
                onClicked: root.selectMode(BatchProgram.Mode.Ble)
            }
        }

        Row {
            id: addChoice
            objectName: "addChoice"
            anchors.centerIn: parent
            spacing: 16
            visible: root.programMode !== BatchProgram.Mode.None && !scanTimer.running && _deviceModel.count === 0
            ButtonWithDescription {
                objectName: "scanProductLabel"
                implicitWidth: 200
                implicitHeight: 150
                description: qsTr("Add products")
                buttonIcon: root.programMode === BatchProgram.Mode.Ble ? "qrc:/theme/ic_kx_qrlabel.svg"
                                                                      : "qrc:/theme/ic_usb.svg"
                iconWidth: root.programMode === BatchProgram.Mode.Ble ? 180 : 80
                onClicked: {
                    console.log("Add product clicked")
                    if (root.programMode === BatchProgram.Mode.Ble)
                        root.openScanner()
                    else
                        root.openPidSelector()
                }
            }
            ButtonWithDescription {
                objectName: "addBleManual"
                implicitWidth: 200
                implicitHeight: 150
                visible: root.programMode === BatchProgram.Mode.Ble && PlatformHelper.isDebugBuild
                description: "Add BLE products from list"
                buttonIcon: "qrc:/theme/ic_bledongle.svg"
                iconWidth: 80
                onClicked: {
                    console.log("Add product clicked")
                    prodDialog.open()
                }
            }
        }

        Flickable {
            objectName: "deviceList"
            anchors.fill: parent
            visible: root.uidFilterSelected && _deviceModel.count > 0
            contentHeight: rows.height
            clip: true
            BatchDevicesColumn {
                id: rows
                objectName: "rows"
                width: parent.width
                deviceList: _deviceModel
            }
        }
    }

    RoundButton {
        id: addButton
        objectName: "addButton"
        width: 56
        height: 56
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        Material.background: VStyle.primaryColor
        IconFont {
            anchors.centerIn: parent
            name: "add"
            size: 24
            color: VStyle.titleTextColor
        }
        visible: !addChoice.visible && root.scanTriggered && !scanTimer.running && root.allowAddProducts
        enabled: root.scanTriggered && !scanTimer.running
        onClicked: root.programMode === BatchProgram.Mode.Ble ? root.openScanner() : root.openPidSelector()
    }

    Pane {
        objectName: "initialScanBusy"
        width: 250
        anchors.centerIn: parent
        Material.elevation: 6
        visible: scanTimer.running && root.allowAddProducts
        Row {
            spacing: 12
            VBusyIndicator {
                running: parent.parent.visible
                width: 32
                height: 32
            }
            VLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Fetching available products")
            }
        }
    }

    FileChooser {
        id: desktopLoadSettingsDialog
        kind: "settings"
        title: qsTr("Open settings file")
        nameFilters: [qsTr("TamseloConnect settings file (*.vozo)")]
        onChosen: (fileUrl, path) => root.settingsFileSelected(String(fileUrl))
    }
    FileChooser {
        id: firmwareDialog
        kind: "firmware"
        title: qsTr("Please select the update file")
        onChosen: (fileUrl, path) => _deviceModel.setPropertyToAll("customFirmware", path)
    }
    VMessageDialog {
        id: wrongSettingsFileDialog
        objectName: "wrongSettingsFileDialog"
        title: qsTr("Wrong file")
        text: qsTr("Selected file is not valid for this product.")
        standardButtons: Dialog.Close
    }
    VMessageDialog {
        id: successDialog
        objectName: "successDialog"
        title: qsTr("Success")
        standardButtons: Dialog.Close
        onClosed: text = ""
    }
    VMessageDialog {
        id: errorDialog
        objectName: "errorDialog"
        title: qsTr("Error")
        standardButtons: Dialog.Close
    }
    DialogAggregatedPids {
        id: pidsDialog
        objectName: "pidsDialog"
        model: preFilter.model
        width: Math.min(350, root.width * 0.9)
        onAccepted: {
            root.addPidFilter(selectedPid)
            root.allowAddProducts = false
        }
    }
    DialogProductsSelection {
        id: prodDialog
        objectName: "prodDialog"
        model: preFilter.model
        width: Math.min(350, root.width * 0.9)
        height: Math.min(350, root.height * 0.9)
        onAddProduct: desc2 => root.addBleByDesc2(desc2)
    }
}
