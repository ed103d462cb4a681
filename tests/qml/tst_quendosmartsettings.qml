import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Quendo Smart converter's settings pages over its item set on the test
// tree: which rows each function and firmware shows, the charger switch and
// card of the battery page, the texts of its rows, and the writes of the
// engine shutdown detection page in their order.
Item {
    id: top
    width: 500
    height: 1400

    readonly property string service: "com.test.quendosmartsettings"

    Component { id: itemsComponent; ZUdiItemsSmartQuendo {} }
    Component { id: mainComponent; PageSettingsSmartQuendo { width: 500; height: 1400 } }
    Component { id: batteryComponent; PageSettingsSmartQuendoBattery { width: 500; height: 1400 } }
    Component { id: engineComponent; PageSettingsSmartQuendoEngineDetection { width: 500; height: 1400 } }
    Component { id: subPage; Item {} }

    TestCase {
        name: "QuendoSmartSettings"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
        }

        function makePage(component, values, properties) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service, "connected": true })
            var props = { "bindPrefix": top.service, "items": items }
            for (var k in properties)
                props[k] = properties[k]
            var page = createTemporaryObject(component, top, props)
            verify(page)
            return page
        }

        function _shown(page, name) {
            var r = findChild(page, name)
            verify(r, name)
            for (var p = r; p && p !== page; p = p.parent) {
                if (p.visible === false || p.show === false)
                    return false
            }
            return true
        }

        function test_mainRows_data() {
            return [
                { tag: "charger, 1.04FF", fn: 0, fw: 0x104FF, inline: true, sub: false, battery: true, psu: false },
                { tag: "charger, 1.05", fn: 0, fw: 0x10500, inline: false, sub: true, battery: true, psu: false },
                { tag: "charger, no firmware", fn: 0, fw: undefined, inline: false, sub: false, battery: true, psu: false },
                { tag: "power supply", fn: 1, fw: 0x10500, inline: false, sub: false, battery: false, psu: true },
            ]
        }

        function test_mainRows(data) {
            var values = { "/Settings/Function": data.fn, "/Mode": 0x01 }
            if (data.fw !== undefined)
                values["/FirmwareVersion"] = data.fw
            var page = makePage(mainComponent, values, { "batterySettingsPage": subPage, "engineDetectionPage": subPage })
            compare(_shown(page, "engineRangeRow"), data.inline)
            compare(_shown(page, "engineDetectionRow"), data.sub)
            compare(_shown(page, "batterySettingsRow"), data.battery)
            compare(_shown(page, "outputEnabledRow"), data.psu)
            compare(_shown(page, "psuVoltageRow"), data.psu)
            verify(_shown(page, "lockoutRow"))
        }

        // Off, the battery row says so; the inline detection row's default
        // follows the system voltage; the lock-out falls back to 0 to 99 V.
        function test_mainTexts() {
            var page = makePage(mainComponent, { "/Settings/Function": 0, "/Mode": 0x04, "/FirmwareVersion": 0x10400,
                                    "/Settings/BatteryVoltage": 24 }, { "batterySettingsPage": subPage })
            compare(findChild(page, "batterySettingsRow").description, "<b>Charger disabled!</b>")
            var engine = findChild(page, "engineRangeRow")
            fuzzyCompare(engine.setDefaultValue, 26.2, 1e-9)
            fuzzyCompare(engine.clearDefaultValue, 26.6, 1e-9)
            var lockout = findChild(page, "lockoutRow")
            compare(lockout.realFrom, 0)
            compare(lockout.realTo, 99)
        }

        // The card's button switches the charger on; a cancelled switch-off
        // writes nothing and leaves the switch on.
        function test_chargerSwitch() {
            var page = makePage(batteryComponent, { "/Mode": 0x04 })
            var card = findChild(page, "chargerDisabledCard")
            verify(card.show)
            TestTree.clearWrites()
            card.wildCardButtonPressed()
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].value, 0x01)
            TestTree.produce(uid("/Mode"), 0x01)
            verify(!card.show)

            var row = findChild(page, "chargerEnabledRow")
            var dialog = findChild(row, "chargerOffDialog")
            compare(dialog.text, "Charger will be disabled and battery will stop charging.<br>This is intended for maintenance purposes only.")
            TestTree.clearWrites()
            var control = findChild(row, "switchControl")
            control.toggle()
            control.toggled()
            tryVerify(function () { return dialog.opened })
            dialog.reject()
            tryVerify(function () { return !dialog.visible })
            compare(TestTree.writes().length, 0)
            verify(control.checked)
        }

        function test_batteryTexts() {
            var page = makePage(batteryComponent, { "/Settings/FloatVoltage": 0, "/Settings/BulkMaxTime": 0,
                                    "/Settings/AbsorptionMaxTime": 2.5, "/Settings/AdaptiveMode": 0,
                                    "/Settings/RebulkVoltageOffset": 0.4, "/Settings/BatteryType": 0 })
            compare(findChild(findChild(page, "floatVoltageRow"), "valueLabel").text, "Disabled")
            compare(findChild(findChild(page, "bulkTimeRow"), "valueLabel").text, "Disabled")
            compare(findChild(page, "absorptionTimeRow").name, "Fixed absorption time")
            compare(findChild(page, "absorptionTimeRow").getValueConversion(2.5), 150)
            // A converter preset in force greys the value rows.
            verify(page.usingDefaultSettings)
            verify(!findChild(page, "absorptionVoltageRow").enabled)
            compare(page.minBatteryVoltage, 48)
            compare(page.maxBatteryVoltage, 96)
            TestTree.produce(uid("/Settings/FloatVoltage"), 13.8)
            var rebulk = findChild(page, "rebulkOffsetRow")
            rebulk.tempRealValue = 0.4
            verify(rebulk.dialogDescription.indexOf("<b>13.40V</b>") !== -1, rebulk.dialogDescription)
        }

        // The voltage rows and the presets wait for the nominal voltage and
        // the device's range, whose fallbacks fit one bank size only.
        function test_batteryWaitsForRange() {
            var page = makePage(batteryComponent, { "/Settings/AbsorptionVoltage": 28.8 })
            compare(page.batteryVoltageFactor, 4)
            verify(!findChild(page, "absorptionVoltageRow").enabled)
            verify(!findChild(page, "presetRow").enabled)
            TestTree.produce(uid("/Settings/BatteryVoltage"), 24)
            TestTree.produce(uid("/Dc/0/MinVoltage"), 18)
            verify(!findChild(page, "absorptionVoltageRow").enabled)
            TestTree.produce(uid("/Dc/0/MaxVoltage"), 34.8)
            verify(findChild(page, "absorptionVoltageRow").enabled)
            verify(findChild(page, "presetRow").enabled)
            compare(findChild(page, "absorptionVoltageRow").realTo, 34.8)
        }

        // Switching adaptive absorption off writes 0 at once and warns.
        function test_adaptiveOff() {
            var page = makePage(batteryComponent, { "/Settings/AdaptiveMode": 1 })
            var control = findChild(findChild(page, "adaptiveRow"), "switchControl")
            TestTree.clearWrites()
            control.toggle()
            control.toggled()
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].value, 0)
            tryVerify(function () { return findChild(page, "adaptiveWarning").opened })
            findChild(page, "adaptiveWarning").close()
        }

        function _writes() {
            var out = []
            var w = TestTree.writes()
            for (var i = 0; i < w.length; ++i)
                out.push(w[i].uid.substring(top.service.length) + "=" + w[i].value)
            return out
        }

        function _engine(min, set, clear, delayed, delay) {
            return makePage(engineComponent, { "/Pv/InputVoltageRangeMin": min, "/Pv/InputVoltageRangeMax": 70,
                                "/Settings/Engine/ShutdownDetectSet": set, "/Settings/Engine/ShutdownDetectClear": clear,
                                "/Settings/Engine/ShutdownDelayedDetectClear": delayed,
                                "/Settings/Engine/ShutdownDetectClearDelay": delay })
        }

        // Detection on from a 16 V input range: the smart preset times two,
        // in the order start, delayed start, delay, shutdown; off again
        // writes the off encoding.
        function test_engineOnOff() {
            var page = _engine(16, 16, 16, 16, 0)
            compare(page.isShutdownDetecEnabled(), 0)
            compare(page.presetScale, 2)
            TestTree.clearWrites()
            page.setDetection(true)
            compare(_writes(), ["/Settings/Engine/ShutdownDetectClear=28", "/Settings/Engine/ShutdownDelayedDetectClear=26.6",
                                "/Settings/Engine/ShutdownDetectClearDelay=120", "/Settings/Engine/ShutdownDetectSet=26.2"])
            compare(page.isShutdownDetecEnabled(), 1)
            compare(page.getAlternatorType(), 0)
            TestTree.clearWrites()
            page.setDetection(false)
            compare(_writes(), ["/Settings/Engine/ShutdownDetectSet=16", "/Settings/Engine/ShutdownDetectClear=16",
                                "/Settings/Engine/ShutdownDetectClearDelay=0", "/Settings/Engine/ShutdownDelayedDetectClear=16"])
        }

        function test_enginePresets_data() {
            return [
                { tag: "12 V regular", min: 8, values: [13.5, 14, 13.8, 120], type: 1 },
                { tag: "48 V smart", min: 30, values: [52.4, 56, 53.2, 120], type: 0 },
                { tag: "delay off by one", min: 8, values: [13.1, 14, 13.3, 121], type: 0xFF },
            ]
        }

        function test_enginePresets(data) {
            var page = _engine(data.min, data.values[0], data.values[1], data.values[2], data.values[3])
            compare(page.getAlternatorType(), data.type)
        }

        // A level set moves its neighbours out of the way first, by 0.1 V
        // (the farther one 0.2 V), within the range.
        function test_engineOrdering_data() {
            return [
                { tag: "shutdown up to the delayed start", row: "shutdownVoltageRow", value: 13.3,
                    writes: ["/Settings/Engine/ShutdownDelayedDetectClear=13.4"] },
                { tag: "shutdown near the start", row: "shutdownVoltageRow", value: 13.9,
                    writes: ["/Settings/Engine/ShutdownDelayedDetectClear=14", "/Settings/Engine/ShutdownDetectClear=14.1"] },
                { tag: "start down past both", row: "startVoltageRow", value: 13.2,
                    writes: ["/Settings/Engine/ShutdownDelayedDetectClear=13.1", "/Settings/Engine/ShutdownDetectSet=13"] },
                { tag: "delayed start past the start", row: "delayedStartVoltageRow", value: 14,
                    writes: ["/Settings/Engine/ShutdownDetectClear=14.1"] },
                { tag: "start with room", row: "startVoltageRow", value: 15, writes: [] },
            ]
        }

        function test_engineOrdering(data) {
            var page = _engine(8, 13.1, 14, 13.3, 120)
            TestTree.clearWrites()
            compare(findChild(page, data.row).setValueConversion(data.value), data.value)
            compare(_writes(), data.writes)
        }
    }
}
