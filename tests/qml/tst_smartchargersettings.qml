import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The smart charger's first settings page over its item set on the test
// tree: battery-voltage options, the function-dependent groups, preset
// labels, the current rows the page selects without writing, switching off
// and the caution before the advanced page.
Item {
    id: top
    width: 500
    height: 1400

    readonly property string service: "com.test.smartsettings"
    property var product: ({ "model": "Tressan 24 | 16", "family": "Tressan Charger" })

    Component {
        id: itemsComponent
        ZUdiItemsSmartCharger {}
    }

    Component {
        id: pageComponent
        PageSettingsSmartCharger { width: 500; height: 1400 }
    }

    TestCase {
        id: testCase
        name: "SmartChargerSettings"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
        }

        function cleanup() {
            TestTree.clear()
        }

        function makePage(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            var page = createTemporaryObject(pageComponent, top, { "bindPrefix": top.service, "items": items })
            verify(page)
            return page
        }

        function row(page, name) {
            var r = findChild(page, name)
            verify(r, name)
            return r
        }

        function _texts(model) {
            var out = []
            for (var i = 0; i < model.count; ++i)
                out.push(model.get(i).text)
            return out
        }

        function test_batteryVoltageOptions_data() {
            return [
                { tag: "12-24", min: 12, max: 24, texts: ["Auto", "12V", "18V", "24V"] },
                { tag: "12-12", min: 12, max: 12, texts: ["Auto", "12V"] },
                { tag: "6-12", min: 6, max: 12, texts: ["Auto", "6V", "12V"] },
            ]
        }

        function test_batteryVoltageOptions(data) {
            var page = makePage({ "/Charger/VoltageRangeMin": data.min, "/Charger/VoltageRangeMax": data.max })
            var r = row(page, "batteryVoltageRow")
            compare(_texts(r.values), data.texts)
            verify(r.visible)
        }

        function test_functionGroups_data() {
            return [
                { tag: "no power supply", psu: 0, fn: 0, fullRange: false, modeRow: false, header: "Charge current",
                    hint: "< 25Ah", maxCurrent: false, presets: true },
                { tag: "power supply, no full range", psu: 1, fn: 1, fullRange: false, modeRow: true,
                    header: "Maximum output current", hint: "", maxCurrent: false, presets: false },
            ]
        }

        function test_functionGroups(data) {
            var page = makePage({
                                    "/Capabilities/HasPsuFunction": data.psu, "/Settings/Function": data.fn,
                                    "/Capabilities/HasNoDeviceOffMode": 0, "/Capabilities/HasLowCurrentMode": 1,
                                    "/Charger/LowCurrent": 7.5, "/Charger/MaxCurrent": 15, "/Mode": 1
                                })
            compare(page.chargerModeSelected, data.fn === 0)
            compare(row(page, "modeRow").visible && page.items.capabilities.hasPsuFuntion.value === 1, data.modeRow)
            compare(row(page, "currentGroup").headerText, data.header)
            compare(row(page, "lowCurrentRow").valueText, data.hint)
            compare(row(page, "lowCurrentRow").name, "7.5A")
            compare(row(page, "maxCurrentRow").visible, data.maxCurrent)
            compare(row(page, "presetGroup").show, data.presets)
        }

        function test_presetLabelsAndCard() {
            var page = makePage({ "/Settings/BatteryVoltage": 24, "/Settings/BatteryType": 3,
                                    "/Capabilities/HasPsuFunction": 1, "/Settings/Function": 0 })
            compare(row(page, "preset0").valueText, "28.8V")
            compare(row(page, "preset1").valueText, "28.8V")
            compare(row(page, "preset2").valueText, "29.4V")
            compare(row(page, "preset3").valueText, "29.4V")
            compare(row(page, "preset3").checked, true)
            compare(row(page, "reconditionCard").show, true)
            TestTree.produce(uid("/Settings/Function"), 1)
            compare(row(page, "reconditionCard").show, false)
        }

        function test_currentRows_data() {
            return [
                { tag: "low current in night mode", mode: 2, limit: 7.5, selected: "lowCurrentRow" },
                { tag: "maximum with mode off", mode: 0, limit: 15, selected: "highCurrentRow" },
                { tag: "maximum in low-current mode", mode: 1, limit: 15, selected: "customCurrentRow" },
                { tag: "between", mode: 0, limit: 10, selected: "customCurrentRow" },
            ]
        }

        // What the page selects from the device writes nothing; a click on
        // another row writes its current.
        function test_currentRows(data) {
            var page = makePage({
                                    "/Capabilities/HasLowCurrentMode": 1, "/Charger/LowCurrent": 7.5,
                                    "/Charger/MaxCurrent": 15, "/Lmw/LowCurrentMode/Mode": data.mode,
                                    "/Settings/ChargeCurrentLimit": data.limit
                                })
            TestTree.clearWrites()
            var names = ["lowCurrentRow", "highCurrentRow", "customCurrentRow"]
            for (var i = 0; i < names.length; ++i)
                compare(row(page, names[i]).checked, names[i] === data.selected, names[i])
            compare(row(page, "customCurrentRow").visible, data.selected === "customCurrentRow")
            compare(TestTree.writes().length, 0)
            if (data.selected !== "lowCurrentRow") {
                var radio = findChild(row(page, "lowCurrentRow"), "radioButton")
                mouseClick(radio, 10, radio.height / 2)
                var writes = TestTree.writes().filter(function (w) { return w.uid === uid("/Settings/ChargeCurrentLimit") })
                compare(writes.length, 1)
                compare(writes[0].value, 7.5)
            }
        }

        function test_switchOff() {
            var page = makePage({ "/Capabilities/HasPsuFunction": 1, "/Capabilities/HasNoDeviceOffMode": 0,
                                    "/Settings/Function": 0, "/Mode": 1 })
            var mode = row(page, "modeRow")
            var dialog = findChild(page, "chargerOffDialog")
            TestTree.clearWrites()
            mode.checked = false
            mode.toggled()
            tryVerify(function () { return dialog.opened })
            dialog.reject()
            compare(TestTree.writes().length, 0)
            compare(mode.item.value, 1)
            mode.checked = false
            mode.toggled()
            tryVerify(function () { return dialog.opened })
            dialog.accept()
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].value, 4)
        }

        function test_caution() {
            var page = makePage({ "/Settings/AbsorptionVoltage": 28.8, "/Settings/BatteryType": 1 })
            var advanced = row(page, "advancedRow")
            var dialog = findChild(page, "cautionDialog")
            advanced.checked = true
            advanced.toggled()
            tryVerify(function () { return dialog.opened })
            dialog.reject()
            compare(page.advancedModeEnabled, false)
            compare(row(page, "advancedBatteryRow").visible, false)
            advanced.checked = true
            advanced.toggled()
            tryVerify(function () { return dialog.opened })
            dialog.accept()
            compare(page.advancedModeEnabled, true)
            compare(row(page, "presetCustom").visible, true)
            // The battery page is one instance, handed the page's values.
            compare(page.batteryPage.chargerModeSelected, true)
            compare(page.batteryPage.maxBatteryVoltage, 96)
        }
    }
}
