import QtQuick
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The standalone inverters' item sets over the test tree: the alarm feed
// into the drawer, the off-reason text, the fixed-voltage flag, the settings
// lock's exceptions, the store of unstored settings (confirmed, refused,
// unanswered), the Daskel's history CSV and its demo rescaling.
TestCase {
    id: testCase
    name: "StandaloneInverterItems"

    readonly property string service: "com.test.alvestinverter"
    property bool isDemoProduct: false

    // The page's alert drawer, found by name.
    property var notifications: QtObject {
        property var log: []
        function alarmCreated(a) { log.push("+" + a.id + ":" + a.level + ":" + a.name) }
        function alarmRemoved(a) { log.push("-" + a.id) }
    }

    QtObject {
        id: fakeFiles
        property var written: []
        function writeFile(data, url) { written.push([data, url]); return true }
    }

    Component {
        id: alvestComponent
        ZUdiItemsAlvestInverter {}
    }

    Component {
        id: daskelComponent
        ZUdiItemsDaskel {}
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function make(daskel) {
        var properties = { "bindPrefix": service }
        if (daskel)
            properties.fileWriter = fakeFiles
        var items = createTemporaryObject(daskel ? daskelComponent : alvestComponent, testCase, properties)
        verify(items)
        return items
    }

    function writes() {
        return TestTree.writes().map(function (w) { return w.uid.substring(service.length) + "=" + w.value })
    }

    function init() {
        TestTree.addService(service)
        notifications.log = []
        fakeFiles.written = []
        isDemoProduct = false
        TestTree.clearWrites()
    }

    function cleanup() {
        TestTree.clear()
    }

    // One id through warning, alarm and back; undefined leaves the entry,
    // an unknown level withdraws it. Both families feed the same table.
    function test_alarmFeed_data() {
        return [{ tag: "alvest", daskel: false }, { tag: "daskel", daskel: true }]
    }

    function test_alarmFeed(data) {
        make(data.daskel)
        var path = uid("/Alarms/LowVoltage")
        TestTree.produce(path, 0)
        TestTree.produce(path, 1)
        TestTree.produce(path, 2)
        TestTree.produce(path, 0)
        TestTree.produce(path, 2)
        TestTree.produce(path, 3)
        compare(notifications.log, ["-lowVoltageAlarm",
                                    "+lowVoltageAlarm:1:Low battery voltage warning",
                                    "+lowVoltageAlarm:2:Low battery voltage alarm",
                                    "-lowVoltageAlarm",
                                    "+lowVoltageAlarm:2:Low battery voltage alarm",
                                    "-lowVoltageAlarm"])
        notifications.log = []
        TestTree.produce(uid("/Alarms/LowTemperature"), 1)
        TestTree.remove(uid("/Alarms/LowTemperature"))
        compare(notifications.log, ["+lowTemperatureAlarm:1:Low temperature warning"])
    }

    function test_offReason_data() {
        return [
            { tag: "remote wins", value: 0x28, text: "Remote-Switch Off" },
            { tag: "no credit", value: 0x20, text: "No PayGo credit" },
            { tag: "other bit", value: 0x01, text: "" },
            { tag: "internal", value: 0x10, text: "" },
            { tag: "none", value: 0, text: "" },
        ]
    }

    function test_offReason(data) {
        var items = make(false)
        TestTree.produce(uid("/DeviceOffReason"), data.value)
        var reason = items.live_data.deviceOffReason
        compare(items.getDeviceOffReasonText(reason.value), data.text)
        if (data.text !== "")
            compare(reason.text, data.text)
        compare(items.getDeviceOffReasonText(undefined), "")
    }

    function test_japanMode_data() {
        return [
            { tag: "equal", max: 230, min: 230, fixed: true },
            { tag: "a range", max: 240, min: 220, fixed: false },
            { tag: "upper unknown", max: undefined, min: 230, fixed: false },
        ]
    }

    function test_japanMode(data) {
        var items = make(false)
        if (data.max !== undefined)
            TestTree.produce(uid("/Ac/Out/MaxVoltageSetpoint"), data.max)
        TestTree.produce(uid("/Ac/Out/MinVoltageSetpoint"), data.min)
        compare(items.japanMode, data.fixed)
    }

    // The lock frees the listed paths exactly: a path that only ends the
    // same way stays locked.
    function test_lockExceptions_data() {
        return [
            { tag: "ECO minimum", path: "/Settings/EcoModeMin", locked: false },
            { tag: "device mode", path: "/Mode", locked: false },
            { tag: "restart level", path: "/Settings/Alarms/LowVoltage", locked: false },
            { tag: "relay mode ends with /Mode", path: "/Settings/Relay/0/Mode", locked: true },
            { tag: "charge detect", path: "/Settings/Alarms/LowVoltageClear", locked: true },
            { tag: "shut-down level", path: "/Settings/Dc/0/ShutdownVoltage", locked: true },
        ]
    }

    function test_lockExceptions(data) {
        TestTree.produce(uid("/Capabilities/HasSettingsLock"), 1)
        TestTree.produce(uid("/SettingsLock/Status"), 0)
        var items = make(false)
        var lock = items.lockSettingsController
        verify(lock)
        lock.profileManager = { activeProfile: { disableSettings: false } }
        tryCompare(lock, "settingsLocked", true)
        compare(lock.settingLocked(uid(data.path)), data.locked)
    }

    // The changes count as stored only once the device confirms the save
    // command; the chosen frequency goes first.
    function test_store_data() {
        return [
            { tag: "confirmed", refuse: false, delay: 10, stored: true },
            { tag: "refused", refuse: true, delay: 0, stored: false },
            { tag: "unanswered", refuse: false, delay: -1, stored: false },
        ]
    }

    function test_store(data) {
        var items = make(false)
        items.storeTimeoutMs = 300
        TestTree.produce(uid("/Settings/Frequency"), 1)
        TestTree.produce(uid("/Settings/SaveNvm"), 0)
        items.chooseFrequency(0)
        compare(writes(), [])
        verify(items.unstoredSettings)
        TestTree.clearWrites()
        TestTree.refuseWrites = data.refuse
        TestTree.echoDelayMs = data.delay
        var spy = createTemporaryObject(signalSpy, testCase, { "target": items, "signalName": "storeFinished" })
        items.storeSettings()
        compare(writes(), ["/Settings/Frequency=0", "/Settings/SaveNvm=1"])
        verify(items.unstoredSettings)
        spy.wait(3000)
        compare(spy.signalArguments[0][0], data.stored)
        compare(items.unstoredSettings, !data.stored)
        compare(items.storeError === "", data.stored)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function test_demoFrequencyAtOnce() {
        isDemoProduct = true
        var items = make(false)
        TestTree.produce(uid("/Settings/Frequency"), 1)
        items.chooseFrequency(0)
        compare(writes(), ["/Settings/Frequency=0"])
        compare(items.unstoredSettings, false)
        compare(items.freqChanged, true)
    }

    function _lines(text) {
        var lines = text.split("\n")
        compare(lines.pop(), "")
        return lines
    }

    // Every row as wide as the header, a day without consumption writes
    // "--", and the dates are consecutive calendar days across the end of
    // summer time (25 October 2026 in the test's zone).
    function test_daskelCsv() {
        var items = make(true)
        TestTree.produce(uid("/Capabilities/HasLoadCurrent"), 1)
        TestTree.produce(uid("/History/Overall/DaysAvailable"), 40)
        compare(items.history.historyAvailableDays.value, 31)
        TestTree.produce(uid("/History/Daily/0/Yield"), 2.5)
        TestTree.produce(uid("/History/Daily/0/Consumption"), 0.75)
        TestTree.produce(uid("/History/Daily/1/Yield"), 1)
        var now = new Date(2026, 9, 26, 23, 30).getTime()
        var lines = _lines(items.historyCsv(now))
        compare(lines.length, 32)
        var header = lines[0].split(",")
        compare(header.length, 15)
        compare(header[3], "Consumption(Wh)")
        for (var i = 1; i < lines.length; ++i) {
            var fields = lines[i].split(",")
            compare(fields.length, 15, lines[i])
            compare(fields[0], String(i - 1))
            var expected = new Date(2026, 9, 26 - (i - 1), 12)
            compare(fields[1], expected.toLocaleDateString(Qt.locale(), Locale.ShortFormat), "day " + (i - 1))
        }
        compare(lines[1].split(",").slice(2, 5), ["2500", "750", "--"])
        compare(lines[2].split(",").slice(2, 4), ["1000", "--"])
        verify(items.exportHistoryToCSV("file:///tmp/x.csv"))
        compare(fakeFiles.written[0][1], "file:///tmp/x.csv")
        // Without the capability the column goes from header and rows alike.
        TestTree.produce(uid("/Capabilities/HasLoadCurrent"), 0)
        TestTree.produce(uid("/History/Overall/DaysAvailable"), undefined)
        lines = _lines(items.historyCsv(now))
        compare(lines.length, 1)
        compare(lines[0].split(",").length, 14)
    }

    // The file the history tab writes, through the program's own file
    // writer, for the check with python's csv module (check-daskel-csv.py):
    // day 1 without consumption, the end of summer time inside the days.
    function test_daskelCsvFile() {
        if (!ExportDir)
            skip("TC_EXPORT_DIR is not set")
        var items = make(true)
        items.fileWriter = FileHandler
        TestTree.produce(uid("/Capabilities/HasLoadCurrent"), 1)
        TestTree.produce(uid("/History/Overall/DaysAvailable"), 31)
        for (var d = 0; d < 31; ++d) {
            TestTree.produce(uid("/History/Daily/" + d + "/Yield"), 0.5 + d / 100)
            if (d !== 1)
                TestTree.produce(uid("/History/Daily/" + d + "/Consumption"), 0.25)
        }
        var now = new Date(2026, 9, 26, 23, 30).getTime()
        verify(items.exportHistoryToCSV("file://" + ExportDir + "/daskel-history.csv", now))
    }

    function test_demoRescale_data() {
        return [{ tag: "demo", demo: true, absorption: 28.8 }, { tag: "real", demo: false, absorption: 14.4 }]
    }

    function test_demoRescale(data) {
        isDemoProduct = data.demo
        var items = make(true)
        TestTree.produce(uid("/Settings/AbsorptionVoltage"), 14.4)
        TestTree.produce(uid("/Settings/BatteryVoltage"), 12)
        compare(items._localScaleVoltage, 1)
        TestTree.produce(uid("/Settings/BatteryVoltage"), 24)
        tryCompare(items.battery_settings.absorptionVoltage, "value", data.absorption)
        TestTree.clearWrites()
        TestTree.produce(uid("/Settings/BatteryVoltage"), 0)
        compare(TestTree.writes().length, 0)
    }

    function test_daskelNames() {
        var items = make(true)
        compare(items.settings.frequency, undefined)
        verify(items.inverter_settings.frequency)
        compare(items.live_data.acVoltage, undefined)
        verify(items.history.historyDay30LastError4)
        compare(items.history.historyDay0YieldTr0, undefined)
        verify(items.relay_settings.relayMode)
    }
}
