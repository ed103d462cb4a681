import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The smart charger's charge-algorithm page over its item set on the test
// tree: what a preset locks, the current choice, defaults scaled by the
// battery voltage (or the model's when none is in use), the manual
// recondition, and what a demo charger's page enforces itself.
Item {
    id: top
    width: 500
    height: 900

    readonly property string service: "com.test.smartbattery"
    property bool isDemoProduct: false
    property var product: ({ "model": "Tressan 24 | 16", "family": "Tressan Charger" })

    Component {
        id: itemsComponent
        ZUdiItemsSmartCharger {}
    }

    Component {
        id: pageComponent
        PageSettingsSmartChargerBattery { width: 500; height: 900 }
    }

    TestCase {
        id: testCase
        name: "SmartChargerBattery"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
            top.isDemoProduct = false
            top.product = { "model": "Tressan 24 | 16", "family": "Tressan Charger" }
        }

        function cleanup() {
            TestTree.clear()
        }

        function makePage(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            var page = createTemporaryObject(pageComponent, top, {
                                                 "bindPrefix": top.service, "items": items,
                                                 "isDemoProduct": top.isDemoProduct, "readyForLoadPages": true
                                             })
            verify(page)
            return page
        }

        function row(page, name) {
            var r = findChild(page, name)
            verify(r, name)
            return r
        }

        function test_presetLocksAlgorithm_data() {
            return [
                { tag: "connected, built-in type", demo: false, type: 2, editable: false },
                { tag: "connected, user defined (no value)", demo: false, type: undefined, editable: true },
                { tag: "demo, built-in type", demo: true, type: 1, editable: false },
                { tag: "demo, 255", demo: true, type: 255, editable: true },
            ]
        }

        function test_presetLocksAlgorithm(data) {
            top.isDemoProduct = data.demo
            var values = { "/Settings/BatteryVoltage": 24, "/Settings/AbsorptionVoltage": 28.8 }
            if (data.type !== undefined)
                values["/Settings/BatteryType"] = data.type
            var page = makePage(values)
            compare(page.usingDefaultSettings, !data.editable)
            compare(row(page, "absorptionRow").enabled, data.editable)
            compare(row(page, "floatRow").enabled, data.editable)
        }

        // The battery voltage in use scales the defaults, else the model's
        // voltage; with neither, nothing that needs a scale can be edited.
        function test_voltageFactor_data() {
            return [
                { tag: "24 V in use", inUse: 24, model: "Tressan 12 | 15", float: 27.6, recon: 32.4, scaled: true },
                { tag: "model 24 V", inUse: undefined, model: "Tressan 24 | 16", float: 27.6, recon: 32.4, scaled: true },
                { tag: "no scale", inUse: undefined, model: "Tressan", float: 0, recon: 0, scaled: false },
            ]
        }

        function test_voltageFactor(data) {
            top.product = { "model": data.model, "family": "Tressan Charger" }
            var values = {}
            if (data.inUse !== undefined)
                values["/Settings/BatteryVoltage"] = data.inUse
            var page = makePage(values)
            compare(page.hasVoltageFactor, data.scaled)
            compare(row(page, "floatRow").defaultValue.toFixed(2), data.float.toFixed(2))
            compare(row(page, "reconditionRow").defaultValue.toFixed(2), data.recon.toFixed(2))
            compare(row(page, "absorptionRow").enabled, data.scaled)
            compare(row(page, "presetRow").enabled, data.scaled)
            verify(isFinite(row(page, "tempCompensationRow").realFrom))
        }

        // Night mode selects the low-current row without writing; the user's
        // choice of the other row writes 0.
        function test_currentChoice() {
            var page = makePage({
                                    "/Lmw/LowCurrentMode/Mode": 2, "/Charger/LowCurrent": 7.5,
                                    "/Charger/MaxCurrent": 15
                                })
            TestTree.clearWrites()
            var low = row(page, "lowCurrentRow")
            var high = row(page, "highCurrentRow")
            verify(row(page, "currentChoiceGroup").show)
            compare(low.checked, true)
            compare(high.checked, false)
            compare(low.name, "7.5A")
            compare(high.name, "15A")
            compare(low.valueText, "< 25Ah")
            compare(TestTree.writes().length, 0)
            var radio = findChild(high, "radioButton")
            mouseClick(radio, 10, radio.height / 2)
            var writes = TestTree.writes()
            compare(writes.length, 1)
            compare(writes[0].uid, uid("/Lmw/LowCurrentMode/Mode"))
            compare(writes[0].value, 0)
        }

        // Expert rows need an accepted caution; a declined one leaves the
        // switch off, and switching off hides them again at once.
        function test_expertModeAsksFirst() {
            var page = makePage({})
            var toggle = findChild(row(page, "expertModeRow"), "switchControl")
            var caution = findChild(page, "expertDialog")
            verify(toggle && caution)
            mouseClick(toggle)
            tryCompare(caution, "visible", true)
            verify(!page.expertModeEnabled)
            caution.reject()
            tryCompare(caution, "visible", false)
            compare(toggle.checked, false)
            verify(!page.expertModeEnabled)
            mouseClick(toggle)
            tryCompare(caution, "visible", true)
            caution.accept()
            tryCompare(caution, "visible", false)
            verify(page.expertModeEnabled)
            verify(toggle.checked)
            // The expert rows shown are laid out before the next frame.
            waitForRendering(toggle)
            mouseClick(toggle)
            compare(page.expertModeEnabled, false)
            verify(!caution.visible)
        }

        function test_manualRecondition() {
            var page = makePage({
                                    "/Capabilities/HasManualEqualise": 1, "/Settings/EqualizeVoltage": 0,
                                    "/State": 7
                                })
            var manual = row(page, "manualReconditionRow")
            verify(!manual.visible)
            page.expertModeEnabled = true
            tryVerify(function () { return manual.visible })
            verify(!manual.enabled)
            TestTree.produce(uid("/Settings/EqualizeVoltage"), 32.4)
            verify(manual.enabled)
            compare(row(page, "manualReconditionButton").text, "Stop")
            TestTree.clearWrites()
            findChild(page, "reconditionDialog").accept()
            compare(TestTree.writes()[0].value, 2)
            TestTree.produce(uid("/State"), 3)
            compare(row(page, "manualReconditionButton").text, "Start now")
        }

        function test_repeatedAbsorption_data() {
            return [
                { tag: "every day", value: 1, canDisable: 1, text: "Every day", from: 0, toggle: true },
                { tag: "7 without disabling", value: 7, canDisable: 0, text: "Every 7 days", from: 1, toggle: false },
                { tag: "off without disabling", value: 0, canDisable: 0, text: "Disabled", from: 1, toggle: true },
            ]
        }

        function test_repeatedAbsorption(data) {
            var page = makePage({ "/Settings/RepeatedAbsorptionTimeInterval": data.value })
            page.items.capabilities.hasRepeatedAbsorptionDisable.setValue(data.canDisable)
            var r = row(page, "repeatedAbsorptionRow")
            compare(r.realFrom, data.from)
            compare(r.allowedToToggle, data.toggle)
            compare(r._shownText(), data.text)
        }

        // The pick equal to the number is marked; a number between them
        // marks none; choosing a pick fills the number.
        function test_currentPicks() {
            var page = makePage({ "/Charger/MinCurrent": 1, "/Charger/LowCurrent": 7.5, "/Charger/MaxCurrent": 15,
                                    "/Settings/ChargeCurrentLimit": 7.5 })
            page.items.capabilities.hasFullCurrentRange.setValue(1)
            var r = row(page, "chargeCurrentRow")
            var picks = findChild(r, "currentPicks")
            verify(picks)
            var pick = function (i) { picks.currentIndex = i; return picks.currentItem }
            r.tempRealValue = 7.5
            compare(pick(1).text, "Low current (7.5A)")
            compare([pick(0).highlighted, pick(1).highlighted, pick(2).highlighted], [false, true, false])
            r.tempRealValue = 9
            compare([pick(0).highlighted, pick(1).highlighted, pick(2).highlighted], [false, false, false])
            pick(2).clicked()
            compare(Number(r.tempRealValue), 15)
        }

        // A demo charger's re-bulk voltage follows the offset from the
        // lowest charge voltage in use; recondition counts only when on.
        function test_demoRebulkVoltage_data() {
            return [
                { tag: "float lowest", autoEq: 0, offset: 0.4, rebulk: 26.8 },
                { tag: "recondition off is ignored", autoEq: 0, offset: 0.3, rebulk: 26.9 },
                { tag: "recondition on counts", autoEq: 1, offset: 0.4, rebulk: 19.6 },
            ]
        }

        function test_demoRebulkVoltage(data) {
            top.isDemoProduct = true
            var page = makePage({ "/Settings/AbsorptionVoltage": 28.8, "/Settings/StorageVoltage": 27.6,
                                    "/Settings/FloatVoltage": 27.2, "/Settings/EqualizeVoltage": 20,
                                    "/Settings/AutoEqualize": data.autoEq, "/Settings/RebulkVoltageOffset": 0.4,
                                    "/Settings/BatteryType": 255 })
            var r = row(page, "rebulkOffsetRow")
            compare(r.setValueConversion(data.offset), data.offset)
            compare(page.items.battery_settings.rebulkVoltage.value, data.rebulk)
        }

        // The note on the tail current joins the fixed-absorption text once,
        // also when the capability shows after the page was built.
        function test_tailCurrentNote() {
            var page = makePage({})
            var values = row(page, "absorptionModeRow").values
            var plain = values.get(1).description
            verify(plain.indexOf("Note:") === -1)
            page.items.capabilities.hasTailCurrent.setValue(1)
            page.items.capabilities.hasTailCurrent.setValue(0)
            page.items.capabilities.hasTailCurrent.setValue(1)
            var noted = values.get(1).description
            compare(noted.split("Note:").length, 2)
            verify(noted.indexOf(plain) === 0)
        }

        // A demo charger switched to adaptive absorption keeps at least half
        // an hour of absorption.
        function test_demoAdaptiveMinimum() {
            top.isDemoProduct = true
            var page = makePage({ "/Settings/AdaptiveMode": 0, "/Settings/AbsorptionMaxTime": 0.2,
                                    "/Settings/BatteryType": 255 })
            var mode = row(page, "absorptionModeRow")
            mode.currentIndex = 0
            mode.onAcceptedAction()
            compare(page.items.battery_settings.adaptiveMode.value, 1)
            compare(page.items.battery_settings.absorptionMaxTime.value, 0.5)
            compare(row(page, "absorptionTimeRow").minimumTime, 30)
        }
    }
}
