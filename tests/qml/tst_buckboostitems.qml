import QtQuick
import QtTest
import qml

// The Quendo XS converter's item set over the test tree: the error feed into
// a drawer stand-in, the capabilities derived from remote sense, the input
// values signed like the output, what a demo converter derives, the settings
// readiness of all five setting groups, and the charge-cycle history as CSV.
Item {
    id: top
    width: 400
    height: 600

    readonly property string service: "com.test.buckboost"
    property bool isDemoProduct: false
    property var product: ({ "model": "", "family": "Quendo XS" })

    property var notifications: QtObject {
        property var log: []
        function alarmCreated(a) { log.push("+" + a.id) }
        function alarmRemoved(a) { log.push("-" + a.id) }
    }

    QtObject {
        id: fakeFiles
        property var written: []
        property bool ok: true
        function writeFile(data, url) { written.push([data, url]); return ok }
    }

    Component {
        id: itemsComponent
        ZUdiItemsBuckBoost {}
    }

    TestCase {
        name: "BuckBoostItems"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function makeItems(model) {
            top.product = { "model": model === undefined ? "" : model, "family": "Quendo XS" }
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            verify(items)
            return items
        }

        // The tree is cleared before each test, not after: the last test's
        // objects, which bind its items, are gone only once it has ended.
        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
            TestTree.produce(uid("/ProductId"), 0xA3F0)
            top.notifications.log = []
            fakeFiles.written = []
            fakeFiles.ok = true
            top.isDemoProduct = false
        }

        // The ids an error code change leaves active, by the last word on each.
        function _active() {
            var shown = {}
            var log = top.notifications.log
            for (var i = 0; i < log.length; ++i)
                shown[log[i].substring(1)] = log[i][0] === "+"
            return Object.keys(shown).filter(function (k) { return shown[k] }).sort().join(",")
        }

        function test_errorFeed_data() {
            return [
                { tag: "17", codes: [17], active: "error17", created: 1 },
                { tag: "17 -> 0", codes: [17, 0], active: "", created: 1 },
                { tag: "17 -> 0 -> 3 (not in the table)", codes: [17, 0, 3], active: "", created: 1 },
                { tag: "17 -> undefined keeps it", codes: [17, undefined], active: "error17", created: 1 },
                { tag: "text \"162\"", codes: ["162"], active: "error162", created: 1 },
            ]
        }

        function test_errorFeed(data) {
            makeItems()
            for (var i = 0; i < data.codes.length; ++i)
                TestTree.produce(uid("/ErrorCode"), data.codes[i])
            compare(_active(), data.active)
            compare(top.notifications.log.filter(function (e) { return e[0] === "+" }).length, data.created)
            // Every change withdraws the other 17 rows of the table.
            compare(top.notifications.log.filter(function (e) { return e === "-error1" }).length,
                    data.codes.filter(function (c) { return c !== undefined }).length)
        }

        function test_errorTable() {
            var errors = makeItems().alarmsAndErrors.errors
            compare(Object.keys(errors).length, 18)
            compare(errors[17].name, "#17 Controller overheated despite reduced output current")
            compare(errors[17].description, "")
            compare(errors[67].level, AlarmsAndErrors.EventLevel.Warning)
            compare(errors[120].level, AlarmsAndErrors.EventLevel.Error)
            verify(errors[67].advice.indexOf("<br>When the charger") !== -1, errors[67].advice)
            for (var code in errors) {
                compare(errors[code].id, "error" + code)
                verify(errors[code].name.indexOf("#" + code + " ") === 0, errors[code].name)
                verify(errors[code].icon.indexOf("qrc:/theme/ic_alarm_") === 0)
            }
        }

        function test_capabilities_data() {
            return [
                { tag: "remote sense", sense: 1, derived: 1 },
                { tag: "none", sense: 0, derived: 0 },
                { tag: "2 is not on", sense: 2, derived: 0 },
                { tag: "no value", sense: undefined, derived: 0 },
            ]
        }

        function test_capabilities(data) {
            var items = makeItems()
            TestTree.produce(uid("/Capabilities/HasRemoteSenseSupport"), 1)
            TestTree.produce(uid("/Capabilities/HasRemoteSenseSupport"), data.sense)
            compare(items.capabilities.hasTailCurrent.value, data.derived)
            compare(items.capabilities.hasLowBatteryTempCutOff.value, data.derived)
            compare(items.capabilities.hasReconditionPercentage.value, 0)
        }

        function test_signedInput_data() {
            return [
                { tag: "output negative", input: 2.04, output: -1.5, text: "-2.0A" },
                { tag: "output positive", input: -2.04, output: 1.5, text: "2.0A" },
                { tag: "output missing", input: -2.04, output: undefined, text: "2.0A" },
                { tag: "input missing", input: undefined, output: 1.5, text: "--" },
            ]
        }

        function test_signedInput(data) {
            var items = makeItems()
            if (data.input !== undefined)
                TestTree.produce(uid("/Dc/In/I"), data.input)
            if (data.output !== undefined)
                TestTree.produce(uid("/Dc/0/Current"), data.output)
            compare(items.live_data.inputCurrent.text, data.text)
            // The value itself stays as the device reports it.
            compare(items.live_data.inputCurrent.value, data.input)
        }

        function test_signedPowerFollowsReference() {
            var items = makeItems()
            TestTree.produce(uid("/Dc/In/P"), 120.4)
            TestTree.produce(uid("/Dc/0/Power"), 100)
            compare(items.live_data.inputPower.text, "120W")
            TestTree.produce(uid("/Dc/0/Power"), -100)
            compare(items.live_data.inputPower.text, "-120W")
        }

        function test_neverLocked() {
            var items = makeItems()
            TestTree.produce(uid("/Capabilities/HasSettingsLock"), 1)
            TestTree.produce(uid("/SettingsLock/Status"), 0)
            verify(items.lockSettingsController)
            verify(!items.lockSettingsController.hasSettingsLock)
            verify(!items.lockSettingsController.settingLocked(uid("/Settings/AbsorptionVoltage")))
        }

        // Readiness waits for every setting group, the last one included.
        function test_settingsFetchedWaitsForAlternator() {
            TestTree.produce(uid("/Connected"), 1)
            var items = makeItems()
            tryVerify(function () { return items.settings.active })
            // The frame's own setting group counts as well.
            var groups = Object.keys(items).filter(function (k) {
                return k.indexOf("setting") !== -1 && items[k] && items[k].objectName === "ZUdiItemGroup"
            })
            compare(groups.length, 6)
            var last = null
            for (var g = 0; g < groups.length; ++g) {
                var group = items[groups[g]]
                for (var k in group) {
                    var v = group[k]
                    if (!v || typeof v !== "object" || v.objectName !== "ZUdiItem" || k === "self" || v.uid === "")
                        continue
                    if (groups[g] === "alternator_settings" && k === "alternatorTempOff") {
                        last = v
                        continue
                    }
                    TestTree.produce(v.uid, 1)
                }
            }
            verify(last)
            wait(50)
            verify(!items.allSettingsFetched)
            TestTree.produce(last.uid, 80)
            tryVerify(function () { return items.allSettingsFetched })
        }

        function test_demoLowCurrentMode() {
            top.isDemoProduct = true
            var items = makeItems()
            TestTree.produce(uid("/Charger/LowCurrent"), 10)
            TestTree.produce(uid("/Charger/MaxCurrent"), 50)
            TestTree.produce(uid("/Lmw/LowCurrentMode/Mode"), 2)
            compare(items.settings.outputCurrentLimit.value, 10)
            TestTree.produce(uid("/Lmw/LowCurrentMode/Mode"), 0)
            compare(items.settings.outputCurrentLimit.value, 50)
        }

        function test_realDeviceDerivesNothing() {
            var items = makeItems()
            TestTree.produce(uid("/Settings/ChargeCurrentLimit"), 33)
            TestTree.produce(uid("/Charger/LowCurrent"), 10)
            TestTree.clearWrites()
            TestTree.produce(uid("/Lmw/LowCurrentMode/Mode"), 2)
            compare(items.settings.outputCurrentLimit.value, 33)
            compare(TestTree.writes().length, 0)
        }

        function test_demoAbsorptionMinTime_data() {
            return [
                { tag: "VU22 adaptive", model: "Quendo XS VU22", adaptive: 1, hours: 0.5 },
                { tag: "VU22 fixed", model: "Quendo XS VU22", adaptive: 0, hours: 0 },
                { tag: "other model", model: "Quendo XS 12/12-50", adaptive: 1, hours: 1 },
            ]
        }

        function test_demoAbsorptionMinTime(data) {
            var items = makeItems(data.model)
            TestTree.produce(uid("/Settings/AdaptiveMode"), data.adaptive)
            compare(items.getDemoAbsorptionMinTime(), data.hours)
        }

        function test_cycleTexts_data() {
            return [
                { tag: "DC disconnect", fn: "getTerminationReason", code: 2, text: "DC discon." },
                { tag: "software reset", fn: "getTerminationReason", code: 7, text: "Software reset" },
                { tag: "power disconnect", fn: "getTerminationReason", code: 8, text: "Power discon." },
                { tag: "reason 9", fn: "getTerminationReason", code: 9, text: "--" },
                { tag: "type 0 is unknown here", fn: "getBatteryType", code: 0, text: "unknown" },
                { tag: "type 4 is unknown here", fn: "getBatteryType", code: 4, text: "unknown" },
                { tag: "power supply", fn: "getBatteryType", code: 0xFE, text: "power supply" },
                { tag: "custom", fn: "getBatteryType", code: 0xFF, text: "custom" },
            ]
        }

        function test_cycleTexts(data) {
            compare(makeItems()[data.fn](data.code), data.text)
        }

        function _cycle(n, values) {
            var fields = {
                "BulkTime": 5430, "AbsorptionTime": 3600, "ReconditionTime": 0, "FloatTime": 120,
                "StorageTime": 0, "BulkCharge": 12.36, "AbsorptionCharge": 2, "ReconditionCharge": 0,
                "FloatCharge": 0.04, "StorageCharge": 0, "StartVoltage": 12.5, "EndVoltage": 13.8,
                "BatteryType": 0xFF, "TerminationReason": 8, "Error": 0
            }
            for (var k in values)
                fields[k] = values[k]
            for (var f in fields) {
                if (fields[f] !== undefined)
                    TestTree.produce(uid("/History/Cycle/" + n + "/" + f), fields[f])
            }
        }

        function test_csv() {
            var items = makeItems()
            _cycle(0, { "BulkTime": 1 })
            _cycle(1, {})
            _cycle(2, { "StartVoltage": undefined, "TerminationReason": 2, "BatteryType": 3, "Error": 17 })
            TestTree.produce(uid("/History/Cycle/CyclesAvailable"), 2)
            items.history.fileWriter = fakeFiles
            verify(items.exportHistoryToCSV("file:///tmp/qxs.csv"))
            var text = fakeFiles.written[0][0]
            var lines = text.substring(0, text.length - 1).split("\n")
            compare(lines.length, 3)
            compare(lines[0].split(",").length, 16)
            compare(lines[1], "0,91,60,0,2,0,12.4,2.0,0.0,0.0,0.0,12.50,13.80,custom,Power discon.," + items.getError(0))
            compare(lines[2], "1,91,60,0,2,0,12.4,2.0,0.0,0.0,0.0,,13.80,unknown,DC discon.," + items.getError(17))
            fakeFiles.ok = false
            verify(!items.exportHistoryToCSV("file:///tmp/qxs.csv"))
        }

        // The demo converter made from its settings file, as the program makes it.
        function test_demoDevice() {
            var demo = SettingsManager.createFakeTarget(":/settings_files/demos/quendosmart/Quendo_XS_12_12_50_a3f0.vozo")
            verify(demo.indexOf(".faketarget_") !== -1, demo)
            top.isDemoProduct = true
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": demo })
            verify(items.liveDataReady)
            verify(items.allSettingsFetched)
            tryCompare(items.live_data.outputVoltage, "text", "14.2V")
            compare(items.settings.inputVoltageRangeMax.value, 35)
            compare(items.emergency_charge.emergencyChargeControl.value, 2)
            compare(items.emergency_charge.batteryVoltage.valid, false)
        }

        function test_itemCounts() {
            var items = makeItems()
            var count = function (group) {
                return Object.keys(group).filter(function (k) {
                    var v = group[k]
                    return v && typeof v === "object" && v.objectName === "ZUdiItem" && k !== "self"
                }).length
            }
            var groups = { "capabilities": 9, "live_data": 18, "settings": 12, "psu_settings": 3, "battery_settings": 28,
                "engine_settings": 4, "alternator_settings": 6, "emergency_charge": 5, "commands": 1,
                "history": 665, "trends": 199 }
            var total = 0
            for (var g in groups) {
                compare(count(items[g]), groups[g], g)
                total += groups[g]
            }
            compare(total, 950)
            compare(items.trends.trend0TimeRef7.uid, uid("/Trends/0/TimeRefs7"))
            compare(items.trends.trend1TimeRef7, undefined)
        }
    }
}
