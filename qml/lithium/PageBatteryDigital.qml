import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The Battery tab of the battery-management pages: the bank behind the BMS
// (balancer, errors, extreme cells and configuration) and the detail of one
// battery the user picks. The BMS pushes no per-battery data: the tab asks
// every battery for its static data when the count changes, and the picked
// battery for its measurements every 500 ms while the tab is shown and the
// device connected; the answers arrive as updates of the per-battery items.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property var tabvisible
    property bool alertActive: false
    // The gateway link's controller; a test puts a recording one in its place.
    property var mqttController: MqttController

    // Counts a device reports are clamped: a wrong byte must not build
    // hundreds of groups and tiles. 255 is the "every battery" id and, as a
    // raw count, no value.
    readonly property int maxBatteries: 64
    readonly property int maxCells: 32
    readonly property int batNReqDataInfo: 1
    readonly property int batNReqDataMeasurements: 2
    readonly property int batNReqDataAll: 3
    readonly property int bmBatStatus: 0xFFFFFF
    readonly property int bmBatStatusMisc: 0xF00000

    property var batteries: ({})
    property int nrOfBatteriesPrev: 0
    property bool isNewDataNReqSent: false
    property string bankErrorString: ""
    // The first list build has picked a battery; polling waits for it, or
    // an early tick would find none and stop for good.
    property bool batteryListBuilt: false
    readonly property int nrOfBatteriesValue: _count(nrOfBatteries, maxBatteries)
    readonly property int nrOfCellsValue: _count(nrOfCells, maxCells)
    readonly property bool showBatteryConfigDetails: nrOfBatteries.valid && nrOfBatteriesValue > 1
    readonly property bool showBatteryCalibration: !!ProfileManager.activeProfile
                                                   && (ProfileManager.activeProfile.showRepairsItems === true
                                                       || ProfileManager.activeProfile.showTestersDebugItems === true)
    readonly property bool connected: items !== null && items !== undefined && items.connected === true
    readonly property bool _mqtt: items !== null && items !== undefined && items.isMqttConnection === true
    readonly property var pickedBatteryId: batteryIdcombo.item.value
    readonly property string _s: pickedBatteryId !== undefined && pickedBatteryId !== null
                                 ? "/Battery/" + pickedBatteryId : ""
    readonly property alias timerCellInfoUpdate: pollTimer
    readonly property alias balanceDrawer: balanceDrawerItem
    readonly property alias batteryList: batteryListModel

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }
    function _sp(path) {
        return _s === "" ? "" : Utils.path(root.bindPrefix, _s, path)
    }
    function _count(item, limit) {
        if (!item.valid || item.value === undefined || item.value === null)
            return 0
        var v = Math.floor(Number(item.value))
        if (!(v > 0) || v === 0xFF)
            return 0
        return Math.min(v, limit)
    }
    function _valued(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined && item.value !== null
    }

    function pad0(n) {
        return n < 10 ? "0" + n : String(n)
    }
    function isBatteryItemValid(item) {
        return _valued(item) && Number(item.value) !== 0xFF
    }

    function requestBatNData(batteryId, requestMask) {
        if (requestMask === undefined)
            requestMask = batNReqDataMeasurements
        if (nrOfBatteriesValue === 0 || batteryId === undefined || batteryId === null || Number(batteryId) === 0
                || (Number(batteryId) !== 255 && Number(batteryId) > nrOfBatteriesValue))
            return false
        isNewDataNReqSent = true
        requestBatInfo.setValue(requestMask * 256 + Number(batteryId))
        return true
    }

    function startTimerRequestBatNData() {
        if (tabvisible === true && batteryListBuilt)
            pollTimer.start()
    }
    function stopTimerRequestBatNData() {
        pollTimer.stop()
    }

    function nrOfBatteriesChangedEvt() {
        if (nrOfBatteriesValue === 0)
            return
        if (nrOfBatteriesValue !== nrOfBatteriesPrev)
            requestBatNData(255, batNReqDataInfo)
        nrOfBatteriesPrev = nrOfBatteriesValue
        if (_mqtt && mqttController)
            mqttController.fullPublishRequest(bindPrefix)
    }

    function updateBatteryList() {
        if (nrOfBatteriesValue === 0)
            return
        var kept = {}
        for (var key in batteries) {
            if (Number(key) <= nrOfBatteriesValue)
                kept[key] = batteries[key]
        }
        batteries = kept
        batteryListModel.clear()
        for (var id = 1; id <= nrOfBatteriesValue; ++id) {
            if (batteries[id] !== undefined)
                batteryListModel.append({ "value": id, "text": "#" + id + " " + batteries[id] })
        }
        if (batteryListModel.count === 0)
            return
        var first = !batteryListBuilt
        batteryListBuilt = true
        // The picker's index follows the picked id.
        batteryIdcombo.item.value = batteryListModel.get(0).value
        if (first)
            startTimerRequestBatNData()
    }

    function bankErrorChangedEvt() {
        var checks = [[errCommunication, "Communication error"], [errVoltage, "Battery voltage not supported"],
                      [errNumberOfBatteries, "Incorrect number of batteries"],
                      [errInvalidConfiguration, "Invalid battery configuration"]]
        for (var i = 0; i < checks.length; ++i) {
            if (_valued(checks[i][0]) && Number(checks[i][0].value) !== 0) {
                bankErrorString = checks[i][1]
                return
            }
        }
        bankErrorString = ""
    }

    function _pair(v, a, b, textA, textB, both) {
        if (!(v & a) && !(v & b))
            return ""
        if ((v & a) && (v & b))
            return both
        return (v & a) ? textA : textB
    }

    function getBatNStatus(item) {
        if (!_valued(item))
            return ""
        var v = Number(item.value) & bmBatStatus
        if (v === 0)
            return "ok"
        var bit = function (n) {
            return (v & (1 << n)) !== 0
        }
        var texts = []
        if (bit(0))
            texts.push(qsTr("Balanced"))
        if (bit(1))
            texts.push(qsTr("Imbalance"))
        if (bit(2))
            texts.push(qsTr("Balancing"))
        if (bit(9))
            texts.push(qsTr("High cell Voltage"))
        else if (bit(3))
            texts.push(qsTr("OverVoltage"))
        if (bit(15))
            texts.push(qsTr("Low cell Voltage"))
        else if (bit(4))
            texts.push(qsTr("UnderVoltage"))
        else if (bit(17))
            texts.push(qsTr("UnderVoltage warning"))
        var t = _pair(v, 1 << 5, 1 << 16, qsTr("UnderTemp charging"), qsTr("UnderTemp discharging"), qsTr("UnderTemp"))
        if (t !== "")
            texts.push(t)
        t = _pair(v, 1 << 6, 1 << 8, qsTr("OverTemp charging"), qsTr("OverTemp discharging"), qsTr("OverTemp"))
        if (t !== "")
            texts.push(t)
        if (bit(7))
            texts.push(qsTr("CellError"))
        if (bit(10))
            texts.push(qsTr("Update failure"))
        t = _pair(v, 1 << 12, 1 << 14, qsTr("OverCurrent charging"), qsTr("OverCurrent discharging"),
                  qsTr("OverCurrent"))
        if (t !== "")
            texts.push(t)
        if (bit(18))
            texts.push(qsTr("OverHeated"))
        if (bit(19))
            texts.push(qsTr("Locked"))
        if (v & bmBatStatusMisc)
            texts.push("misc = 0x" + (v & bmBatStatusMisc).toString(16))
        return texts.join("<br>")
    }

    function getBatNFw(item) {
        if (!_valued(item))
            return ""
        return Utils.firmwareVersion(Number(item.value) & 0xFFFFFF)
    }

    function minMaxCellIdString(item, lowText, highText, invalidText) {
        if (!_valued(item) || Number(item.value) === 0xFFFF)
            return ""
        if (lowText === invalidText || lowText === highText)
            return ""
        if (_mqtt)
            return ""
        var v = Number(item.value)
        var battery = (v >> 8) & 0xFF
        var cell = v & 0xFF
        if (nrOfBatteriesValue > 1)
            return "(bat" + pad0(battery) + "#" + pad0(cell) + ")"
        return "(cell #" + cell + ")"
    }

    function getBalancerStatusText(value) {
        return balancerInfo.text(value)
    }

    function showBalancerInformation(popup) {
        var live = items && items.live_data ? items.live_data : null
        if (!popup || !live || !live.balancerStatus)
            return
        var scale = live.nrOfCells && live.nrOfSeries && live.nrOfCells.valid && live.nrOfSeries.valid
                ? Number(live.nrOfCells.value) * Number(live.nrOfSeries.value) / 4 : 1
        var entry = balancerInfo.notification(live.balancerStatus.value, scale)
        if (entry)
            popup.alarmCreated(entry)
    }

    // Later, once: a count known at creation arrives before the request
    // item is bound, and a write then would stay local.
    onNrOfBatteriesValueChanged: Qt.callLater(nrOfBatteriesChangedEvt)
    onTabvisibleChanged: {
        if (tabvisible === true)
            startTimerRequestBatNData()
        else
            stopTimerRequestBatNData()
    }
    onConnectedChanged: {
        if (connected) {
            startTimerRequestBatNData()
            return
        }
        stopTimerRequestBatNData()
        nrOfBatteriesPrev = 0
        isNewDataNReqSent = false
    }
    Component.onCompleted: {
        Qt.callLater(nrOfBatteriesChangedEvt)
        bankErrorChangedEvt()
    }

    padding: 0
    Material.background: VStyle.devicePaneColor

    BalancerStatusInfo {
        id: balancerInfo
    }

    Timer {
        id: pollTimer
        interval: 500
        repeat: true
        onTriggered: {
            if (!root.requestBatNData(root.pickedBatteryId, root.batNReqDataMeasurements))
                stop()
        }
    }

    ZUdiItem {
        id: requestBatInfo
        objectName: "requestBatInfo"
        bind: root._p("/Battery/Request")
        logSetValueEvent: false
    }

    ZUdiItem { id: nrOfBatteries; bind: root._p("/System/NrOfBatteries") }
    ZUdiItem { id: nrOfCells; bind: root._p("/System/NrOfCellsPerBattery") }
    ZUdiItem { id: errCommunication; bind: root._p("/Errors/Pramel/Communication"); onValueChanged: root.bankErrorChangedEvt() }
    ZUdiItem { id: errVoltage; bind: root._p("/Errors/Pramel/Voltage"); onValueChanged: root.bankErrorChangedEvt() }
    ZUdiItem {
        id: errNumberOfBatteries
        bind: root._p("/Errors/Pramel/NumberOfBatteries")
        onValueChanged: root.bankErrorChangedEvt()
    }
    ZUdiItem {
        id: errInvalidConfiguration
        bind: root._p("/Errors/Pramel/InvalidConfiguration")
        onValueChanged: root.bankErrorChangedEvt()
    }
    ZUdiItem { bind: root._p("/Errors/PramelErrors") }

    // The picked battery.
    ZUdiItem { id: batStatus; bind: root._sp("/Status") }
    ZUdiItem { id: batSerial; bind: root._sp("/Serial") }
    ZUdiItem { id: batCapacity; bind: root._sp("/Capacity"); unit: "Ah" }
    ZUdiItem { id: batFwVersion; bind: root._sp("/FwVersion") }
    ZUdiItem { id: batTemperature; bind: root._sp("/Temperature"); unit: "°C"; decimals: 1 }
    ZUdiItem { id: batVoltage; bind: root._sp("/Voltage"); unit: "V"; decimals: 2 }
    ZUdiItem { id: batCurrent; bind: root._sp("/Current"); unit: "A"; decimals: 2 }

    // One group per battery of the bank: its serial fills the picker.
    Instantiator {
        model: root.nrOfBatteriesValue
        delegate: QtObject {
            required property int index
            readonly property int batteryId: index + 1
            readonly property ZUdiItem serial: ZUdiItem {
                bind: root._p("/Battery/" + batteryId + "/Serial")
                // The value, not the valid flag: an item reports a new value
                // before it marks itself valid.
                onValueChanged: {
                    if (value === undefined || value === null)
                        return
                    var map = root.batteries
                    map[batteryId] = String(value)
                    root.batteries = map
                    root.updateBatteryList()
                }
            }
            readonly property ZUdiItem fwVersion: ZUdiItem { bind: root._p("/Battery/" + batteryId + "/FwVersion") }
            readonly property ZUdiItem capacity: ZUdiItem { bind: root._p("/Battery/" + batteryId + "/Capacity") }
            Component.onCompleted: {
                if (batteryId === root.nrOfBatteriesValue && root._mqtt && root.mqttController)
                    root.mqttController.fullPublishRequest(root.bindPrefix)
            }
        }
    }

    ListModel {
        id: batteryListModel
    }

    Flickable {
        id: flick
        objectName: "batteryFlickable"
        anchors.fill: parent
        contentHeight: column.height + (root.alertActive ? 60 : 10)
        bottomMargin: 50
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            width: flick.width
            spacing: 16

            BatteryBankSection {
                page: root
                batteriesItem: nrOfBatteries
                cellsItem: nrOfCells
            }

            LiveDataSection {
                objectName: "batterySection"
                Layout.fillWidth: true
                description: qsTr("Individual battery info")
                visible: root.nrOfBatteriesValue > 0

                IconValueRowComboBox {
                    id: batteryIdcombo
                    objectName: "batteryPicker"
                    Layout.fillWidth: true
                    description: qsTr("Battery")
                    visible: root.nrOfBatteriesValue > 1
                    values: batteryListModel
                    item: ZUdiItem {}
                    onCurrentIndexChanged: {
                        root.isNewDataNReqSent = false
                        root.stopTimerRequestBatNData()
                        var id = root.pickedBatteryId
                        if (id !== undefined && id !== null && Number(id) <= root.nrOfBatteriesValue)
                            root.startTimerRequestBatNData()
                    }
                    function commitValue(val) {
                        item.value = val
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 1
                    IconValueGridItem {
                        objectName: "statusTile"
                        description: qsTr("Status")
                        readonly property string statusText: root.getBatNStatus(batStatus)
                        visible: statusText !== "" && batStatus.valid && root.isNewDataNReqSent
                        text: statusText.replace(/<br>/g, "\n")
                    }
                }
                Item { Layout.preferredHeight: 4 }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 2
                    BatteryTile {
                        requested: root.isNewDataNReqSent
                        objectName: "serialTile"
                        description: qsTr("Serial")
                        item: batSerial
                    }
                    BatteryTile {
                        requested: root.isNewDataNReqSent
                        objectName: "capacityTile"
                        description: qsTr("Capacity")
                        item: batCapacity
                        text: batCapacity.formattedText()
                    }
                    BatteryTile {
                        requested: root.isNewDataNReqSent
                        objectName: "versionTile"
                        description: qsTr("Version")
                        item: batFwVersion
                        text: root.getBatNFw(batFwVersion)
                    }
                    BatteryTile {
                        requested: root.isNewDataNReqSent
                        objectName: "temperatureTile"
                        description: qsTr("Temperature")
                        item: batTemperature
                    }
                    BatteryTile {
                        requested: root.isNewDataNReqSent
                        objectName: "voltageTile"
                        description: qsTr("Voltage")
                        item: batVoltage
                    }
                    BatteryTile {
                        requested: root.isNewDataNReqSent
                        id: currentTile
                        objectName: "currentTile"
                        description: qsTr("Current")
                        item: batCurrent
                    }
                    Repeater {
                        objectName: "cellTiles"
                        model: root.nrOfCellsValue
                        delegate: BatteryTile {
                            required property int index
                            requested: root.isNewDataNReqSent
                            objectName: "cellTile" + (index + 1)
                            description: qsTr("Cell #") + (index + 1)
                            item: ZUdiItem { bind: root._sp("/Cell/" + (index + 1) + "/Voltage") }
                            text: item.valid ? Number(item.value).toFixed(2) + "V" : ""
                            subitem: ZUdiItem {
                                id: cellTemp
                                invalidText: ""
                                bind: root._sp("/Cell/" + (index + 1) + "/Temperature")
                                unit: TemperatureUnitConverter.getDisplayUnitString()
                                decimals: 1
                                unitConverter: TemperatureUnitConverter
                                text: valid ? formattedText() : ""
                            }
                        }
                    }
                }
                Item { Layout.preferredHeight: 48 }
                Repeater {
                    objectName: "cellNotes"
                    model: root.nrOfCellsValue
                    delegate: VLabel {
                        required property int index
                        readonly property ZUdiItem status: ZUdiItem {
                            bind: root._sp("/Cell/" + (index + 1) + "/Status")
                        }
                        objectName: "cellNote" + (index + 1)
                        Layout.fillWidth: true
                        topPadding: 8
                        visible: status.valid && (Number(status.value) & 0x20) !== 0 && root.isNewDataNReqSent
                        textFormat: Text.RichText
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        color: VStyle.titleTextColor
                        text: qsTr("Note: Cell #%1 in this battery is preventing a pending firmware to be installed.").arg(index + 1)
                              + " <a style='color:#ffffff' href='" + Utils.shortLink("ngut") + "'>"
                              + qsTr("See this document for more information.") + "</a>"
                        onLinkActivated: link => Utils.openLinkInBrowser(link)
                    }
                }
            }

            LiveDataSection {
                objectName: "calibrationSection"
                Layout.fillWidth: true
                visible: root.showBatteryCalibration
                VButton {
                    objectName: "calibrateButton"
                    Layout.fillWidth: true
                    flat: true
                    outline: true
                    text: qsTr("Calibrate current")
                    icon.name: "tune"
                    onClicked: calibrationDialog.open()
                }
            }
        }
    }

    DialogNgBattCalibration {
        id: calibrationDialog
        objectName: "calibrationDialog"
        item: root.items && root.items.commands ? root.items.commands.batteryCommand : null
        currentValue: currentTile.text
        batteryId: root.pickedBatteryId !== undefined && root.pickedBatteryId !== null ? Number(root.pickedBatteryId) : 1
        description: qsTr("Calibrate battery current")
    }

    AlertNotificationDrawer {
        id: balanceDrawerItem
        objectName: "balanceDrawer"
        z: 10
        anchors.right: parent ? parent.right : undefined
        width: VStyle.useLargeScreenLayout
               ? Math.max(360, typeof landscapePane !== "undefined" && landscapePane ? landscapePane.width : 0)
               : (parent ? parent.width : 0)
        title: qsTr("Cell balance status")
        showNumberOfAlers: false
        popOnNotificationAdded: true
        clearOnClose: true
        showTime: false
        useSystemToolbarHeight: false
        visible: root.connected && !!root.items && numOfAlarms > 0
    }

    // A tile of the picked battery: shown once a request has been written
    // since the last pick, and while its item has a value.
    component BatteryTile: IconValueGridItem {
        property bool requested: false
        visible: item !== null && item.valid && requested
    }
}
