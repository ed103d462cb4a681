import QtQuick
import QtTest
import qml

// The smart AC charger's item set over the test tree: the error feed into a
// drawer stand-in, the derived capabilities, the voltage read from the model
// name, the off reasons in a real drawer, what a demo charger derives, and
// the charge-cycle history as CSV text.
Item {
    id: top
    width: 400
    height: 900

    readonly property string service: "com.test.smartcharger"
    property bool isDemoProduct: false
    property var product: ({ "model": "", "family": "" })

    // The page's alert drawer for errors, found by name.
    property var notifications: QtObject {
        property var log: []
        property var last: ({})
        function alarmCreated(a) { log.push("+" + a.id); last[a.id] = a }
        function alarmRemoved(a) { log.push("-" + a.id) }
    }

    AlertNotificationDrawer {
        id: offDrawer
        width: 400
        height: 900
    }

    QtObject {
        id: fakeFiles
        property var written: []
        property bool ok: true
        function writeFile(data, url) { written.push([data, url]); return ok }
    }

    Component {
        id: itemsComponent
        ZUdiItemsSmartCharger {}
    }

    TestCase {
        id: testCase
        name: "SmartChargerItems"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function makeItems(model, family) {
            top.product = { "model": model === undefined ? "" : model, "family": family === undefined ? "" : family }
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            verify(items)
            return items
        }

        function init() {
            TestTree.addService(top.service)
            top.notifications.log = []
            top.notifications.last = {}
            offDrawer.removeAllNotifications()
            fakeFiles.written = []
            fakeFiles.ok = true
            top.isDemoProduct = false
        }

        function cleanup() {
            TestTree.clear()
        }

        function _created() {
            return top.notifications.log.filter(function (e) { return e[0] === "+" })
        }

        function test_errorFeed_data() {
            return [
                { tag: "0 -> 2 -> 10 -> 0", codes: [0, 2, 10, 0], created: ["+error2", "+error10"], active: "" },
                { tag: "2 -> 5 (not in the table)", codes: [2, 5], created: ["+error2"], active: "" },
                { tag: "text \"20\"", codes: ["20"], created: ["+error20"], active: "error20" },
                { tag: "code loses its value", codes: [32, undefined], created: ["+error32"], active: "error32" },
            ]
        }

        // After each change only the current code's alert may stand: the
        // last entry that names an id decides whether it is shown.
        function test_errorFeed(data) {
            makeItems()
            for (var i = 0; i < data.codes.length; ++i)
                TestTree.produce(uid("/ErrorCode"), data.codes[i])
            compare(_created(), data.created)
            var log = top.notifications.log
            var shown = {}
            for (var j = 0; j < log.length; ++j)
                shown[log[j].substring(1)] = log[j][0] === "+"
            var active = Object.keys(shown).filter(function (k) { return shown[k] })
            compare(active.join(","), data.active)
        }

        function test_errorTexts() {
            var items = makeItems()
            var errors = items.alarmsAndErrors.errors
            verify(errors[20].description.indexOf("after -- hours") !== -1)
            TestTree.produce(uid("/Settings/BulkMaxTime"), 24)
            errors = items.alarmsAndErrors.errors
            verify(errors[20].description.indexOf("after 24.0 hours") !== -1, errors[20].description)
            // The paralleling text is the communication warning's, the BMS
            // text the lost BMS connection's.
            verify(errors[66].description.indexOf("paralleled") !== -1)
            verify(errors[67].description.indexOf("BMS") !== -1)
            verify(errors[67].advice.indexOf("Check the connection between the charger and the BMS") === 0)
            compare(errors[18].description, undefined)
            compare(errors[2].level, AlarmsAndErrors.EventLevel.Error)
        }

        function test_capabilities_data() {
            return [
                { tag: "no remote sense, instant readout", model: "Tressan 12 | 15", family: "Tressan Charger",
                    sense: 0, ble: 0, tail: 1, repAbs: 1, cutOff: 0, rebulk: 0, full: 0, recon: 0 },
                { tag: "remote sense on VU22", model: "Tressan VU22 12 | 30", family: "Tressan Charger",
                    sense: 1, ble: undefined, tail: 1, repAbs: 0, cutOff: 1, rebulk: 1, full: 1, recon: 1 },
                { tag: "remote sense without VU22", model: "Tressan 12 | 30", family: "Tressan Charger",
                    sense: 1, ble: undefined, tail: 1, repAbs: 0, cutOff: 1, rebulk: 1, full: 0, recon: 0 },
                { tag: "PELGAR without remote sense", model: "PELGAR 24 | 16", family: "PELGAR Smart",
                    sense: 0, ble: undefined, tail: 0, repAbs: 0, cutOff: 0, rebulk: 0, full: 1, recon: 0 },
                { tag: "remote sense 2 is not on", model: "VU22 12 | 30", family: "",
                    sense: 2, ble: undefined, tail: 0, repAbs: 0, cutOff: 0, rebulk: 0, full: 0, recon: 0 },
            ]
        }

        function test_capabilities(data) {
            var items = makeItems(data.model, data.family)
            if (data.ble !== undefined)
                TestTree.produce(uid("/BleAdvertisementMode"), data.ble)
            TestTree.produce(uid("/Capabilities/HasRemoteSenseSupport"), data.sense)
            var c = items.capabilities
            compare(c.hasTailCurrent.value, data.tail, "tail")
            compare(c.hasRepeatedAbsorptionDisable.value, data.repAbs, "repeated absorption")
            compare(c.hasLowBatteryTempCutOff.value, data.cutOff, "cut-off")
            compare(c.hasRebulkVoltage.value, data.rebulk, "re-bulk")
            compare(c.hasFullCurrentRange.value, data.full, "full range")
            compare(c.hasReconditionPercentage.value, data.recon, "recondition %")
            compare(c.hasRebulkCurrent.value, 1)
        }

        // The page's product record may arrive after the values.
        function test_capabilitiesFollowLateProduct() {
            var items = makeItems("", "")
            TestTree.produce(uid("/Capabilities/HasRemoteSenseSupport"), 1)
            compare(items.capabilities.hasFullCurrentRange.value, 0)
            top.product = { "model": "Tressan VU22 12 | 30", "family": "Tressan Charger" }
            compare(items.capabilities.hasFullCurrentRange.value, 1)
            compare(items.capabilities.hasReconditionPercentage.value, 1)
            compare(items.chargerVoltage.value, 12)
        }

        function test_chargerVoltage_data() {
            return [
                { tag: "6-12", model: "Tressan 6-12 | 5", volts: 6 },
                { tag: "12", model: "Tressan 12 | 15", volts: 12 },
                { tag: "24", model: "Tressan 24 | 8", volts: 24 },
                { tag: "48", model: "Tressan 48 | 6", volts: 48 },
                { tag: "no bar", model: "Tressan 24/6", volts: undefined },
            ]
        }

        function test_chargerVoltage(data) {
            compare(makeItems(data.model).chargerVoltage.value, data.volts)
        }

        function _offRows() {
            var out = []
            for (var i = 0; i < offDrawer.alertsModel.count; ++i)
                out.push(offDrawer.alertsModel.get(i).name)
            return out
        }

        function test_offReasons_data() {
            return [
                { tag: "0x48", mask: 0x48, names: ["#OR4: Disabled by remote or BMS", "#OR7: Charge disabled by BMS"] },
                { tag: "0x20 (no text)", mask: 0x20, names: [] },
                { tag: "0x211", mask: 0x211, names: ["#OR1: Low mains", "#OR5: Charger in alarm state",
                                                     "#OR10: Low battery temperature"] },
                { tag: "no value", mask: undefined, names: [] },
            ]
        }

        function test_offReasons(data) {
            var items = makeItems()
            // Whatever an earlier question listed goes.
            TestTree.produce(uid("/DeviceOffReason"), 0x4)
            items.checkDeviceOffReason(offDrawer)
            compare(_offRows(), ["#OR3: Disabled in settings"])
            TestTree.produce(uid("/DeviceOffReason"), data.mask)
            items.checkDeviceOffReason(offDrawer)
            compare(_offRows().sort(), data.names.slice().sort())
        }

        function _settingValue(items, name) {
            return items.battery_settings[name].value
        }

        function test_demoPreset_data() {
            return [
                { tag: "24 V, preset 4", volts: 24, preset: 4,
                    expect: { absorptionVoltage: 28.4, floatVoltage: 0, storageVoltage: 27, equalizationVoltage: 0,
                        absorptionMaxTime: 2, temperatureCompensation: 0, rebulkVoltage: 26.8, adaptiveMode: 0,
                        autoEqualize: 0, safeMode: 1 } },
                { tag: "12 V, preset 0", volts: 12, preset: 0,
                    expect: { absorptionVoltage: 14.4, floatVoltage: 13.8, storageVoltage: 13.2, equalizationVoltage: 16.2,
                        absorptionMaxTime: 8, temperatureCompensation: -16.2, rebulkVoltage: 13.1, adaptiveMode: 1,
                        autoEqualize: 0, safeMode: 1 } },
            ]
        }

        function test_demoPreset(data) {
            top.isDemoProduct = true
            var items = makeItems("Tressan 12 | 15")
            TestTree.produce(uid("/Settings/AbsorptionVoltage"), 1)
            TestTree.produce(uid("/Settings/BatteryVoltage"), data.volts)
            TestTree.produce(uid("/Settings/BatteryType"), data.preset)
            for (var name in data.expect)
                compare(_settingValue(items, name), data.expect[name], name)
        }

        // The shipped demo chargers: a device made from the file fetches at
        // once, takes its voltage from the model name, and a preset picked on
        // it gives what a charger of that voltage would set.
        function test_demoFiles_data() {
            return [
                { tag: "VU22 24 V", file: ":/settings_files/demos/tressan_charger/Tressan_Charger_VU22_24_8_a323.vozo",
                    model: "VU22 24 | 8", family: "Tressan Charger", volts: 24,
                    expect: { absorptionVoltage: 28.4, floatVoltage: 0, storageVoltage: 27, equalizationVoltage: 0,
                        absorptionMaxTime: 2, temperatureCompensation: 0, rebulkVoltage: 26.8, safeMode: 1 } },
                { tag: "PELGAR 12 V", file: ":/settings_files/demos/alvest_smart_charger/PELGAR_Smart_12_30_a37e.vozo",
                    model: "PELGAR Smart 12 | 30", family: "PELGAR Smart", volts: 12,
                    expect: { absorptionVoltage: 14.2, floatVoltage: 0, storageVoltage: 13.5, equalizationVoltage: 0,
                        absorptionMaxTime: 2, temperatureCompensation: 0, rebulkVoltage: 13.4, safeMode: 1 } },
                { tag: "IP43 12 V", file: ":/settings_files/demos/alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo",
                    model: "IP43 12 | 50 (1+1) 230V", family: "Smart Charger", volts: 12,
                    expect: { absorptionVoltage: 14.2, floatVoltage: 0, storageVoltage: 13.5, equalizationVoltage: 0,
                        absorptionMaxTime: 2, temperatureCompensation: 0, rebulkVoltage: 13.4, safeMode: 1 } },
            ]
        }

        function test_demoFiles(data) {
            var demo = SettingsManager.createFakeTarget(data.file)
            verify(demo !== "")
            top.isDemoProduct = true
            top.product = { "model": data.model, "family": data.family }
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": demo, "connected": true })
            verify(items.liveDataReady)
            verify(items.allSettingsFetched)
            compare(items.chargerVoltage.value, data.volts)
            compare(items.battery_settings.batteryVoltageSetting.value, data.volts)
            tryCompare(items.battery_settings.batteryType, "value", 255)
            items.battery_settings.batteryType.setValue(4)
            for (var name in data.expect)
                tryCompare(items.battery_settings[name], "value", data.expect[name], 2000, name)
        }

        // Outside the preset table, or on a real charger, nothing is written.
        function test_demoPresetWritesNothing_data() {
            return [
                { tag: "preset 5", demo: true, preset: 5 },
                { tag: "user defined", demo: true, preset: 255 },
                { tag: "real charger", demo: false, preset: 1 },
            ]
        }

        function test_demoPresetWritesNothing(data) {
            top.isDemoProduct = data.demo
            makeItems("Tressan 12 | 15")
            TestTree.produce(uid("/Settings/BatteryVoltage"), 12)
            TestTree.clearWrites()
            TestTree.produce(uid("/Settings/BatteryType"), data.preset)
            compare(TestTree.writes().length, 0)
        }

        function test_demoNightMode() {
            top.isDemoProduct = true
            var items = makeItems()
            TestTree.produce(uid("/Charger/LowCurrent"), 4)
            TestTree.produce(uid("/Charger/MaxCurrent"), 15)
            TestTree.produce(uid("/Lmw/LowCurrentMode/Mode"), 2)
            compare(items.battery_settings.chargeCurrentLimit.value, 4)
            // Moving to exactly the low current keeps night mode.
            items.battery_settings.chargeCurrentLimit.setValue(4)
            compare(items.battery_settings.lowCurrentMode.value, 2)
            items.battery_settings.chargeCurrentLimit.setValue(9)
            compare(items.battery_settings.lowCurrentMode.value, 0)
            compare(items.battery_settings.chargeCurrentLimit.value, 9)
        }

        function test_demoFunction() {
            top.isDemoProduct = true
            var items = makeItems()
            TestTree.produce(uid("/Settings/Function"), 1)
            compare(items.live_data.state.value, 11)
            TestTree.produce(uid("/Settings/Function"), 0)
            compare(items.live_data.state.value, 3)
        }

        function test_demoAbsorptionMinTime() {
            var items = makeItems()
            compare(items.getDemoAbsorptionMinTime(), 0)
            TestTree.produce(uid("/Settings/AdaptiveMode"), 1)
            compare(items.getDemoAbsorptionMinTime(), 0.5)
            TestTree.produce(uid("/Settings/AdaptiveMode"), 0)
            compare(items.getDemoAbsorptionMinTime(), 0)
        }

        // --- the charge-cycle history as CSV

        function _cycle(n, values) {
            var fields = {
                "BulkTime": 600, "AbsorptionTime": 3600, "ReconditionTime": 0, "FloatTime": 120,
                "StorageTime": 0, "BulkCharge": 10.25, "AbsorptionCharge": 2, "ReconditionCharge": 0,
                "FloatCharge": 0.04, "StorageCharge": 0, "StartVoltage": 12.5, "EndVoltage": 13.8,
                "BatteryType": 0, "TerminationReason": 1, "Error": 0
            }
            for (var k in values)
                fields[k] = values[k]
            for (var f in fields) {
                if (fields[f] !== undefined)
                    TestTree.produce(uid("/History/Cycle/" + n + "/" + f), fields[f])
            }
        }

        function _lines(text) {
            verify(text.endsWith("\n"))
            return text.substring(0, text.length - 1).split("\n")
        }

        function _export(items) {
            items.history.fileWriter = fakeFiles
            var ok = items.exportHistoryToCSV("file:///tmp/h.csv")
            compare(fakeFiles.written.length, 1)
            compare(fakeFiles.written[0][1], "file:///tmp/h.csv")
            return { "ok": ok, "lines": _lines(fakeFiles.written[0][0]) }
        }

        readonly property string header: "Cycle #,Bulk time (m),Absorption time (m),Recondition time (m),Float time (m),Storage time (m),Bulk charge (Ah),Absorption charge (Ah),Recondition charge (Ah),Float charge (Ah),Storage charge (Ah),Start voltage (V),End voltage (V),Battery Type,Termination reason,Error"

        function test_csvCycles() {
            var items = makeItems()
            _cycle(0, { "BulkTime": 1 })
            _cycle(1, {})
            _cycle(2, { "BulkTime": 89, "AbsorptionTime": 90, "StartVoltage": undefined, "TerminationReason": 7,
                          "BatteryType": 0xFE, "Error": 2 })
            _cycle(3, { "BatteryType": 5, "BulkCharge": 0, "FloatTime": undefined })
            TestTree.produce(uid("/History/Cycle/CyclesAvailable"), 3)
            var out = _export(items)
            verify(out.ok)
            compare(out.lines, [
                        header,
                        "0,10,60,0,2,0,10.3,2.0,0.0,0.0,0.0,12.50,13.80,normal,Completed," + items.getError(0),
                        "1,1,2,0,2,0,10.3,2.0,0.0,0.0,0.0,,13.80,power supply,--," + items.getError(2),
                        "2,10,60,0,,0,0.0,2.0,0.0,0.0,0.0,12.50,13.80,unknown,Completed," + items.getError(0)])
            verify(items.getError(2).indexOf("#2 ") === 0, items.getError(2))
            compare(items.getError(undefined), "")
        }

        function test_csvCount_data() {
            return [
                { tag: "no count", count: undefined, lines: 1 },
                { tag: "0", count: 0, lines: 1 },
                { tag: "55 ends at cycle 40", count: 55, lines: 41 },
                { tag: "negative", count: -3, lines: 1 },
            ]
        }

        function test_csvCount(data) {
            var items = makeItems()
            if (data.count !== undefined)
                TestTree.produce(uid("/History/Cycle/CyclesAvailable"), data.count)
            var out = _export(items)
            compare(out.lines.length, data.lines)
            compare(out.lines[0], header)
            if (data.lines > 1) {
                // Fields without values stay empty; the line keeps all 16.
                compare(out.lines[40], "39,,,,,,,,,,,,,unknown,--,")
            }
        }

        // A text holding the separator or a quote keeps its field.
        function test_csvQuotesTexts() {
            var items = makeItems()
            items.history.errorFormatter = { "description": function (code) { return "#" + code + " a, \"b\"" } }
            _cycle(1, { "Error": 9 })
            TestTree.produce(uid("/History/Cycle/CyclesAvailable"), 1)
            var line = _export(items).lines[1]
            verify(line.endsWith(",\"#9 a, \"\"b\"\"\""), line)
        }

        function test_csvWriteFailure() {
            var items = makeItems()
            fakeFiles.ok = false
            compare(_export(items).ok, false)
            items.history.fileWriter = null
            compare(items.exportHistoryToCSV("file:///tmp/h.csv"), false)
        }

        function test_cycleTexts_data() {
            return [
                { tag: "termination 0", fn: "getTerminationReason", code: 0, text: "Interrupted" },
                { tag: "termination 6", fn: "getTerminationReason", code: 6, text: "Watchdog" },
                { tag: "termination 7", fn: "getTerminationReason", code: 7, text: "--" },
                { tag: "termination none", fn: "getTerminationReason", code: undefined, text: "--" },
                { tag: "type 4", fn: "getBatteryType", code: 4, text: "li-ion" },
                { tag: "type 0xFF", fn: "getBatteryType", code: 0xFF, text: "custom" },
                { tag: "type 5", fn: "getBatteryType", code: 5, text: "unknown" },
                { tag: "type none", fn: "getBatteryType", code: undefined, text: "unknown" },
            ]
        }

        function test_cycleTexts(data) {
            compare(makeItems()[data.fn](data.code), data.text)
        }

        function test_itemCounts() {
            var items = makeItems()
            var count = function (group) {
                return Object.keys(group).filter(function (k) {
                    var v = group[k]
                    return v && typeof v === "object" && v.objectName === "ZUdiItem" && k !== "self"
                }).length
            }
            compare(count(items.history), 665)
            verify(items.history.historyCycle40Error !== undefined)
            compare(items.history.historyCycle7FloatTime.uid, uid("/History/Cycle/7/FloatTime"))
        }
    }
}
