import QtQuick
import QtTest
import qml

// The inverter/charger alert vocabulary: the QF and HS error and alarm
// tables feeding a recording drawer, and the off-reason and grid-disconnect
// decoders over odd raw values.
TestCase {
    id: testCase
    name: "InverterAlerts"
    width: 100
    height: 100
    visible: true
    when: windowShown

    // The page's alert drawer, found by name by the tables.
    property var notifications: QtObject {
        property var log: []
        function alarmCreated(a) { log.push(["+", a.id, a.name, a.level]) }
        function alarmRemoved(a) { log.push(["-", a.id]) }
    }

    QtObject {
        id: popup
        property var records: []
        property int emptied: 0
        function removeAllNotifications() { records = []; ++emptied }
        function alarmCreated(a) { records.push(a) }
    }

    Component { id: qfComponent; AlarmsAndErrorsRodavaviDA {} }
    Component { id: hsComponent; AlarmsAndErrorsDorvaHS {} }
    Component { id: offComponent; DeviceOffReasons {} }
    Component { id: gridComponent; GridDisconnectReasons {} }
    Component { id: imageComponent; Image {} }

    function table(family) {
        var t = createTemporaryObject(family === "HS" ? hsComponent : qfComponent, testCase)
        verify(t)
        return t
    }

    function item(path, value) {
        return { "bind": "com.test.inverter" + path, "value": value }
    }

    function init() {
        notifications.log = []
        popup.records = []
        popup.emptied = 0
    }

    function created() {
        return notifications.log.filter(function (e) { return e[0] === "+" })
    }

    function test_errorRows_data() {
        return [
            { tag: "QF rows", family: "QF", count: 95 },
            { tag: "HS rows", family: "HS", count: 93 },
        ]
    }

    function test_errorRows(data) {
        var t = table(data.family)
        var codes = Object.keys(t.errors)
        compare(codes.length, data.count)
        for (var i = 0; i < codes.length; ++i) {
            var row = t.errors[codes[i]]
            compare(row.id, "error" + codes[i])
            verify(row.name.indexOf("#" + codes[i] + " ") === 0, row.name)
            compare(row.level, AlarmsAndErrors.EventLevel.Error)
            // Every row tells what happened and what to do.
            verify(row.description.length > 0, "description of " + row.name)
            verify(row.advice.length > 0, "advice of " + row.name)
        }
        compare(t.errors[74].name, data.family === "HS" ? "#74 Phase overload" : "#74 Too many units in parallel")
        compare(t.errors[40].name, data.family === "HS" ? "#40 Inverter internal failure" : "#40 PV Input failed to shutdown")
        compare(t.errors[77] === undefined, data.family === "HS")
        compare(t.errors[75] === undefined, data.family === "HS")
        compare(t.errors[30], undefined)
        // Rows of one design whose texts differ by family.
        compare(t.errors[180].description, data.family === "HS"
                ? "Pre-charging the charger's internal bus was unsuccessful."
                : "The unit could not pre-charge its internal bus before connecting.")
    }

    // Every icon of every table and decoder is a picture the program carries.
    function test_iconsExist() {
        var urls = {}
        var sources = [table("QF"), table("HS")]
        for (var s = 0; s < sources.length; ++s) {
            for (var code in sources[s].errors)
                urls[sources[s].errors[code].icon] = true
            for (var path in sources[s].alarmsAndWarnings)
                urls[sources[s].alarmsAndWarnings[path][1].icon] = true
        }
        var grid = createTemporaryObject(gridComponent, testCase)
        var all = grid.listAllReasons(-1)
        for (var g = 0; g < all.length; ++g)
            urls[all[g].icon] = true
        var off = createTemporaryObject(offComponent, testCase)
        for (var n = 1; n <= 20; ++n)
            urls[off["r" + n + "Icon"]] = true
        urls[off.getOffReasonDetails(0x100000).icon] = true
        for (var url in urls) {
            var image = createTemporaryObject(imageComponent, testCase, { "source": url })
            tryCompare(image, "status", Image.Ready, 2000, url)
        }
    }

    function test_notifyErrors_data() {
        return [
            { tag: "50 -> 0 -> 50", family: "QF", values: [50, 0, 50], created: ["error50", "error50"], calls: 285 },
            { tag: "75 on QF", family: "QF", values: [75], created: ["error75"], calls: 95 },
            { tag: "75 on HS only clears", family: "HS", values: [75], created: [], calls: 93 },
            { tag: "text \"50\"", family: "HS", values: ["50"], created: ["error50"], calls: 93 },
            { tag: "undefined", family: "QF", values: [undefined], created: [], calls: 0 },
            { tag: "NaN", family: "QF", values: [NaN], created: [], calls: 95 },
            { tag: "-1", family: "QF", values: [-1], created: [], calls: 95 },
            { tag: "0xFFFFFFFF", family: "QF", values: [0xFFFFFFFF], created: [], calls: 95 },
            { tag: "bit 31", family: "QF", values: [0x80000000], created: [], calls: 95 },
        ]
    }

    function test_notifyErrors(data) {
        var t = table(data.family)
        for (var i = 0; i < data.values.length; ++i)
            t.notifyErrors(data.values[i])
        compare(notifications.log.length, data.calls)
        compare(created().map(function (e) { return e[1] }), data.created)
        if (data.created.length > 0) {
            var first = created()[0]
            compare(first[3], AlarmsAndErrors.EventLevel.Error)
        }
        // One change walks the codes in ascending order.
        if (data.values.length === 1) {
            var codes = notifications.log.map(function (e) { return parseInt(e[1].substring(5), 10) })
            for (var r = 1; r < codes.length; ++r)
                verify(codes[r] > codes[r - 1])
        }
    }

    function test_notifyAlarms_data() {
        return [
            { tag: "overload 0-1-2-0", family: "QF", path: "/Alarms/Overload", values: [0, 1, 2, 0],
              log: [["-", "overloadAlarm"], ["+", "overloadAlarm", "Overload warning", AlarmsAndErrors.EventLevel.Warning],
                    ["+", "overloadAlarm", "Overload alarm", AlarmsAndErrors.EventLevel.Alarm], ["-", "overloadAlarm"]] },
            { tag: "3 counts as none", family: "HS", path: "/Alarms/Overload", values: [3],
              log: [["-", "overloadAlarm"]] },
            { tag: "text value", family: "QF", path: "/Alarms/GridLost", values: ["2"],
              log: [["+", "gridLostAlarm", "Grid lost alarm", AlarmsAndErrors.EventLevel.Alarm]] },
            { tag: "no value", family: "QF", path: "/Alarms/Overload", values: [undefined], log: [] },
            { tag: "LowSoc on HS", family: "HS", path: "/Alarms/LowSoc", values: [2], log: [] },
            { tag: "LowSoc on QF", family: "QF", path: "/Alarms/LowSoc", values: [1],
              log: [["+", "lowSocAlarm", "Low SOC warning", AlarmsAndErrors.EventLevel.Warning]] },
            { tag: "miswired on QF", family: "QF", path: "/Alarms/EnergyMeterMiswired", values: [2], log: [] },
            { tag: "miswired on HS", family: "HS", path: "/Alarms/EnergyMeterMiswired", values: [2],
              log: [["+", "energyMeterMiswired", "Energy meter miswired alarm", AlarmsAndErrors.EventLevel.Alarm]] },
            { tag: "unknown path", family: "QF", path: "/Alarms/LowTemperature", values: [2], log: [] },
        ]
    }

    function test_notifyAlarms(data) {
        var t = table(data.family)
        for (var i = 0; i < data.values.length; ++i)
            t.notifyAlarms(item(data.path, data.values[i]))
        compare(notifications.log, data.log)
    }

    function test_unboundItemIgnored() {
        var t = table("QF")
        t.notifyAlarms({ "bind": "", "value": 2 })
        compare(notifications.log, [])
        compare(t.getAlarmIfActive({ "bind": "", "value": 2 }), "")
    }

    function test_getAlarmIfActive_data() {
        return [
            { tag: "QF warning", family: "QF", value: 1, name: "High temperature warning", level: AlarmsAndErrors.EventLevel.Warning },
            { tag: "HS warning", family: "HS", value: 1, name: "High battery temperature warning", level: AlarmsAndErrors.EventLevel.Warning },
            { tag: "HS alarm", family: "HS", value: 2, name: "High battery temperature alarm", level: AlarmsAndErrors.EventLevel.Alarm },
            { tag: "none", family: "QF", value: 0, name: "" },
            { tag: "3", family: "QF", value: 3, name: "" },
        ]
    }

    function test_getAlarmIfActive(data) {
        var t = table(data.family)
        var entry = t.getAlarmIfActive(item("/Alarms/HighTemperature", data.value))
        if (data.name === "") {
            compare(entry, "")
        } else {
            compare(entry.name, data.name)
            compare(entry.id, "highTemperatureAlarm")
            compare(entry.level, data.level)
        }
        compare(t.getAlarmIfActive(item("/Alarms/HighTemperature", undefined)), undefined)
        compare(notifications.log, [])
    }

    function test_offReasons_data() {
        return [
            { tag: "11 and 12", raw: 0x0C00, enabled: [11, 12], value: 0x0C00, ids: ["r1024", "r2048"],
              names: ["#11: No PV input power", "#12: Low battery voltage"] },
            { tag: "9 not enabled", raw: 0x0100, enabled: [11, 12], value: 0, ids: [], names: [] },
            { tag: "bits without a reason", raw: 0x100000, enabled: [1, 2, 3, 4, 6, 7, 11, 12, 17, 18], value: 0, ids: [], names: [] },
            { tag: "bit 31 with 12", raw: 0x80000800, enabled: [12], value: 0x800, ids: ["r2048"], names: ["#12: Low battery voltage"] },
            { tag: "0xFFFFFFFF", raw: 0xFFFFFFFF, enabled: [2, 20], value: 0x80002, ids: ["r2", "r524288"],
              names: ["#2: Power switched off", "#20: Solar safety switch open"] },
            { tag: "-1", raw: -1, enabled: [19], value: 0x40000, ids: ["r262144"], names: ["#19: No battery communication"] },
            { tag: "0", raw: 0, enabled: [1, 2, 3], value: 0, ids: [], names: [] },
            { tag: "1", raw: 1, enabled: [1], value: 1, ids: ["r1"], names: ["#1: No PV input power and low battery voltage"] },
        ]
    }

    function test_offReasons(data) {
        var off = createTemporaryObject(offComponent, testCase, { "offReasonRawValue": data.raw })
        for (var i = 0; i < data.enabled.length; ++i)
            off["r" + data.enabled[i] + "Enabled"] = true
        compare(off.offReasonValue, data.value)
        popup.records = [{ "id": "stale" }]
        off.showOffReasonPopupAlarm(popup)
        compare(popup.emptied, 1)
        compare(popup.records.map(function (r) { return r.id }), data.ids)
        compare(popup.records.map(function (r) { return r.name }), data.names)
    }

    function test_offReasonEnableAndReword() {
        var off = createTemporaryObject(offComponent, testCase, { "offReasonRawValue": 0x21 })
        compare(off.offReasonValue, 0)
        off.r6Enabled = true
        compare(off.offReasonValue, 0x20)
        off.r1Enabled = true
        off.r1Advice = "Reworded"
        off.showOffReasonPopupAlarm(popup)
        compare(popup.records[0].advice, "Reworded")
        compare(popup.records[1].name, "#6: Paygo out of credit")
        compare(popup.records[1].description, "")
        compare(popup.records[1].advice, "")
        off.r6Enabled = false
        compare(off.offReasonValue, 1)
    }

    function test_offReasonDetails_data() {
        return [
            { tag: "unknown high bit", value: 0x100000, name: "0x100000", description: "Unknown off reason", icon: "ic_alarm_ask_for_support" },
            { tag: "two bits", value: 5, name: "0x0005", description: "Unknown off reason", icon: "ic_alarm_ask_for_support" },
            { tag: "reason 6 not enabled", value: 0x20, name: "#6: Paygo out of credit", description: "", icon: "ic_alarm_out_of_credit" },
        ]
    }

    function test_offReasonDetails(data) {
        var off = createTemporaryObject(offComponent, testCase)
        var record = off.getOffReasonDetails(data.value)
        compare(record.id, "r" + data.value)
        compare(record.name, data.name)
        compare(record.description, data.description)
        compare(record.icon, "qrc:/theme/" + data.icon + ".svg")
    }

    function test_gridReasons_data() {
        return [
            { tag: "0", value: 0, ids: [], names: [] },
            { tag: "undefined", value: undefined, ids: [], names: [] },
            { tag: "NaN", value: NaN, ids: [], names: [] },
            { tag: "text", value: "5", ids: ["r7"], names: ["AC input too low"] },
            { tag: "bits 0 and 2", value: 0x5, ids: ["r7"], names: ["AC input too low"] },
            { tag: "bit 19", value: 0x80000, ids: ["r" + 0x10080000], names: ["Grid disconnected"] },
            { tag: "bits 19 and 28", value: 0x10080000, ids: ["r" + 0x10080000], names: ["Grid disconnected"] },
            { tag: "bits 0 and 31", value: 0x80000001, ids: ["r7", "r-2147483648"],
              names: ["AC input too low", "Internal AC input monitoring"] },
            { tag: "bit 31 as -2^31", value: -2147483648, ids: ["r-2147483648"], names: ["Internal AC input monitoring"] },
            { tag: "bits 21 and 29", value: 0x20200000, ids: ["r2097152", "r536870912"],
              names: ["AC input connection disabled", "AC input connection disabled"] },
            { tag: "bits 26, 27 and 30", value: 0x4C000000, ids: [], names: [] },
            { tag: "bits 19 and 25", value: 0x2080000, ids: ["r33554432", "r" + 0x10080000],
              names: ["PLL out of lock", "Grid disconnected"] },
        ]
    }

    function test_gridReasons(data) {
        var grid = createTemporaryObject(gridComponent, testCase)
        var list = grid.listAllReasons(data.value)
        compare(list.map(function (r) { return r.id }), data.ids)
        compare(list.map(function (r) { return r.name }), data.names)
        popup.records = [{ "id": "stale" }]
        grid.showPopupAlarm(popup, data.value)
        compare(popup.emptied, 1)
        compare(popup.records.map(function (r) { return r.id }), data.ids)
    }

    function test_gridReasonsAll() {
        var grid = createTemporaryObject(gridComponent, testCase)
        var all = grid.listAllReasons(0xFFFFFFFF)
        compare(all.length, 19)
        verify(all[11].description !== all[17].description)
        compare(grid._SOURCE_SECONDARY, -2147483648)
        // Fresh records on every call.
        var again = grid.listAllReasons(0xFFFFFFFF)
        again[0].name = "changed"
        compare(grid.listAllReasons(1)[0].name, "AC input too low")
        compare(all[0].name, "AC input too low")
    }
}
