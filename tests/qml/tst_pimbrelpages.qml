import QtQuick
import QtTest
import qml

// The compact BMS family over the test tree: the BMS Remote sections (what
// each button, switch and dialog writes), the state rows and their reason
// drawers, the fuse prompt of the 12-200, the settings page's word rows
// and linked levels, the history's error chain and the debug page's rows.
Item {
    id: top
    width: 600
    height: 900

    property bool isDemoProduct: false
    property var items: null

    AlertNotificationDrawer {
        id: notifications
        width: 400
        height: 900
    }

    TestCase {
        id: testCase
        name: "PimbrelPages"
        when: windowShown

        readonly property string service: "com.test.pimbrel"
        readonly property string testersProfile: "6b4fa81d-2e97-4c05-a3d8-91e7c2f04b68"
        property var savedHelper: null

        Component { id: familyItems; ZUdiItemsPimbrel {} }
        Component { id: devicePage; PagePimbrel { width: 600; height: 900 } }
        Component { id: settingsComponent; PageSettingsPimbrel { width: 600; height: 900 } }
        Component { id: historyComponent; PageHistoryPimbrel { width: 600; height: 900 } }
        Component { id: debugComponent; PageDebugPimbrel { width: 600; height: 900 } }

        function uid(path) {
            return Utils.path(service, path)
        }
        function writesOf(path) {
            return TestTree.writes().filter(function (w) { return w.uid === uid(path) }).map(function (w) {
                return typeof w.value === "string" ? w.value : Number(w.value)
            })
        }
        function produceAll(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
        }

        function initTestCase() {
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }
        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }
        function init() {
            TestTree.addService(service)
            TestTree.clearWrites()
        }
        function cleanup() {
            ProfileManager.setProfile(" ")
            top.items = null
            TestTree.clear()
        }

        function openPage(pid, values) {
            TestTree.produce(uid("/ProductId"), pid)
            TestTree.produce(uid("/Connected"), 1)
            if (values)
                produceAll(values)
            var page = createTemporaryObject(devicePage, top, { "bindPrefix": service })
            verify(page)
            tryVerify(function () { return page.items !== null })
            page.items.allSettingsFetched = true
            page.itemsLoadAllowed = true
            tryVerify(function () { return shownColumn(page) !== null })
            return page
        }
        // The status column of the layout on show.
        function shownColumn(page) {
            var loader = findChild(page, page.large ? "rightPanelLoader" : "valuesLoader")
            return loader ? loader.item : null
        }
        function row(page, name) {
            var r = findChild(shownColumn(page), name)
            verify(r, name)
            return r
        }
        function toggle(page, rowName) {
            var sw = findChild(row(page, rowName), "switch")
            sw.checked = !sw.checked
            sw.toggled()
            return sw
        }

        // The user section: which button a state gives, which dialog it
        // opens, and what OK writes.
        function test_userRemote_data() {
            return [
                { tag: "KX.Can on: standby choice, Standby", pid: 0xA1C0, state: 0xF9, mode: 3, button: "Turn OFF",
                  dialog: "standbyDialog", selected: 2, choose: 1, written: [0xFC] },
                { tag: "pimbrel off: power on", pid: 0xA3EC, state: 0x00, mode: 4, button: "Turn ON",
                  dialog: "powerOnDialog", written: [3] },
                { tag: "Nuvrel on: power off", pid: 0xA1D0, state: 0xF9, mode: 3, button: "Turn OFF",
                  dialog: "powerOffDialog", written: [4] },
                { tag: "pimbrel standby: no button", pid: 0xA3EC, state: 0x01, mode: 0xFC, button: "" },
                { tag: "KX.Can standby: turn on", pid: 0xA1C0, state: 0x01, mode: 0xFC, button: "Turn ON",
                  dialog: "powerOnDialog", written: [3] },
                { tag: "test mode: no button", pid: 0xA1C0, state: 0xFB, mode: 3, button: "" },
                { tag: "held off by the remote input", pid: 0xA3EC, state: 0x00, mode: 4, remote: 1, button: "" }
            ]
        }
        function test_userRemote(data) {
            var page = openPage(data.pid, { "/State": data.state, "/Mode": data.mode,
                                    "/DeviceOffReason/RemoteInput": data.remote === 1 ? 1 : 0 })
            var button = findChild(row(page, "modeRow"), "modeButton")
            tryVerify(function () { return row(page, "modeRow").visible })
            compare(button.visible, data.button !== "")
            if (data.button === "")
                return
            compare(button.text, data.button)
            button.clicked()
            var dialog = findChild(page, data.dialog)
            tryVerify(function () { return dialog.opened })
            if (data.selected !== undefined) {
                compare(dialog.currentIndex, data.selected)
                dialog.currentIndex = data.choose
            }
            compare(writesOf("/Mode"), [])
            dialog.accept()
            compare(writesOf("/Mode"), data.written)
        }

        function test_cancelWritesNothing() {
            var page = openPage(0xA3EC, { "/State": 0xF9, "/Mode": 3 })
            findChild(row(page, "modeRow"), "modeButton").clicked()
            var dialog = findChild(page, "powerOffDialog")
            tryVerify(function () { return dialog.opened })
            dialog.reject()
            compare(writesOf("/Mode"), [])
        }

        function test_powerOffText_data() {
            return [
                { tag: "12-200, alternator only", pid: 0xA3E9, word: 0x60, end: "<br>Alternator will be disabled." },
                { tag: "12-200, alternator and ziviru+", pid: 0xA3E9, word: 0x00,
                  end: "<br>Alternator and Ziviru+ will be disabled." },
                { tag: "12-200, everything (0x04)", pid: 0xA3E9, word: 0x04,
                  end: "<br>Alternator, Ziviru+, Charger and Load will be disabled." },
                { tag: "12-200, everything (0x64)", pid: 0xA3E9, word: 0x64,
                  end: "<br>Alternator, Ziviru+, Charger and Load will be disabled." },
                { tag: "12-200, one of bits 5 and 6", pid: 0xA3E9, word: 0x20, end: "" },
                { tag: "12-200, no word", pid: 0xA3E9, end: "" },
                { tag: "bus BMS", pid: 0xA3ED, word: 0x04, end: "<br>Charger and Load will be disabled." }
            ]
        }
        function test_powerOffText(data) {
            var page = openPage(data.pid, data.word === undefined ? {} : { "/Settings/Bms": data.word })
            var text = findChild(page, "powerOffDialog").text
            compare(text, page.items.productName + " will power off." + data.end)
        }

        // The development switches over the mode table; the switch shows the
        // reported mode again straight after the toggle.
        function test_developmentSwitches_data() {
            return [
                { tag: "on, charge off", pid: 0xA1D0, mode: 3, row: "chargeSwitchRow", written: [2] },
                { tag: "on, discharge off", pid: 0xA1D0, mode: 3, row: "dischargeSwitchRow", written: [1] },
                { tag: "charge only, discharge on", pid: 0xA1D0, mode: 1, row: "dischargeSwitchRow", written: [3] },
                { tag: "discharge only, last half off", pid: 0xA1D0, mode: 2, row: "dischargeSwitchRow", written: [4] },
                { tag: "off, charge on", pid: 0xA1D0, mode: 4, row: "chargeSwitchRow", written: [1] },
                { tag: "standby, discharge on", pid: 0xA1C0, mode: 0xFC, row: "dischargeSwitchRow", written: [2] },
                { tag: "unknown mode: nothing", pid: 0xA1D0, mode: 7, row: "chargeSwitchRow", written: [] },
                { tag: "KX.Can last half: asks", pid: 0xA1C0, mode: 2, row: "dischargeSwitchRow", written: [],
                  dialog: true }
            ]
        }
        function test_developmentSwitches(data) {
            ProfileManager.setProfile(testersProfile)
            var page = openPage(data.pid, { "/Mode": data.mode, "/State": 0xF9 })
            tryVerify(function () { return row(page, "developmentRemoteSection").visible })
            verify(!row(page, "userRemoteSection").visible)
            var before = findChild(row(page, data.row), "switch").checked
            var sw = toggle(page, data.row)
            compare(writesOf("/Mode"), data.written)
            var dialog = findChild(page, "developmentDialog")
            compare(dialog.opened || dialog.visible, data.dialog === true)
            if (data.dialog) {
                tryVerify(function () { return dialog.opened })
                compare(dialog.currentIndex, 3)
                dialog.reject()
                compare(writesOf("/Mode"), [])
            }
            var m = Number(page.items.settings.mode.value)
            var on = data.row === "chargeSwitchRow" ? (m === 1 || m === 3) : (m === 2 || m === 3)
            compare(sw.checked, on)
            if (data.written.length === 0)
                compare(sw.checked, before)
        }

        // A refused write leaves the switch where the device is.
        function test_refusedSwitchWrite() {
            ProfileManager.setProfile(testersProfile)
            var page = openPage(0xA1D0, { "/Mode": 3 })
            TestTree.refuseWrites = true
            var sw = toggle(page, "chargeSwitchRow")
            compare(writesOf("/Mode"), [2])
            tryCompare(sw, "checked", true)
            compare(Number(page.items.settings.mode.value), 3)
        }

        function test_heaterAndExternalSignal() {
            ProfileManager.setProfile(testersProfile)
            var page = openPage(0xA1D0, { "/Mode": 3, "/RezurOva/HeaterMode": 0, "/RezurOva/AuxOutputMode": 2 })
            var heater = row(page, "heaterSwitchRow")
            tryVerify(function () { return heater.visible })
            toggle(page, "heaterSwitchRow")
            compare(writesOf("/RezurOva/HeaterMode"), [1])
            var signal = row(page, "externalSignalComboRow")
            verify(signal.visible)
            var texts = function () {
                var t = []
                for (var i = 0; i < signal.values.count; ++i)
                    t.push(signal.values.get(i).text)
                return t
            }
            compare(texts(), ["Off", "Charging", "Warning", "Disconnection"])
            TestTree.produce(uid("/Capabilities/HasAuxOutputMode3Support"), 1)
            tryCompare(signal.values, "count", 5)
            compare(texts(), ["Off", "Charging", "Warning", "Alarm", "Disconnection"])
            compare(signal.currentIndex, 2)
            verify(!row(page, "externalSignalRow").visible, "the status row gives way to the choice")
        }

        function drawerIds(page, name) {
            var drawer = findChild(page, name)
            var ids = []
            for (var i = 0; i < drawer.alertsModel.count; ++i)
                ids.push(JSON.parse(drawer.alertsModel.get(i).alarmKey))
            return ids
        }

        function test_allowedRows() {
            var page = openPage(0xA3EC, { "/Io/AllowToCharge": 0, "/AllowToChargeOffReason": 0x0009,
                                    "/Io/AllowToDischarge": 1, "/Bms/Flags": 1 << 27 })
            var charge = row(page, "allowToChargeRow")
            var discharge = row(page, "allowToDischargeRow")
            tryCompare(discharge, "text", "Pre-alarm")
            verify(!discharge.showInfoButton)
            compare(charge.text, "No")
            verify(charge.showInfoButton)
            charge.infoClicked()
            compare(drawerIds(page, "allowToChargeOffReasonPanel"), ["r1", "r8"])
            // A second press lists what is set then.
            TestTree.produce(uid("/AllowToChargeOffReason"), 0x8010)
            charge.infoClicked()
            compare(drawerIds(page, "allowToChargeOffReasonPanel"), ["r16"])
        }

        // Rows 3 to 8 of the 12-200 over its reason words.
        function test_ziviruRows_data() {
            return [
                { tag: "discharge only", charge2: 0, discharge: 0x08, shown: ["ziviruDischargeRow"],
                  drawer: "systemDischargeOffReasonPanel", ids: ["r8"] },
                { tag: "both", charge2: 0x08, discharge: 0x08, shown: ["ziviruRow"], text: "Disabled",
                  drawer: "systemOffReasonPanel", ids: ["r8"] },
                { tag: "neither", charge2: 0, discharge: 0, shown: ["ziviruRow"], text: "Enabled" },
                { tag: "charge only, discharge unknown", charge2: 0x10, shown: ["ziviruChargeRow"],
                  drawer: "systemChargeOffReasonPanel", ids: ["r16"] }
            ]
        }
        function test_ziviruRows(data) {
            var values = { "/Charge2OffReason": data.charge2 }
            if (data.discharge !== undefined)
                values["/DischargeOffReason"] = data.discharge
            var page = openPage(0xA3E9, values)
            var names = ["ziviruDischargeRow", "ziviruChargeRow", "ziviruRow"]
            for (var i = 0; i < names.length; ++i)
                tryCompare(row(page, names[i]), "visible", data.shown.indexOf(names[i]) !== -1, 5000, names[i])
            var shown = row(page, data.shown[0])
            if (data.text)
                compare(shown.text, data.text)
            if (data.drawer) {
                shown.infoClicked()
                compare(drawerIds(page, data.drawer), data.ids)
            }
        }

        function test_alternatorRow() {
            var page = openPage(0xA3E9, { "/ChargeOffReason": 0, "/Load/CurrentPercentage": 45 })
            var alternator = row(page, "alternatorChargeRow")
            tryVerify(function () { return alternator.visible })
            compare(alternator.description, "Alternator charge current")
            compare(alternator.text, page.items.live_data.loadCurrentPercentage.text)
            TestTree.produce(uid("/Load/CurrentPercentage"), 0)
            tryCompare(alternator, "text", "Enabled")
            compare(alternator.description, "Alternator charging")
            TestTree.produce(uid("/ChargeOffReason"), 0x0002)
            tryCompare(alternator, "text", "Disabled")
            alternator.infoClicked()
            var drawer = findChild(page, "alternatorChargeOffReasonPanel")
            compare(drawer.alertsModel.get(0).name, "#2: Alternator/starter voltage too low")
        }

        function test_otherProductsShowNoOutputs() {
            var page = openPage(0xA3EC, { "/ChargeOffReason": 2, "/Charge2OffReason": 8, "/DischargeOffReason": 8,
                                    "/Pv/V": 13.2, "/Dc/1/Voltage": 12.1 })
            var names = ["alternatorChargeRow", "ziviruDischargeRow", "ziviruChargeRow", "ziviruRow",
                         "alternatorVoltageRow", "ziviruVoltageRow"]
            wait(0)
            for (var i = 0; i < names.length; ++i)
                verify(!row(page, names[i]).visible, names[i])
        }

        function test_timeRemaining_data() {
            return [
                { tag: "charging", current: 0, ttg: 0, text: "Infinite" },
                { tag: "discharging, no time", current: -2, ttg: 0, text: Utils.minutesToString(1 / 60) },
                { tag: "discharging", current: -2, ttg: 7200, text: Utils.minutesToString(120) }
            ]
        }
        function test_timeRemaining(data) {
            var page = openPage(0xA3EC, { "/Dc/0/Current": data.current, "/TimeToGo": data.ttg })
            tryCompare(row(page, "timeRemainingRow"), "text", data.text)
        }

        // Once per change to "not set", and only on the 12-200.
        function test_fusePrompt_data() {
            return [
                { tag: "12-200", pid: 0xA3E9, opens: true },
                { tag: "bus BMS", pid: 0xA3ED, opens: false }
            ]
        }
        function test_fusePrompt(data) {
            var page = openPage(data.pid)
            var dialog = findChild(page, "fuseTypeDialog")
            verify(!dialog.opened)
            TestTree.produce(uid("/Settings/FuseType"), 0xFF)
            if (!data.opens) {
                wait(0)
                verify(!dialog.opened)
                return
            }
            tryVerify(function () { return dialog.opened })
            verify(dialog.text.indexOf("<br>") > 0)
            dialog.accept()
            tryVerify(function () { return !dialog.opened })
            TestTree.produce(uid("/Settings/FuseType"), 0xFF)
            wait(0)
            verify(!dialog.opened, "the same unset value asks once")
            TestTree.produce(uid("/Settings/FuseType"), 2)
            TestTree.produce(uid("/Settings/FuseType"), 0xFF)
            tryVerify(function () { return dialog.opened })
        }

        function test_mqttPaths() {
            var remote = "com.test.pimbrel.mqtt_1"
            TestTree.addService(remote)
            TestTree.produce(remote + "/Dc/0/Current_ma", -1.25)
            TestTree.produce(remote + "/Dc/0/Current", -1.2)
            TestTree.produce(uid("/Dc/0/Current_ma"), -1.25)
            TestTree.produce(uid("/Dc/0/Current"), -1.2)
            var local = createTemporaryObject(familyItems, testCase, { "bindPrefix": service })
            var gateway = createTemporaryObject(familyItems, testCase, { "bindPrefix": remote })
            compare(local.live_data.batteryCurrent.bind, uid("/Dc/0/Current_ma"))
            compare(gateway.live_data.batteryCurrent.bind, remote + "/Dc/0/Current")
            compare(local.history.lastError1Time.bind, uid("/Diagnostics/LastErrors/1/Timestamp"))
            compare(gateway.history.lastError1Time.bind, remote + "/Diagnostics/LastErrors/1/Time")
        }

        function settingsPage(pid, values) {
            TestTree.produce(uid("/ProductId"), pid)
            if (values)
                produceAll(values)
            var items = createTemporaryObject(familyItems, testCase, { "bindPrefix": service })
            var page = createTemporaryObject(settingsComponent, top, { "items": items, "bindPrefix": service })
            verify(page)
            return page
        }

        // The word rows: the word the device holds, the row, the choice and
        // the word written; other bits stay as they are.
        function test_wordRows_data() {
            return [
                { tag: "remote everything off", pid: 0xA3E9, word: 0x0064, row: "remoteRow", shown: "Switch everything off",
                  choice: 0, written: 0x0000 },
                { tag: "remote keeps other bits", pid: 0xA3E9, word: 0x4964, row: "remoteRow", shown: "Switch everything off",
                  choice: 0, written: 0x4900 },
                { tag: "remote one of bits 5 and 6", pid: 0xA3E9, word: 0x0020, row: "remoteRow", shown: "",
                  choice: 1, written: 0x0060 },
                { tag: "heater always off to anti-freeze", pid: 0xA1D0, word: 0x4100, row: "heaterModeRow",
                  alwaysOff: true, shown: "Always Off", choice: 1, written: 0x0100 },
                { tag: "heater without always off", pid: 0xA1D0, word: 0x4100, row: "heaterModeRow",
                  alwaysOff: false, shown: "", choice: 0, written: 0x0000 },
                { tag: "feedback alarm", pid: 0xA1D0, word: 0x0800, row: "externalFeedbackSignalRow", alarm: true,
                  shown: "Charging Signal", choice: 2, written: 0x1000 },
                { tag: "charging signal", pid: 0xA1D0, word: 0x0000, row: "externalChargingSignalRow", alarm: false,
                  shown: "Disabled", choice: 1, written: 0x0800 }
            ]
        }
        function test_wordRows(data) {
            var values = { "/Capabilities/HasHeatingWithoutChargerSupport": 1,
                           "/Capabilities/HasHeatingDisallowedSupport": data.alwaysOff ? 1 : 0,
                           "/Capabilities/HasAuxOutputMode3Support": data.alarm ? 1 : 0 }
            var page = settingsPage(data.pid, values)
            var r = findChild(page, data.row)
            verify(r)
            verify(!r.enabled, "disabled before the device has told its word")
            TestTree.produce(uid("/Settings/Bms"), data.word)
            tryVerify(function () { return r.enabled && r.visible })
            compare(r.buttonText, data.shown)
            r.currentIndex = data.choice
            r.onAcceptedAction()
            compare(writesOf("/Settings/Bms"), [data.written])
        }

        function test_fuseRow() {
            var page = settingsPage(0xA3E9)
            var fuse = findChild(page, "fuseTypeRow")
            compare(fuse.buttonText, "Not set")
            TestTree.produce(uid("/Settings/FuseType"), 0xFF)
            tryCompare(fuse.values, "count", 9)
            compare(fuse.buttonText, "")
            verify(findChild(page, "rezurOvaGroup").visible)
        }

        // The warning level stays above the floor: the other moves first.
        function test_linkedLevels_data() {
            return [
                { tag: "warning under the floor", floor: 20, warning: 40, row: "lowSocWarningRow", value: 10,
                  writes: [["/Settings/LowSoc", 9], ["/Settings/LowSocClear", 10]] },
                { tag: "floor over the warning", floor: 20, warning: 40, row: "dischargeFloorRow", value: 50,
                  writes: [["/Settings/LowSocClear", 51], ["/Settings/LowSoc", 50]] },
                { tag: "floor at the top", floor: 20, warning: 99, row: "dischargeFloorRow", value: 99,
                  writes: [["/Settings/LowSocClear", 99], ["/Settings/LowSoc", 99]] },
                { tag: "warning at the bottom", floor: 0, warning: 40, row: "lowSocWarningRow", value: 0,
                  hidden: true }
            ]
        }
        function test_linkedLevels(data) {
            var page = settingsPage(0xA3EC, { "/Settings/LowSoc": data.floor, "/Settings/LowSocClear": data.warning })
            var r = findChild(page, data.row)
            tryVerify(function () { return findChild(page, "dischargeFloorRow").visible })
            if (data.hidden) {
                verify(!r.visible, "no warning level without a floor")
                return
            }
            r.item.setValue(r.setValueConversion(data.value))
            var all = TestTree.writes().map(function (w) { return [w.uid.replace(service, ""), Number(w.value)] })
            compare(all, data.writes)
        }

        function test_socStep_data() {
            return [{ tag: "bus BMS", pid: 0xA3ED, step: 0.5 }, { tag: "pimbrel", pid: 0xA3EC, step: 0.1 },
                    { tag: "Nuvrel: hidden", pid: 0xA1D0, hidden: true }]
        }
        function test_socStep(data) {
            var page = settingsPage(data.pid, { "/Settings/Synchronize": 0 })
            var group = findChild(page, "socGroup")
            if (data.hidden) {
                verify(!group.visible)
                return
            }
            tryVerify(function () { return group.visible })
            compare(findChild(page, "socRow").realStepSize, data.step)
        }

        // The error cells stop at the first one without a recorded error.
        function test_lastErrors_data() {
            return [
                { tag: "none yet", errors: [], section: false },
                { tag: "gap after the first", errors: [5, 0, 7, 9], section: true, cells: [true, false, false, false] },
                { tag: "all four", errors: [5, 6, 7, 9], section: true, cells: [true, true, true, true] },
                { tag: "third invalid", errors: [5, 6, undefined, 9], section: true, cells: [true, true, false, false] }
            ]
        }
        function test_lastErrors(data) {
            for (var i = 0; i < data.errors.length; ++i) {
                if (data.errors[i] !== undefined)
                    TestTree.produce(uid("/Diagnostics/LastErrors/" + (i + 1) + "/Error"), data.errors[i])
            }
            var items = createTemporaryObject(familyItems, testCase, { "bindPrefix": service })
            var page = createTemporaryObject(historyComponent, top, { "items": items, "bindPrefix": service })
            compare(findChild(page, "lastErrorsSection").visible, data.section)
            verify(findChild(page, "cyclesCell").visible && findChild(page, "lastFullChargeCell").visible)
            if (!data.section)
                return
            for (var n = 1; n <= 4; ++n)
                compare(findChild(page, "lastError" + n + "Cell").visible, data.cells[n - 1], "cell " + n)
        }

        function debugPage() {
            var page = createTemporaryObject(debugComponent, top, { "bindPrefix": service })
            verify(page)
            return page
        }

        function test_debugRows_data() {
            return [
                { tag: "charge reasons 0x19", path: "/AllowToChargeOffReason", value: 0x19, row: "allowToChargeReasonRow",
                  text: "25: Not allowed by battery,REMOTE disconnected,Internal reason" },
                { tag: "discharge reasons 0x90", path: "/AllowToDischargeOffReason", value: 0x90,
                  row: "allowToDischargeReasonRow", text: "144: Disabled by user,Internal reason" },
                { tag: "reasons without text", path: "/AllowToChargeOffReason", value: 0x66,
                  row: "allowToChargeReasonRow", text: "102: " },
                { tag: "balancer 7", path: "/Balancer/Status", value: 7, row: "balancerRow", text: "7: --" },
                { tag: "balancer 2", path: "/Balancer/Status", value: 2, row: "balancerRow", text: "2: Balancing" },
                { tag: "flags 26", path: "/Bms/Flags", value: 26, row: "bmsFlagsRow", text: "0x1a" },
                { tag: "state", path: "/State", value: 249, row: "stateRow", text: "249" }
            ]
        }
        function test_debugRows(data) {
            var page = debugPage()
            var r = findChild(page, data.row)
            compare(r.text, "")
            TestTree.produce(uid(data.path), data.value)
            tryCompare(r, "text", data.text)
        }

        function test_debugProductAndPresets() {
            var page = debugPage()
            produceAll({ "/ProductId": 0xA3EC, "/ProductName": "\u0000\u0000", "/Serial": "HQ2405XYZ",
                         "/FirmwareVersion": 0x0109 })
            var product = findChild(page, "productRow")
            verify(product.text.endsWith("(a3ec)"), product.text)
            verify(product.text.indexOf("\u0000") === -1, product.text)
            var preset = findChild(page, "presetRow")
            preset.currentIndex = 1
            preset._closed()
            preset._closed()
            compare(writesOf("/CustomName"), ["HQ2405XYZ - " + Utils.firmwareVersion(0x0109),
                                              "HQ2405XYZ - " + Utils.firmwareVersion(0x0109)])
            compare(preset.currentIndex, 1)
            verify(!findChild(page, "resetDetectionRow").enabled)
            verify(!findChild(page, "restoreRow").locked)
        }
    }
}
