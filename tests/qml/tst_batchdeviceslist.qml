import QtQuick
import QtTest
import qml

// The batch job list: how reported devices merge into records, how many
// records a queue pass lets run per mode and task, how an error stops the
// queue, and the rescan handshake after devices went missing.
TestCase {
    id: testCase
    name: "BatchDevicesList"

    Component {
        id: listComponent
        BatchDevicesList {}
    }

    SignalSpy {
        id: scanSpy
        signalName: "scanRequired"
    }

    function makeList(records) {
        var list = createTemporaryObject(listComponent, testCase)
        for (var i = 0; i < (records || []).length; ++i)
            list.append(list.makeDevice(records[i]))
        scanSpy.clear()
        scanSpy.target = list
        return list
    }

    function states(list) {
        var s = []
        for (var i = 0; i < list.count; ++i)
            s.push(list.get(i).pState)
        return s
    }

    function running(list) {
        return states(list).filter(function (p) { return p === BatchProgram.ProcessState.Running }).length
    }

    function test_enumerations() {
        compare(BatchProgram.Task.RestoreSettings, 3)
        compare(BatchProgram.ProcessState.WaitingScan, 2)
        compare(BatchProgram.SettingsState.Checked, 14)
        compare(BatchProgram.ErrorState.BondTimeout, 4)
        compare(BatchProgram.ErrorState.SettingsLocked, 5)
        compare(BatchProgram.NumOfJobs.KxDirect, 30)
        verify(Object.isFrozen(BatchProgram.filter))
    }

    // The patterns as the item filters use them: unanchored search.
    function test_filters_data() {
        var f = BatchProgram.filter
        return [
            { tag: "serial port", pattern: f.KxDirectService, yes: ["com.x.solarcharger.kxdirect_ttyUSB0"],
              no: ["com.x.swinterface.kxdirect_ttyUSB0", "com.x.solarcharger.ble_1"] },
            { tag: "bluetooth", pattern: f.BleService, yes: ["com.x.battery.ble_ab12"],
              no: ["com.x.bledongle.ble_1", "com.x.swinterface.ble_1", "com.x.battery.kxdirect_1"] },
            { tag: "demo", pattern: f.DemoUid, yes: ["com.duraraverodiz.battery.faketarget_12"],
              no: ["com.x.battery.ble_1"] },
            { tag: "not empty", pattern: f.NotEmpty, yes: ["a", " x "], no: ["", "   "] },
            { tag: "none", pattern: f.None, yes: [], no: ["", "x"] },
            { tag: "any or none", pattern: f.AnyOrNone, yes: ["", "HQ123"], no: [] },
        ]
    }

    function test_filters(data) {
        var re = new RegExp(data.pattern)
        for (var i = 0; i < data.yes.length; ++i)
            verify(re.test(data.yes[i]), data.yes[i])
        for (i = 0; i < data.no.length; ++i)
            verify(!re.test(data.no[i]), data.no[i])
    }

    function test_makeDevice_data() {
        return [
            { tag: "hex text", input: { productId: "0xA389" }, pid: 0xA389 },
            { tag: "decimal text", input: { productId: "41865" }, pid: 41865 },
            { tag: "garbage", input: { productId: "abc" }, pid: 0 },
            { tag: "null", input: { productId: null, serial: null, name: undefined }, pid: 0 },
        ]
    }

    function test_makeDevice(data) {
        var list = makeList()
        var d = list.makeDevice(data.input)
        compare(d.productId, data.pid)
        compare(d.serial, "")
        compare(d.name, "")
        compare(d.task, BatchProgram.Task.Bond)
        // The template stays as it was.
        compare(list.device_template.productId, 0)
    }

    // Each row: one record, one report; the record count afterwards and the
    // first record's roles.
    function test_merge_data() {
        var rec = { service: "s.kxdirect_1", productId: 0xA06B, serial: "HQ1", bleMac: "aa:bb", name: "n", desc2: "d2" }
        return [
            { tag: "same serial, other product", report: { productId: 0xA06C, serial: "HQ1" }, count: 2, first: rec },
            { tag: "MAC in other case", report: { productId: 0xA06B, bleMac: "AA:BB", name: "n", service: "s.kxdirect_1" },
              count: 1, first: rec },
            { tag: "name holds the serial", report: { serial: "X9", bleMac: "cc", desc2: "other", name: "my HQ1 unit",
                                                       service: "s.kxdirect_1" },
              count: 1, first: { serial: "X9", bleMac: "cc", desc2: "other", name: "my HQ1 unit", productId: 0xA06B } },
            { tag: "same description 2", report: { desc2: "d2", service: "s.ble_2", name: "n" }, count: 1,
              first: { service: "s.ble_2", serial: "HQ1", productId: 0xA06B } },
            { tag: "service and name follow even when empty", report: { serial: "HQ1" }, count: 1,
              first: { service: "", name: "", serial: "HQ1" } },
            { tag: "nothing shared", report: { serial: "HQ2", productId: 0xA06B }, count: 2, first: rec },
            { tag: "its unit gone offline", report: { service: "s.kxdirect_1", productId: 0xA06B }, count: 1,
              first: rec },
            { tag: "no unit named", report: { service: "s.kxdirect_2", productId: 0xA06B }, count: 1, first: rec },
        ]
    }

    function test_merge(data) {
        var list = makeList([{ service: "s.kxdirect_1", productId: 0xA06B, serial: "HQ1", bleMac: "aa:bb",
                               name: "n", desc2: "d2" }])
        list.appendOrUpdateDevice(data.report)
        compare(list.count, data.count)
        var first = list.get(0)
        for (var key in data.first)
            compare(first[key], data.first[key], key)
    }

    function test_learnsProductIdAndBase() {
        var list = makeList()
        list.appendOrUpdateDevice({ serial: "HQ1" })
        compare(list.baseProductId, 0)
        list.appendOrUpdateDevice({ serial: "HQ1", productId: 0xA06B })
        compare(list.count, 1)
        compare(list.get(0).productId, 0xA06B)
        compare(list.baseProductId, 0xA06B)
        list.appendOrUpdateDevice({ serial: "HQ2", productId: 0xA06C })
        compare(list.baseProductId, 0xA06B)

        // A removal that matches nothing; then the list empties and the
        // next known product is the new base.
        list.removeBleDevice({ serial: "nope" })
        compare(list.count, 2)
        list.removeBleDevice({ serial: "HQ1" })
        list.removeBleDevice({ serial: "HQ2" })
        compare(list.count, 0)
        compare(list.baseProductId, 0)
        list.appendOrUpdateDevice({ serial: "HQ3", productId: 0xA389 })
        compare(list.baseProductId, 0xA389)
    }

    function test_pidCounts() {
        var list = makeList()
        var reports = [{ serial: "a", productId: 0xA389 }, { serial: "b", productId: 0xA06B },
                       { serial: "c" }, { serial: "d", productId: 0xA389 }]
        for (var i = 0; i < reports.length; ++i)
            list.appendOrUpdateDevice(reports[i])
        var rows = []
        for (i = 0; i < list.pidsCountModel.count; ++i) {
            var r = list.pidsCountModel.get(i)
            rows.push(r.productId + "x" + r.count)
        }
        compare(rows, ["0x1", String(0xA06B) + "x1", String(0xA389) + "x2"])
    }

    // 35 records of known product: how many a pass lets run.
    function test_limits_data() {
        return [
            { tag: "no mode", mode: BatchProgram.Mode.None, task: BatchProgram.Task.None, max: 30 },
            { tag: "serial bond", mode: BatchProgram.Mode.KxDirect, task: BatchProgram.Task.None, max: 30 },
            { tag: "serial update", mode: BatchProgram.Mode.KxDirect, task: BatchProgram.Task.UpdateFirmware, max: 30 },
            { tag: "bluetooth bond", mode: BatchProgram.Mode.Ble, task: BatchProgram.Task.None, max: 3 },
            { tag: "bluetooth restore", mode: BatchProgram.Mode.Ble, task: BatchProgram.Task.RestoreSettings, max: 3 },
            { tag: "bluetooth update", mode: BatchProgram.Mode.Ble, task: BatchProgram.Task.UpdateFirmware, max: 1 },
        ]
    }

    function test_limits(data) {
        var records = []
        for (var i = 0; i < 35; ++i)
            records.push({ serial: "HQ" + i, productId: 0xA06B })
        records.push({ serial: "unknown product" })
        var list = makeList(records)
        list.programMode = data.mode
        if (data.task !== BatchProgram.Task.None)
            list.addTask(data.task)
        else
            list.processQueue()
        compare(running(list), data.max)
        compare(list.get(35).pState, BatchProgram.ProcessState.Idle)
        verify(list.hasActiveJobs)
        verify(list.busy)
        // A further pass does not exceed the limit.
        list.processQueue()
        compare(running(list), data.max)
    }

    function test_errorStopsTheQueue() {
        var list = makeList([{ serial: "a", productId: 1 }, { serial: "b", productId: 1 },
                             { serial: "c", productId: 1 }, { serial: "d", productId: 1 }])
        list.programMode = BatchProgram.Mode.Ble
        list.processQueue()
        compare(states(list), [1, 1, 1, 0])
        // One fails while two run: its slot goes to the waiting record.
        list.setProperty(0, "pState", BatchProgram.ProcessState.Error)
        list.processQueue()
        compare(states(list), [3, 1, 1, 1])
        verify(list.hasErrors)
        // Once none runs, nothing new starts.
        for (var i = 1; i < 4; ++i)
            list.set(i, { pState: BatchProgram.ProcessState.Idle, task: BatchProgram.Task.None })
        list.append(list.makeDevice({ serial: "e", productId: 1 }))
        list.processQueue()
        compare(states(list), [3, 0, 0, 0, 0])
        verify(!list.hasActiveJobs)
        verify(list.hasErrors)
    }

    // A record of another product waits outside the batch without a slot.
    function test_otherProductTakesNoSlot() {
        var list = makeList()
        list.programMode = BatchProgram.Mode.Ble
        list.appendOrUpdateDevice({ serial: "a", productId: 1 })
        list.appendOrUpdateDevice({ serial: "b", productId: 2 })
        list.appendOrUpdateDevice({ serial: "c", productId: 2 })
        list.appendOrUpdateDevice({ serial: "d", productId: 1 })
        list.addTask(BatchProgram.Task.RestoreSettings)
        compare(states(list), [1, 0, 0, 1])
    }

    function test_delayedAndImmediatePasses() {
        var list = makeList([{ serial: "a", productId: 1 }, { serial: "b", productId: 1 }])
        list.setPropertyAndUpdate(0, "settingsFile", "f.vozo")
        wait(150)
        var second = Date.now()
        list.setAndUpdate(1, { customFirmware: "x.dup" })
        wait(150)
        // The second call restarted the 250 ms delay: nothing yet while less
        // than that (less a frame of the timer's clock) has gone since it; a
        // machine that stalled the wait past it leaves the check undone.
        if (Date.now() - second < 230)
            verify(!list.settingsFileLoaded)
        tryVerify(function () { return list.settingsFileLoaded && list.updateAvailable }, 400)
        compare(running(list), 2)

        var other = makeList([{ serial: "a", productId: 1 }])
        other.setPropertyToAll("settingsFile", "f.vozo")
        verify(other.settingsFileLoaded)
        compare(running(other), 1)
    }

    function test_rescanHandshake() {
        var list = makeList([{ serial: "a", productId: 1, service: "s1" },
                             { serial: "b", productId: 1, service: "s2" },
                             { serial: "c", productId: 1, service: "s3" }])
        list.programMode = BatchProgram.Mode.Ble
        list.addTask(BatchProgram.Task.UpdateFirmware)
        compare(states(list), [1, 0, 0])
        // The update ends in a lost device, and the next one starts.
        list.set(0, { pState: BatchProgram.ProcessState.WaitingScan })
        list.processQueue()
        compare(scanSpy.count, 1)
        verify(list.scanTriggered && !list.scanCompleted)
        verify(list.busy)

        // While a record waits and another runs, no scan is asked for.
        list.scanTriggered = false
        list.scanCompleted = true
        scanSpy.clear()
        list.set(1, { pState: BatchProgram.ProcessState.Running })
        list.processQueue()
        compare(scanSpy.count, 0)
        compare(list.get(0).pState, BatchProgram.ProcessState.WaitingScan)
        list.set(1, { pState: BatchProgram.ProcessState.Idle, task: BatchProgram.Task.None })
        list.processQueue()
        list.processQueue()
        compare(scanSpy.count, 1)

        // Passes are skipped until every record has been seen again; a
        // report that changes nothing still counts.
        list.appendOrUpdateDevice({ serial: "a", productId: 1, service: "s1b" })
        list.appendOrUpdateDevice({ serial: "b", productId: 1, service: "s2" })
        list.processQueue()
        compare(list.get(0).pState, BatchProgram.ProcessState.WaitingScan)
        compare(list.rediscoveredDevices, ["a", "b"])
        list.appendOrUpdateDevice({ serial: "c", productId: 1, service: "s3" })
        verify(list.scanCompleted)
        compare(list.rediscoveredDevices, [])
        compare(list.get(0).service, "s1b")
        list.processQueue()
        compare(list.get(0).pState, BatchProgram.ProcessState.Running)
        verify(list.scanTriggered)
        list.processQueue()
        verify(!list.scanTriggered)
        compare(scanSpy.count, 1)
    }

    // Units that never come back end the wait in an error of their own; the
    // ones seen again keep their state.
    function test_rescanHasACeiling() {
        var list = makeList([{ serial: "a", productId: 1 }, { serial: "b", productId: 1 }])
        list.rescanTimeoutMs = 300
        list.set(0, { pState: BatchProgram.ProcessState.WaitingScan, task: BatchProgram.Task.UpdateFirmware })
        list.set(1, { pState: BatchProgram.ProcessState.Idle, task: BatchProgram.Task.None })
        list.processQueue()
        compare(scanSpy.count, 1)
        list.appendOrUpdateDevice({ serial: "b", productId: 1 })
        verify(!list.scanCompleted)
        tryVerify(function () { return list.scanCompleted }, 1000)
        compare(list.get(0).pState, BatchProgram.ProcessState.Error)
        compare(list.get(0).error, BatchProgram.ErrorState.BondTimeout)
        compare(list.get(1).pState, BatchProgram.ProcessState.Idle)
        compare(list.get(1).error, BatchProgram.ErrorState.None)
        list.processQueue()
        verify(list.hasErrors)
        verify(!list.busy)
    }
}
