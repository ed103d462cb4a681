import QtQuick
import QtTest
import qml

// The solar charger's item set over the test tree: the error feed into a
// drawer stand-in, the off reasons, the day count, the daily history as CSV
// text, the computed load power and the demo rescaling.
TestCase {
    id: testCase
    name: "SolarChargerItems"

    readonly property string service: "com.test.solar"
    property bool isDemoProduct: false

    // The page's alert drawer, found by name.
    property var notifications: QtObject {
        property var log: []
        function alarmCreated(a) { log.push("+" + a.id) }
        function alarmRemoved(a) { log.push("-" + a.id) }
    }

    QtObject {
        id: offReasonDrawer
        property var records: []
        function alarmCreated(a) { records.push(a) }
    }

    QtObject {
        id: fakeFiles
        property var written: []
        property bool ok: true
        function writeFile(data, url) { written.push([data, url]); return ok }
    }

    Component {
        id: itemsComponent
        ZUdiItemsSolarCharger {}
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function makeItems() {
        var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
        verify(items)
        return items
    }

    function init() {
        TestTree.addService(service)
        notifications.log = []
        offReasonDrawer.records = []
        fakeFiles.written = []
        fakeFiles.ok = true
        isDemoProduct = false
    }

    function cleanup() {
        TestTree.clear()
    }

    // Only the entries a code change causes, by id: every other row is
    // marked as cleared on each change as well.
    function _created(log) {
        return log.filter(function (e) { return e[0] === "+" })
    }

    function test_errorFeed_data() {
        return [
            { tag: "0 -> 2 -> 0", codes: [0, 2, 0], created: ["+error2"], cleared: "error2" },
            { tag: "2 -> 3", codes: [2, 3], created: ["+error2", "+error3"], cleared: "error2" },
            { tag: "2 -> 9 (not in the table)", codes: [2, 9], created: ["+error2"], cleared: "error2" },
        ]
    }

    function test_errorFeed(data) {
        makeItems()
        for (var i = 0; i < data.codes.length; ++i)
            TestTree.produce(uid("/ErrorCode"), data.codes[i])
        var log = notifications.log
        compare(_created(log), data.created)
        // The entry raised last of the cleared code is marked as cleared
        // after it was raised.
        if (data.cleared !== "")
            verify(log.lastIndexOf("-" + data.cleared) > log.lastIndexOf("+" + data.cleared))
    }

    function test_errorRows_data() {
        return [
            { tag: "14 has a colon", code: 14, name: "#14: Low battery temperature", hasDescription: true, adviceHas: "Lithium" },
            { tag: "17 has no description", code: 17, name: "#17 Controller overheated despite reduced output current", hasDescription: false, adviceHas: "heatsink" },
            { tag: "80 links to the reset", code: 80, name: "#80 PV Input shutdown", hasDescription: true, adviceHas: "<a href=" },
            { tag: "84 reconnects after a minute", code: 84, name: "#84 PV Input shutdown", hasDescription: true, adviceHas: "Wait for 1 minute" },
        ]
    }

    function test_errorRows(data) {
        var items = makeItems()
        var row = items.alarmsAndErrors.errors[data.code]
        compare(row.id, "error" + data.code)
        compare(row.name, data.name)
        compare(row.description !== undefined, data.hasDescription)
        verify(row.advice.indexOf(data.adviceHas) !== -1, row.advice)
        compare(row.level, AlarmsAndErrors.EventLevel.Error)
        verify(row.icon.indexOf("qrc:/theme/ic_alarm_") === 0)
        compare(Object.keys(items.alarmsAndErrors.errors).length, 34)
    }

    function test_offReasons_data() {
        return [
            { tag: "no value", reason: undefined, shortRelay: undefined, ids: [] },
            { tag: "0", reason: 0, shortRelay: undefined, ids: [] },
            { tag: "0x401", reason: 0x401, shortRelay: undefined, ids: ["r1", "r11"] },
            { tag: "0x40 only (unknown bit)", reason: 0x40, shortRelay: undefined, ids: [] },
            { tag: "all known bits", reason: 0x20E0F, shortRelay: 0, ids: ["r1", "r2", "r3", "r4", "r10", "r11", "r12", "r18"] },
            { tag: "bit 31", reason: 0x80000000, shortRelay: 0, ids: [] },
        ]
    }

    function test_offReasons(data) {
        var items = makeItems()
        if (data.reason !== undefined)
            TestTree.produce(uid("/DeviceOffReason"), data.reason)
        if (data.shortRelay !== undefined)
            TestTree.produce(uid("/ResetPVShort"), data.shortRelay)
        items.checkDeviceOffReason(offReasonDrawer)
        compare(offReasonDrawer.records.map(function (r) { return r.id }), data.ids)
        for (var i = 0; i < offReasonDrawer.records.length; ++i)
            compare(offReasonDrawer.records[i].level, undefined)
    }

    function test_offReasonShortRelayHint_data() {
        return [
            { tag: "bit 0, hint off", reason: 1, shortRelay: 0, items: 3, link: false },
            { tag: "bit 0, hint on", reason: 1, shortRelay: 1, items: 4, link: true },
            { tag: "bit 10, hint on", reason: 0x400, shortRelay: 3, items: 4, link: true },
        ]
    }

    function test_offReasonShortRelayHint(data) {
        var items = makeItems()
        TestTree.produce(uid("/DeviceOffReason"), data.reason)
        TestTree.produce(uid("/ResetPVShort"), data.shortRelay)
        items.checkDeviceOffReason(offReasonDrawer)
        var advice = offReasonDrawer.records[0].advice
        compare(advice.split("<li ").length - 1, data.items)
        compare(advice.indexOf("vuru://PageProductInfo") !== -1, data.link)
        // The link item is the last one of the list.
        if (data.link)
            verify(advice.indexOf("vuru://PageProductInfo") > advice.lastIndexOf("<li "))
    }

    function test_dayCount_data() {
        return [
            { tag: "31 then 2 then 0", counts: [31, 2, 0], expected: [31, 31, 0] },
            { tag: "5 then 1", counts: [5, 1], expected: [5, 1] },
            { tag: "above the family is clamped", counts: [40, 35], expected: [31, 31] },
        ]
    }

    function test_dayCount(data) {
        var items = makeItems()
        compare(items.history.historyAvailableDays.value, 0)
        for (var i = 0; i < data.counts.length; ++i) {
            TestTree.produce(uid("/History/Overall/DaysAvailable"), data.counts[i])
            compare(items.history.historyAvailableDays.value, data.expected[i])
        }
    }

    function _day(d, field, value) {
        TestTree.produce(uid("/History/Daily/" + d + "/" + field), value)
    }

    function _lines(text) {
        verify(text.length > 0 && text[text.length - 1] === "\n")
        return text.substring(0, text.length - 1).split("\n")
    }

    function test_csv_data() {
        return [
            { tag: "with load current", loadCurrent: 1, columns: 15 },
            { tag: "without load current", loadCurrent: 0, columns: 14 },
        ]
    }

    function test_csv(data) {
        var items = makeItems()
        items.fileWriter = fakeFiles
        TestTree.produce(uid("/Capabilities/HasLoadCurrent"), data.loadCurrent)
        TestTree.produce(uid("/History/Overall/DaysAvailable"), 2)
        _day(0, "Yield", 2.5)
        _day(0, "Consumption", 0.1234)
        _day(0, "MaxPower", 250)
        _day(0, "MaxPvVoltage", 98.76)
        _day(0, "MinBatteryVoltage", 12.345)
        _day(0, "MaxBatteryVoltage", 14.4)
        _day(0, "TimeInBulk", 120)
        _day(0, "TimeInAbsorption", 60)
        _day(0, "LastError1", 2)
        _day(1, "MaxPvVoltage", 100)
        _day(1, "Yield", 0)
        var now = new Date(2026, 5, 15, 12, 0, 0).getTime()
        var lines = _lines(items.historyCsv(now))
        compare(lines.length, 3)
        var header = lines[0].split(",")
        compare(header.length, data.columns)
        compare(header[0], "Days ago")
        compare(header.indexOf("Consumption(Wh)") !== -1, data.loadCurrent === 1)
        var day0 = lines[1].split(",")
        var day1 = lines[2].split(",")
        // Every line as wide as the header, whatever is missing.
        compare(day0.length, data.columns)
        compare(day1.length, data.columns)
        compare(day0[0], "0")
        compare(day0[1], Qt.formatDate(new Date(now), Qt.locale().dateFormat(Locale.ShortFormat)))
        compare(day1[1], Qt.formatDate(new Date(2026, 5, 14, 12), Qt.locale().dateFormat(Locale.ShortFormat)))
        var rest0 = day0.slice(2)
        var rest1 = day1.slice(2)
        if (data.loadCurrent === 1) {
            compare(rest0, ["2500", "123", "250.00", "98.76", "12.35", "14.40", "120", "60", "--", "2", "--", "--", "--"])
            compare(rest1, ["0", "--", "--", "100.00", "--", "--", "--", "--", "--", "--", "--", "--", "--"])
        } else {
            compare(rest0, ["2500", "250.00", "98.76", "12.35", "14.40", "120", "60", "--", "2", "--", "--", "--"])
            compare(rest1, ["0", "--", "100.00", "--", "--", "--", "--", "--", "--", "--", "--", "--"])
        }
    }

    function test_csvExport_data() {
        return [
            { tag: "written", ok: true },
            { tag: "refused", ok: false },
        ]
    }

    function test_csvExport(data) {
        var items = makeItems()
        items.fileWriter = fakeFiles
        fakeFiles.ok = data.ok
        TestTree.produce(uid("/History/Overall/DaysAvailable"), 0)
        compare(items.exportHistoryToCSV("file:///tmp/x.csv"), data.ok)
        compare(fakeFiles.written.length, 1)
        compare(fakeFiles.written[0][1], "file:///tmp/x.csv")
        // No days: the header alone.
        compare(_lines(fakeFiles.written[0][0]).length, 1)
        items.fileWriter = null
        compare(items.exportHistoryToCSV("file:///tmp/x.csv"), false)
    }

    function test_loadPower_data() {
        return [
            { tag: "load voltage and current", loadV: 12.5, loadI: 2, batV: 13, expected: 25 },
            { tag: "battery voltage stands in", loadV: undefined, loadI: 2, batV: 13, expected: 26 },
            { tag: "no current is 0 W", loadV: 12.5, loadI: undefined, batV: 13, expected: 0 },
            { tag: "no voltage at all", loadV: undefined, loadI: 2, batV: undefined, expected: undefined },
        ]
    }

    function test_loadPower(data) {
        var items = makeItems()
        if (data.loadV !== undefined)
            TestTree.produce(uid("/Load/V"), data.loadV)
        if (data.loadI !== undefined)
            TestTree.produce(uid("/Load/I"), data.loadI)
        if (data.batV !== undefined)
            TestTree.produce(uid("/Dc/0/Voltage"), data.batV)
        compare(items.live_data.loadOutputPower.value, data.expected)
        if (data.expected !== undefined)
            compare(items.live_data.loadOutputPower.text, data.expected + "W")
    }

    function _voltages() {
        return ["/Settings/AbsorptionVoltage", "/Settings/FloatVoltage", "/Settings/EqualizeVoltage",
                "/Settings/TemperatureCompensation", "/Settings/RebulkVoltageOffset",
                "/Dc/0/MinVoltage", "/Dc/0/MaxVoltage"]
    }

    function test_demoRescale_data() {
        return [
            { tag: "demo 12 -> 24 -> 48", demo: true, settings: [12, 24, 48], factor: 4, reference: 4 },
            { tag: "demo 24 -> 0 keeps the reference", demo: true, settings: [24, 0], factor: 1, reference: 2 },
            { tag: "real device", demo: false, settings: [12, 24], factor: 1, reference: 1 },
        ]
    }

    function test_demoRescale(data) {
        isDemoProduct = data.demo
        var items = makeItems()
        var paths = _voltages()
        for (var i = 0; i < paths.length; ++i)
            TestTree.produce(uid(paths[i]), 14.4)
        for (var s = 0; s < data.settings.length; ++s)
            TestTree.produce(uid("/Settings/BatteryVoltage"), data.settings[s])
        compare(items._localScaleVoltage, data.reference)
        var absorption = items.battery_settings.absorptionVoltage
        tryCompare(absorption, "value", 14.4 * data.factor)
        compare(items.live_data.maxChargeVoltage.value, 14.4 * data.factor)
    }
}
