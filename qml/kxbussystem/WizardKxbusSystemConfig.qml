import QtQuick
import qml
import "../js/Products.js" as Products

// The bus system configuration wizard: sets up two or three units as a
// parallel, three-phase or split-phase system, or resets a single unit to
// standalone operation, through the items of the configuration library
// below "<bindPrefix>/SystemConfig". It owns the flow and the state; the
// slides show its properties and call its functions.
Wizard {
    id: wizard

    property string bindPrefix: ""
    property bool newSystem: false
    property bool autoConfigLastUnit: true
    // Before the window hands the product table over there are no details.
    property var product: Products.ProductsHelper ? Products.getDeviceDetails(0x1958)
                                                  : ({ "family": "", "fwVersionFormat": "kxbus" })
    property int nrOfUnits: 0
    property real topFragmentNormalHeight: 0.67 * contentPane.width
    property real topFragmentContractedHeight: 120
    readonly property string topFragmentColor: "#B2C5E6"
    property string systemType: ""
    property int deviceIndex: 0
    property int unitsPendingWrite: -1
    property var unitsList: []
    property string dorvaIcon: "qrc:/theme/ic_dorva_simplified.svg"
    property bool systemConfiguredAndReset: false
    property bool resetSent: false
    readonly property bool assigningLastUnit: lastUnitTimer.running
    property int updateAvailableVersion: 0
    property int kxbusToolsConfigLevel: 1
    property bool configLevelIsMet: false
    // The wizard's waits, shortened by tests.
    property int lastUnitDelayMs: 3000
    property int writeDelayMs: 1000
    property int selectionDelayMs: 2500
    property int nextDelayMs: 500
    property int reconnectDelayMs: 1500
    // An update that reports no progress for this long did not start.
    property int startTimeoutMs: 60000
    // Far above the library's five tries of a request: a count, a unit's
    // write or the reset that takes longer has failed.
    property int countTimeoutMs: 60000
    property int handshakeTimeoutMs: 60000
    // No unit count came while searching.
    property bool countFailed: false
    // The write or the reset was not reported done in time.
    property bool handshakeFailed: false
    // From the write's start until the reset is reported done or failed:
    // the assignment cannot be left meanwhile.
    readonly property bool writeInProgress: unitsPendingWrite !== -1 && !systemConfiguredAndReset
                                            && !handshakeFailed

    readonly property bool _openerNewSystem: typeof isNewSystem !== "undefined" && isNewSystem === true
    readonly property alias systemSelectionSlide: systemSelection
    property var _standaloneSlide: null
    property var _firmwareSlide: null

    readonly property ZUdiItem connect: ZUdiItem { bind: Utils.path(wizard.bindPrefix, "/SystemConfig/Connect") }
    readonly property ZUdiItem nrOfUnitsItem: ZUdiItem { bind: Utils.path(wizard.bindPrefix, "/SystemConfig/NrOfDevices") }
    readonly property ZUdiItem writeConfig: ZUdiItem { bind: Utils.path(wizard.bindPrefix, "/SystemConfig/WriteConfigToAllDevices") }
    readonly property ZUdiItem systemReset: ZUdiItem { bind: Utils.path(wizard.bindPrefix, "/SystemConfig/SystemReset") }
    readonly property ZUdiItem statusItem: ZUdiItem { bind: Utils.path(wizard.bindPrefix, "/SystemConfig/Status") }
    readonly property ZUdiItem firmwareFile: ZUdiItem { bind: Utils.path(wizard.bindPrefix, "/Devices/0/Update/FirmwareFile") }

    readonly property ListModel unconfiguredModel: ListModel {}
    readonly property ListModel systemTypeModel: ListModel {
        ListElement { type: "parallel"; name: QT_TR_NOOP("Parallel"); description: ""; unitsInfo: ""; minUnits: 2; maxUnits: 3 }
        ListElement { type: "threePhase"; name: QT_TR_NOOP("Three Phase"); description: ""; unitsInfo: QT_TR_NOOP("A total of three units are required"); minUnits: 3; maxUnits: 3 }
        ListElement { type: "splitPhase120"; name: QT_TR_NOOP("Split phase 120 degrees"); description: ""; unitsInfo: QT_TR_NOOP("A total of two units are required"); minUnits: 2; maxUnits: 2 }
        ListElement { type: "splitPhase180"; name: QT_TR_NOOP("Split phase 180 degrees"); description: ""; unitsInfo: QT_TR_NOOP("A total of two units are required"); minUnits: 2; maxUnits: 2 }
        ListElement { type: "splitPhase240"; name: QT_TR_NOOP("Split phase 240 degrees"); description: ""; unitsInfo: QT_TR_NOOP("A total of two units are required"); minUnits: 2; maxUnits: 2 }
        ListElement { type: "splitPhase180Auto"; name: QT_TR_NOOP("Split phase 180 (Auto)"); description: ""; unitsInfo: QT_TR_NOOP("A total of two units are required"); minUnits: 2; maxUnits: 2 }
    }

    readonly property Component _unitComponent: Component { ZUdiItemsKxbusSystemConfig {} }
    readonly property Component _standaloneComponent: Component {
        SlideKxbusSystemConfigStandaloneReset { backToDeviceList: true }
    }
    readonly property Component _firmwareComponent: Component {
        SlideKxbusSystemConfigFirmware { leaveAction: leaveActionBack; backToDeviceList: true }
    }

    readonly property Timer lastUnitTimer: Timer {
        interval: wizard.lastUnitDelayMs
        repeat: false
        onTriggered: wizard.assignLastUnit()
    }
    readonly property Timer writeTimer: Timer {
        interval: wizard.writeDelayMs
        repeat: false
        onTriggered: {
            wizard.unitsPendingWrite = wizard.nrOfUnits
            wizard.handshakeTimer.restart()
            wizard.writeConfig.setValue(1)
        }
    }
    readonly property Timer handshakeTimer: Timer {
        interval: wizard.handshakeTimeoutMs
        onTriggered: wizard.handshakeFailed = true
    }
    readonly property Timer countTimer: Timer {
        interval: wizard.countTimeoutMs
        running: wizard.systemSelectionSlide.isCurrentSlide && wizard.nrOfUnits === 0 && !wizard.countFailed
        onTriggered: wizard.countFailed = true
    }

    // Leaving the assignment before the write starts holds its timers;
    // coming back resumes them.
    property bool _lastUnitHeld: false
    property bool _writeHeld: false
    function holdAssignment() {
        _lastUnitHeld = lastUnitTimer.running
        _writeHeld = writeTimer.running
        lastUnitTimer.stop()
        writeTimer.stop()
    }
    function resumeAssignment() {
        if (_lastUnitHeld)
            lastUnitTimer.start()
        if (_writeHeld)
            writeTimer.start()
        _lastUnitHeld = _writeHeld = false
    }

    function connectSystemConfig() {
        connect.setValue(1)
    }

    function getPosName(pos) {
        if (systemType === "parallel")
            return pos === 1 ? qsTr("Master") : qsTr("Slave %1").arg(pos - 1)
        if (systemType.indexOf("splitPhase") !== -1 && pos === 2) {
            var digits = systemType.match(/\d+/)
            var shift = systemType.indexOf("Auto") !== -1 ? qsTr("Float") : (digits ? digits[0] : "")
            return qsTr("Phase L%1 %2").arg(pos).arg(shift)
        }
        return qsTr("Phase L%1").arg(pos)
    }

    function configuredDevices() {
        var n = 0
        for (var i = 0; i < nrOfUnits && i < unitsList.length; ++i)
            if (unitsList[i].configured)
                ++n
        return n
    }

    function isPositionConfigured(pos) {
        if (configuredDevices() === 0)
            return false
        var id = systemType === "parallel" ? pos * 3 : pos
        for (var i = 0; i < unitsList.length; ++i)
            if (unitsList[i].shortId.valid && Number(unitsList[i].shortId.value) === id)
                return true
        return false
    }

    function assignPosition(position) {
        var unit = unitsList[deviceIndex]
        unit.configure(systemType, position, nrOfUnits)
        unit.flashLeds(0)
        if (unconfiguredModel.count > 0)
            unconfiguredModel.remove(0)
        if (deviceIndex < nrOfUnits - 1) {
            deviceIndex += 1
            unitsList[deviceIndex].flashLeds(1)
        } else {
            writeTimer.start()
        }
        if (autoConfigLastUnit && deviceIndex === nrOfUnits - 1)
            lastUnitTimer.start()
    }

    function assignLastUnit() {
        for (var i = 0; i < nrOfUnits; ++i) {
            if (isPositionConfigured(i))
                continue
            if (unconfiguredModel.count > 0)
                unconfiguredModel.remove(0)
            unitsList[deviceIndex].flashLeds(1)
            unitsList[deviceIndex].configure(systemType, i + 1, nrOfUnits)
            writeTimer.start()
        }
    }

    function resetToStandalone(device) {
        unitsList[device].resetToStandalone()
        unitsPendingWrite = 1
        writeTimer.start()
    }

    function resetUnits() {
        for (var i = 0; i < nrOfUnits && i < unitsList.length; ++i)
            unitsList[i].reset()
    }

    function firmwareMismatch() {
        if (unitsList.length < 2)
            return false
        var first = unitsList[0].firmwareVersion.value
        for (var i = 1; i < unitsList.length; ++i)
            if (unitsList[i].firmwareVersion.value !== first)
                return true
        return false
    }

    function checkUpdate() {
        var file = firmwareFile.valid ? String(firmwareFile.value) : ""
        if (file === "" || !VffUpdateFinder)
            return 0
        var info = VffUpdateFinder.firmwareInfo(file)
        if (!info || info.appVersion === undefined)
            return 0
        var version = Number(info.appVersion)
        for (var i = 0; i < unitsList.length; ++i)
            if (unitsList[i].firmwareVersion.valid && version > Number(unitsList[i].firmwareVersion.value))
                return version
        return 0
    }

    function checkParallelCompatibility() {
        if (unitsList.length === 0)
            return
        var first = unitsList[0].parallelCompatId.value
        for (var i = 1; i < unitsList.length; ++i) {
            if (unitsList[i].parallelCompatId.value !== first) {
                systemTypeModel.setProperty(0, "description", qsTr("Units are not compatible for parallel configuration"))
                systemTypeModel.setProperty(0, "maxUnits", 0)
                return
            }
        }
    }

    function checkSystemConfigLevel() {
        var highest = -1
        for (var i = 0; i < unitsList.length; ++i)
            if (unitsList[i].systemConfigLevel.valid)
                highest = Math.max(highest, Number(unitsList[i].systemConfigLevel.value))
        if (highest <= kxbusToolsConfigLevel)
            configLevelIsMet = true
    }

    function _systemTypeSlideIndex() {
        return systemSelection.slidePosition
    }

    function addUnits(units) {
        var list = []
        unconfiguredModel.clear()
        for (var i = 0; i < units; ++i) {
            var unit = _unitComponent.createObject(wizard, {
                "bindPrefix": wizard.bindPrefix + "/SystemConfig/Devices/" + i
            })
            list.push(unit)
            unit.reset()
            unconfiguredModel.append({})
        }
        unitsList = list
        if (firmwareMismatch()) {
            _activateFirmwareSlide()
        } else {
            updateAvailableVersion = checkUpdate()
            if (updateAvailableVersion > 0)
                _activateFirmwareSlide()
        }
    }

    function _activateFirmwareSlide() {
        if (_firmwareSlide)
            return
        _firmwareSlide = _firmwareComponent.createObject(wizard)
        // Behind the standalone slide when both are there.
        insertItem(_systemTypeSlideIndex() + (_standaloneSlide ? 2 : 1), _firmwareSlide)
    }

    function _activateStandaloneSlide() {
        if (_standaloneSlide)
            return
        _standaloneSlide = _standaloneComponent.createObject(wizard)
        insertItem(_systemTypeSlideIndex() + 1, _standaloneSlide)
    }

    onNrOfUnitsChanged: {
        if (nrOfUnits > 0)
            addUnits(nrOfUnits)
        if (nrOfUnits === 1)
            _activateStandaloneSlide()
        checkParallelCompatibility()
        checkSystemConfigLevel()
    }

    onSystemConfiguredAndResetChanged: {
        if (systemConfiguredAndReset) {
            handshakeTimer.stop()
            connect.setValue(0)
        }
    }

    onCurrentIndexChanged: {
        closeConfirmationDialog.title = currentIndex > 0 ? qsTr("Exit setup?") : ""
        closeConfirmationDialog.text = currentIndex > 0 ? qsTr("This will discard all the changes made.") : ""
        // Pages inserted behind the current one pass the index through 0 on
        // the way: only a start slide still shown afterwards is skipped.
        if (currentIndex === 0 && !newSystem)
            Qt.callLater(_skipStartSlide)
    }

    function _skipStartSlide() {
        if (currentIndex === 0 && !newSystem)
            nextSlide()
    }

    Component.onCompleted: {
        // The types' QT_TR_NOOP() texts, in the current language.
        Translations.followTexts(systemTypeModel, ["name", "unitsInfo"])
        if (!newSystem)
            nextSlide()
    }
    Component.onDestruction: connect.setValue(0)

    readonly property Connections _countWatch: Connections {
        target: wizard.nrOfUnitsItem
        function onValueChanged() {
            var v = wizard.nrOfUnitsItem.value
            var n = v === undefined || v === null ? -1 : Number(v)
            if (Number(wizard.connect.value) === 1 && n > 0 && n !== wizard.nrOfUnits)
                wizard.nrOfUnits = n
            else if (n === wizard.nrOfUnits)
                wizard.resetUnits()
        }
    }
    readonly property Connections _statusWatch: Connections {
        target: wizard.statusItem
        function onValueChanged() {
            if (wizard.unitsPendingWrite === -1 || Number(wizard.statusItem.value) !== 14)
                return
            if (wizard.handshakeFailed)
                return
            if (wizard.resetSent) {
                wizard.systemConfiguredAndReset = true
                return
            }
            wizard.handshakeTimer.restart()
            wizard.unitsPendingWrite -= 1
            if (wizard.unitsPendingWrite === 0) {
                wizard.systemReset.setValue(1)
                wizard.resetSent = true
            }
        }
    }

    SlideKxbusSystemConfigNew { leaveAction: leaveActionClose }
    SlideKxbusSystemConfigPassword { leaveAction: wizard._openerNewSystem ? leaveActionBack : leaveActionClose }
    SlideKxbusSystemConfigConnections { leaveAction: leaveActionBack }
    SlideKxbusSystemConfigSystemSelection {
        id: systemSelection
        leaveAction: leaveActionClose
        backToDeviceList: true
    }
    SlideKxbusSystemConfigInstructAssigment { leaveAction: leaveActionBack }
    SlideKxbusSystemConfigAssignation {
        leaveAction: wizard.writeInProgress ? -1 : leaveActionBack
        onIsCurrentSlideChanged: {
            if (isCurrentSlide)
                wizard.resumeAssignment()
            else if (!wizard.writeInProgress)
                wizard.holdAssignment()
        }
        backToDeviceList: true
        unconfiguredListViewModel: wizard.unconfiguredModel
    }
}
