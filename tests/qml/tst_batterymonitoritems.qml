import QtQuick
import QtTest
import qml

// The battery monitor and shunt item sets over the test tree: limits by
// product id, the choice and sign of the current, alarms into a drawer
// stand-in, the distributors' fuse alerts, the read-out helpers, the time
// remaining text and the history page.
// Visual parts are made under this item: a TestCase itself is never
// visible. The names the item sets and pages look up in their page's scope
// live here.
Item {
    id: top
    width: 400
    height: 900

    property bool isDemoProduct: false
    property bool isBatteryMonitor: true

    // The page's alert drawer, found by name.
    property var notifications: QtObject {
        property var log: []
        property var records: ({})
        function alarmCreated(a) { log.push("+" + a.id); records[a.id] = a }
        function alarmRemoved(a) { log.push("-" + a.id) }
    }

TestCase {
    id: testCase
    name: "BatteryMonitorItems"
    when: windowShown

    readonly property string service: "com.test.bmv"
    readonly property string mqttService: "com.test.bmv.mqtt_x"

    Component { id: monitorComponent; ZUdiItemsBatteryMonitor {} }
    Component { id: shuntComponent; ZUdiItemsTavokLodrik {} }
    Component { id: zcmHelperComponent; ZcmCurrentPowerHelper {} }
    Component { id: maHelperComponent; CurrentMaHelper {} }
    Component { id: liveValuesComponent; BatteryMonitorLiveValues {} }
    Component { id: historyComponent; PageHistoryBatteryMonitor { width: 400; height: 900 } }
    Component { id: monitorSettingsComponent; PageSettingsBatteryMonitor { width: 400; height: 900 } }
    Component { id: shuntSettingsComponent; PageSettingsTavokLodrik { width: 400; height: 900 } }
    Component {
        id: calibrationComponent
        PageSettingsTavokLodrikBattery { width: 400; height: 900; storeDelay: 10; rebootPause: 10 }
    }
    Component { id: alarmPageComponent; PageSettingsBatteryMonitorAlarm { width: 400; height: 900 } }
    Component { id: relayPageComponent; PageSettingsBatteryMonitorRelay { width: 400; height: 900 } }
    Component { id: miscPageComponent; PageSettingsBatteryMonitorMisc { width: 400; height: 900 } }
    Component { id: displayPageComponent; PageSettingsBatteryMonitorDisplay { width: 400; height: 900 } }
    Component { id: tableComponent; AlarmsAndErrorsBatteryMonitor {} }
    Component { id: itemComponent; ZUdiItem {} }

    function uid(path, prefix) {
        return Utils.path(prefix === undefined ? service : prefix, path)
    }

    function makeItems(shunt, prefix) {
        var items = createTemporaryObject(shunt ? shuntComponent : monitorComponent, testCase,
                                          { "bindPrefix": prefix === undefined ? service : prefix })
        verify(items)
        return items
    }

    function init() {
        TestTree.addService(service)
        TestTree.addService(mqttService)
        top.notifications.log = []
        top.notifications.records = {}
        top.isDemoProduct = false
        top.isBatteryMonitor = true
    }

    function cleanup() {
        TemperatureUnitConverter.setTemperatureUnit(0)
        TestTree.clear()
    }

    function test_limits_data() {
        return [
            { tag: "monitor, no id yet", shunt: false, pid: undefined, maxV: 95, eff: 100, step: 1, socMax: 99, misc: true, tempInput: false },
            { tag: "monitor 0x0202", shunt: false, pid: 0x0202, maxV: 384, eff: 100, step: 1, socMax: 99, misc: true, tempInput: false },
            { tag: "monitor sees 0x0141", shunt: false, pid: 0x0141, maxV: 90, eff: 99, step: 10, socMax: 90, misc: false, tempInput: true },
            { tag: "monitor 0xA381", shunt: false, pid: 0xA381, maxV: 95, eff: 100, step: 1, socMax: 99, misc: true, tempInput: false },
            { tag: "shunt, no id yet", shunt: true, pid: undefined, maxV: 95, eff: 100, step: 1, socMax: 99, misc: true, tempInput: false },
            { tag: "shunt 0x0141", shunt: true, pid: 0x0141, maxV: 90, eff: 99, step: 10, socMax: 90, misc: false, tempInput: true },
            { tag: "shunt 0xA131", shunt: true, pid: 0xA131, maxV: 95, eff: 100, step: 1, socMax: 99, misc: false, tempInput: true },
        ]
    }

    function test_limits(data) {
        var items = makeItems(data.shunt)
        if (data.pid !== undefined)
            TestTree.produce(uid("/ProductId"), data.pid)
        compare(items.limits.maxVoltage.value, data.maxV)
        compare(items.limits.maxChargeEfficiency.value, data.eff)
        compare(items.alarm_settings.alarmLowSocStepSize.value, data.step)
        compare(items.alarm_settings.alarmLowSocMax.value, data.socMax)
        compare(items.capabilities.hasMiscSettings.value, data.misc)
        compare(items.capabilities.hasDedicatedTemperatureInput.value, data.tempInput)
    }

    // Which current item is shown, its text and its untouched value.
    function test_currentSelectionAndSign_data() {
        return [
            { tag: "monitor, only 0.1 A", shunt: false, mqtt: false, mode: undefined,
              values: { "/Dc/0/Current_zcm": -5.0 }, path: "/Dc/0/Current_zcm", text: "-5.0A", value: -5.0 },
            { tag: "monitor, milliamperes arrive", shunt: false, mqtt: false, mode: undefined,
              values: { "/Dc/0/Current_zcm": -5.0, "/Dc/0/Current_ma_zcm": -5.012 }, path: "/Dc/0/Current_ma_zcm", text: "-5.01A", value: -5.012 },
            { tag: "monitor, source over serial", shunt: false, mqtt: false, mode: -9,
              values: { "/Dc/0/Current_zcm": -5.0 }, path: "/Dc/0/Current_zcm", text: "5.0A", value: -5.0 },
            { tag: "monitor, load over serial", shunt: false, mqtt: false, mode: 3,
              values: { "/Dc/0/Current_zcm": -5.0 }, path: "/Dc/0/Current_zcm", text: "-5.0A", value: -5.0 },
            { tag: "monitor, source over a gateway", shunt: false, mqtt: true, mode: -9,
              values: { "/Dc/0/Current": -5.0, "/Dc/0/Current_ma_zcm": -5.012 }, path: "/Dc/0/Current", text: "-5.0A", value: -5.0 },
            { tag: "shunt, plain only", shunt: true, mqtt: false, mode: undefined,
              values: { "/Dc/0/Current": 2.0 }, path: "/Dc/0/Current", text: "2.0A", value: 2.0 },
            { tag: "shunt, milliamperes, source", shunt: true, mqtt: false, mode: -1,
              values: { "/Dc/0/Current": 2.0, "/Dc/0/Current_ma": 2.346 }, path: "/Dc/0/Current_ma", text: "-2.35A", value: 2.346 },
            { tag: "shunt, source, plain path negated", shunt: true, mqtt: false, mode: -1,
              values: { "/Dc/0/Current": 2.0 }, path: "/Dc/0/Current", text: "-2.0A", value: 2.0 },
        ]
    }

    function test_currentSelectionAndSign(data) {
        var prefix = data.mqtt ? mqttService : service
        var items = makeItems(data.shunt, prefix)
        if (data.mode !== undefined)
            TestTree.produce(uid("/Settings/MonitorMode", prefix), data.mode)
        for (var p in data.values)
            TestTree.produce(uid(p, prefix), data.values[p])
        var current = items.live_data.batteryCurrent
        compare(current.bind, uid(data.path, prefix))
        compare(current.text, data.text)
        compare(current.value, data.value)
        compare(items.misc_settings.isSource, data.mode !== undefined && data.mode < 0)
    }

    function test_powerFollowsVoltageAndCurrent() {
        var items = makeItems(false)
        TestTree.produce(uid("/Settings/MonitorMode"), -1)
        TestTree.produce(uid("/Dc/0/Voltage"), 12.5)
        compare(items.live_data.batteryPower.value, undefined)
        compare(items.live_data.batteryPower.text, items.live_data.batteryPower.invalidText)
        TestTree.produce(uid("/Dc/0/Current_ma_zcm"), -4.0)
        compare(items.live_data.batteryPower.value, -50)
        // A source delivers: its power reads positive.
        compare(items.live_data.batteryPower.text, "50W")
    }

    // The battery monitor's alarms through the alarm table; each value
    // change leaves one entry per id.
    function test_monitorAlarmsReachTheDrawer_data() {
        return [
            { tag: "high voltage 0 -> 2 -> 0", path: "/Alarms/HighVoltage", values: [0, 2, 0], log: ["-hightVoltage", "+hightVoltage", "-hightVoltage"] },
            { tag: "low SOC 0 -> 1", path: "/Alarms/LowSoc", values: [0, 1], log: ["-lowSoc", "+lowSoc"] },
            { tag: "fuse blown 3", path: "/Alarms/FuseBlown", values: [3], log: ["+fuseBlown"] },
        ]
    }

    function test_monitorAlarmsReachTheDrawer(data) {
        makeItems(false)
        for (var i = 0; i < data.values.length; ++i)
            TestTree.produce(uid(data.path), data.values[i])
        compare(top.notifications.log, data.log)
        var id = data.log[data.log.length - 1].substring(1)
        if (top.notifications.records[id] !== undefined)
            compare(top.notifications.records[id].level, AlarmsAndErrors.EventLevel.Alarm)
    }

    function test_shuntAlarmsUseThePlainAlerts() {
        makeItems(true)
        top.notifications.log = []
        TestTree.produce(uid("/Alarms/LowVoltage"), 2)
        var id = uid("/Alarms/LowVoltage")
        compare(top.notifications.log, ["-" + id, "+" + id])
        compare(top.notifications.records[id].name, "Low voltage")
        compare(top.notifications.records[id].icon, "qrc:/theme/ic_alarm_low_voltage.svg")
        TestTree.produce(uid("/Alarms/LowVoltage"), 0)
        compare(top.notifications.log[top.notifications.log.length - 1], "-" + id)
    }

    function test_alarmTable_data() {
        return [
            { tag: "undefined", path: "/Alarms/LowSoc", value: undefined, active: undefined, notified: [] },
            { tag: "0", path: "/Alarms/LowSoc", value: 0, active: "", notified: ["-lowSoc"] },
            { tag: "1", path: "/Alarms/LowSoc", value: 1, active: "lowSoc", notified: ["+lowSoc"] },
            { tag: "2", path: "/Alarms/HighVoltage", value: 2, active: "hightVoltage", notified: ["+hightVoltage"] },
            { tag: "3", path: "/Alarms/MidVoltage", value: 3, active: "", notified: ["+midVoltage"] },
            { tag: "not in the table", path: "/Alarms/Alarm", value: 2, active: "", notified: [] },
        ]
    }

    function test_alarmTable(data) {
        var table = createTemporaryObject(tableComponent, testCase, { "drawer": top.notifications })
        var item = createTemporaryObject(itemComponent, testCase)
        item.bind = uid(data.path)
        if (data.value !== undefined)
            TestTree.produce(uid(data.path), data.value)
        var active = table.getAlarmIfActive(item)
        if (data.active === undefined || data.active === "")
            compare(active, data.active)
        else
            compare(active.id, data.active)
        table.notifyAlarms(item)
        compare(top.notifications.log, data.notified)
    }

    function test_fuseSummary() {
        makeItems(true)
        top.notifications.log = []
        TestTree.produce(uid("/Distributor/FuseStatus"), 0x0011)
        var created = top.notifications.log.filter(function (e) { return e[0] === "+" })
        compare(created, ["+fuseA1Blown", "+fuseB1Blown"])
        compare(top.notifications.log.filter(function (e) { return e[0] === "-" }).length, 16)
        compare(top.notifications.records.fuseB1Blown.name, "A-FB1: Fuse \"B1\" is blown")
        // The per-fuse state of A1 withdraws the alert the summary raised.
        top.notifications.log = []
        TestTree.produce(uid("/Distributor/A/Fuse/0/Status"), 2)
        compare(top.notifications.log, ["-fuseA1Blown"])
    }

    function test_fuseAndDistributorAlerts() {
        var items = makeItems(true)
        top.notifications.log = []
        TestTree.produce(uid("/Distributor/B/Fuse/2/Status"), 3)
        compare(top.notifications.records.fuseB3Blown.name, "A-FB3: Fuse \"B3\" is blown")
        TestTree.produce(uid("/Distributor/B/Fuse/2/Name"), "Inverter")
        compare(top.notifications.records.fuseB3Blown.name, "A-FB3: Fuse \"Inverter\" is blown")
        compare(items.distributor_settings_and_live_data.fuseStatusB3.text, "Blown")

        top.notifications.log = []
        var statuses = [1, 3, 1, 4]
        for (var i = 0; i < statuses.length; ++i)
            TestTree.produce(uid("/Distributor/C/Status"), statuses[i])
        compare(top.notifications.log, ["-distributorCLost", "-distributorCLost", "+distributorCLost",
                                    "-distributorCLost", "-distributorCLost"])
        compare(top.notifications.records.distributorCLost.name,
                "W-D03: Communication with distributor \"C\" lost")
        compare(items.distributor_settings_and_live_data.distributorCStatus.text, "--")
    }

    function test_readoutHelpers_data() {
        return [
            { tag: "empty prefix", helper: "zcm", prefix: "", mode: undefined, values: {}, path: "", valid: false, text: undefined, monitor: true },
            { tag: "gateway, source", helper: "zcm", prefix: "com.test.bmv.mqtt_x", mode: -1,
              values: { "/Dc/0/Current": -3.25, "/Dc/0/Current_ma_zcm": -3.251 }, path: "/Dc/0/Current", valid: true, text: "-3.25A", monitor: false },
            { tag: "serial, source, milliamperes", helper: "zcm", prefix: "com.test.bmv", mode: -1,
              values: { "/Dc/0/Current_ma_zcm": -3.25, "/Dc/0/Current_zcm": -3.2 }, path: "/Dc/0/Current_ma_zcm", valid: true, text: "3.25A", monitor: false },
            { tag: "serial, 0.1 A only", helper: "zcm", prefix: "com.test.bmv", mode: 0,
              values: { "/Dc/0/Current_zcm": -3.2 }, path: "/Dc/0/Current_zcm", valid: true, text: "-3.2A", monitor: true },
            { tag: "charger, milliamperes", helper: "ma", prefix: "com.test.bmv", mode: undefined,
              values: { "/Dc/0/Current": 1.2, "/Dc/0/Current_ma": 1.234 }, path: "/Dc/0/Current_ma", valid: true, text: "1.23A" },
            { tag: "charger over a gateway", helper: "ma", prefix: "com.test.bmv.mqtt_x", mode: undefined,
              values: { "/Dc/0/Current": 1.2, "/Dc/0/Current_ma": 1.234 }, path: "/Dc/0/Current", valid: true, text: "1.20A" },
        ]
    }

    function test_readoutHelpers(data) {
        var helper = createTemporaryObject(data.helper === "zcm" ? zcmHelperComponent : maHelperComponent,
                                           testCase, { "bindPrefix": data.prefix })
        if (data.mode !== undefined)
            TestTree.produce(uid("/Settings/MonitorMode", data.prefix), data.mode)
        for (var p in data.values)
            TestTree.produce(uid(p, data.prefix), data.values[p])
        var current = helper.batteryCurrent
        compare(current.bind, data.path === "" ? "" : uid(data.path, data.prefix))
        compare(current.valid, data.valid)
        if (data.text !== undefined)
            compare(current.text, data.text)
        if (data.monitor !== undefined)
            compare(helper.isBatteryMonitor, data.monitor)
    }

    function test_timeRemaining_data() {
        return [
            { tag: "0 A", current: 0, ttg: 5400, text: "Infinite" },
            { tag: "charging", current: 3.5, ttg: 5400, text: "Infinite" },
            { tag: "-2 A, 5400 s", current: -2, ttg: 5400, text: "1h 30m" },
            { tag: "-2 A, 0 s", current: -2, ttg: 0, text: "0m" },
            { tag: "-2 A, a day and more", current: -2, ttg: 93784, text: "1d 2h" },
            { tag: "time to go unknown", current: -2, ttg: undefined, text: "--" },
            { tag: "current unknown", current: undefined, ttg: 5400, text: "--" },
        ]
    }

    function test_timeRemaining(data) {
        var items = makeItems(false)
        // A source negates the shown current; "Infinite" reads the device's own sign.
        TestTree.produce(uid("/Settings/MonitorMode"), 0)
        if (data.current !== undefined)
            TestTree.produce(uid("/Dc/0/Current_ma_zcm"), data.current)
        if (data.ttg !== undefined)
            TestTree.produce(uid("/TimeToGo"), data.ttg)
        var values = createTemporaryObject(liveValuesComponent, top, { "items": items, "width": 400 })
        compare(findChild(values, "timeRemainingRow").text, data.text)
    }

    function test_inputAndRelaySections_data() {
        return [
            { tag: "aux none", aux: 3, temp: undefined, shunt: false, input: false, starter: false, temperature: false },
            { tag: "aux temperature", aux: 2, temp: 21.5, shunt: false, input: true, starter: false, temperature: true },
            { tag: "aux starter", aux: 0, temp: undefined, shunt: false, input: true, starter: true, temperature: false },
            { tag: "shunt, dedicated input, no aux", aux: undefined, temp: 21.5, shunt: true, input: true, starter: false, temperature: true },
            { tag: "shunt, no temperature", aux: undefined, temp: undefined, shunt: true, input: false, starter: false, temperature: false },
        ]
    }

    function test_inputAndRelaySections(data) {
        var items = makeItems(data.shunt)
        if (data.shunt)
            TestTree.produce(uid("/ProductId"), 0x0141)
        if (data.aux !== undefined)
            TestTree.produce(uid("/Settings/AuxiliaryInputMode"), data.aux)
        if (data.temp !== undefined)
            TestTree.produce(uid("/Dc/0/Temperature"), data.temp)
        var values = createTemporaryObject(liveValuesComponent, top, {
                                               "items": items,
                                               "width": 400,
                                               "showTemperatureInput": items.capabilities.hasDedicatedTemperatureInput.value
                                                                       && items.live_data.batteryTemp.valid
                                           })
        compare(findChild(values, "inputSection").visible, data.input)
        compare(findChild(values, "starterRow").visible, data.starter)
        compare(findChild(values, "temperatureRow").visible, data.temperature)
        compare(findChild(values, "relaySection").visible, false)
    }

    // The Relay heading shows with a row under it: not while the relay
    // state its rows wait for is unknown.
    function test_relayHeadingWaitsForTheState_data() {
        return [
            { tag: "alarm mode", mode: 0, row: "relayStateRow" },
            { tag: "manual mode", mode: 2, row: "relaySelector" },
        ]
    }

    function test_relayHeadingWaitsForTheState(data) {
        var items = makeItems(false)
        TestTree.produce(uid("/Settings/Relay/0/Mode"), data.mode)
        var values = createTemporaryObject(liveValuesComponent, top, { "items": items, "width": 400 })
        verify(items.relay_settings.relayMode.valid)
        compare(findChild(values, "relaySection").visible, false)
        TestTree.produce(uid("/Relay/0/State"), 1)
        tryCompare(findChild(values, "relaySection"), "visible", true)
        verify(findChild(values, data.row).visible)
    }

    function test_manualRelayChoiceWrites() {
        var items = makeItems(false)
        TestTree.produce(uid("/Settings/Relay/0/Mode"), 2)
        TestTree.produce(uid("/Relay/0/State"), 0)
        var values = createTemporaryObject(liveValuesComponent, top, { "items": items, "width": 400 })
        verify(findChild(values, "relaySection").visible)
        verify(!findChild(values, "relayStateRow").visible)
        var selector = findChild(values, "relaySelector")
        verify(selector.visible)
        TestTree.clearWrites()
        selector.commitValue(0)
        compare(TestTree.writes().length, 0)
        selector.commitValue(1)
        compare(TestTree.writes(), [{ "uid": uid("/Relay/0/State"), "value": 1 }])
    }

    function test_historySections_data() {
        return [
            { tag: "battery monitor", monitor: true, energy: true, starter: true, discharge: true, voltage: "Battery voltage", produced: "Discharged energy" },
            { tag: "source", monitor: false, energy: true, starter: false, discharge: false, voltage: "Voltage", produced: "Produced energy" },
            { tag: "no energy registers", monitor: true, energy: false, starter: false, discharge: true, voltage: "Battery voltage", produced: "Discharged energy" },
        ]
    }

    function test_historySections(data) {
        top.isBatteryMonitor = data.monitor
        var items = makeItems(false)
        if (data.energy)
            TestTree.produce(uid("/History/DischargedEnergy"), 12.34)
        if (data.starter)
            TestTree.produce(uid("/History/MinimumStarterVoltage"), 11.9)
        TestTree.produce(uid("/History/TimeSinceLastFullCharge"), 93784)
        var page = createTemporaryObject(historyComponent, top, { "items": items, "bindPrefix": service })
        compare(findChild(page, "dischargeHeader").visible, data.discharge)
        compare(findChild(page, "chargeHeader").visible, data.discharge)
        compare(findChild(page, "energyHeader").visible, data.energy)
        compare(findChild(page, "dischargedEnergyValue").visible, data.energy)
        compare(findChild(page, "dischargedEnergyValue").name, data.produced)
        compare(findChild(page, "chargedEnergyValue").visible, false)
        compare(findChild(page, "minStarterValue").visible, data.starter)
        compare(findChild(page, "voltageHeader").title, data.voltage)
        compare(findChild(page, "timeSinceFullChargeValue").text, "1d 2h")
    }

    function test_historyReset_data() {
        return [
            { tag: "yes", pid: 0xA389, demo: false, shown: true, accept: true, writes: 1 },
            { tag: "no", pid: 0xA389, demo: false, shown: true, accept: false, writes: 0 },
            { tag: "not allowed", pid: 0xA381, demo: false, shown: false },
            { tag: "demo", pid: 0xA389, demo: true, shown: false },
        ]
    }

    function test_historyReset(data) {
        top.isDemoProduct = data.demo
        TestTree.produce(uid("/ProductId"), data.pid)
        var items = makeItems(false)
        var page = createTemporaryObject(historyComponent, top, { "items": items, "bindPrefix": service })
        var button = findChild(page, "resetHistoryButton")
        compare(button.visible, data.shown)
        if (!data.shown)
            return
        TestTree.clearWrites()
        button.clicked()
        var dialog = findChild(page, "clearHistoryDialog")
        tryCompare(dialog, "opened", true)
        verify(dialog.text.indexOf("battery bank is replaced") !== -1)
        if (data.accept)
            dialog.accept()
        else
            dialog.reject()
        tryCompare(dialog, "visible", false)
        var writes = TestTree.writes()
        compare(writes.length, data.writes)
        if (data.writes)
            compare(writes[0], { "uid": uid("/History/Clear"), "value": 1 })
    }

    function test_settingsRoot_data() {
        return [
            { tag: "first use, both steps", shunt: false, demo: false, pid: 0xA381,
              values: { "/Settings/FirstUseSetup/Pending": 1, "/Settings/FirstUseSetup/Step1": 1, "/Settings/FirstUseSetup/Step2": 1, "/Settings/ChargedVoltage": 0 },
              shown: ["firstUseCard", "firstUseBattery", "firstUseMisc"], hidden: ["subpageRows"] },
            { tag: "first use, capacity only", shunt: false, demo: false, pid: 0xA381,
              values: { "/Settings/FirstUseSetup/Pending": 1, "/Settings/FirstUseSetup/Step1": 1, "/Settings/FirstUseSetup/Step2": 0, "/Settings/ChargedVoltage": 0 },
              shown: ["firstUseCard", "firstUseBattery"], hidden: ["firstUseMisc", "subpageRows"] },
            { tag: "first use flags on a demo", shunt: false, demo: true, pid: 0xA381,
              values: { "/Settings/FirstUseSetup/Pending": 1, "/Settings/FirstUseSetup/Step1": 1, "/Settings/ChargedVoltage": 0 },
              shown: ["subpageRows", "batteryRow", "alarmRow", "miscRow"], hidden: ["firstUseCard", "firstUseBattery", "relayRow", "displayRow"] },
            { tag: "monitor with relay and display", shunt: false, demo: false, pid: 0xA381,
              values: { "/Settings/Relay/0/Mode": 0, "/Settings/Display/BacklightIntensity": 5, "/Settings/ChargedVoltage": 13.2 },
              shown: ["subpageRows", "batteryRow", "relayRow", "alarmRow", "displayRow", "miscRow"], hidden: ["firstUseCard", "networkingRow"] },
            { tag: "shunt with distributors A and C", shunt: true, demo: false, pid: 0x0141,
              values: { "/Distributor/A/Status": 1, "/Distributor/B/Status": 0, "/Distributor/C/Status": 3, "/Settings/Display/BacklightIntensity": 5 },
              shown: ["subpageRows", "batteryRow", "alarmRow", "distributorRowA", "distributorRowC"],
              hidden: ["distributorRowB", "distributorRowD", "displayRow", "miscRow", "relayRow"] },
        ]
    }

    function test_settingsRoot(data) {
        top.isDemoProduct = data.demo
        TestTree.produce(uid("/ProductId"), data.pid)
        var items = makeItems(data.shunt)
        for (var p in data.values)
            TestTree.produce(uid(p), data.values[p])
        var page = createTemporaryObject(data.shunt ? shuntSettingsComponent : monitorSettingsComponent, top,
                                         { "items": items, "bindPrefix": service })
        for (var i = 0; i < data.shown.length; ++i)
            verify(findChild(page, data.shown[i]).visible, data.shown[i])
        for (var j = 0; j < data.hidden.length; ++j)
            verify(!findChild(page, data.hidden[j]).visible, data.hidden[j])
    }

    // The legacy shunt's voltage calibration with scripted answers: each
    // step's item is answered once the machine waits for it, or never.
    function test_calibration_data() {
        return [
            { tag: "done", measured: 25.0, actual: 25.6, offset: 10, raw: 1600, soc: 80,
              end: "Done", writes: ["/Test/Mode", "/Test/AdcCalGain1", "/Update/Enable", "/Soc"], gain: 25.6 / 1590 },
            { tag: "measured 0", measured: 0, end: "Error", writes: [] },
            { tag: "measured 100", measured: 100, end: "Error", writes: [] },
            { tag: "offset out of range", measured: 12.0, actual: 12.0, offset: 50, end: "Error", writes: [] },
            { tag: "gain of 0.03 restarts without a gain", measured: 24.0, actual: 24.0, offset: 0, raw: 800, soc: 55.5,
              end: "Error", writes: ["/Test/Mode", "/Update/Enable", "/Soc"] },
            { tag: "no raw value after test mode restarts", measured: 24.0, actual: 24.0, offset: 0, raw: undefined, soc: 55.5,
              timeout: 1500, end: "Timeout", writes: ["/Test/Mode", "/Update/Enable", "/Soc"] },
            { tag: "no measurement", measured: undefined, timeout: 1500, end: "Timeout", writes: [] },
        ]
    }

    function _calibrationState(page, name) {
        return page._stateNames.indexOf(name)
    }

    // The simulated shunt: it answers each step once the machine waits for
    // it (after the step's request or write went out), or never.
    function _answer(page, data, seen) {
        var name = page._stateNames[page.tavokCalibrationState]
        seen.push(name)
        var act = {
            "WaitNotification": function () { findChild(page, "calibrationNotification").accept() },
            "FetchingMeasGet": function () {
                if (data.measured !== undefined)
                    TestTree.produce(uid("/Test/MeasGet1"), data.measured)
            },
            "WaitUserInput": function () {
                var dialog = findChild(page, "calibrationActualValue")
                seen.push([dialog.realValue, dialog.realFrom, dialog.realTo])
                dialog.realValue = data.actual
                dialog.accept()
            },
            "FetchingAdcCalOffset": function () { TestTree.produce(uid("/Test/AdcCalOffset1"), data.offset) },
            "FetchingAdcGetRaw": function () {
                if (data.raw !== undefined)
                    TestTree.produce(uid("/Test/AdcGetRaw1"), data.raw)
            },
            "FetchSoc": function () { TestTree.produce(uid("/Soc"), data.soc) },
            // The restored value is the one the shunt holds: it answers the
            // write by storing it again.
            "WriteSoc": function () {
                TestTree.setState(uid("/Soc"), 3)
                TestTree.setState(uid("/Soc"), 4)
            }
        }[name]
        if (act)
            Qt.callLater(act)
    }

    function test_calibration(data) {
        TestTree.produce(uid("/ProductId"), 0x0141)
        var items = makeItems(true)
        var page = createTemporaryObject(calibrationComponent, top, { "items": items, "bindPrefix": service })
        if (data.timeout !== undefined)
            page.stepTimeout = data.timeout
        verify(findChild(page, "calibrationGroup").visible)
        var seen = []
        page.tavokCalibrationStateChanged.connect(function () { testCase._answer(page, data, seen) })
        TestTree.clearWrites()
        page.start()
        tryCompare(page, "tavokCalibrationState", _calibrationState(page, data.end), 20000)
        if (data.actual !== undefined) {
            var range = seen.filter(function (e) { return Array.isArray(e) })[0]
            compare(range[0], data.measured)
            fuzzyCompare(range[1], 0.95 * data.measured, 1e-9)
            fuzzyCompare(range[2], 1.05 * data.measured, 1e-9)
        }
        var writes = TestTree.writes()
        compare(writes.map(function (w) { return w.uid }), data.writes.map(function (p) { return uid(p) }))
        if (data.gain !== undefined)
            fuzzyCompare(writes[1].value, data.gain, 1e-9)
        if (data.soc !== undefined)
            compare(writes[writes.length - 1].value, data.soc)
        // The result waits for the user's OK, then the machine is idle again.
        var status = findChild(page, "calibrationStatus")
        verify(status.visible)
        status.accept()
        compare(page.tavokCalibrationState, _calibrationState(page, "Idle"))
    }

    function test_calibrationCancelled() {
        TestTree.produce(uid("/ProductId"), 0x0141)
        var items = makeItems(true)
        var page = createTemporaryObject(calibrationComponent, top, { "items": items, "bindPrefix": service })
        TestTree.clearWrites()
        page.start()
        findChild(page, "calibrationNotification").reject()
        compare(page.tavokCalibrationState, _calibrationState(page, "Idle"))
        page.start()
        findChild(page, "calibrationNotification").accept()
        TestTree.produce(uid("/Test/MeasGet1"), 12.0)
        tryCompare(page, "tavokCalibrationState", _calibrationState(page, "WaitUserInput"))
        findChild(page, "calibrationActualValue").reject()
        compare(page.tavokCalibrationState, _calibrationState(page, "Idle"))
        compare(TestTree.writes().length, 0)
    }

    function test_calibrationOnlyOnTheLegacyShunt() {
        TestTree.produce(uid("/ProductId"), 0xA131)
        var items = makeItems(true)
        var page = createTemporaryObject(calibrationComponent, top, { "items": items, "bindPrefix": service })
        verify(!findChild(page, "calibrationGroup").visible)
        verify(findChild(page, "currentThresholdRow").visible)
    }

    function test_lowSocAlarmSteps_data() {
        return [
            { tag: "legacy shunt", shunt: true, pid: 0x0141, step: 10, to: 90 },
            { tag: "Tavok Lodrik", shunt: true, pid: 0xA131, step: 1, to: 99 },
            { tag: "battery monitor", shunt: false, pid: 0xA381, step: 1, to: 99 },
        ]
    }

    function test_lowSocAlarmSteps(data) {
        TestTree.produce(uid("/ProductId"), data.pid)
        var items = makeItems(data.shunt)
        var page = createTemporaryObject(alarmPageComponent, top, { "items": items, "bindPrefix": service })
        var row = findChild(page, "lowSocRow")
        compare(row.dialog.stepSize, data.step)
        compare(row.dialog.to, data.to)
    }

    // The pair's switch, not the level 0, says that a temperature pair is
    // off; a pair switched off is written as the device's off value.
    function test_temperaturePairs_data() {
        return [
            { tag: "0 °C typed on a battery monitor", shunt: false, unit: 0, off: false, set: 0, clear: 5, written: [0, 5] },
            { tag: "50 °F typed", shunt: false, unit: 1, off: false, set: 50, clear: 59, written: [10, 15] },
            { tag: "switched off on a battery monitor, °F", shunt: false, unit: 1, off: true, written: [-160 / 9, -160 / 9] },
            { tag: "switched off on a battery monitor, °C", shunt: false, unit: 0, off: true, written: [-160 / 9, -160 / 9] },
            { tag: "switched off on a shunt", shunt: true, unit: 0, off: true, written: [-273.15, -273.15] },
        ]
    }

    function test_temperaturePairs(data) {
        TemperatureUnitConverter.setTemperatureUnit(data.unit)
        TestTree.produce(uid("/ProductId"), data.shunt ? 0x0141 : 0xA381)
        TestTree.produce(uid("/Settings/Alarms/LowBatteryTemperature"), 2)
        TestTree.produce(uid("/Settings/Alarms/LowBatteryTemperatureClear"), 8)
        var items = makeItems(data.shunt)
        var page = createTemporaryObject(alarmPageComponent, top, { "items": items, "bindPrefix": service })
        var row = findChild(page, "lowTemperatureRow")
        row.clicked()
        var dialog = row.dialog
        tryCompare(dialog, "opened", true)
        if (data.off) {
            var toggle = findChild(dialog, "enableSwitch")
            toggle.checked = false
            toggle.toggled()
        } else {
            // The upper handle first: the lower one cannot pass it.
            dialog.secondValue.value = data.clear
            dialog.firstValue.value = data.set
        }
        TestTree.clearWrites()
        dialog.accept()
        var writes = TestTree.writes()
        compare(writes.map(function (w) { return w.uid }),
                [uid("/Settings/Alarms/LowBatteryTemperature"), uid("/Settings/Alarms/LowBatteryTemperatureClear")])
        fuzzyCompare(writes[0].value, data.written[0], 1e-9)
        fuzzyCompare(writes[1].value, data.written[1], 1e-9)
    }

    function test_temperatureDefaultsAndOff() {
        TemperatureUnitConverter.setTemperatureUnit(1)
        TestTree.produce(uid("/ProductId"), 0x0141)
        TestTree.produce(uid("/Settings/Alarms/HighBatteryTemperature"), -273.15)
        TestTree.produce(uid("/Settings/Alarms/HighBatteryTemperatureClear"), -273.15)
        var items = makeItems(true)
        var page = createTemporaryObject(alarmPageComponent, top, { "items": items, "bindPrefix": service })
        var row = findChild(page, "highTemperatureRow")
        verify(row.visible)
        verify(row._disabled)
        compare(row.dialog.setDefaultValue, 113)
        compare(row.dialog.clearDefaultValue, 86)
        compare(row.unit, "°F")
    }

    function test_relayRows_data() {
        return [
            { tag: "manual control on a battery monitor", shunt: false, mode: 2, aux: 0,
              shown: ["relayModeRow", "relayStateRow"], hidden: ["invertRow", "minimumClosedTimeRow", "socGroup", "voltageGroup", "starterGroup"] },
            { tag: "always open on a shunt", shunt: true, mode: 3, aux: 0,
              shown: ["relayModeOpenRow"], hidden: ["relayModeRow", "relayStateRow", "minimumClosedTimeRow", "voltageGroup", "temperatureGroup"] },
            { tag: "default, mid point without the alarm items", shunt: false, mode: 0, aux: 1,
              shown: ["relayModeRow", "minimumClosedTimeRow", "offDelayRow", "socGroup", "voltageGroup"], hidden: ["relayStateRow", "midVoltageGroup", "starterGroup"] },
        ]
    }

    function test_relayRows(data) {
        TestTree.produce(uid("/ProductId"), data.shunt ? 0x0141 : 0xA381)
        TestTree.produce(uid("/Settings/Relay/0/Mode"), data.mode)
        TestTree.produce(uid("/Relay/0/State"), 0)
        TestTree.produce(uid("/Settings/AuxiliaryInputMode"), data.aux)
        TestTree.produce(uid("/Settings/Relay/0/MidVoltage"), 2)
        TestTree.produce(uid("/Settings/Relay/0/MidVoltageClear"), 1)
        var items = makeItems(data.shunt)
        var page = createTemporaryObject(relayPageComponent, top, { "items": items, "bindPrefix": service })
        for (var i = 0; i < data.shown.length; ++i)
            verify(findChild(page, data.shown[i]).visible, data.shown[i])
        for (var j = 0; j < data.hidden.length; ++j)
            verify(!findChild(page, data.hidden[j]).visible, data.hidden[j])
    }

    function test_displayBits_data() {
        return [
            { tag: "power off from 15887", field: 15887, row: "showPowerRow", on: false, written: 15883 },
            { tag: "current on, field unknown", field: undefined, row: "showCurrentRow", on: true, written: 2 },
            { tag: "temperature off from 15887", field: 15887, row: "showTemperatureRow", on: false, written: 15887 - 8192 },
        ]
    }

    function test_displayBits(data) {
        TestTree.produce(uid("/ProductId"), 0xC034)
        TestTree.produce(uid("/Settings/AuxiliaryInputMode"), 2)
        if (data.field !== undefined)
            TestTree.produce(uid("/Settings/Display/ShownConfig"), data.field)
        var items = makeItems(false)
        var page = createTemporaryObject(displayPageComponent, top, { "items": items, "bindPrefix": service })
        var rows = ["showMainVoltageRow", "showCurrentRow", "showPowerRow", "showAhRow", "showSocRow",
                    "showTimeToGoRow", "showAuxVoltageRow", "showTemperatureRow", "showMidVoltageRow"]
        for (var i = 0; i < rows.length; ++i) {
            var shown = findChild(page, rows[i])
            verify(shown.visible, rows[i])
            compare(shown.checked, data.field !== undefined, rows[i])
        }
        verify(!findChild(page, "backlightAlwaysOnRow").visible)
        verify(findChild(page, "standbyTimeoutRow").visible)
        var toggle = findChild(findChild(page, data.row), "switchControl")
        TestTree.clearWrites()
        toggle.checked = data.on
        toggle.toggled()
        compare(TestTree.writes(), [{ "uid": uid("/Settings/Display/ShownConfig"), "value": data.written }])
    }

    function test_temperatureCoefficient_data() {
        return [
            { tag: "Celsius", unit: 0, shown: 0.9, typed: 1.0, written: 1.0, to: 2, suffix: "%cap/°C" },
            { tag: "Fahrenheit", unit: 1, shown: 0.5, typed: 1.0, written: 1.8, to: 2 / 1.8, suffix: "%cap/°F" },
        ]
    }

    function test_temperatureCoefficient(data) {
        TemperatureUnitConverter.setTemperatureUnit(data.unit)
        TestTree.produce(uid("/Settings/AuxiliaryInputMode"), 2)
        TestTree.produce(uid("/Settings/Display/TemperatureCoefficient"), 0.9)
        var items = makeItems(false)
        var page = createTemporaryObject(miscPageComponent, top, { "items": items, "bindPrefix": service })
        var row = findChild(page, "temperatureCoefficientRow")
        verify(row.visible)
        fuzzyCompare(row.getValueConversion(0.9), data.shown, 1e-9)
        fuzzyCompare(row.setValueConversion(data.typed), data.written, 1e-9)
        fuzzyCompare(row.realTo, data.to, 1e-9)
        compare(row.unit, data.suffix)
    }

    function test_monitorMode_data() {
        return [
            { tag: "fridge to battery monitor", stored: 3, choose: 0, shownMode: "DC Energy Meter", shownType: "Fridge", writes: [0] },
            { tag: "battery monitor again", stored: 0, choose: 0, shownMode: "Battery Monitor", shownType: "", writes: [] },
            { tag: "fridge, meter again", stored: 3, choose: 1, shownMode: "DC Energy Meter", shownType: "Fridge", writes: [1] },
        ]
    }

    function test_monitorMode(data) {
        TestTree.produce(uid("/Settings/MonitorMode"), data.stored)
        var items = makeItems(false)
        var page = createTemporaryObject(miscPageComponent, top, { "items": items, "bindPrefix": service })
        var modeRow = findChild(page, "monitorModeRow")
        compare(modeRow.buttonText, data.shownMode)
        var typeRow = findChild(page, "meterTypeRow")
        compare(typeRow.visible, data.stored !== 0)
        if (data.shownType !== "")
            compare(typeRow.buttonText, data.shownType)
        TestTree.clearWrites()
        modeRow.currentIndex = data.choose
        modeRow.onAcceptedAction()
        compare(TestTree.writes().map(function (w) { return w.value }), data.writes)
        var dialog = findChild(page, "modeSelectionDialog")
        tryCompare(dialog, "opened", true)
        findChild(dialog, "clearHistoryBox").checked = true
        TestTree.clearWrites()
        dialog.accept()
        compare(TestTree.writes(), [{ "uid": uid("/History/Clear"), "value": 1 }])
    }

    function test_auxInputClearsTrendsOverBluetooth_data() {
        return [
            { tag: "serial", connection: "ZA.Vuravi", writes: [[uid("/Settings/AuxiliaryInputMode"), 1]] },
            { tag: "Bluetooth", connection: "Bluetooth", writes: [[uid("/Settings/AuxiliaryInputMode"), 1], [uid("/Trends/ClearData"), 0xFE]] },
        ]
    }

    function test_auxInputClearsTrendsOverBluetooth(data) {
        TestTree.produce(uid("/Capabilities/HasTrendsSupport"), 1)
        TestTree.produce(uid("/Mgmt/Connection"), data.connection)
        TestTree.produce(uid("/Settings/AuxiliaryInputMode"), 0)
        var items = makeItems(false)
        var page = createTemporaryObject(miscPageComponent, top, { "items": items, "bindPrefix": service })
        var row = findChild(page, "auxInputRow")
        TestTree.clearWrites()
        row.currentIndex = 1
        row.onAcceptedAction()
        compare(TestTree.writes().length, 0)
        var dialog = findChild(page, "auxInputDialog")
        tryCompare(dialog, "opened", true)
        dialog.accept()
        tryVerify(function () { return TestTree.writes().length === data.writes.length }, 5000)
        compare(TestTree.writes().map(function (w) { return [w.uid, w.value] }), data.writes)
    }

    // The demo device made from its settings file, as the program makes it.
    function test_demoDevice() {
        var demo = SettingsManager.createFakeTarget(":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo")
        verify(demo.indexOf(".faketarget_") !== -1, demo)
        top.isDemoProduct = true
        var items = makeItems(false, demo)
        verify(items.liveDataReady)
        verify(items.allSettingsFetched)
        tryCompare(items.live_data.batteryVoltage, "text", "12.84V")
        tryCompare(items.live_data.soc, "text", "87%")
        compare(items.capabilities.hasTemperatureAlarmQuirk.value, false)
        compare(items.isLodrik, true)
        var page = createTemporaryObject(historyComponent, top, { "items": items, "bindPrefix": demo })
        verify(!findChild(page, "resetHistoryButton").visible)
    }
}
}
