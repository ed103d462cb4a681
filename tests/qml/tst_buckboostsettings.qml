import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Quendo XS converter's settings page over its item set on the test
// tree: the starter battery voltages the input range allows, the groups of
// each function, the output battery an NQ gateway keeps (and only for a
// plain serial number), and the page switched off during an emergency charge.
Item {
    id: top
    width: 500
    height: 1400

    readonly property string service: "com.test.buckboostsettings"
    readonly property string gateway: "com.test.orlin_1"

    Component {
        id: itemsComponent
        ZUdiItemsBuckBoost {}
    }

    Component {
        id: pageComponent
        PageSettingsBuckBoost { width: 500; height: 1400 }
    }

    TestCase {
        name: "BuckBoostSettings"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        // The tree is cleared before each test, not after: the last test's
        // objects, which bind its items, are gone only once it has ended.
        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
            TestTree.addService(top.gateway)
            TestTree.addService(top.gateway + ".settings")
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

        function row(page, name) {
            var r = findChild(page, name)
            verify(r, name)
            return r
        }

        function _shown(item) {
            // A row counts as shown when it and its group are.
            for (var p = item; p; p = p.parent) {
                if (p.visible === false || p.show === false)
                    return false
                if (p.objectName === "BuckBoostSettingsPage")
                    break
            }
            return true
        }

        function test_starterVoltages_data() {
            return [
                { tag: "8 to 17 V: one choice, no group", min: 8, max: 17, values: [12], group: false },
                { tag: "8 to 35 V", min: 8, max: 35, values: [12, 24], group: true },
                { tag: "20 to 70 V", min: 20, max: 70.9, values: [24, 36, 48, 60], group: true },
                { tag: "range unknown", min: undefined, max: undefined, values: [12, 24, 36, 48], group: true },
            ]
        }

        function test_starterVoltages(data) {
            var values = { "/EmergencyCharge/Control": 2 }
            if (data.min !== undefined) {
                values["/Pv/InputVoltageRangeMin"] = data.min
                values["/Pv/InputVoltageRangeMax"] = data.max
            }
            var page = makePage(values)
            compare(page.voltageList.map(function (e) { return e.value }), data.values)
            compare(row(page, "emergencyGroup").show, data.group)
            // Without the range the choices stand, but cannot be made.
            compare(row(page, "starterVoltageRow").enabled, data.min !== undefined)
        }

        function test_noControlNoGroup() {
            var page = makePage({ "/Pv/InputVoltageRangeMin": 8, "/Pv/InputVoltageRangeMax": 35 })
            verify(!row(page, "emergencyGroup").show)
        }

        function test_functionGroups_data() {
            return [
                { tag: "charger", fn: 0, mode: "Charger enabled", psuVoltage: false },
                { tag: "power supply", fn: 1, mode: "Output enabled", psuVoltage: true },
                { tag: "no function yet", fn: undefined, mode: "Output enabled", psuVoltage: true },
            ]
        }

        function test_functionGroups(data) {
            var values = { "/Mode": 1, "/Alternator/Temperature": 40, "/Settings/PowerSupplyModeVoltage": 13.5 }
            if (data.fn !== undefined)
                values["/Settings/Function"] = data.fn
            var page = makePage(values, { "isDemoProduct": true })
            compare(page.chargerModeSelected, data.fn === 0)
            compare(row(page, "modeRow").name, data.mode)
            compare(_shown(row(page, "psuVoltageRow")), data.psuVoltage)
            compare(row(page, "psuVoltageRow").item.text !== "", true)
        }

        // Built in Russian, the open page shows its combo box options in
        // Japanese once the language is switched: the box and its list.
        function test_comboBoxOptionsFollowALanguageSwitch() {
            const context = "PageSettingsBuckBoost"
            const cyrillic = /[\u0400-\u04ff]/
            Translations.selectLanguage("ru")
            const page = makePage({ "/Mode": 1, "/Settings/Function": 1 }, { "isDemoProduct": true })
            const box = findChild(row(page, "functionRow"), "comboBox")
            compare(box.displayText, qsTranslate(context, "Power supply"))
            verify(cyrillic.test(box.displayText), "the page is not built in Russian")

            Translations.selectLanguage("ja")
            compare(box.displayText, qsTranslate(context, "Power supply"))
            verify(!cyrillic.test(box.displayText), box.displayText)
            mouseClick(box)
            tryVerify(function () { return box.popup.opened })
            const list = box.popup.contentItem
            const sources = ["Charger", "Power supply"]
            for (let i = 0; i < sources.length; ++i) {
                tryVerify(function () { return list.itemAtIndex(i) !== null })
                compare(list.itemAtIndex(i).text, qsTranslate(context, sources[i]))
                verify(!cyrillic.test(list.itemAtIndex(i).text), list.itemAtIndex(i).text)
            }
            box.popup.close()
            tryVerify(function () { return !box.popup.visible })
        }

        function cleanup() {
            Translations.selectLanguage("auto")
        }

        function test_currentRowsWaitForSettings() {
            var page = makePage({ "/Settings/InputCurrentLimit": 20, "/Settings/InputCurrentLimit/Maximum": 40 },
                                { "connected": true })
            compare(row(page, "inputCurrentRow").item, null)
            page.isDemoProduct = true
            compare(row(page, "inputCurrentRow").item.value, 20)
            compare(row(page, "inputCurrentRow").realTo, 40)
            compare(row(page, "outputCurrentRow").realTo, 100)
        }

        function test_batteryVoltageFactor_data() {
            return [
                { tag: "no battery voltage", volts: undefined, factor: 4 },
                { tag: "12 V", volts: 12, factor: 1 },
                { tag: "36 V", volts: 36, factor: 3 },
            ]
        }

        function test_batteryVoltageFactor(data) {
            var values = {}
            if (data.volts !== undefined)
                values["/Settings/BatteryVoltage"] = data.volts
            compare(makePage(values).batteryVoltageFactor, data.factor)
        }

        function _gatewayValues(serial) {
            TestTree.produce(Utils.path(top.gateway, "/Interfaces/ChildServices"),
                             top.gateway + ".x," + top.gateway + ".settings")
            TestTree.produce(Utils.path(top.gateway + ".settings", "/Settings/Tamselo/Products/" + serial + "/OutputBattery"), 0)
            return { "/Interfaces/ParentDevice": top.gateway, "/Settings/Function": 0, "/Serial": serial }
        }

        function test_outputBattery_data() {
            return [
                { tag: "through the gateway", orlin: true, serial: "HQ2245ABCDE", shown: true },
                { tag: "direct connection", orlin: false, serial: "HQ2245ABCDE", shown: false },
                { tag: "serial with a path in it", orlin: true, serial: "HQ22/../Secret", shown: false },
                { tag: "serial with a blank", orlin: true, serial: "HQ22 45", shown: false },
            ]
        }

        function test_outputBattery(data) {
            var page = makePage(_gatewayValues(data.serial), { "isOrlinChild": data.orlin })
            verify(page.items.common.serialNumber.valid, page.items.common.serialNumber.uid)
            var r = row(page, "outputBatteryRow")
            compare(r.visible, data.shown)
            if (!data.shown) {
                compare(r.item.uid, "")
                return
            }
            compare(page.settingsService, top.gateway + ".settings")
            // The same choice again writes nothing; the other one does.
            TestTree.clearWrites()
            r.currentIndex = 0
            r.onAcceptedAction()
            compare(TestTree.writes().length, 0)
            r.currentIndex = 1
            r.onAcceptedAction()
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].value, 1)
        }

        function test_networkingRow_data() {
            return [
                { tag: "capable and fetched", capable: true, fetched: true, shown: true },
                { tag: "not capable", capable: false, fetched: true, shown: false },
                { tag: "settings not fetched", capable: true, fetched: false, shown: false },
            ]
        }

        function test_networkingRow(data) {
            var page = makePage({ "/ProductId": 0xA3F0 })
            page.items.bleNetworkCapable = data.capable
            page.items.allSettingsFetched = data.fetched
            compare(row(page, "networkingRow").visible, data.shown)
        }

        function test_emergencyDisables() {
            var page = makePage({ "/State": 0xF3 }, { "settingsEnabled": false })
            verify(row(page, "emergencyCard").show)
            verify(!page.enabled)
            TestTree.produce(uid("/State"), 3)
            verify(!row(page, "emergencyCard").show)
        }
    }
}
