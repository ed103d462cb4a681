import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Quendo XS converter's device page over the test tree, at 700 (one
// column) and 800 wide (two panes): the page state, the off-reason button and
// drawer, the tabs as function and emergency state change, error alerts in
// the frame's drawer, and the emergency-charge dialog's writes.
Item {
    id: top
    width: 800
    height: 800

    readonly property string service: "com.test.buckboostpage"

    Component {
        id: pageComponent
        PageBuckBoost { anchors.fill: parent }
    }

    TestCase {
        id: testCase
        name: "BuckBoostPage"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
            TestTree.produce(uid("/ProductId"), 0xA3F0)
            TestTree.produce(uid("/Connected"), true)
        }

        property var _page: null

        // The page goes before the items it binds: cleared first, they would
        // be gone under a page still reading them.
        function cleanup() {
            if (_page) {
                _page.destroy()
                _page = null
                wait(0)
            }
            TestTree.clear()
        }

        // Not in cleanup: the page still stands then, and would relayout
        // over items already gone.
        function cleanupTestCase() {
            VStyle.windowWidth = 0
        }

        function makePage(values, width) {
            top.width = width === undefined ? 700 : width
            VStyle.windowWidth = top.width
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var page = pageComponent.createObject(top, { "bindPrefix": top.service })
            verify(page)
            _page = page
            tryVerify(function () { return page.items !== null }, 5000)
            page.itemsLoadAllowed = true
            return page
        }

        function _tabs(page) {
            var bar = findChild(page, "tabBar")
            var out = []
            for (var i = 0; i < bar.count; ++i)
                out.push(bar.itemAt(i).text)
            return out
        }

        function test_pageState_data() {
            return [
                { tag: "off, settings", state: 1, reason: 0x0004, pageState: 0, button: true, text: "Off" },
                { tag: "bulk, BMS", state: 3, reason: 0x0040, pageState: 3, button: true, text: "Bulk charge" },
                { tag: "bulk, settings", state: 3, reason: 0x0004, pageState: 3, button: false, text: "Bulk charge" },
                { tag: "off, none", state: 0, reason: 0, pageState: 0, button: false, text: "Off" },
                { tag: "bit 16 only", state: 0, reason: 0x10000, pageState: 0, button: true, text: "Off" },
                { tag: "no state", state: undefined, reason: 0x0004, pageState: -1, button: false, text: "--" },
                { tag: "equalize", state: 7, reason: 0, pageState: 7, button: false, text: "Equalization" },
            ]
        }

        function test_pageState(data) {
            var values = { "/Settings/Function": 0, "/DeviceOffReason": data.reason }
            if (data.state !== undefined)
                values["/State"] = data.state
            var page = makePage(values)
            compare(page.pageState, data.pageState)
            compare(page.showOffReason, data.button)
            var widget = findChild(page, "statusStateWidget")
            compare(widget.state, data.pageState)
            compare(findChild(page, "chargerOffReasonButton").visible, data.button)
            // A missing state is no charge stage.
            compare(page.stateText, data.text)
            compare(findChild(page, "psuStateText").text, data.text)
            if (data.text !== "--")
                compare(widget.getState().text, data.text)
        }

        function test_offReasonDrawer_data() {
            return [
                { tag: "0x0241", reason: 0x0241, names: ["#1: Low input voltage", "#7: Charge disabled by BMS", "#9 Low battery temperature"],
                    ids: ["r1", "r64", "r512"] },
                { tag: "0x0004", reason: 0x0004, names: ["#3: Disabled in settings"], ids: ["r4"] },
                { tag: "0x0020 unknown", reason: 0x0020, names: ["0x0020"], ids: ["r32"] },
                { tag: "bit 16 only", reason: 0x10000, names: [], ids: [] },
            ]
        }

        function test_offReasonDrawer(data) {
            var page = makePage({ "/Settings/Function": 0, "/State": 0, "/DeviceOffReason": data.reason })
            var drawer = findChild(page, "offReasonPanel")
            compare(drawer.title, "Charger off reason")
            page.showOffReasonPopupAlarm(drawer)
            page.showOffReasonPopupAlarm(drawer)
            var names = []
            var ids = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                names.push(drawer.alertsModel.get(i).name)
                ids.push(JSON.parse(drawer.alertsModel.get(i).alarmKey))
            }
            compare(names, data.names)
            compare(ids, data.ids)
            compare(page.getShortOffReason(data.reason), data.names.join(", "))
            if (data.reason === 0x0020) {
                var entry = page.getOffReasonDetails(0x20)
                compare(entry.description, "Unknown off reason")
                compare(entry.advice, "Ask for support")
            }
        }

        function test_graphDescription() {
            var page = makePage({ "/Settings/Function": 0, "/State": 0, "/DeviceOffReason": 0x0241 })
            var graph = findChild(page, "graphStateWidget")
            verify(graph)
            compare(graph.offDescription, "Charge is disabled due to:<br> #1: Low input voltage, #7: Charge disabled by BMS, #9 Low battery temperature")
        }

        function test_tabsFollowFunction() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3 })
            compare(_tabs(page), ["Status", "Graph", "History", "Trends"])
            var swipe = findChild(page, "mainSwipe")
            swipe.currentIndex = 2
            TestTree.produce(uid("/Settings/Function"), 1)
            compare(_tabs(page), ["Status", "History", "Trends"])
            compare(swipe.currentIndex, 0)
            verify(findChild(page, "psuPanel").visible)
            compare(findChild(page, "offReasonPanel").title, "Power supply off reason")
            TestTree.produce(uid("/Settings/Function"), 0)
            compare(_tabs(page), ["Status", "Graph", "History", "Trends"])
        }

        function test_noFunctionIsPowerSupply() {
            var page = makePage({ "/State": 11 })
            verify(!page.inChargerMode)
            compare(_tabs(page), ["Status", "History", "Trends"])
        }

        function test_emergencyCharge_data() {
            return [
                { tag: "small", width: 700, tabs: ["Status", "History", "Trends"] },
                { tag: "large", width: 800, tabs: ["Status", "History", "Trends"] },
            ]
        }

        function test_emergencyCharge(data) {
            var page = makePage({ "/Settings/Function": 0, "/State": 0xF3 }, data.width)
            compare(VStyle.useLargeScreenLayout, data.width > 720)
            verify(page.isEmergencyChargeInProgress)
            compare(_tabs(page), data.tabs)
            compare(findChild(page, "mainWidgetPane").maxHeight, 280)
            if (data.width > 720)
                verify(!findChild(page, "largeCurve").visible)
        }

        function test_largeCurveInChargerMode() {
            var page = makePage({ "/Settings/Function": 0, "/State": 4 }, 800)
            compare(_tabs(page), ["Status", "History", "Trends"])
            var curve = findChild(page, "largeCurve")
            verify(curve.visible)
            tryVerify(function () { return curve.item !== null })
            compare(curve.item.state, 4)
        }

        function test_historyKeptTrendsMadeAtOnce() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3 })
            var history = findChild(page, "historyLoader")
            var trends = findChild(page, "trendsLoader")
            compare(history.item, null)
            tryVerify(function () { return trends.item !== null })
            var swipe = findChild(page, "mainSwipe")
            swipe.currentIndex = 2
            tryVerify(function () { return history.item !== null })
            swipe.currentIndex = 0
            verify(history.item !== null)
        }

        function test_disconnected() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3 })
            TestTree.produce(uid("/Connected"), false)
            var bar = findChild(page, "tabBar")
            verify(!bar.enabled)
            verify(!findChild(page, "statusTab").visible)
            verify(!findChild(page, "mainSwipe").enabled)
            verify(!findChild(page, "offReasonPanel").visible)
            compare(_tabs(page), ["Status", "Graph", "History", "Trends"])
        }

        function test_errorsInFrameDrawer() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3 })
            var alerts = page.notifications
            TestTree.produce(uid("/ErrorCode"), 17)
            compare(alerts.numOfAlarms, 1)
            compare(JSON.parse(alerts.alertsModel.get(0).alarmKey), "error17")
            TestTree.produce(uid("/ErrorCode"), 0)
            TestTree.produce(uid("/ErrorCode"), 3)
            var active = 0
            for (var i = 0; i < alerts.alertsModel.count; ++i) {
                if (alerts.alertsModel.get(i).deletionTime === "")
                    active += 1
            }
            compare(active, 0)
        }

        // --- the emergency charge button and dialog

        function _dialog(page) {
            var button = findChild(page, "emergencyChargeButton")
            verify(button)
            return button.dialog
        }

        function _footerButton(dialog, name) {
            return findChild(dialog.footer, name)
        }

        function test_emergencyStart() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3, "/Mode": 1, "/EmergencyCharge/Control": 2,
                                    "/EmergencyCharge/InputSetpoint": 28.2, "/Settings/InputCurrentLimit": 20,
                                    "/Settings/ChargeCurrentLimit": 50, "/Charger/MaxCurrent": 50,
                                    "/Pv/InputVoltageRangeMin": 8, "/Pv/InputVoltageRangeMax": 35 })
            var button = findChild(page, "emergencyChargeButton")
            verify(button.visible)
            compare(button.opacity, 1)
            var dialog = _dialog(page)
            compare(dialog.voltageList.map(function (e) { return e.value }), [12, 24])
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Start emergency charge")
            verify(findChild(dialog, "voltageRow").visible)
            var ok = _footerButton(dialog, "okButton")
            verify(!ok.visible)
            // Ticking before a voltage is chosen shows START, but disabled.
            dialog.adviseIsAccepted = true
            verify(ok.visible)
            verify(!ok.enabled)
            compare(ok.text, "START")
            TestTree.clearWrites()
            var voltages = findChild(dialog, "voltageDialog")
            voltages.currentIndex = 1
            voltages.accept()
            tryVerify(function () { return dialog.items.emergency_charge.batteryVoltage.valid })
            verify(ok.enabled)
            compare(findChild(dialog, "warningText").text.indexOf("at 28.2V, with a maximum charge current of 20A") !== -1, true)
            ok.clicked()
            tryVerify(function () { return TestTree.writes().length === 2 })
            compare(TestTree.writes().map(function (w) { return [w.uid, w.value] }),
                    [[uid("/EmergencyCharge/BatteryVoltage"), 24], [uid("/EmergencyCharge/Control"), 3]])
            // Every start needs a new tick.
            tryCompare(dialog, "opened", false)
            verify(!dialog.adviseIsAccepted)
        }

        function test_emergencyStopSkip_data() {
            return [
                { tag: "charging", state: 0xF3, title: "Stop emergency charge", ok: "STOP" },
                { tag: "blocked", state: 0xF2, title: "Waiting", ok: "SKIP" },
            ]
        }

        function test_emergencyStopSkip(data) {
            var page = makePage({ "/Settings/Function": 0, "/State": data.state, "/EmergencyCharge/Control": 2 })
            var dialog = _dialog(page)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, data.title)
            var ok = _footerButton(dialog, "okButton")
            verify(ok.visible && ok.enabled)
            compare(ok.text, data.ok)
            TestTree.clearWrites()
            ok.clicked()
            tryVerify(function () { return TestTree.writes().length === 1 })
            compare(TestTree.writes()[0].value, 2)
        }

        function test_emergencyCancelWritesNothing() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3, "/EmergencyCharge/Control": 2,
                                    "/EmergencyCharge/BatteryVoltage": 12 })
            var dialog = _dialog(page)
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.adviseIsAccepted = true
            TestTree.clearWrites()
            _footerButton(dialog, "cancelButton").clicked()
            tryCompare(dialog, "opened", false)
            compare(TestTree.writes().length, 0)
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(!_footerButton(dialog, "okButton").visible)
            // Accepting without the tick writes nothing either.
            dialog.accept()
            tryCompare(dialog, "opened", false)
            compare(TestTree.writes().length, 0)
        }

        function test_emergencyUnavailable_data() {
            return [
                { tag: "both reasons", fn: 1, mode: 4,
                    text: "The function is set to power supply, change it to enable emergency charging.<br><br>The charger is disabled on settings, enable it to activate emergency charging." },
                { tag: "no reason", fn: 0, mode: 1, text: "Emergency charge not available" },
            ]
        }

        function test_emergencyUnavailable(data) {
            var page = makePage({ "/Settings/Function": data.fn, "/Mode": data.mode, "/State": 0, "/EmergencyCharge/Control": 0 })
            var button = findChild(page, "emergencyChargeButton")
            verify(button.visible)
            compare(button.opacity, 0.2)
            var dialog = _dialog(page)
            compare(dialog.text, data.text)
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(!findChild(dialog, "voltageRow").visible)
            verify(!findChild(dialog, "warningBox").visible)
            verify(!_footerButton(dialog, "adviseBox").visible)
            verify(!_footerButton(dialog, "okButton").visible)
            dialog.close()
        }

        function test_emergencyCurrentAndVoltages_data() {
            return [
                { tag: "input limit smallest", input: 20, output: 50, max: 50, current: 20, min: 8, rmax: 35, list: [12, 24] },
                { tag: "half the maximum", input: 50, output: 50, max: 50, current: 25, min: 20, rmax: 35, list: [24] },
                { tag: "broken range stays bounded", input: 10, output: 10, max: 50, current: 10, min: 0, rmax: 1e9, list: null },
            ]
        }

        function test_emergencyCurrentAndVoltages(data) {
            var page = makePage({ "/Settings/Function": 0, "/State": 3, "/EmergencyCharge/Control": 2,
                                    "/Settings/InputCurrentLimit": data.input, "/Settings/ChargeCurrentLimit": data.output,
                                    "/Charger/MaxCurrent": data.max, "/Pv/InputVoltageRangeMin": data.min,
                                    "/Pv/InputVoltageRangeMax": data.rmax })
            var dialog = _dialog(page)
            compare(dialog.chargeCurrent, data.current)
            if (data.list)
                compare(dialog.voltageList.map(function (e) { return e.value }), data.list)
            else
                verify(dialog.voltageList.length <= 100)
            // A single choice hides the voltage row.
            if (data.list && data.list.length === 1) {
                dialog.open()
                tryCompare(dialog, "opened", true)
                verify(!findChild(dialog, "voltageRow").visible)
                dialog.close()
            }
        }

        function test_emergencyButtonHiddenWithoutControl() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3 })
            verify(!findChild(page, "emergencyChargeButton").visible)
        }
    }
}
