import QtQuick
import QtTest
import com.tamselo.kxlib 1.0
import qml
import "BatchUnits.js" as BatchUnits

// The batch rows as workers over the item tree: a serial unit bonds by one
// connect write, another product is left out with its reason, a settings
// file is restored into a demo unit through the row's own settings manager
// (and, when the line takes the rest, written once the unit is back, the
// row's result saying so), a setting the unit has nowhere to take is named
// as not written, locked settings stop the restore without a
// write, and hand-picked firmware
// goes out only as a readable firmware file.
TestCase {
    id: testCase
    name: "BatchDeviceDelegate"
    when: windowShown
    width: 400
    height: 600
    visible: true

    readonly property string unit: "com.duraraverodiz.solarcharger.kxdirect_ttyUSB0"
    readonly property string demoFile: ":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo"

    Component {
        id: batchComponent
        Item {
            property alias list: jobs
            property alias rows: column
            width: 400
            height: 600
            BatchDevicesList {
                id: jobs
                programMode: BatchProgram.Mode.KxDirect
            }
            BatchDevicesColumn {
                id: column
                deviceList: jobs
            }
        }
    }

    function serialUnit(uid, pid, values) {
        TestTree.addService(uid)
        TestTree.produce(uid + "/ProductId", pid)
        TestTree.produce(uid + "/FirmwareVersion", 0x163FF)
        TestTree.produce(uid + "/Mgmt/Connection", "USB")
        TestTree.produce(uid + "/Connected", 0)
        TestTree.produce(uid + "/Connect", 0)
        TestTree.produce(uid + "/ConnectionProgress", 0.5)
        for (var p in values || {})
            TestTree.produce(uid + p, values[p])
    }

    function writesTo(suffix) {
        return TestTree.writes().filter(function (w) {
            return w.uid.endsWith(suffix)
        })
    }

    function makeBatch() {
        return createTemporaryObject(batchComponent, testCase)
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_bondThenOtherProductLeftOut() {
        serialUnit(unit, 0xA06B)
        serialUnit(unit + "b", 0xA06C)
        var batch = makeBatch()
        batch.list.appendOrUpdateDevice({ service: unit, productId: 0xA06B, serial: "HQ1" })
        batch.list.appendOrUpdateDevice({ service: unit + "b", productId: 0xA06C, serial: "HQ2" })
        tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Running, 1000)
        compare(batch.list.get(1).pState, BatchProgram.ProcessState.Idle)

        tryVerify(function () { return writesTo(unit + "/Connect").length === 1 }, 2000)
        compare(writesTo(unit + "/Connect")[0].value, 1)
        compare(batch.list.get(0).taskState, BatchProgram.BondState.Bonding)
        TestTree.produce(unit + "/Connected", 1)
        tryCompare(batch.list.get(0), "task", BatchProgram.Task.None, 2000)
        tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Idle, 2000)
        compare(batch.list.get(0).error, BatchProgram.ErrorState.None)
        tryVerify(function () { return !batch.list.busy }, 1000)

        // The other product never ran and says why.
        compare(batch.list.get(1).pState, BatchProgram.ProcessState.Idle)
        compare(writesTo(unit + "b/Connect").length, 0)
        compare(findChild(batch.rows.row(1), "resultLine").text, "Not the product of this batch")
        compare(findChild(batch.rows.row(0), "resultLine").visible, false)
    }

    function startRestore(batch, uid, pid, file) {
        batch.list.appendOrUpdateDevice({ service: uid, productId: pid, serial: "HQ1" })
        batch.list.set(0, { task: BatchProgram.Task.None, taskState: 0 })
        batch.list.setPropertyToAll("settingsFile", file)
        batch.list.addTask(BatchProgram.Task.RestoreSettings)
    }

    Component {
        id: itemComponent
        ZUdiItem {}
    }

    // A battery monitor that answers reads; the file sets its auxiliary
    // input to 0, the unit holds 2: that one setting is written.
    // A unit that holds the demo file's settings but for those given.
    function unitHoldingTheFile(own) {
        return BatchUnits.holdingTheFile(demoFile, own)
    }

    function test_restoreWritesTheDifferences() {
        TestTree.answerReads = true
        serialUnit(unit, 0xA389, unitHoldingTheFile({ "/FirmwareVersion": 0x417, "/Connected": 1,
                                                      "/Settings/AuxiliaryInputMode": 2 }))
        var batch = makeBatch()
        startRestore(batch, unit, 0xA389, demoFile)
        tryCompare(batch.list.get(0), "task", BatchProgram.Task.None, 10000)
        compare(batch.list.get(0).error, BatchProgram.ErrorState.None)
        compare(batch.list.get(0).settingsFile, "")
        compare(findChild(batch.rows.row(0), "resultLine").text, "Settings successfully applied")
        var written = writesTo("").filter(function (w) { return w.uid.indexOf("/Settings/") > 0 })
        compare(written.map(function (w) { return w.uid + "=" + w.value }),
                [unit + "/Settings/AuxiliaryInputMode=0"])

        // A unit that keeps its own value never looks restored.
        TestTree.clear()
        TestTree.answerReads = true
        serialUnit(unit, 0xA389, unitHoldingTheFile({ "/FirmwareVersion": 0x417, "/Connected": 1,
                                                      "/Settings/AuxiliaryInputMode": 2 }))
        TestTree.refuseWrites = true
        var refused = makeBatch()
        startRestore(refused, unit, 0xA389, demoFile)
        tryCompare(refused.list.get(0), "pState", BatchProgram.ProcessState.Error, 10000)
        compare(refused.list.get(0).error, BatchProgram.ErrorState.SettingsRestoreError)
        // It says which: the refusal is no line lost, so nothing is promised.
        const lines = findChild(refused.rows.row(0), "resultLine").text.split("\n")
        compare(lines.length, 2)
        compare(lines[0], "Error restoring settings")
        verify(lines[1].indexOf("Not written to the device: ") === 0, lines[1])
    }

    // A charger whose load output the file sets, and which says it has none:
    // nothing can take that setting, and the row names it as not written
    // instead of saying the file was applied.
    function test_settingTheUnitLacksIsNamed() {
        const folder = String(FileHandler.getTempLocation()) + "/batchrows"
        verify(TestFirmwareFiles.writeText(folder + "/load.vozo", JSON.stringify({
            "productid": "0xa053", "minfwversion": "0x163ff", "appversion": "v6.51",
            "structureversion": 1, "data": { "/FirmwareVersion": 91135,
                "/Capabilities/HasLoadOutput": 1, "/Settings/Load/OperationMode": 1 } })))
        TestTree.answerReads = true
        serialUnit(unit, 0xA053, { "/Connected": 1, "/Capabilities/HasLoadOutput": 0 })
        var batch = makeBatch()
        startRestore(batch, unit, 0xA053, decodeURIComponent(folder.replace("file://", "")) + "/load.vozo")
        tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Error, 10000)
        compare(batch.list.get(0).error, BatchProgram.ErrorState.SettingsRestoreError)
        compare(findChild(batch.rows.row(0), "resultLine").text,
                "Error restoring settings\nNot written to the device: Load output")
        compare(writesTo("/Settings/Load/OperationMode").length, 0)
    }

    // The line goes while the unit's one differing setting is written, each
    // time: the row names what was not written and that it follows once the
    // unit is back; the unit, back, is written it, and the row says so.
    function test_restoreLostWithTheLineEndsOnTheRow() {
        const aux = unit + "/Settings/AuxiliaryInputMode"
        const auxWrites = function () { return writesTo("/Settings/AuxiliaryInputMode") }
        TestTree.answerReads = true
        serialUnit(unit, 0xA389, unitHoldingTheFile({ "/FirmwareVersion": 0x417, "/Connected": 1,
                                                      "/Serial": "HQ1",
                                                      "/Settings/AuxiliaryInputMode": 2 }))
        TestTree.echoDelayMs = -1
        var batch = makeBatch()
        startRestore(batch, unit, 0xA389, demoFile)
        for (let pass = 1; pass <= 2; ++pass) {
            tryVerify(function () { return auxWrites().length === pass }, 10000)
            TestTree.setState(aux, KxQuickItem.Offline)
        }
        tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Error, 10000)
        compare(batch.list.get(0).error, BatchProgram.ErrorState.SettingsRestoreError)
        const line = findChild(batch.rows.row(0), "resultLine")
        tryVerify(function () { return line.text.split("\n").length === 3 }, 3000)
        let lines = line.text.split("\n")
        compare(lines[0], "Error restoring settings")
        const notWritten = "Not written to the device: "
        verify(lines[1].indexOf(notWritten) === 0 && lines[1].length > notWritten.length, lines[1])
        const name = lines[1].substring(notWritten.length)
        compare(lines[2], "The device stopped answering. Once it is back, the settings not written are written.")
        // All of it on show: the row grows with its result.
        const row = batch.rows.row(0)
        verify(line.mapToItem(row, 0, line.height).y <= row.height, "the result is cut off")

        // Back, as a reconnection brings it: the rest is written and read
        // back, and the row says so meanwhile (every text it shows is kept:
        // against a unit that answers at once, that lasts no time).
        const shown = []
        const keep = function () { shown.push(line.text) }
        line.textChanged.connect(keep)
        TestTree.setState(unit + "/Serial", KxQuickItem.Offline)
        TestTree.produce(unit + "/Connected", 0)
        TestTree.echoDelayMs = 0
        TestTree.setState(aux, KxQuickItem.Idle)
        TestTree.produce(unit + "/Connected", 1)
        TestTree.setState(unit + "/Serial", KxQuickItem.Idle)
        tryVerify(function () { return line.text.indexOf("The device is back") === 0 }, 10000)
        line.textChanged.disconnect(keep)
        compare(shown.slice(-2, -1), ["Restoring the remaining settings…"])
        compare(line.text, "The device is back and the settings file is restored in full.\n"
                + "Written to the device: " + name)
        compare(auxWrites().length, 3)
        compare(auxWrites()[2].value, 0)
    }

    function test_lockedSettingsStopTheRestore() {
        serialUnit(unit, 0xA389, { "/Connected": 1, "/SettingsLock/Status": 0 })
        var batch = makeBatch()
        startRestore(batch, unit, 0xA389, demoFile)
        tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Error, 3000)
        compare(batch.list.get(0).error, BatchProgram.ErrorState.SettingsLocked)
        var row = batch.rows.row(0)
        verify(row.hasSettingsLock)
        verify(findChild(row, "lockButton").visible)
        compare(TestTree.writes().length, 0)
        tryVerify(function () { return !batch.list.hasActiveJobs }, 1000)
    }

    // Hand-picked firmware: what the row writes to /Update/Contents, or the
    // error it ends in. `grownTo`: the file grows to that size (a hole, no
    // room on the disk) after it was chosen and before its turn comes.
    function test_handPickedFirmware_data() {
        return [
            { tag: "firmware file", name: "unit.dup", content: "0123ABCD", sent: true },
            { tag: "empty firmware file", name: "empty.dup", content: "", sent: false },
            { tag: "not a firmware file", name: "notes.txt", content: "hello", sent: false },
            { tag: "missing file", name: "gone.xup", content: null, sent: false },
            { tag: "grown past 64 MiB after the choice", name: "grown.dup", content: "0123ABCD",
              grownTo: 64 * 1048576 + 1, sent: false,
              shown: "The selected file is larger than 64 MiB, the most a firmware file of this kind may hold. Update cannot be performed." },
        ]
    }

    function test_handPickedFirmware(data) {
        serialUnit(unit, 0xA06B, { "/Connected": 1 })
        var folder = String(FileHandler.getTempLocation()) + "/batchfw"
        verify(TestFirmwareFiles.clearFolder(folder))
        var file = decodeURIComponent(folder.replace("file://", "")) + "/" + data.name
        if (data.content !== null)
            verify(TestFirmwareFiles.writeText(folder + "/" + data.name, data.content))
        var batch = makeBatch()
        batch.list.appendOrUpdateDevice({ service: unit, productId: 0xA06B, serial: "HQ1" })
        batch.list.set(0, { task: BatchProgram.Task.None, taskState: 0 })
        batch.list.setPropertyToAll("customFirmware", file)
        if (data.grownTo !== undefined)
            verify(TestFirmwareFiles.extend(folder + "/" + data.name, data.grownTo))
        batch.list.addTask(BatchProgram.Task.UpdateFirmware)
        if (!data.sent) {
            tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Error, 6000)
            compare(batch.list.get(0).error, BatchProgram.ErrorState.FirmwareUpdateFailed)
            compare(batch.list.get(0).taskState, BatchProgram.FirmwareState.Error)
            compare(writesTo("/Update/Contents").length, 0)
            if (data.shown !== undefined) {
                var row = batch.rows.row(0)
                var line = findChild(row, "resultLine")
                verify(line.visible)
                compare(line.text, data.shown)
                var box = line.mapToItem(row, 0, 0, line.width, line.height)
                verify(line.lineCount > 1 && box.y + box.height <= row.height,
                       "the result's " + line.lineCount + " lines end at " + (box.y + box.height)
                       + " in a row " + row.height + " high")
            }
            return
        }
        tryVerify(function () { return writesTo(unit + "/Update/Contents").length === 1 }, 6000)
        var sent = writesTo(unit + "/Update/Contents")[0].value
        compare(sent.updater, "dup")
        compare(sent.content, data.content)
        TestTree.produce(unit + "/Update/StartResult", 0xFFFF)
        wait(300)
        compare(batch.list.get(0).taskState, BatchProgram.FirmwareState.Updating)
        TestTree.produce(unit + "/Update/StartResult", 0)
        tryCompare(batch.list.get(0), "task", BatchProgram.Task.None, 8000)
        compare(batch.list.get(0).customFirmware, "")
        compare(findChild(batch.rows.row(0), "resultLine").text, "Firmware updated")
        compare(writesTo("/Update/Contents").length, 1)
    }

    function test_failedUpdateResult() {
        serialUnit(unit, 0xA06B, { "/Connected": 1 })
        var folder = String(FileHandler.getTempLocation()) + "/batchfw"
        verify(TestFirmwareFiles.writeText(folder + "/unit.dup", "0123"))
        var file = decodeURIComponent(folder.replace("file://", "")) + "/unit.dup"
        var batch = makeBatch()
        batch.list.appendOrUpdateDevice({ service: unit, productId: 0xA06B, serial: "HQ1" })
        batch.list.set(0, { task: BatchProgram.Task.None, taskState: 0 })
        batch.list.setPropertyToAll("customFirmware", file)
        batch.list.addTask(BatchProgram.Task.UpdateFirmware)
        tryVerify(function () { return writesTo(unit + "/Update/Contents").length === 1 }, 6000)
        TestTree.produce(unit + "/Update/StartResult", 0x8001)
        tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Error, 6000)
        compare(findChild(batch.rows.row(0), "updateLine").text,
                "Error updating firmware. Connect to the product for more details")
    }

    function test_upToDateUnit() {
        serialUnit(unit, 0xA06B, { "/Connected": 1 })
        var batch = makeBatch()
        batch.list.appendOrUpdateDevice({ service: unit, productId: 0xA06B, serial: "HQ1" })
        batch.list.set(0, { task: BatchProgram.Task.None, taskState: 0 })
        batch.list.addTask(BatchProgram.Task.UpdateFirmware)
        tryCompare(batch.list.get(0), "task", BatchProgram.Task.None, 8000)
        compare(findChild(batch.rows.row(0), "resultLine").text, "Firmware updated")
        compare(writesTo("/Update/").length, 0)
    }

    // A Bluetooth unit that never connects ends its task in an error after
    // its series of attempts, and the attempts stop.
    function test_connectionAttemptsEnd() {
        var ble = "com.duraraverodiz.battery.ble_aabbccddeeff"
        serialUnit(ble, 0xA389, { "/Mgmt/Connection": "Bluetooth", "/ConnectionProgress": 0.3 })
        var batch = makeBatch()
        batch.list.programMode = BatchProgram.Mode.Ble
        batch.list.appendOrUpdateDevice({ service: ble, productId: 0xA389, serial: "HQ1", desc2: "BLE AA:BB" })
        batch.list.set(0, { task: BatchProgram.Task.None, taskState: 0 })
        var row = batch.rows.row(0)
        row.retryIntervalMs = 100
        row.maxRetrySeries = 2
        batch.list.setPropertyToAll("settingsFile", demoFile)
        batch.list.addTask(BatchProgram.Task.RestoreSettings)
        tryCompare(batch.list.get(0), "pState", BatchProgram.ProcessState.Error, 10000)
        compare(batch.list.get(0).error, BatchProgram.ErrorState.SettingsRestoreError)
        function connects() {
            return writesTo(ble + "/Connect").filter(function (w) { return w.value === 1 }).length
        }
        var attempts = connects()
        verify(attempts > 1)
        wait(800)
        compare(connects(), attempts)
    }
}
