import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml
import "../../qml/inverterstandalone/StandaloneInverter.js" as Rules

// The standalone inverters' pages over the test tree: the gauge's lit
// segments, size and paints, the status page's gauge modes and rows, the
// settings rows' writes in order (coupled levels, the frequency kept for the
// store, the ECO conversions, the battery type's voltages), the unstored
// changes' card and warning, the solar page's rows and pictures of every
// page for a person to look at when TC_SHOTS_DIR names a folder.
Item {
    id: top
    width: 800
    height: 800

    property bool isDemoProduct: false
    property var notifications: QtObject {
        function alarmCreated(a) {}
        function alarmRemoved(a) {}
    }

    TestCase {
        id: testCase
        name: "StandaloneInverterPages"
        when: windowShown

        readonly property string service: "com.test.standalone"
        property var window: null

        Component {
            id: emptyPage
            Item {}
        }
        Component {
            id: gaugeComponent
            GaugeAlvestInverter {}
        }
        Component {
            id: alvestItems
            ZUdiItemsAlvestInverter {}
        }
        Component {
            id: alvestSettings
            PageSettingsAlvestInverter {}
        }
        Component {
            id: dynCutoffSettings
            PageSettingsAlvestInverterDynCutoff {}
        }
        Component {
            id: daskelItems
            ZUdiItemsDaskel {}
        }
        Component {
            id: daskelBattery
            PageSettingsDaskelBattery {}
        }
        Component {
            id: daskelSettings
            PageSettingsDaskel {}
        }

        function uid(path) {
            return Utils.path(service, path)
        }

        function produce(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
        }

        function writes() {
            return TestTree.writes().map(function (w) {
                return w.uid.substring(service.length) + "=" + Math.round(Number(w.value) * 10000) / 10000
            })
        }

        function openPage(file, width) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { "firstPage": null, "width": width || 600, "height": 800 })
            verify(window)
            VStyle.windowWidth = width || 600
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/inverterstandalone/" + file, { "bindPrefix": service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            tryVerify(function () { return page.items !== null })
            return page
        }

        function makeItems() {
            var items = createTemporaryObject(alvestItems, top, { "bindPrefix": service })
            verify(items)
            return items
        }

        function makeSettings(items, component) {
            var page = createTemporaryObject(component || alvestSettings, top,
                                             { "items": items, "bindPrefix": service, "connected": true })
            verify(page)
            return page
        }

        function accept(row, value) {
            row.clicked()
            row.dialog.realValue = value
            row.dialog.accept()
        }

        function choose(row, value) {
            for (var i = 0; i < row.values.count; ++i) {
                if (row.values.get(i).value === value)
                    row.dialog.currentIndex = i
            }
            row.dialog.accept()
        }

        function init() {
            TestTree.addService(service)
            TestTree.clearWrites()
            top.isDemoProduct = false
        }

        function cleanup() {
            if (window) {
                window.destroy()
                wait(50)
            }
            window = null
            TestTree.clear()
            VStyle.themeMode = 0
            VStyle.windowWidth = 0
        }

        function _alphas(full, half) {
            var out = []
            for (var k = 0; k < 25; ++k)
                out.push(k < full ? 1 : k === full && half ? 0.5 : 0.2)
            return out
        }

        // Up to 0.4 the value sweeps 80 % of the arc, to 0.5 it holds, then
        // it grows slowly; segment 21 lights only from about 0.5758.
        function test_segments_data() {
            return [
                { tag: "0", pc: 0, alphas: _alphas(0, false) },
                { tag: "0.2", pc: 0.2, alphas: _alphas(9, true) },
                { tag: "0.4", pc: 0.4, alphas: _alphas(20, true) },
                { tag: "0.45", pc: 0.45, alphas: _alphas(20, true) },
                { tag: "0.5", pc: 0.5, alphas: _alphas(20, true) },
                { tag: "0.575 (115 %)", pc: 0.575, alphas: _alphas(20, true) },
                { tag: "0.58", pc: 0.58, alphas: _alphas(21, true) },
                { tag: "1", pc: 1, alphas: _alphas(25, false) },
            ]
        }

        function test_segments(data) {
            compare(Rules.segmentAlphas(data.pc), data.alphas)
        }

        // Sizes follow the width; a steady value paints nothing, a change
        // paints on the next tick and through the animation.
        function test_gaugeSizeAndPaints() {
            var gauge = createTemporaryObject(gaugeComponent, top, { "width": 190, "value": 50 })
            fuzzyCompare(gauge.height, 144.4, 1e-9)
            tryVerify(function () { return gauge.paintCount > 0 })
            wait(600)
            var settled = gauge.paintCount
            wait(1200)
            compare(gauge.paintCount, settled)
            gauge.value = 150
            tryVerify(function () { return gauge.paintCount > settled }, 1500)
            compare(findChild(gauge, "gaugeMax").text, "200")
        }

        // Volt-ampere mode by the capability alone; load-percent mode takes
        // 1.25 × current × voltage of the rated output, and its text knows
        // overload.
        function test_alvestGauge_data() {
            return [
                { tag: "VA mode", caps: 1, values: { "/Ac/Out/L1/S": 850, "/Ac/Out/RatedPower": 1200, "/Alarms/Overload": 2 },
                  text: "850", unit: "VA", max: 2400 },
                { tag: "115 % load", caps: 0, values: { "/Ac/Out/L1/I": 2, "/Ac/Out/L1/V": 230, "/Ac/Out/RatedPower": 500 },
                  text: "High", unit: "Load %", max: 200, value: 115 },
                { tag: "exactly 80 %", caps: 2, values: { "/Ac/Out/L1/I": 2, "/Ac/Out/L1/V": 230, "/Ac/Out/RatedPower": 718.75 },
                  text: "Normal", unit: "Load %", max: 200, value: 80 },
                { tag: "overload warning", caps: undefined, values: { "/Ac/Out/L1/I": 0.1, "/Ac/Out/L1/V": 230, "/Alarms/Overload": 1 },
                  text: "Overload", unit: "Load %", max: 200 },
                { tag: "rated power from the product", caps: 0, values: { "/ProductId": 0xA292, "/Ac/Out/L1/I": 1, "/Ac/Out/L1/V": 200 },
                  text: "Normal", unit: "Load %", max: 200, value: 12.5 },
            ]
        }

        function test_alvestGauge(data) {
            produce({ "/Connected": 1 })
            if (data.caps !== undefined)
                produce({ "/Capabilities/HasACOutApparentPower": data.caps })
            produce(data.values)
            var page = openPage("PageAlvestInverter.qml")
            var gauge = page.gauge
            tryCompare(gauge, "text", data.text)
            compare(gauge.unit, data.unit)
            compare(gauge.maxValue, data.max)
            if (data.value !== undefined)
                fuzzyCompare(gauge.value, data.value, 1e-9)
        }

        function test_alvestRows_data() {
            return [
                { tag: "off reason wins", values: { "/State": 9, "/DeviceOffReason": 0x28 }, state: "Remote-Switch Off" },
                { tag: "inverting", values: { "/State": 9, "/DeviceOffReason": 0x01 }, state: "Inverting" },
                { tag: "no state", values: { "/DeviceOffReason": 0x08 }, state: "--" },
                { tag: "relay closed", values: { "/State": 0x7E, "/Capabilities/HasAlarmRelay1": 1, "/Relay/0/State": 1 },
                  state: "Unknown", relay: "Closed" },
                { tag: "relay capability 2", values: { "/Capabilities/HasAlarmRelay1": 2, "/Relay/0/State": 0 }, state: "--" },
            ]
        }

        function test_alvestRows(data) {
            produce({ "/Connected": 1 })
            produce(data.values)
            var page = openPage("PageAlvestInverter.qml")
            var loader = findChild(page, "valuesLoader")
            tryVerify(function () { return loader.item !== null })
            tryCompare(findChild(loader.item, "stateRow"), "text", data.state)
            var section = findChild(loader.item, "relaySection")
            compare(section.visible, data.relay !== undefined)
            if (data.relay !== undefined)
                compare(findChild(loader.item, "relayRow").text, data.relay)
        }

        // Each level keeps the other 0.1 V away, written before it, within
        // the companion's limits; the companion's write marks nothing itself.
        function test_coupledLevels_data() {
            return [
                { tag: "shut-down above restart", row: "shutDownRow", value: 11.5, shutdown: 11.0, restart: 11.2,
                  writes: ["/Settings/Alarms/LowVoltage=11.6", "/Settings/Dc/0/ShutdownVoltage=11.5"] },
                { tag: "restart below shut-down", row: "restartRow", value: 10.9, shutdown: 11.0, restart: 12,
                  writes: ["/Settings/Dc/0/ShutdownVoltage=10.8", "/Settings/Alarms/LowVoltage=10.9"] },
                { tag: "restart held at the lower limit", row: "restartRow", value: 10.55, shutdown: 11.0, restart: 12,
                  min: 10.5, writes: ["/Settings/Dc/0/ShutdownVoltage=10.5", "/Settings/Alarms/LowVoltage=10.55"] },
                { tag: "no clash", row: "shutDownRow", value: 10.5, shutdown: 11.0, restart: 12,
                  writes: ["/Settings/Dc/0/ShutdownVoltage=10.5"] },
            ]
        }

        function test_coupledLevels(data) {
            produce({ "/Settings/Dc/0/ShutdownVoltage": data.shutdown, "/Settings/Alarms/LowVoltage": data.restart,
                      "/Settings/Dc/0/DynCutoffVoltageEnabled": 0 })
            if (data.min !== undefined)
                produce({ "/Dc/0/MinVoltage": data.min })
            var items = makeItems()
            var page = makeSettings(items)
            TestTree.clearWrites()
            accept(findChild(page, data.row), data.value)
            compare(writes(), data.writes)
            verify(items.unstoredSettings)
            compare(page.warnBeforePop.indexOf("will be lost when switching off the inverter") !== -1, true)
        }

        // A frequency is written by the store only, before the save command.
        function test_frequencyWaitsForStore() {
            produce({ "/Settings/Frequency": 1, "/Settings/SaveNvm": 0 })
            var items = makeItems()
            var page = makeSettings(items)
            var row = findChild(page, "frequencyRow")
            var card = findChild(page, "settingsChangedCard")
            compare(card.show, false)
            TestTree.clearWrites()
            choose(row, 0)
            compare(writes(), [])
            compare(card.show, true)
            verify(row.description.indexOf("Store settings") !== -1)
            TestTree.echoDelayMs = 10
            card.accepted()
            var question = findChild(page, "storeSettings")
            tryCompare(question, "opened", true)
            question.accept()
            compare(writes(), ["/Settings/Frequency=0", "/Settings/SaveNvm=1"])
            tryCompare(items, "unstoredSettings", false)
            compare(card.show, false)
            compare(page.warnBeforePop, "")
        }

        function test_storeRefusedKeepsChanges() {
            produce({ "/Settings/Relay/0/Mode": 0, "/Capabilities/HasAlarmRelay1": 1, "/Settings/SaveNvm": 0 })
            var items = makeItems()
            items.storeTimeoutMs = 300
            var page = makeSettings(items)
            choose(findChild(page, "relayModeRow"), 5)
            verify(items.unstoredSettings)
            TestTree.refuseWrites = true
            items.storeSettings()
            var failed = findChild(page, "storeFailedCard")
            tryCompare(failed, "show", true)
            verify(items.unstoredSettings)
            compare(findChild(page, "settingsChangedCard").show, true)
        }

        function test_ecoRows_data() {
            return [
                { tag: "23 W at 230 V", row: "wakeUpMinimumRow", volts: 230, value: 23, written: 25 / 230 },
                { tag: "248 W on a 250 W model", row: "wakeUpMinimumRow", volts: 230, value: 248, written: 245 / 230 },
                { tag: "no output voltage", row: "wakeUpMinimumRow", volts: 0, value: 35, written: undefined },
                { tag: "search time", row: "searchTimeRow", volts: 230, value: 0.16, written: 8 },
            ]
        }

        function test_ecoRows(data) {
            produce({ "/ProductId": 0xA201, "/Settings/Ac/Out/L1/Voltage": data.volts, "/Settings/EcoModeMin": 0.05,
                      "/Settings/EcoModeSearchTime": 4 })
            var items = makeItems()
            var page = makeSettings(items)
            var row = findChild(page, data.row)
            TestTree.clearWrites()
            if (data.written === undefined) {
                compare(row.enabled, false)
                verify(!row.writeWanted(data.value))
                return
            }
            accept(row, data.value)
            var w = TestTree.writes()
            compare(w.length, 1)
            fuzzyCompare(Number(w[0].value), data.written, 1e-9)
        }

        function test_wakeUpMinimumShown() {
            produce({ "/Settings/Ac/Out/L1/Voltage": 230, "/Settings/EcoModeMin": 0.05 })
            var page = makeSettings(makeItems())
            compare(findChild(findChild(page, "wakeUpMinimumRow"), "valueLabel").text, "15W")
        }

        function test_modeShown_data() {
            return [{ tag: "3", value: 3, text: "On" }, { tag: "0xFC", value: 0xFC, text: "Off" },
                    { tag: "0xFD", value: 0xFD, text: "Off" }, { tag: "5", value: 5, text: "ECO" },
                    { tag: "9", value: 9, text: "" }]
        }

        function test_modeShown(data) {
            produce({ "/Mode": data.value })
            var page = makeSettings(makeItems())
            tryCompare(findChild(page, "modeRow"), "buttonText", data.text)
        }

        // The four voltages are compared in hundredths per 12 V; a choice
        // writes only those that differ, in rate order.
        function test_batteryType_data() {
            return [
                { tag: "48 V OPzS to Gel", pid: 0xA294, values: [48, 45, 42.2, 40], shown: 0, choice: 1,
                  writes: ["/Settings/Dc/0/DynCutoffVoltageFactor0250=46.6", "/Settings/Dc/0/DynCutoffVoltageFactor0700=45.6",
                           "/Settings/Dc/0/DynCutoffVoltageFactor2000=44.8"] },
                { tag: "36 V OPzS", pid: 0xA293, values: [36, 33.75, 31.65, 30], shown: 0, choice: 3, writes: [] },
                { tag: "12 V custom", pid: 0xA291, values: [12, 11.3, 10.55, 10], shown: 3, choice: 2,
                  writes: ["/Settings/Dc/0/DynCutoffVoltageFactor0005=13", "/Settings/Dc/0/DynCutoffVoltageFactor0250=12.5",
                           "/Settings/Dc/0/DynCutoffVoltageFactor0700=12.3", "/Settings/Dc/0/DynCutoffVoltageFactor2000=12"] },
            ]
        }

        function test_batteryType(data) {
            var paths = ["0005", "0250", "0700", "2000"]
            produce({ "/ProductId": data.pid, "/Settings/Dc/0/DynCutoffVoltageEnabled": 1, "/Settings/BatteryCapacity": 200 })
            for (var i = 0; i < 4; ++i)
                produce({ ["/Settings/Dc/0/DynCutoffVoltageFactor" + paths[i]]: data.values[i] })
            var items = makeItems()
            var page = makeSettings(items, dynCutoffSettings)
            tryCompare(page, "batteryType", data.shown)
            compare(findChild(page, "f250Row").name, "Voltage for discharge current 50A")
            compare(findChild(page, "f5Row").name, "Voltage for discharge current 1A")
            TestTree.clearWrites()
            choose(findChild(page, "customBatteryType"), data.choice)
            compare(writes(), data.writes)
            compare(items.unstoredSettings, data.writes.length > 0)
        }

        // Leaving the panel with unstored changes asks first; the changes
        // outlast the panel.
        function test_leavingWarns() {
            produce({ "/Connected": 1, "/Settings/Dc/0/DynCutoffVoltageEnabled": 0, "/Settings/Alarms/LowVoltageClear": 12 })
            var page = openPage("PageAlvestInverter.qml")
            var button = findChild(page, "settingsButton")
            tryCompare(button, "enabled", true)
            var panel = findChild(page, "sidePanel")
            mouseClick(button)
            tryCompare(panel, "state", "expanded")
            var settings = panel.currentItem
            accept(findChild(settings, "chargeDetectRow"), 12.5)
            verify(page.items.unstoredSettings)
            panel.safePop()
            compare(panel.state, "expanded")
            var dialog = findChild(panel, "keepActiveDialog")
            tryVerify(function () { return findChild(Overlay.overlay, "keepActiveDialog") !== null || dialog !== null })
            var shown = dialog || findChild(Overlay.overlay, "keepActiveDialog")
            tryCompare(shown, "opened", true)
            shown.accept()
            tryCompare(panel, "state", "")
            verify(page.items.unstoredSettings)
        }

        // The charge rows scale by the nominal voltage: without one they
        // stay disabled; a reported battery type locks them on a real device.
        function test_daskelBatteryRows_data() {
            return [
                { tag: "no nominal voltage", values: {}, enabled: false },
                { tag: "24 V, user defined", values: { "/Settings/BatteryVoltage": 24 }, enabled: true },
                { tag: "24 V, a type reported", values: { "/Settings/BatteryVoltage": 24, "/Settings/BatteryType": 1 },
                  enabled: false },
            ]
        }

        function test_daskelBatteryRows(data) {
            produce({ "/Settings/AbsorptionVoltage": 28.8, "/Settings/FloatVoltage": 27.6, "/Settings/EqualizeVoltage": 0 })
            produce(data.values)
            var items = createTemporaryObject(daskelItems, top, { "bindPrefix": service })
            var page = makeSettings(items, daskelBattery)
            var absorption = findChild(page, "absorptionRow")
            compare(absorption.enabled, data.enabled)
            compare(findChild(page, "equalizationRow").enabled, false)
            compare(findChild(page, "chargeGroups").enabled, data.values["/Settings/BatteryVoltage"] !== undefined)
            compare(findChild(page, "presetRow").enabled, data.values["/Settings/BatteryVoltage"] !== undefined)
            verify(isFinite(absorption.realFrom) && isFinite(absorption.realTo))
            if (!data.enabled)
                return
            TestTree.clearWrites()
            accept(findChild(page, "floatRow"), 27.2)
            compare(writes(), ["/Settings/FloatVoltage=27.2"])
            verify(items.unstoredSettings)
            // The re-bulk dialog names the drop and the restart voltage.
            var rebulk = findChild(page, "rebulkOffsetRow")
            rebulk.dialog.realValue = 0.4
            verify(rebulk.dialogDescription.indexOf("<b>0.40V</b> below") !== -1, rebulk.dialogDescription)
            verify(rebulk.dialogDescription.indexOf("<b>26.80V</b>") !== -1, rebulk.dialogDescription)
        }

        // The shared store state: a change on a sub-page shows on the main
        // page's card, whose store writes the waiting frequency first.
        function test_daskelStoreFromMainPage() {
            produce({ "/Settings/Frequency": 1, "/Settings/SaveNvm": 0 })
            var items = createTemporaryObject(daskelItems, top, { "bindPrefix": service })
            var main = makeSettings(items, daskelSettings)
            items.chooseFrequency(0)
            var card = findChild(main, "settingsChangedCard")
            compare(card.show, true)
            verify(main.warnBeforePop !== "")
            TestTree.clearWrites()
            TestTree.echoDelayMs = 10
            items.storeSettings()
            compare(writes(), ["/Settings/Frequency=0", "/Settings/SaveNvm=1"])
            tryCompare(card, "show", false)
        }

        function test_daskelRows_data() {
            return [
                { tag: "120 W at 24 V", values: { "/Yield/Power": 120, "/Pv/V": 24 }, power: "120W", voltage: "24.00V",
                  current: "5.0A", currentShown: true },
                { tag: "no power", values: { "/Yield/Power": 0, "/Pv/V": 24 }, power: "0W", voltage: "24.00V",
                  current: "0.0A", currentShown: true },
                { tag: "panel at 0 V", values: { "/Yield/Power": 5, "/Pv/V": 0 }, power: "5W", voltage: "0.00V",
                  current: "0.0A", currentShown: true },
                { tag: "voltage unknown", values: { "/Yield/Power": 120 }, power: "120W", voltage: "0.00V",
                  currentShown: false },
            ]
        }

        function test_daskelRows(data) {
            produce({ "/Connected": 1, "/ProductId": 0xA235, "/Ac/Out/L1/S": 850, "/State": 9,
                      "/Capabilities/HasLoadOutput": 0, "/Capabilities/HasVirtualLoadOutput": 1, "/Load/State": 1 })
            produce(data.values)
            var page = openPage("PageDaskel.qml")
            compare(page.gauge.maxValue, 500)
            // The number over its unit, the unit said once.
            tryCompare(page.gauge, "text", "850")
            compare(page.gauge.unit, "VA")
            var loader = findChild(page, "valuesLoader")
            tryVerify(function () { return loader.item !== null })
            var values = loader.item
            tryCompare(findChild(values, "pvPowerRow"), "text", data.power)
            compare(findChild(values, "pvVoltageRow").text, data.voltage)
            compare(findChild(values, "pvCurrentRow").visible, data.currentShown)
            if (data.currentShown)
                compare(findChild(values, "pvCurrentRow").text, data.current)
            compare(findChild(values, "stateRow").text, "Inverting")
            compare(findChild(values, "pvOpenCircuitRow").text, "Not available")
            compare(findChild(values, "loadSection").description, "Virtual load output")
            compare(findChild(values, "loadStateRow").text, "On")
            compare(findChild(values, "batteryTemperatureRow").visible, false)
            // The history is made only once its tab was shown.
            compare(findChild(page, "historyLoader").item, null)
        }

        function test_shots_data() {
            var rows = []
            var themes = [{ name: "light", mode: 1 }, { name: "dark", mode: 2 }]
            for (var t = 0; t < themes.length; ++t) {
                rows.push({ tag: "alvest " + themes[t].name, file: "PageAlvestInverter.qml", pid: 0xA292, theme: themes[t] })
                rows.push({ tag: "daskel " + themes[t].name, file: "PageDaskel.qml", pid: 0xA235, theme: themes[t] })
                rows.push({ tag: "alvest wide " + themes[t].name, file: "PageAlvestInverter.qml", pid: 0xA292,
                            theme: themes[t], width: 1280 })
                rows.push({ tag: "daskel wide " + themes[t].name, file: "PageDaskel.qml", pid: 0xA235,
                            theme: themes[t], width: 1280 })
            }
            return rows
        }

        function shot(name, theme) {
            wait(600)
            var done = false
            var ok = false
            window.stackView.grabToImage(function (result) {
                ok = result.saveToFile(ShotsDir + "/standalone-" + name + "-" + theme + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }

        // A real unit answers every item it was asked for: those the test did
        // not give come back as not offered.
        function answerTheRest(items) {
            var groups = ["live_data", "settings", "battery_settings", "inverter_settings", "dyncutoff_settings",
                          "relay_settings", "capabilities", "alarms", "commands"]
            for (var g = 0; g < groups.length; ++g) {
                var group = items[groups[g]]
                if (!group)
                    continue
                for (var name in group) {
                    var item = group[name]
                    if (!item || item.objectName !== "ZUdiItem" || item.bind === "" || item.isSynchronized)
                        continue
                    if (item.value === undefined)
                        TestTree.setState(item.bind, KxQuickItem.Offline)
                    else
                        TestTree.produce(item.bind, item.value)
                }
            }
        }

        function test_shots(data) {
            if (!ShotsDir)
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme.mode
            produce({ "/Connected": 1, "/ProductId": data.pid, "/CustomName": "Cabin inverter", "/State": 9,
                      "/DeviceOffReason": 0, "/Ac/Out/L1/V": 230, "/Ac/Out/L1/I": 3.2, "/Ac/Out/L1/S": 736,
                      "/Dc/0/Voltage": 25.61, "/Capabilities/HasAlarmRelay1": 1, "/Relay/0/State": 0,
                      "/Capabilities/HasACOutApparentPower": 0, "/Ac/Out/RatedPower": 2000,
                      "/Yield/Power": 180, "/Pv/V": 38.4, "/Pv/VOC": 44.1, "/Dc/0/Temperature": 21,
                      "/Capabilities/HasLoadOutput": 1, "/Load/State": 1, "/History/Overall/DaysAvailable": 5,
                      "/Yield/User": 12.3, "/Yield/System": 340, "/History/Daily/0/Yield": 0.8,
                      "/History/Daily/2/Yield": 0.6, "/Mode": 2, "/Settings/Frequency": 1,
                      "/Settings/Ac/Out/L1/Voltage": 230, "/Ac/Out/MaxVoltageSetpoint": 245,
                      "/Ac/Out/MinVoltageSetpoint": 210, "/Settings/Dc/0/ShutdownVoltage": 21.0,
                      "/Settings/Alarms/LowVoltage": 22.0, "/Settings/Alarms/LowVoltageClear": 25.0,
                      "/Settings/Dc/0/DynCutoffVoltageEnabled": 1, "/Settings/BatteryCapacity": 200,
                      "/Settings/Dc/0/DynCutoffVoltageFactor0005": 24, "/Settings/Dc/0/DynCutoffVoltageFactor0250": 23.3,
                      "/Settings/Dc/0/DynCutoffVoltageFactor0700": 22.8, "/Settings/Dc/0/DynCutoffVoltageFactor2000": 22.4,
                      "/Settings/EcoModeMin": 0.1, "/Settings/EcoModeRetryTimeSeconds": 3, "/Settings/EcoModeSearchTime": 8,
                      "/Settings/EcoModeWakeUpPower": 60, "/Settings/EcoModeShutDownPower": 40,
                      "/Settings/BatteryVoltage": 24, "/Settings/AbsorptionVoltage": 28.8, "/Settings/FloatVoltage": 27.6,
                      "/Settings/EqualizeVoltage": 0, "/Settings/ChargeCurrentLimit": 20 })
            produce({ "/Settings/Relay/0/Mode": 5 })
            // Yesterday not stored by the narrow page's unit only: the wide
            // page's history shows the day without it.
            if (!data.width)
                produce({ "/History/Daily/1/Yield": 1.1 })
            var page = openPage(data.file, data.width || 700)
            answerTheRest(page.items)
            tryCompare(page.items, "liveDataReady", true)
            var name = data.file === "PageDaskel.qml" ? "daskel" : "alvest"
            if (data.width) {
                tryVerify(function () { return findChild(page, "sideValuesLoader").item !== null })
                shot(name + "-" + data.width, data.theme.name)
                if (name === "daskel") {
                    var side = findChild(page, "sideTabBar")
                    mouseClick(side.itemAt(1))
                    tryVerify(function () { return findChild(page, "sideHistoryLoader").item !== null })
                    shot(name + "-" + data.width + "-history", data.theme.name)
                }
                return
            }
            tryVerify(function () { return findChild(page, "valuesLoader").item !== null })
            shot(name + "-status", data.theme.name)
            var panel = findChild(page, "sidePanel")
            var button = findChild(page, "settingsButton")
            tryCompare(button, "enabled", true)
            mouseClick(button)
            tryCompare(panel, "state", "expanded")
            if (name === "daskel") {
                var tabs = findChild(page, "tabBar")
                shot(name + "-settings", data.theme.name)
                findChild(panel.currentItem, "inverterRow").open()
                tryCompare(panel, "depth", 2)
                shot(name + "-settings-inverter", data.theme.name)
                panel.pop(null, StackView.Immediate)
                findChild(panel.currentItem, "batteryRow").open()
                tryCompare(panel, "depth", 2)
                panel.currentItem.expertModeEnabled = true
                shot(name + "-settings-battery", data.theme.name)
                panel.pop(null, StackView.Immediate)
                panel.state = ""
                tabs.currentIndex = 1
                tryVerify(function () { return findChild(page, "historyLoader").item !== null })
                shot(name + "-history", data.theme.name)
            } else {
                shot(name + "-settings", data.theme.name)
                findChild(panel.currentItem, "dynCutoffRow").open()
                tryCompare(panel, "depth", 2)
                shot(name + "-settings-dyncutoff", data.theme.name)
            }
        }
    }
}
