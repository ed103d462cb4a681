import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The switching box's page and settings pages over a device service of the
// test tree: which tiles show, what each control writes, the level slider's
// pending value, input labels, and the channel settings' rows and limits.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "LestranePage"
        when: windowShown

        property var window: null
        readonly property string service: "dev.box"

        Component { id: emptyPage; VPage {} }
        Component { id: dimmerComponent; LestraneDimmer { width: 200; height: 40 } }
        Component { id: tileComponent; LestraneOutputTile {} }
        Component {
            id: itemsComponent
            ZUdiItemsLestrane { connected: true }
        }

        function uid(path) {
            return service + path
        }
        function out(n, path) {
            return "/SwitchableOutput/" + (n < 10 ? "0" + n : n) + path
        }
        function inp(n, path) {
            return "/GenericInput/" + (n < 10 ? "0" + n : n) + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), 0xC0B0)
            TestTree.produce(uid("/Mgmt/Connection"), "Serial")
            TestTree.produce(uid("/Connect"), "idle")
            TestTree.produce(uid("/Connected"), false)
            TestTree.produce(uid("/ConnectionProgress"), 0)
        }

        function cleanup() {
            TestTree.echoDelayMs = 0
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TestTree.clear()
        }

        function deviceWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid !== uid("/Connect")
            }).map(function (w) {
                return [w.uid.substring(service.length), w.value]
            })
        }

        function produceAll(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
        }

        function openPage(values, width) {
            produceAll(values || {})
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: width || 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/lestrane/PageLestrane.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(uid("/ConnectionProgress"), 1)
            TestTree.produce(uid("/Connected"), true)
            tryCompare(page, "itemsLoadAllowed", true)
            verify(page.items)
            return page
        }

        // The tiles shown, each as "name|header value".
        function shownTiles(page) {
            var tiles = []
            var sections = findChildrenNamed(page, "outputSection")
            for (var s = 0; s < sections.length; ++s) {
                var names = findChildrenNamed(sections[s], "tileName")
                for (var i = 0; i < names.length; ++i) {
                    var tile = names[i].parent.parent
                    if (tile.visible)
                        tiles.push(names[i].text + "|" + findChild(tile, "tileValue").text)
                }
            }
            return tiles
        }

        function findChildrenNamed(from, name) {
            var found = []
            function walk(item) {
                if (!item)
                    return
                if (item.objectName === name)
                    found.push(item)
                var kids = item.children
                for (var i = 0; i < kids.length; ++i)
                    walk(kids[i])
            }
            walk(from)
            return found
        }

        function tileOf(page, name) {
            var names = findChildrenNamed(page, "tileName")
            for (var i = 0; i < names.length; ++i)
                if (names[i].text === name)
                    return names[i].parent.parent
            return null
        }

        // A directly reached box: two switchable outputs, both switching.
        function directBox() {
            return {
                "/Hw/OutputSwitchable": 0x3, "/Hw/OutputDimmable": 0x2,
                "/ModuleVoltage": 12.46, "/ModuleFanSpeed": 40
            }
        }

        function test_directTilesAndSwitch() {
            var values = directBox()
            for (var n = 0; n < 2; ++n) {
                values[out(n, "/State")] = 0
                values[out(n, "/Dimming")] = 0
                values[out(n, "/Settings/SwitchMode")] = 2
                values[out(n, "/Settings/Type")] = 1
            }
            values[out(1, "/Settings/CustomName")] = "Pump"
            var page = openPage(values)
            tryVerify(() => page.items.groups.length === 1)
            tryVerify(function () { return shownTiles(page).length === 2 })
            compare(shownTiles(page), ["output 00|", "Pump|"])
            compare(findChild(page, "moduleVoltageRow").text, "12.46V")
            compare(findChild(page, "fanSpeedRow").text, "40%")
            var sw = findChild(tileOf(page, "Pump"), "outputSwitch")
            verify(sw)
            TestTree.clearWrites()
            sw.toggle()
            sw.toggled()
            compare(deviceWrites(), [[out(1, "/State"), 1]])
            // A value from the device only moves the switch.
            TestTree.clearWrites()
            TestTree.produce(uid(out(1, "/State")), 0)
            compare(sw.checked, false)
            compare(deviceWrites(), [])
        }

        function test_sectionsAndHiddenTiles() {
            var page = openPage({
                "/SwitchableOutput/00/Name": "Monitor", "/SwitchableOutput/00/Settings/FuseDetection": 1,
                "/SwitchableOutput/00/Settings/Group": "Quiet",
                "/SwitchableOutput/01/Settings/Type": 1, "/SwitchableOutput/01/Settings/Group": "Empty",
                "/SwitchableOutput/02/Settings/Type": 2, "/SwitchableOutput/02/Dimming": 37.6,
                "/SwitchableOutput/02/Settings/Group": "Lights"
            })
            tryVerify(() => page.items.groups.length === 3)
            var titles = findChildrenNamed(page, "outputSection").filter(function (s) {
                return s.visible
            }).map(function (s) { return s.description })
            compare(titles.sort(), ["Empty", "Lights"])
            compare(shownTiles(page), ["output 02|38%"])
        }

        function test_headerValue_data() {
            return [
                { tag: "dimmable", values: { "/Settings/Type": 2, "/Dimming": 37.6 }, text: "38%" },
                { tag: "dimmable without level", values: { "/Settings/Type": 2, "/State": 1 }, text: "" },
                { tag: "colour", values: { "/Settings/Type": 11, "/LightControls": [30, 100, 45, 0, 3000] }, text: "45%" },
                { tag: "short colour list", values: { "/Settings/Type": 12, "/LightControls": [30, 100], "/State": 1 }, text: "" },
                { tag: "toggle", values: { "/Settings/Type": 1, "/State": 1, "/Dimming": 50 }, text: "" }
            ]
        }

        function test_headerValue(data) {
            TestTree.produce(uid(out(0, "/Name")), "Lamp")
            for (var p in data.values)
                TestTree.produce(uid(out(0, p)), data.values[p])
            var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
            var channel = items.outputs.objectAt(0)
            verify(channel)
            var tile = createTemporaryObject(tileComponent, top, { "modelData": channel })
            verify(tile)
            compare(tile.headerValue(), data.text)
            // The tile goes before the channel it reads.
            tile.destroy()
            wait(0)
        }

        function test_controls_data() {
            return [
                { tag: "three-state off", type: 9, values: { "/Auto": 1, "/State": 1 }, control: "threeState",
                  shown: 2, choose: 0, writes: [["/Auto", 0], ["/State", 0]] },
                { tag: "three-state on", type: 9, values: { "/Auto": 0, "/State": 0 }, control: "threeState",
                  shown: 0, choose: 1, writes: [["/Auto", 0], ["/State", 1]] },
                { tag: "bilge auto", type: 10, values: { "/Auto": 0, "/State": 1 }, control: "bilgePump",
                  shown: 0, choose: 1, writes: [["/Auto", 1]] },
                { tag: "dropdown", type: 6, values: { "/Settings/Labels": ["Low", "High"], "/Dimming": 0 },
                  control: "dropdown", shown: 0, choose: 1, writes: [["/Dimming", 1]] }
            ]
        }

        function test_controls(data) {
            var values = { }
            values[out(0, "/Settings/Type")] = data.type
            values[out(0, "/Name")] = "Channel"
            for (var p in data.values)
                values[out(0, p)] = data.values[p]
            var page = openPage(values)
            var control = null
            tryVerify(function () {
                control = findChild(page, data.control)
                return control !== null
            })
            compare(control.currentIndex, data.shown)
            TestTree.clearWrites()
            control.activated(data.choose)
            compare(deviceWrites(), data.writes.map(function (w) { return [out(0, w[0]), w[1]] }))
        }

        function test_dropdownWithoutLabels() {
            var page = openPage({ "/SwitchableOutput/00/Settings/Type": 6, "/SwitchableOutput/00/Dimming": 1 })
            var combo = null
            tryVerify(function () {
                combo = findChild(page, "dropdown")
                return combo !== null
            })
            compare(combo.count, 0)
            compare(combo.currentIndex, -1)
        }

        function pushButton(page) {
            var button = null
            tryVerify(function () {
                button = findChild(page, "pushButton")
                return button !== null && button.visible && button.width > 0
            })
            return button
        }

        function test_momentary() {
            var page = openPage({ "/SwitchableOutput/00/Settings/Type": 0, "/SwitchableOutput/00/State": 0 })
            var button = pushButton(page)
            TestTree.clearWrites()
            mousePress(button)
            mouseRelease(button)
            compare(deviceWrites(), [[out(0, "/State"), 1], [out(0, "/State"), 0]])
            // Dragged off before the release.
            TestTree.clearWrites()
            mousePress(button)
            mouseMove(button, button.width + 200, button.height + 200)
            mouseRelease(button, button.width + 200, button.height + 200)
            compare(deviceWrites(), [[out(0, "/State"), 1], [out(0, "/State"), 0]])
        }

        function test_momentaryPageClosedMidPress() {
            var page = openPage({ "/SwitchableOutput/00/Settings/Type": 0, "/SwitchableOutput/00/State": 0 })
            var button = pushButton(page)
            TestTree.clearWrites()
            mousePress(button)
            compare(deviceWrites(), [[out(0, "/State"), 1]])
            window.stackView.pop(StackView.Immediate)
            tryVerify(function () {
                var w = deviceWrites()
                return w.length === 2
            })
            compare(deviceWrites()[1], [out(0, "/State"), 0])
        }

        function test_inputLabels_data() {
            return [
                { tag: "digital high", values: { "/Settings/DigitalInputMode": 1, "/Value": 1 }, text: "High" },
                { tag: "button holding", values: { "/Settings/DigitalInputMode": 4, "/Value": 2 }, text: "Holding" },
                { tag: "gateway labels", values: { "/Settings/Labels": ["/off", "/on"], "/Value": 1 }, text: "On" },
                { tag: "no value", values: { "/Settings/Type": 0 }, text: "--" }
            ]
        }

        function test_inputLabels(data) {
            var values = {}
            for (var p in data.values)
                values[inp(3, p)] = data.values[p]
            var page = openPage(values)
            var section = null
            tryVerify(function () {
                var s = findChildrenNamed(page, "inputSection").filter(function (x) { return x.visible })
                section = s.length === 1 ? s[0] : null
                return section !== null
            })
            compare(section.description, "Inputs")
            var rows = findChildrenNamed(section, "").filter(function (r) {
                return r.channel !== undefined && r.visible
            })
            compare(rows.length, 1)
            compare(rows[0].description, "input 03")
            compare(rows[0].text, data.text)
        }

        function test_inputsBySide() {
            var page = openPage({ "/GenericInput/00/Value": 1, "/SwitchableOutput/00/State": 1,
                                  "/SwitchableOutput/00/Settings/Type": 1 }, 1100)
            tryVerify(function () { return findChildrenNamed(findChild(page, "sidePane"), "inputSection").length === 1 })
            compare(findChildrenNamed(findChild(page, "mainPane"), "inputSection").length, 0)
        }

        function test_dimmerPending() {
            var dimmer = createTemporaryObject(dimmerComponent, top, { "value": 38, "pendingTimeout": 300 })
            var commits = []
            dimmer.committed.connect(function (v) { commits.push(v) })
            var slider = dimmer.slider
            compare(slider.value, 38)
            mousePress(slider, slider.width * 0.6, slider.height / 2)
            mouseMove(slider, slider.width * 0.6 + 1, slider.height / 2)
            var dragged = slider.value
            dimmer.value = 20
            compare(slider.value, dragged, "pressed: the drag wins")
            mouseRelease(slider, slider.width * 0.6 + 1, slider.height / 2)
            verify(commits.length >= 1)
            compare(commits[commits.length - 1], dragged)
            verify(dimmer.pending)
            // A device report after the write ends the pending level: a
            // clamped answer shows as the device has it.
            dimmer.value = 55
            verify(!dimmer.pending)
            compare(slider.value, 55)
            // No report at all: the level goes back after the time-out.
            mousePress(slider, slider.width * 0.9, slider.height / 2)
            mouseRelease(slider, slider.width * 0.9, slider.height / 2)
            verify(dimmer.pending)
            tryCompare(dimmer, "pending", false, 2000)
            compare(slider.value, 55)
        }

        function test_levelSliderWrites() {
            var page = openPage({ "/SwitchableOutput/00/Settings/Type": 2, "/SwitchableOutput/00/Dimming": 38 })
            var level = null
            tryVerify(function () {
                level = findChild(page, "levelSlider")
                return level !== null && level.visible && level.width > 0
            })
            TestTree.clearWrites()
            var s = level.slider
            mousePress(s, s.width * 0.6, s.height / 2)
            mouseRelease(s, s.width * 0.6, s.height / 2)
            var w = deviceWrites()
            verify(w.length >= 1)
            compare(w[w.length - 1][0], out(0, "/Dimming"))
            compare(w[w.length - 1][1], Math.round(s.value))
            verify(w.every(function (x) { return x[0] === out(0, "/Dimming") }), "never switches")
        }

        // The box answers one write at a time: levels committed while one is
        // on its way replace each other, and only the newest goes out next.
        function test_dragSendsNewestWaitingLevel() {
            var page = openPage({ "/SwitchableOutput/00/Settings/Type": 2, "/SwitchableOutput/00/Dimming": 38 })
            var level = null
            tryVerify(function () {
                level = findChild(page, "levelSlider")
                return level !== null && level.visible
            })
            TestTree.clearWrites()
            TestTree.echoDelayMs = 150
            var steps = [41, 45, 52, 60]
            for (var i = 0; i < steps.length; ++i)
                level.committed(steps[i])
            compare(deviceWrites(), [[out(0, "/Dimming"), 41]])
            tryVerify(function () { return deviceWrites().length === 2 }, 2000)
            compare(deviceWrites()[1], [out(0, "/Dimming"), 60])
            wait(400)
            compare(deviceWrites().length, 2, "nothing left waiting")
            TestTree.echoDelayMs = 0
        }

        function test_brightnessWritesList() {
            var page = openPage({ "/SwitchableOutput/00/Settings/Type": 11,
                                  "/SwitchableOutput/00/LightControls": [30, 100, 45, 0, 3000] })
            var b = null
            tryVerify(function () {
                b = findChild(page, "brightnessSlider")
                return b !== null && b.visible
            })
            TestTree.clearWrites()
            b.committed(80.4)
            compare(deviceWrites(), [[out(0, "/LightControls"), [30, 100, 80, 0, 3000]]])
        }

        // The settings pages over their channel objects.
        Component {
            id: outputSettings
            PageLestraneOutputSettings {}
        }

        function test_outputSettings_data() {
            return [
                { tag: "linear", dim: 1, raw: 32768, text: "50.0%", written: 32768 },
                { tag: "optical", dim: 2, raw: 32768, text: "79.4%", written: 8192 }
            ]
        }

        function test_outputSettings(data) {
            produceAll(directBox())
            TestTree.produce(uid(out(1, "/Settings/SwitchMode")), 2)
            TestTree.produce(uid(out(1, "/Settings/DimMode")), data.dim)
            TestTree.produce(uid(out(1, "/Settings/Type")), 1)
            TestTree.produce(uid(out(1, "/Settings/Function")), 2)
            TestTree.produce(uid(out(1, "/Settings/OutputLimitMinRaw")), data.raw)
            var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
            var page = createTemporaryObject(outputSettings, testCase, { "channel": items.outputs.objectAt(1) })
            var minRow = findChild(page, "outputMinimumRow")
            compare(minRow._shownText(), data.text)
            // Only the manual function: no function row.
            verify(!findChild(page, "functionRow").show)
            var typeRow = findChild(page, "typeRow")
            verify(typeRow.values.count > 1 && typeRow.enabled)
            TestTree.clearWrites()
            minRow.item.setValue(minRow.setValueConversion(50.0))
            compare(deviceWrites(), [[out(1, "/Settings/OutputLimitMinRaw"), data.written]])
            // Switching disabled: no type is left to choose.
            TestTree.produce(uid(out(1, "/Settings/SwitchMode")), 0)
            TestTree.produce(uid(out(1, "/Settings/DimMode")), 0)
            compare(typeRow.values.count, 0)
            verify(!typeRow.enabled)
        }

        function test_settingsList() {
            var page = openPage({ "/Hw/OutputSwitchable": 0x3, "/SwitchableOutput/01/Settings/CustomName": "Pump",
                                  "/GenericInput/02/Value": 0 })
            var settings = null
            tryVerify(function () {
                settings = findChild(page, "pageSettingsLestrane")
                return settings !== null
            })
            settings.refreshSort()
            compare(settings.outputChannels.map(function (c) { return settings.rowName(c, "Output") }),
                    ["Output 00", "Output 01: Pump"])
            compare(settings.inputChannels.map(function (c) { return settings.rowName(c, "Input") }), ["Input 02"])
            compare(settings._sig(settings.inputChannels), service + "/GenericInput/02;")
        }

        function saveShot(name) {
            wait(700)
            grabImage(window.contentItem).save(TestShotsDir + "/" + name + "-"
                                               + (VStyle.themeMode === 1 ? "light" : "dark") + ".png")
        }

        function test_shots_data() {
            return [
                { tag: "narrow light", width: 480, theme: 1 }, { tag: "narrow dark", width: 480, theme: 2 },
                { tag: "large light", width: 1100, theme: 1 }, { tag: "large dark", width: 1100, theme: 2 }
            ]
        }

        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            var values = directBox()
            values["/State"] = 9
            values[out(0, "/Settings/Type")] = 1
            values[out(0, "/State")] = 1
            values[out(0, "/Settings/CustomName")] = "Cabin lights"
            values[out(0, "/Settings/Group")] = "Lights"
            values[out(1, "/Settings/Type")] = 2
            values[out(1, "/Dimming")] = 38
            values[out(1, "/State")] = 1
            values[out(1, "/Settings/CustomName")] = "Deck dimmer"
            values[out(1, "/Settings/Group")] = "Lights"
            values[out(2, "/Settings/Type")] = 0
            values[out(2, "/State")] = 0
            values[out(2, "/Settings/CustomName")] = "Horn"
            values[inp(0, "/Value")] = 1
            values[inp(0, "/Settings/DigitalInputMode")] = 1
            values[inp(0, "/Settings/CustomName")] = "Door"
            values["/Hw/OutputSwitchable"] = 0x7
            var page = openPage(values, data.width)
            // The live data counts as fetched once the box reports it to
            // the open page.
            TestTree.setState(uid("/State"), 2)
            TestTree.produce(uid("/State"), 9)
            tryCompare(page.items, "liveDataReady", true)
            var size = data.width > 720 ? "large" : "narrow"
            saveShot("lestrane-" + size)
            findChild(page, "settingsButton").clicked()
            tryVerify(function () { return page.settingsPageIsActive })
            saveShot("lestrane-settings-" + size)
            VStyle.themeMode = 1
        }
    }
}
