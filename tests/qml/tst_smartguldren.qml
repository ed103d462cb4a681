import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The load-disconnect switch's status page over a device service of the test
// tree, pushed into a window that offers the application window's members:
// the output state text, the alerts of the error code and the alarm items,
// the confirmed switch-off; then its settings page and its debug page.
Item {
    id: top
    width: 800
    height: 600

    property bool isDemoProduct: false

    TestCase {
        id: testCase
        name: "SmartGuldren"
        when: windowShown

        property var window: null
        readonly property string service: "dev.guldren"

        Component { id: emptyPage; VPage {} }
        Component { id: itemsComponent; ZUdiItemsSmartGuldren {} }
        Component { id: settingsComponent; PageSettingsSmartGuldren { width: 400; height: 800 } }
        Component { id: debugComponent; PageDebugSmartGuldren { width: 400; height: 800 } }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), 0xA3B0)
            TestTree.produce(uid("/Mgmt/Connection"), "Bluetooth")
            TestTree.produce(uid("/Connect"), "idle")
            TestTree.produce(uid("/Connected"), false)
            TestTree.produce(uid("/ConnectionProgress"), 0)
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            top.isDemoProduct = false
            TestTree.clear()
        }

        function openPage() {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/lithium/PageSmartGuldren.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(uid("/ConnectionProgress"), 1)
            TestTree.produce(uid("/Connected"), true)
            tryCompare(page, "itemsLoadAllowed", true)
            verify(page.items)
            return page
        }

        function activeAlerts(drawer) {
            var ids = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                var row = drawer.alertsModel.get(i)
                if (row.deletionTime === "")
                    ids.push(JSON.parse(row.alarmKey) + ":" + row.name)
            }
            return ids.sort()
        }

        function test_status_data() {
            return [
                { tag: "active", state: 1, error: 0, alarm: 0, reason: 0, text: "Active" },
                { tag: "connecting", state: 2, error: 0, alarm: 0, reason: 0, text: "Li-Ion connecting" },
                { tag: "attempting", state: 3, error: 0, alarm: 0, reason: 0, text: "Attempting to activate" },
                { tag: "user before remote", state: 0, error: 0, alarm: 0, reason: 0x0C, text: "Disabled by user" },
                { tag: "remote", state: 0, error: 0, alarm: 0, reason: 0x08, text: "Disabled by REMOTE" },
                { tag: "no error code", state: 0, error: undefined, alarm: 0, reason: 0x04, text: "Disabled" },
                { tag: "an error", state: 0, error: 116, alarm: 0, reason: 0x04, text: "Disabled" },
                { tag: "an alarm", state: 0, error: 0, alarm: 3, reason: 0x04, text: "Disabled" },
                { tag: "unknown state", state: 9, error: 0, alarm: 0, reason: 0, text: "Disabled" }
            ]
        }

        function test_status(data) {
            TestTree.produce(uid("/Load/State"), data.state)
            if (data.error !== undefined)
                TestTree.produce(uid("/ErrorCode"), data.error)
            TestTree.produce(uid("/Alarms/Alarm"), data.alarm)
            TestTree.produce(uid("/DeviceOffReason"), data.reason)
            var page = openPage()
            compare(page.getStatus(), data.text)
            compare(findChild(findChild(page, "liveValues"), "outputStateRow").text, data.text)
        }

        function test_alerts() {
            var page = openPage()
            var drawer = page.notifications
            TestTree.produce(uid("/Alarms/HighTemperature"), 1)
            compare(activeAlerts(drawer), ["highTemperatureAlarm:P2: Over temperature warning"])
            TestTree.produce(uid("/Alarms/HighTemperature"), 2)
            compare(activeAlerts(drawer), ["highTemperatureAlarm:E2: Over temperature"])
            TestTree.produce(uid("/Alarms/HighTemperature"), 0)
            compare(activeAlerts(drawer), [])

            TestTree.produce(uid("/Alarms/ShortCircuit"), 2)
            compare(activeAlerts(drawer), ["shortCircuitAlarm:E1: Short circuit"])
            TestTree.produce(uid("/Alarms/ShortCircuit"), 1)
            compare(activeAlerts(drawer), [], "a short circuit has no warning")

            TestTree.produce(uid("/ErrorCode"), 116)
            compare(activeAlerts(drawer), ["error0:E0: Calibration failure"])
            TestTree.produce(uid("/ErrorCode"), 117)
            compare(activeAlerts(drawer), [])
            compare(page.items.alarmsAndErrors.getAlarmIfActive(page.items.alarms.highVoltageAlarm), undefined)
            TestTree.produce(uid("/Alarms/HighVoltage"), 1)
            compare(page.items.alarmsAndErrors.getAlarmIfActive(page.items.alarms.highVoltageAlarm), "")
        }

        function modeWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid === uid("/Mode")
            }).map(function (w) {
                return w.value
            })
        }

        function test_loadSwitch_data() {
            return [
                { tag: "confirmed", accept: true, writes: [4] },
                { tag: "cancelled", accept: false, writes: [] }
            ]
        }

        function test_loadSwitch(data) {
            TestTree.produce(uid("/Mode"), 3)
            var page = openPage()
            var toggle = findChild(page, "outputSwitch")
            verify(toggle.checked)
            toggle.toggle()
            toggle.toggled()
            var dialog = findChild(page, "switchOffDialog")
            tryCompare(dialog, "opened", true)
            compare(modeWrites(), [], "nothing before the answer")
            if (data.accept)
                dialog.accept()
            else
                dialog.reject()
            compare(modeWrites(), data.writes)
            compare(toggle.checked, !data.accept, "the switch shows what the device reports")

            TestTree.clearWrites()
            TestTree.produce(uid("/Mode"), 4)
            verify(!toggle.checked)
            toggle.toggle()
            toggle.toggled()
            compare(modeWrites(), [3])
        }

        function makeSettings() {
            var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
            return createTemporaryObject(settingsComponent, top, { "bindPrefix": service, "items": items })
        }

        function test_settingsPresets_data() {
            return [
                { tag: "12 V", voltage: 12, shown: true, preset: 0, texts: ["10.50", "12.00"] },
                { tag: "24 V", voltage: 24, shown: true, preset: 3, texts: ["22.50", "26.50"] },
                { tag: "48 V", voltage: 48, shown: false, preset: 0, texts: ["42.00", "48.00"] }
            ]
        }

        function test_settingsPresets(data) {
            TestTree.produce(uid("/Settings/BatteryVoltage"), data.voltage)
            TestTree.produce(uid("/Settings/GrtMode"), 0)
            var page = makeSettings()
            compare(findChild(page, "batteryVoltageRow").show, data.shown)
            var presets = findChild(page, "presetRow")
            compare(presets.values.count, 11)
            compare(presets.values.get(data.preset + 1).description,
                    "Shut down: " + data.texts[0] + "V / Restart: " + data.texts[1] + "V")
            compare(presets.buttonText, "User defined", "no preset reported yet")
            verify(findChild(page, "shutDownRow").enabled)
            TestTree.produce(uid("/Settings/GrtProfile"), 2)
            compare(presets.buttonText, "2")
            verify(!findChild(page, "shutDownRow").enabled)
        }

        function test_settingsMode() {
            TestTree.produce(uid("/Settings/GrtMode"), 1)
            TestTree.produce(uid("/Settings/Relay/0/Mode"), 1)
            var page = makeSettings()
            var mode = findChild(page, "modeRow")
            compare(mode.buttonText, "C")
            verify(!findChild(page, "presetRow").enabled)
            verify(!findChild(page, "alarmOutputRow").enabled)
            compare(findChild(page, "alarmOutputRow").values.count, 3)
            TestTree.produce(uid("/Settings/GrtMode"), 0)
            compare(mode.buttonText, "B")
            TestTree.produce(uid("/Settings/Relay/0/Mode"), 7)
            compare(mode.buttonText, "A")

            TestTree.clearWrites()
            mode.currentIndex = 1
            mode.onAcceptedAction()
            compare(TestTree.writes(), [{ "uid": uid("/Settings/GrtMode"), "value": 0 },
                                        { "uid": uid("/Settings/Relay/0/Mode"), "value": 1 }])
            TestTree.clearWrites()
            mode.currentIndex = 2
            mode.onAcceptedAction()
            compare(TestTree.writes(), [{ "uid": uid("/Settings/GrtMode"), "value": 1 }])
        }

        function test_demoShutDownMovesRestart() {
            top.isDemoProduct = true
            TestTree.produce(uid("/Settings/BatteryVoltage"), 12)
            TestTree.produce(uid("/Settings/GrtMode"), 0)
            TestTree.produce(uid("/Settings/GrtProfile"), 255)
            TestTree.produce(uid("/Settings/Relay/0/LowVoltage"), 10.5)
            TestTree.produce(uid("/Settings/Relay/0/LowVoltageClear"), 12.0)
            var page = makeSettings()
            TestTree.clearWrites()
            var row = findChild(page, "shutDownRow")
            row.clicked()
            row.dialog.realValue = 12.0
            row.dialog.accept()
            var writes = TestTree.writes()
            compare(writes[0].uid, uid("/Settings/Relay/0/LowVoltageClear"))
            fuzzyCompare(writes[0].value, 12.5, 1e-9)
            compare(writes[1].uid, uid("/Settings/Relay/0/LowVoltage"))
            fuzzyCompare(writes[1].value, 12.0, 1e-9)
        }

        function test_debugPage() {
            TestTree.produce(uid("/ProductName"), "\u0000\u0000\u0000")
            TestTree.produce(uid("/Serial"), "HQ2207LKWPR")
            TestTree.produce(uid("/FirmwareVersion"), 0x0201)
            var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
            var page = createTemporaryObject(debugComponent, top, { "bindPrefix": service, "items": items })
            compare(findChild(findChild(page, "productRow"), "valueLabel").text, "Smart Guldren 12V/24V 65A (a3b0)")
            verify(!findChild(page, "resetDetectionRow").enabled)
            var preset = findChild(page, "customNamePresetRow")
            preset.currentIndex = 1
            preset.onAcceptedAction()
            compare(TestTree.writes(), [{ "uid": uid("/CustomName"), "value": "HQ2207LKWPR - v2.01" }])
        }
    }
}
