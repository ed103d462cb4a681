import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "DialogPlacement.js" as DialogPlacement

// The Quendo XS converter's battery settings page over its item set on the
// test tree: the nominal voltage list and its typed confirmation, the limits
// and defaults that follow the system voltage, the temperature units, the
// row texts, manual equalization and a demo converter's re-bulk voltage.
Item {
    id: top
    width: 500
    height: 1400

    readonly property string service: "com.test.buckboostbattery"

    Component { id: itemsComponent; ZUdiItemsBuckBoost {} }
    Component { id: pageComponent; PageSettingsBuckBoostBattery { width: 500; height: 1400 } }

    TestCase {
        name: "BuckBoostBattery"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
        }

        function cleanup() {
            TemperatureUnitConverter.settings.temperatureUnit = 0
        }

        function makePage(values, properties) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            var props = { "bindPrefix": top.service, "items": items }
            for (var k in properties)
                props[k] = properties[k]
            var page = createTemporaryObject(pageComponent, top, props)
            verify(page)
            return page
        }

        function _writes() {
            var out = []
            var w = TestTree.writes()
            for (var i = 0; i < w.length; ++i)
                out.push(w[i].uid.substring(top.service.length) + "=" + w[i].value)
            return out
        }

        function test_voltageList_data() {
            return [
                { tag: "12 to 24 V", min: 12, max: 24, texts: ["12V", "24V"], shown: true, enabled: true },
                { tag: "12 V only", min: 12, max: 12, texts: ["12V"], shown: false, enabled: true },
                { tag: "range unknown", min: undefined, max: undefined, texts: ["12V", "24V", "36V", "48V"], shown: true, enabled: false },
                { tag: "hostile range is clamped", min: 12, max: 60000, texts: ["12V", "24V", "36V", "48V"], shown: true, enabled: true },
            ]
        }

        function test_voltageList(data) {
            var values = { "/Settings/BatteryVoltage": 12 }
            if (data.min !== undefined) {
                values["/Charger/VoltageRangeMin"] = data.min
                values["/Charger/VoltageRangeMax"] = data.max
            }
            var page = makePage(values)
            var row = findChild(page, "voltageRow")
            var texts = []
            for (var i = 0; i < row.values.count; ++i)
                texts.push(row.values.get(i).text)
            compare(texts, data.texts)
            compare(row.visible, data.shown)
            compare(row.enabled, data.enabled)
        }

        // The right code (not a padded one) writes the detection mode first
        // while detection is on; a wrong one writes nothing.
        function test_voltageConfirmation_data() {
            return [
                { tag: "same voltage, detection on", mode: 0, picked: 24,
                    writes: ["/Settings/BatteryVoltageSetting=24", "/Settings/BatteryVoltage=24"] },
                { tag: "other voltage, detection on", mode: 0, picked: 12, writes: ["/Settings/BatteryVoltage=12"] },
                { tag: "same voltage, detection off", mode: 1, picked: 24, writes: ["/Settings/BatteryVoltage=24"] },
            ]
        }

        function test_voltageConfirmation(data) {
            var page = makePage({ "/Settings/BatteryVoltage": 24, "/Settings/BatteryVoltageSetting": data.mode,
                                  "/Charger/VoltageRangeMin": 12, "/Charger/VoltageRangeMax": 24 })
            var row = findChild(page, "voltageRow")
            TestTree.clearWrites()
            row.currentIndex = data.picked === 12 ? 0 : 1
            row.onAcceptedAction()
            // The pick writes nothing and the row shows the device's voltage.
            compare(_writes(), [])
            compare(row.currentIndex, 1)
            var confirm = findChild(page, "confirmDialog")
            tryCompare(confirm, "opened", true)
            compare(confirm.code.length, 4)
            verify(confirm.description.indexOf("to %1V: <b>%2</b>".arg(data.picked).arg(confirm.code)) !== -1)
            var first = confirm.code
            confirm.text = " " + confirm.code
            confirm.accept()
            var wrong = findChild(page, "wrongCodeLabel")
            tryCompare(wrong, "opacity", 1)
            tryCompare(confirm, "opened", true)
            compare(DialogPlacement.fault(confirm, wrong), "")
            compare(confirm.text, "")
            compare(_writes(), [])
            confirm.text = confirm.code
            confirm.accept()
            tryCompare(confirm, "visible", false)
            compare(_writes(), data.writes)
        }

        function test_limitsFollowTheSystem_data() {
            return [
                { tag: "24 V, no range", volts: 24, absFrom: 18, absTo: 34.78, floatDefault: 27.6, tcDefault: -32.4 },
                { tag: "12 V", volts: 12, absFrom: 9, absTo: 17.39, floatDefault: 13.8, tcDefault: -16.2 },
                { tag: "48 V", volts: 48, absFrom: 36, absTo: 69.56, floatDefault: 55.2, tcDefault: -64.8 },
            ]
        }

        function test_limitsFollowTheSystem(data) {
            var page = makePage({ "/Settings/BatteryVoltage": data.volts })
            var abs = findChild(page, "absorptionRow")
            fuzzyCompare(abs.realFrom, data.absFrom, 1e-9)
            fuzzyCompare(abs.realTo, data.absTo, 1e-9)
            var fl = findChild(page, "floatRow")
            compare(fl.realFrom, 0)
            fuzzyCompare(fl.defaultValue, data.floatDefault, 1e-9)
            fuzzyCompare(findChild(page, "tempCompensationRow").defaultValue, data.tcDefault, 1e-9)
        }

        // Without a nominal voltage the factor is 4 and the range 0 to 1000 V,
        // and the scaled rows and the presets wait until it comes.
        function test_noNominalVoltage() {
            var page = makePage({})
            compare(page.batteryVoltageFactor, 4)
            compare(page.minBatteryVoltage, 0)
            compare(page.maxBatteryVoltage, 1000)
            var waiting = ["absorptionRow", "floatRow", "storageRow", "equalizationRow", "tempCompensationRow", "presetRow"]
            for (var i = 0; i < waiting.length; ++i)
                verify(!findChild(page, waiting[i]).enabled, waiting[i])
            TestTree.produce(uid("/Settings/BatteryVoltage"), 24)
            for (var j = 0; j < waiting.length; ++j)
                verify(findChild(page, waiting[j]).enabled, waiting[j])
        }

        function test_fahrenheit() {
            TemperatureUnitConverter.setTemperatureUnit(1)
            var page = makePage({ "/Settings/BatteryVoltage": 12, "/Settings/TemperatureCompensation": -16.2,
                                  "/Settings/LowBatteryTempLevel": 5, "/Settings/LowBatteryTempCurrent": 0 })
            var tc = findChild(page, "tempCompensationRow")
            fuzzyCompare(tc.getValueConversion(-16.2), -9, 1e-9)
            compare(tc.setValueConversion(-9), -16.2)
            compare(tc.unit, "mV/°F")
            verify(tc.dialogDescription.indexOf("Fahrenheit") !== -1)
            var low = findChild(page, "lowTemperatureRow")
            fuzzyCompare(low.realFrom, 14, 1e-9)
            fuzzyCompare(low.realTo, 50, 1e-9)
            fuzzyCompare(low.setValueConversion(41), 5, 1e-9)
        }

        function test_rowTexts() {
            var page = makePage({ "/Settings/BatteryVoltage": 12, "/Charger/MaxCurrent": 30, "/Settings/RepeatedAbsorptionTimeInterval": 1,
                                  "/Settings/BatteryType": 1, "/Settings/BmsPresent": 1 })
            compare(findChild(page, "tailCurrentRow").realTo, 7.5)
            compare(findChild(page, "repeatedAbsorptionRow").valueText, "Every day")
            TestTree.produce(uid("/Settings/RepeatedAbsorptionTimeInterval"), 7.5)
            compare(findChild(page, "repeatedAbsorptionRow").valueText, "Every %1%2")
            compare(findChild(page, "repeatedAbsorptionRow").decimals, 1)
            verify(!findChild(page, "repeatedAbsorptionRow").allowedToToggle)
            // A converter preset in force greys the value rows.
            verify(page.usingDefaultSettings)
            verify(!findChild(page, "absorptionRow").enabled)
            verify(findChild(page, "bmsRow").visible)
            verify(findChild(page, "lowTemperatureRow").dialogDescription.indexOf("BMS controlling") !== -1)
            verify(!page.expertModeEnabled)
            verify(!findChild(page, "caldrinRow").visible)
        }

        function test_manualEqualization_data() {
            return [
                { tag: "start", state: 3, eq: 16.2, enabled: true, text: "Start now", command: 1 },
                { tag: "stop while equalizing", state: 7, eq: 16.2, enabled: true, text: "Stop", command: 2 },
                { tag: "no equalization voltage", state: 3, eq: 0, enabled: false, text: "Start now", command: undefined },
            ]
        }

        function test_manualEqualization(data) {
            var page = makePage({ "/State": data.state, "/Settings/EqualizeVoltage": data.eq, "/Link/Command": 0 })
            var row = findChild(page, "manualEqualizationRow")
            compare(row.enabled, data.enabled)
            compare(findChild(page, "manualEqualizationButton").text, data.text)
            if (data.command === undefined)
                return
            var dialog = findChild(page, "equalizationDialog")
            TestTree.clearWrites()
            dialog.open()
            dialog.accept()
            compare(_writes(), ["/Link/Command=" + data.command])
        }

        function test_demoRebulk() {
            var page = makePage({ "/Settings/AbsorptionVoltage": 14.4, "/Settings/StorageVoltage": 13.2,
                                  "/Settings/FloatVoltage": 13.8, "/Settings/AutoEqualize": 0,
                                  "/Settings/EqualizeVoltage": 12.5 }, { "isDemoProduct": true })
            compare(page.demoRebulkVoltage(0.1), 13.1)
        }
    }
}
