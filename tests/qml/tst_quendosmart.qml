import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Quendo Smart converter over the test tree: its page's mode, tabs,
// off-reason texts and drawer, its error table in the frame's drawer, and
// its debug page's rows and writes.
Item {
    id: top
    width: 700
    height: 800

    readonly property string service: "com.test.quendosmart"

    Component { id: pageComponent; PageSmartQuendo { anchors.fill: parent } }
    Component { id: itemsComponent; ZUdiItemsSmartQuendo {} }
    Component { id: debugComponent; PageDebugSmartQuendo { width: 400; height: 1600 } }

    TestCase {
        name: "QuendoSmart"
        when: windowShown

        property var _page: null

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
            TestTree.produce(uid("/ProductId"), 0xA3C0)
            TestTree.produce(uid("/Connected"), true)
        }

        function cleanup() {
            if (_page) {
                _page.destroy()
                _page = null
                wait(0)
            }
        }

        function initTestCase() {
            Products.ProductsHelper = ProductsHelper
        }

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

        function _bits(reason) {
            return { "/DeviceOffReason": reason,
                "/DeviceOffReason/NoIputPower": reason & 0x1 ? 1 : 0,
                "/DeviceOffReason/PhysicalSwitch": reason & 0x2 ? 1 : 0,
                "/DeviceOffReason/SoftwareSwitch": reason & 0x4 ? 1 : 0,
                "/DeviceOffReason/RemoteInput": reason & 0x8 ? 1 : 0,
                "/DeviceOffReason/InternalReason": reason & 0x10 ? 1 : 0,
                "/DeviceOffReason/EngineShutdownDetected": reason & 0x80 ? 1 : 0 }
        }

        function test_offReasons_data() {
            return [
                { tag: "0x0004", reason: 0x0004, short: "Disabled in settings", section: true, ids: ["r4"],
                    names: ["#3: Disabled in settings"] },
                { tag: "0x0002 alone", reason: 0x0002, short: "", section: true, ids: ["r2"],
                    names: ["#2: Physical switch off"] },
                { tag: "0x0100 masked away", reason: 0x0100, short: "", section: false, ids: [], names: [] },
                { tag: "0x000D", reason: 0x000D, short: "Input voltage lock-out, Disabled in settings, Remote input inactive",
                    section: true, ids: ["r1", "r4", "r8"],
                    names: ["#1: Low input voltage", "#3: Disabled in settings", "#4: Remote H/L switch open"] },
                { tag: "0x0290", reason: 0x0290, short: "Internal reason, Engine shutdown detected", section: true,
                    ids: ["r16", "r128", "r512"],
                    names: ["#5: Internal reason", "#8: Engine shutdown detected", "#10: Low battery temperature"] },
            ]
        }

        function test_offReasons(data) {
            var values = _bits(data.reason)
            values["/Settings/Function"] = 0
            values["/State"] = 0
            var page = makePage(values)
            verify(page.inChargerMode)
            compare(page.getOffReason(), data.short)
            var text = "Charge is disabled due to:<br> " + data.short
            compare(page.chargerOffDescription, text)
            compare(findChild(page, "statusStateWidget").getState().description, text)
            compare(findChild(page, "graphStateWidget").offDescription, text)
            tryVerify(function () { return findChild(page, "offReasonSection") !== null })
            compare(findChild(page, "offReasonSection").visible, data.section)
            var drawer = page.offReasonPanel
            compare(drawer.title, "Device off reason")
            page.deviceOffReasonsHandler.showOffReasonPopupAlarm(drawer)
            var ids = []
            var names = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                ids.push(JSON.parse(drawer.alertsModel.get(i).alarmKey))
                names.push(drawer.alertsModel.get(i).name)
            }
            compare(ids, data.ids)
            compare(names, data.names)
            drawer.close()
        }

        // Power supply: the panel with its own text, no tabs; back from Graph
        // when the function changes.
        function test_modes() {
            var page = makePage({ "/Settings/Function": 0, "/State": 3, "/DeviceOffReason": 0 })
            var tabs = findChild(page, "tabBar")
            verify(tabs.visible)
            compare(tabs.height, 48)
            tabs.currentIndex = 1
            compare(findChild(page, "swipeView").currentIndex, 1)
            compare(page.chargerOffDescription, "Charge is disabled.")
            TestTree.produce(uid("/Settings/Function"), 1)
            verify(!page.inChargerMode)
            verify(!tabs.visible)
            compare(tabs.height, 0)
            compare(tabs.currentIndex, 0)
            compare(findChild(page, "swipeView").currentIndex, 0)
            verify(findChild(page, "psuPanel").visible)
            compare(findChild(page, "psuDescription").text,
                    "Output voltage is kept constant and current limited to the configured values on the settings page.")
            TestTree.produce(uid("/DeviceOffReason"), 0x4)
            TestTree.produce(uid("/DeviceOffReason/SoftwareSwitch"), 1)
            compare(findChild(page, "psuDescription").text, "Output is disabled due to:<br> Disabled in settings")
        }

        // Without a function or a state: the power-supply layout, state 0.
        function test_missingValues() {
            var page = makePage({})
            verify(!page.inChargerMode)
            compare(findChild(page, "statusStateWidget").state, 0)
            compare(page.deviceOffReasonsHandler.offReasonRawValue, 0)
            tryVerify(function () { return findChild(page, "inputVoltageRow") !== null })
            compare(findChild(page, "inputVoltageRow").text, "--")
        }

        // Large layout, power supply: a second list under the panel only
        // while the settings panel is open.
        function test_largeLayout() {
            var page = makePage({ "/Settings/Function": 1, "/Dc/0/Voltage": 26.4 }, 800)
            compare(findChild(page, "landscapePane").width, 360)
            verify(!findChild(page, "tabBar").visible)
            tryVerify(function () { return findChild(page, "rightValuesLoader").item !== null })
            verify(!findChild(page, "portraitFlickable").visible)
            page.settingsPageIsActive = true
            verify(page.showPsuValuesAndSettings)
            verify(findChild(page, "portraitFlickable").visible)
            compare(findChild(page, "mainWidgetPane").maxHeight, 280)
        }

        function test_errorTable_data() {
            return [
                { tag: "2 then 20", codes: [2, 20], active: ["#20 Bulk time expired"] },
                { tag: "then 0", codes: [2, 20, 0], active: [] },
                { tag: "5 outside", codes: [5], active: [] },
                { tag: "119", codes: [119], active: ["#119 Charging is disabled because settings data is missing"] },
                { tag: "value lost keeps it", codes: [27, undefined], active: ["#27 Short-circuit"] },
            ]
        }

        function test_errorTable(data) {
            var page = makePage({})
            var drawer = page.notifications
            drawer.removeAllNotifications()
            for (var i = 0; i < data.codes.length; ++i) {
                if (data.codes[i] === undefined)
                    TestTree.setState(uid("/ErrorCode"), 1)
                else
                    TestTree.produce(uid("/ErrorCode"), data.codes[i])
            }
            var active = []
            for (var j = 0; j < drawer.alertsModel.count; ++j) {
                var row = drawer.alertsModel.get(j)
                if (row.deletionTime === "")
                    active.push(row.name)
            }
            compare(active, data.active)
            var entry = page.items.alarmsAndErrors.errors[2]
            compare(entry.id, "error2")
            compare(entry.advice, "")
            compare(entry.icon, "qrc:/theme/ic_alarm_over_voltage.svg")
        }

        function makeDebug(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service, "connected": true })
            var page = createTemporaryObject(debugComponent, top, { "bindPrefix": top.service, "items": items })
            verify(page)
            return page
        }

        function test_debugRows_data() {
            return [
                { tag: "dimming on, no error", state: 0x10, error: 0, dimming: "active", errorText: "#0 No error" },
                { tag: "dimming off, unknown code", state: 0x0F, error: 250, dimming: "inactive", errorText: "#250 " },
            ]
        }

        function test_debugRows(data) {
            var page = makeDebug({ "/CustomState": data.state, "/ErrorCode": data.error, "/ProductName": "\u0000\u0000",
                                   "/State": 0xF3 })
            compare(findChild(page, "dimmingRow").text, data.dimming)
            compare(findChild(page, "errorRow").text, data.errorText)
            compare(findChild(page, "chargerStateRow").text, "Emergency Charge")
            verify(findChild(page, "productRow").text.endsWith(" (a3c0)"))
            verify(!findChild(page, "voltageLossRow").visible)
            verify(!findChild(page, "cpuTemperatureRow").visible)
        }

        function test_debugPresetsAndReset() {
            var page = makeDebug({ "/Serial": "AB1234CDEFG", "/FirmwareVersion": 0x0123, "/ResetDetection": 1,
                                   "/Settings/BatteryType": 3 })
            var preset = findChild(page, "customNamePresetRow")
            TestTree.clearWrites()
            preset.currentIndex = 1
            preset.onAcceptedAction()
            preset.currentIndex = 2
            preset.onAcceptedAction()
            var writes = TestTree.writes()
            compare(writes.length, 2)
            compare(writes[0].uid, uid("/CustomName"))
            compare(writes[0].value, "AB1234CDEFG - v1.23")
            compare(writes[1].value, "")

            TestTree.clearWrites()
            findChild(page, "restartButton").clicked()
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].value, 3)

            var reset = findChild(findChild(page, "resetDetectionRow"), "switchControl")
            verify(reset.checked)
            TestTree.clearWrites()
            // As a tap does, below the window's fold.
            reset.toggle()
            reset.toggled()
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].value, 0)
            TestTree.produce(uid("/ResetDetection"), 1)
            verify(reset.checked)
            compare(TestTree.writes().length, 1)
        }
    }
}
