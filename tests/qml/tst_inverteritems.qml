import QtQuick
import QtTest
import qml

// The QF and HS item sets over the test tree: the phase-following members,
// the derived properties, the error and alarm feed, the day count, the CSV
// export against golden files, the shared-settings stamp and the demo
// rescaling; the HS set's sums and differences.
TestCase {
    id: testCase
    name: "InverterItems"

    readonly property string service: "com.test.qf"
    property bool isDemoProduct: false

    // The page's alert drawer, found by name.
    property var notifications: QtObject {
        property var log: []
        function alarmCreated(a) { log.push("+" + a.id + (a.level !== undefined ? ":" + a.level : "")) }
        function alarmRemoved(a) { log.push("-" + a.id) }
    }

    QtObject {
        id: fakeFiles
        property var written: []
        function writeFile(data, url) { written.push([data, url]); return true }
    }

    // The synchronisation table: these paths, for product 0xA441 version 1.
    QtObject {
        id: fakeSync
        property var listed: ["/Settings/BatteryType", "/Settings/AbsorptionVoltage"]
        function checkPath(path, productId, version) {
            return productId === 0xA441 && version === 1 && listed.indexOf(path) !== -1
        }
    }

    Component {
        id: qfComponent
        ZUdiItemsRodavaviDA {}
    }

    Component {
        id: hsComponent
        ZUdiItemsDorvaHS {}
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function makeQf() {
        var items = createTemporaryObject(qfComponent, testCase,
                                          { "bindPrefix": service, "fileWriter": fakeFiles, "settingsSync": fakeSync })
        verify(items)
        return items
    }

    function makeHs() {
        var items = createTemporaryObject(hsComponent, testCase, { "bindPrefix": service, "fileWriter": fakeFiles })
        verify(items)
        return items
    }

    function readFile(name) {
        var request = new XMLHttpRequest()
        request.open("GET", Qt.resolvedUrl("data/inverterhistory/" + name), false)
        request.send()
        return request.responseText
    }

    function init() {
        TestTree.addService(service)
        notifications.log = []
        fakeFiles.written = []
        isDemoProduct = false
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_phaseFollowing_data() {
        return [
            { tag: "no phase", phase: undefined, power: 300, frequency: "50.0Hz" },
            { tag: "L1", phase: 0, power: 100, frequency: "50.0Hz" },
            { tag: "L2", phase: 1, power: 200, frequency: "50Hz" },
            { tag: "2 counts as L3", phase: 2, power: 300, frequency: "50.0Hz" },
            { tag: "5 counts as L3", phase: 5, power: 300, frequency: "50.0Hz" },
        ]
    }

    function test_phaseFollowing(data) {
        var items = makeQf()
        for (var l = 1; l <= 3; ++l) {
            TestTree.produce(uid("/Ac/Out/L" + l + "/P"), l * 100)
            TestTree.produce(uid("/Ac/Out/L" + l + "/F"), 50)
            TestTree.produce(uid("/Ac/In/1/L" + l + "/P"), l * 10)
        }
        if (data.phase !== undefined)
            TestTree.produce(uid("/Settings/System/AcPhase"), data.phase)
        var live = items.live_data
        compare(live.acOutPower.value, data.power)
        compare(live.acOutPower.text, data.power + "W")
        compare(live.acInput1Power.value, data.power / 10)
        compare(live.acOutFrequency.text, data.frequency)
        // A change of phase moves the members at once.
        TestTree.produce(uid("/Settings/System/AcPhase"), 0)
        compare(live.acOutPower.value, 100)
        compare(live.acInput1Power.value, 10)
    }

    function test_derived_data() {
        return [
            { tag: "nothing reported", config: undefined, grid: undefined, feedIn: undefined,
              multi: false, standalone: true, gridCode: -1, supportFeedIn: false },
            { tag: "standalone, grid code 0", config: 0, grid: 0, feedIn: undefined,
              multi: false, standalone: true, gridCode: 0, supportFeedIn: false },
            { tag: "single phase system, grid code 3", config: 0x10, grid: 3, feedIn: undefined,
              multi: false, standalone: false, gridCode: 3, supportFeedIn: true },
            { tag: "three phase, device says no feed-in", config: 0x30, grid: 3, feedIn: 0,
              multi: true, standalone: false, gridCode: 3, supportFeedIn: false },
            { tag: "device says feed-in without grid code", config: 0x3C, grid: undefined, feedIn: 1,
              multi: true, standalone: false, gridCode: -1, supportFeedIn: true },
        ]
    }

    function test_derived(data) {
        var items = makeQf()
        if (data.config !== undefined)
            TestTree.produce(uid("/Settings/System/Configuration"), data.config)
        if (data.grid !== undefined)
            TestTree.produce(uid("/Settings/GridCode"), data.grid)
        if (data.feedIn !== undefined)
            TestTree.produce(uid("/GridCode/SupportedFeatures/FeedIn"), data.feedIn)
        compare(items.isMultiPhase, data.multi)
        compare(items.isStandalone, data.standalone)
        compare(items.gridCode, data.gridCode)
        compare(items.supportFeedIn, data.supportFeedIn)
        compare(items.neutralByPassed, false)
    }

    function test_computedCapabilities() {
        var items = makeQf()
        var caps = items.capabilities
        compare(caps.isInverterCharger.value, false)
        compare(caps.hasSolarCharger.value, false)
        TestTree.produce(uid("/Ac/NumberOfAcInputs"), 1)
        TestTree.produce(uid("/NrOfTrackers"), 0)
        compare(caps.isInverterCharger.value, true)
        compare(caps.hasSolarCharger.value, false)
        TestTree.produce(uid("/NrOfTrackers"), 2)
        compare(caps.hasSolarCharger.value, true)
    }

    function test_stateText_data() {
        return [
            { tag: "off", value: 0, text: "Off" },
            { tag: "psu", value: 11, text: "PSU mode" },
            { tag: "external control", value: 0xFC, text: "External control" },
            { tag: "not available", value: 255, text: "Not Available" },
            { tag: "outside the table", value: 99, text: "Unknown" },
            { tag: "no value", value: undefined, text: "Unknown" },
        ]
    }

    function test_stateText(data) {
        var items = makeQf()
        compare(items.getStateText(data.value), data.text)
        if (data.value !== undefined) {
            TestTree.produce(uid("/State"), data.value)
            compare(items.live_data.state.text, data.text)
        }
    }

    // The drawer calls of one error code and one alarm path, in order; an
    // alarm replaces its warning under the same id.
    function test_errorAndAlarmFeed() {
        makeQf()
        TestTree.produce(uid("/ErrorCode"), 50)
        var log = notifications.log
        compare(log.filter(function (e) { return e[0] === "+" }), ["+error50:3"])
        notifications.log = []
        TestTree.produce(uid("/ErrorCode"), 0)
        compare(notifications.log.filter(function (e) { return e[0] === "+" }), [])
        verify(notifications.log.indexOf("-error50") !== -1)
        notifications.log = []
        TestTree.produce(uid("/ErrorCode"), 50)
        compare(notifications.log.filter(function (e) { return e[0] === "+" }), ["+error50:3"])

        notifications.log = []
        var levels = [0, 1, 2, 0]
        for (var i = 0; i < levels.length; ++i)
            TestTree.produce(uid("/Alarms/Overload"), levels[i])
        var created = notifications.log.filter(function (e) { return e[0] === "+" })
        compare(created.length, 2)
        compare(created[0].split(":")[0], created[1].split(":")[0])
        compare(created[0].split(":")[1], String(AlarmsAndErrors.EventLevel.Warning))
        compare(created[1].split(":")[1], String(AlarmsAndErrors.EventLevel.Alarm))
        compare(notifications.log[notifications.log.length - 1][0], "-")
    }

    // A unit that already reports an error and an alarm when its set is
    // made: both reach the drawer.
    function test_errorPresentAtStart_data() {
        return [{ tag: "qf", hs: false }, { tag: "hs", hs: true }]
    }

    function test_errorPresentAtStart(data) {
        TestTree.produce(uid("/ErrorCode"), 50)
        TestTree.produce(uid("/Alarms/Overload"), 2)
        if (data.hs)
            makeHs()
        else
            makeQf()
        var created = notifications.log.filter(function (e) { return e[0] === "+" })
        verify(created.indexOf("+error50:3") !== -1, created.join(" "))
        verify(created.some(function (e) { return e.indexOf(":" + AlarmsAndErrors.EventLevel.Alarm) !== -1 }),
               created.join(" "))
    }

    function test_dayCount() {
        var items = makeQf()
        var steps = [[30, 30], [2, 30], [1, 1], [5, 5], [40, 31], [-1, 0], ["x", 0]]
        for (var i = 0; i < steps.length; ++i) {
            TestTree.produce(uid("/History/Overall/DaysAvailable"), steps[i][0])
            compare(items.history.historyAvailableDays.value, steps[i][1], "after " + steps[i][0])
        }
    }

    function _fillDays(items) {
        var yields = [1.23, 2.34, 3.45]
        for (var d = 0; d < 3; ++d) {
            var base = "/History/Daily/" + d + "/"
            TestTree.produce(uid(base + "Yield"), yields[d])
            TestTree.produce(uid(base + "Consumption"), 0.5 + d / 10)
            TestTree.produce(uid(base + "MaxPower"), 400 + d)
            TestTree.produce(uid(base + "MaxPvVoltage"), 45.5 + d)
            TestTree.produce(uid(base + "MinBatteryVoltage"), 51.37)
            TestTree.produce(uid(base + "MaxBatteryVoltage"), 57.6)
            TestTree.produce(uid(base + "TimeInBulk"), 60 + d)
            TestTree.produce(uid(base + "TimeInAbsorption"), 120)
            TestTree.produce(uid(base + "TimeInFloat"), 30)
            TestTree.produce(uid(base + "LastError1"), d)
            for (var e = 2; e <= 4; ++e)
                TestTree.produce(uid(base + "LastError" + e), 0)
        }
    }

    // The device's count is not the export's: the count the pages use is.
    function test_csvExport_data() {
        return [
            { tag: "no days", days: 0, golden: "days0.csv", hs: false },
            { tag: "3 days", days: 3, golden: "days3.csv", hs: false },
            { tag: "more than 31 days", days: 40, golden: "days40.csv", hs: false },
            { tag: "HS, 3 days, volts in whole numbers on the page", days: 3, golden: "days3.csv", hs: true },
        ]
    }

    function test_csvExport(data) {
        var items = data.hs ? makeHs() : makeQf()
        _fillDays(items)
        TestTree.produce(uid("/History/Overall/DaysAvailable"), data.days)
        var now = new Date(2026, 0, 31, 12, 0, 0).getTime()
        compare(items.historyCsv(now), readFile(data.golden))
        verify(items.exportHistoryToCSV("file:///tmp/history.csv"))
        compare(fakeFiles.written.length, 1)
        compare(fakeFiles.written[0][1], "file:///tmp/history.csv")
        if (data.hs)
            compare(items.history.historyDay0MinBatteryVoltage.text, "51V")
        else
            compare(items.history.historyDay0MinBatteryVoltage.text, "51.37V")
    }

    function _sharedSetup(stampOffset, config) {
        var items = makeQf()
        TestTree.produce(uid("/ProductId"), 0xA441)
        TestTree.produce(uid("/Capabilities/HasSettingsSynchronization"), 1)
        TestTree.produce(uid("/Settings/System/SharedSettingsVersion"), 1)
        TestTree.produce(uid("/Settings/System/EnableSharedSettingsSync"), 1)
        if (config !== undefined)
            TestTree.produce(uid("/Settings/System/Configuration"), config)
        if (stampOffset !== undefined)
            TestTree.produce(uid("/Time/SettingsChanged"), Math.round(Date.now() / 1000) - stampOffset)
        TestTree.produce(uid("/Settings/BatteryType"), 1)
        items.allSettingsFetched = true
        return items
    }

    function _stampWrites() {
        return TestTree.writes().filter(function (w) { return w.uid === uid("/Time/SettingsChanged") })
    }

    function test_sharedSettingsStamp_data() {
        return [
            { tag: "100 s off", offset: 100, config: 0x10, stamp: false, marked: true },
            { tag: "exactly 120 s off", offset: 120, config: 0x10, stamp: false, marked: true },
            { tag: "121 s off", offset: 121, config: 0x10, stamp: true, marked: true },
            { tag: "stamp unset", offset: Math.round(Date.now() / 1000) - 4294967295, raw: 4294967295, config: 0x10, stamp: true, marked: true },
            { tag: "no stamp", offset: undefined, config: 0x10, stamp: false, marked: true },
            { tag: "standalone", offset: 121, config: 0, stamp: false, marked: false },
        ]
    }

    // The stamp follows a write of a listed setting only when the device's
    // stamp is more than two minutes off.
    function test_sharedSettingsStamp(data) {
        var items = _sharedSetup(data.offset, data.config)
        compare(items.systemSharedSettingsItemsList.length, 2)
        var batteryType = items.battery_settings.batteryType
        compare(batteryType.isSystemSharedSetting, data.marked)
        compare(items.battery_settings.floatVoltage.isSystemSharedSetting, false)
        TestTree.clearWrites()
        TestTree.echoDelayMs = -1
        if (data.offset !== undefined) {
            // The stamp is taken in whole seconds, rounded: away from the
            // rounding edge, the stamp and the write share one second, so
            // that "exactly 120 s" stays exact on a slow machine.
            tryVerify(function () {
                const ms = Date.now() % 1000
                return (ms > 100 && ms < 400) || (ms > 600 && ms < 900)
            }, 2000)
            TestTree.produce(uid("/Time/SettingsChanged"),
                             data.raw !== undefined ? data.raw : items._nowSeconds() - data.offset)
        }
        batteryType.setValue(2)
        compare(TestTree.writes().filter(function (w) { return w.uid === uid("/Settings/BatteryType") }).length, 1)
        var stamps = _stampWrites()
        compare(stamps.length, data.stamp ? 1 : 0)
        if (data.stamp)
            verify(Math.abs(stamps[0].value - Date.now() / 1000) < 5)
    }

    function test_sharedSettingsSwitchedOff() {
        var items = _sharedSetup(500, 0x10)
        compare(items.battery_settings.batteryType.isSystemSharedSetting, true)
        TestTree.produce(uid("/Settings/System/EnableSharedSettingsSync"), 0)
        compare(items.battery_settings.batteryType.isSystemSharedSetting, false)
        items.unsetTimeSettingsChanged()
        compare(_stampWrites()[0].value, 4294967295)
    }

    function _voltages() {
        return ["/Settings/AbsorptionVoltage", "/Settings/FloatVoltage", "/Settings/EqualizeVoltage",
                "/Settings/TemperatureCompensation", "/Settings/RebulkVoltageOffset"]
    }

    // A real unit with the same change writes nothing.
    function test_demoRescale_data() {
        return [
            { tag: "QF demo 12 -> 48", hs: false, demo: true, factor: 4 },
            { tag: "QF real unit", hs: false, demo: false, factor: 1 },
            { tag: "HS demo 12 -> 48", hs: true, demo: true, factor: 4 },
            { tag: "HS real unit", hs: true, demo: false, factor: 1 },
        ]
    }

    function test_demoRescale(data) {
        isDemoProduct = data.demo
        var items = data.hs ? makeHs() : makeQf()
        var paths = _voltages()
        for (var i = 0; i < paths.length; ++i)
            TestTree.produce(uid(paths[i]), 14.4)
        TestTree.produce(uid("/Settings/BatteryVoltage"), 12)
        TestTree.clearWrites()
        TestTree.produce(uid("/Settings/BatteryVoltage"), 48)
        compare(TestTree.writes().length, data.demo ? 5 : 0)
        tryCompare(items.battery_settings.absorptionVoltage, "value", 14.4 * data.factor)
    }

    // With the device's settings lock engaged, the listed paths stay free
    // on a QF unit (each by its whole path: the relay's mode is not the
    // device's mode); an HS unit frees none.
    function test_settingsLock_data() {
        return [
            { tag: "QF ESS mode", hs: false, path: "/Settings/Ess/Mode", locked: false },
            { tag: "QF relay mode", hs: false, path: "/Settings/Relay/0/Mode", locked: true },
            { tag: "QF mode", hs: false, path: "/Mode", locked: false },
            { tag: "QF SOC", hs: false, path: "/Soc", locked: false },
            { tag: "QF battery type", hs: false, path: "/Settings/BatteryType", locked: true },
            { tag: "QF grid-code password", hs: false, path: "/Settings/GridCodePassword", locked: true },
            { tag: "HS mode", hs: true, path: "/Mode", locked: true },
            { tag: "HS ESS mode", hs: true, path: "/Settings/Ess/Mode", locked: true },
        ]
    }

    function test_settingsLock(data) {
        TestTree.produce(uid("/Capabilities/HasSettingsLock"), 1)
        TestTree.produce(uid("/SettingsLock/Status"), 0)
        var items = data.hs ? makeHs() : makeQf()
        var lock = items.lockSettingsController
        verify(lock)
        lock.profileManager = { activeProfile: { disableSettings: false } }
        compare(lock.settingLocked(uid(data.path)), data.locked)
    }

    function test_hsSums_data() {
        return [
            { tag: "1000 + 1200 + no value", l1: 1000, l2: 1200, l3: undefined, text: "2200W" },
            { tag: "no phase valid", l1: undefined, l2: undefined, l3: undefined, text: "0W" },
            { tag: "all three", l1: 1, l2: 2, l3: 3, text: "6W" },
        ]
    }

    function test_hsSums(data) {
        var items = makeHs()
        var values = [data.l1, data.l2, data.l3]
        for (var l = 0; l < 3; ++l) {
            if (values[l] === undefined)
                continue
            TestTree.produce(uid("/Ac/Out/L" + (l + 1) + "/P"), values[l])
            TestTree.produce(uid("/Ac/In/1/L" + (l + 1) + "/P"), values[l])
        }
        compare(items.live_data.acOutPower.text, data.text)
        compare(items.live_data.acIn1Power.text, data.text)
    }

    function test_hsDifferences() {
        var items = makeHs()
        compare(items.isStandalone, undefined)
        compare(items.systemSharedSettingsVersion, undefined)
        compare(items.supportFeedIn, true)
        compare(items.live_data.acInput1Power, undefined)
        compare(items.live_data.batteryVoltage.bind, uid("/Dc/0/HighVoltage"))
        compare(items.settings_relay.relayLowVoltageSetHV.bind, uid("/Settings/Relay/0/LowVoltageSetHV"))
        compare(items.getStateText(0xFC), "External control")
        TestTree.produce(uid("/Alarms/EnergyMeterMiswired"), 2)
        verify(notifications.log.some(function (e) { return e.indexOf("+") === 0 }))
    }
}
