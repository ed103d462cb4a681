import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.folderlistmodel
import qml

// Every product of the demo library opens on the values a working unit of
// its model shows: for each family page its own main values (a battery
// monitor's voltage and state of charge, a solar charger's PV power, a
// charger's output voltage and current, an inverter's state and AC output,
// a BMS's cell voltages, the days of a solar charger's daily history and
// the cycles of a DC-DC charger's), read by the page itself and plausible
// for the model's voltage.
TestCase {
    id: testCase
    name: "DemoProductValues"
    width: 480
    height: 800
    when: windowShown
    visible: true

    Component {
        id: itemComponent
        ZUdiItem {}
    }
    Component {
        id: pageComponent
        PageDemoProducts {
            width: 480
            height: 800
        }
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return page.indexReady }, 10000)
        return page
    }

    // The nominal battery voltage a model's name gives ("12.8V A0E0",
    // "IP65 24 | 8", "Smart Alvest Inverter 24/2000 230V"), else the
    // demo's battery voltage setting; 0 when neither tells.
    function nominalVolts(model, setting) {
        var m = /\b(12|24|48) \|/.exec(model) || /\b(12|24|48)\/\d{3,4}\b/.exec(model)
                || /\b(?:12|24)\/(12|24)-\d+\b/.exec(model)
                || /\b(\d+(?:\.\d+)?)V\b/.exec(model)
        var v = m ? Number(m[1]) : Number(setting)
        return [12, 24, 48].reduce(function (best, n) {
            return Math.abs(n - v) < Math.abs(best - v) ? n : best
        }, 12) * (v > 0 ? 1 : 0)
    }

    // A battery (or charging) voltage of a 12, 24 or 48 V system: of the
    // model's own system when its name or settings give one.
    function batteryRange(nominal) {
        var systems = nominal > 0 ? [nominal] : [12, 24, 48]
        return function (v) {
            return systems.some(function (n) { return v >= 0.875 * n && v <= 1.25 * n })
        }
    }
    function between(lo, hi) {
        return function (v) { return v >= lo && v <= hi }
    }

    // Each family page's main values: the item path its data items bind and
    // what a working unit of the model shows there.
    function mainValues(page, nominal) {
        var battery = batteryRange(nominal)
        var soc = between(1, 100)
        var state = between(1, 255)
        var acOut = between(100, 250)
        var cell = between(2.8, 3.7)
        var battery_monitor = [["/Dc/0/Voltage", battery], ["/Soc", soc],
                               ["/History/TotalAhDrawn", between(-1e6, -1)]]
        var compact_bms = [["/Dc/0/Voltage", battery], ["/System/MinCellVoltage", cell],
                           ["/System/MaxCellVoltage", cell]]
        // The charge controllers among them show the alternator side.
        var alternator_bms = [["/Dc/0/Voltage", battery], ["/Pv/V", battery]]
        var charger = [["/Dc/0/Voltage", battery], ["/Dc/0/Current", between(0.1, 200)], ["/State", state]]
        var modular_bms = [["/Dc/0/Voltage", battery], ["/Soc", soc],
                           ["/Settings/BatteryVoltage", function (v) { return [12, 24, 48].indexOf(v) >= 0 }],
                           ["/Bms/RelayMode", between(0, 2)], ["/History/ChargedEnergy", between(0.1, 1e6)]]
        // The days of the daily history it keeps, today's with a yield.
        var dailyHistory = [["/History/Overall/DaysAvailable", between(1, 31)],
                            ["/History/Daily/0/Yield", between(0.01, 1000)]]
        var table = {
            "PageBatteryMonitor": battery_monitor.concat([["/Settings/BatteryCapacity", between(1, 9999)]]),
            "PageTavokLodrik": battery_monitor,
            "PageSolarCharger": [["/Yield/Power", between(1, 20000)], ["/Pv/V", between(5, 450)],
                                 ["/Dc/0/Voltage", battery], ["/State", state],
                                 ["/Settings/AbsorptionVoltage", battery]].concat(dailyHistory),
            "PageSmartCharger": charger,
            "PageAlvestSmartCharger": charger,
            "PageBranvoCharger": charger,
            "PageBranvoLCharger": charger.slice(0, 2),
            "PageMorrinCharger": charger,
            "PageAlvestInverter": [["/State", state], ["/Ac/Out/L1/V", acOut], ["/Dc/0/Voltage", battery],
                                   ["/Settings/Ac/Out/L1/Voltage", acOut]],
            "PageDaskel": [["/State", state], ["/Ac/Out/L1/V", acOut], ["/Dc/0/Voltage", battery],
                           ["/Yield/Power", between(1, 5000)]].concat(dailyHistory),
            "PageKxBus": [["/State", state], ["/Dc/0/Voltage", battery], ["/Soc", soc]],
            "PageRodavaviDA": [["/State", state], ["/Ac/Out/L1/V", acOut], ["/Ac/Out/L1/P", between(1, 20000)],
                               ["/Dc/0/Voltage", battery], ["/Settings/Ac/Out/L1/Voltage", acOut]].concat(dailyHistory),
            "PageDorvaHS": [["/Ac/Out/L1/V", acOut], ["/Dc/0/HighVoltage", between(10, 1000)]].concat(dailyHistory),
            "PagePramel": [["/Dc/0/Voltage", battery], ["/Dc/0/Temperature", between(-20, 60)],
                           ["/System/NrOfCellsPerBattery", between(4, 16)]],
            "PageOmbrin": [["/Dc/0/Voltage", battery], ["/Dc/0/Temperature", between(-20, 60)]],
            "PageSmartGuldren": [["/Dc/0/Voltage", battery], ["/Load/State", between(1, 1)],
                                 ["/Dc/0/Temperature", between(-20, 60)]],
            "PageQuiltar": [["/Dc/0/Voltage", battery], ["/Dc/0/Temperature", between(-20, 60)]],
            "PageBrevan": [["/Irradiance", between(1, 1500)], ["/InstallationPower", between(1, 1e5)],
                           ["/TodaysYield", between(0.01, 1e3)]],
            "PageTavokRezurOVA": modular_bms,
            "PageTavokRezurOvaDigital": modular_bms,
            "PagePimbrel": compact_bms,
            "PageRezurOva": alternator_bms,
            "PageZezurOroDA": alternator_bms,
            "PageSmartQuendo": [["/Dc/0/Voltage", battery], ["/Pv/V", between(8, 70)], ["/State", state]],
            "PageBuckBoost": [["/Dc/0/Voltage", battery], ["/Dc/0/Current", between(0.1, 200)],
                              ["/History/Cycle/CyclesAvailable", between(1, 40)],
                              ["/History/Cycle/0/BulkCharge", between(0.1, 1000)]],
            "PageEnergyMeter": [["/Ac/Power", between(1, 1e6)], ["/Ac/L1/Power", between(1, 1e6)]],
            "PageStrevin": [["/DC/Voltage/PowerSupply", between(8, 70)], ["/Cellular/Status", state]],
            "PageEVCSDevice": [["/Ac/L1/Power", between(1, 25000)], ["/Current", between(1, 80)],
                               ["/Status", state]]
        }
        return table[page]
    }

    // The page's data items by the path they bind, searched through their
    // groups (every object member that is no item itself, whatever type the
    // family gives it), so that a value counts only when the page itself
    // reads it.
    function boundItems(items, uid) {
        var found = {}
        var groups = [items]
        for (var key in items) {
            var g = items[key]
            if (g && typeof g === "object" && typeof g.bind !== "string" && g.objectName !== undefined)
                groups.push(g)
        }
        for (var i = 0; i < groups.length; ++i) {
            for (var name in groups[i]) {
                var item = groups[i][name]
                if (item && typeof item === "object" && typeof item.bind === "string"
                        && item.bind.indexOf(uid) === 0)
                    found[item.bind.substring(uid.length)] = item
            }
        }
        return found
    }

    // What is wrong with the main values the opened demo shows; empty
    // when every one is there and plausible for the model.
    function mainValueFaults(demo, pageName, model) {
        var uid = demo.bindPrefix
        var setting = createTemporaryObject(itemComponent, testCase, { bind: uid + "/Settings/BatteryVoltage" })
        var checks = mainValues(pageName, nominalVolts(model, setting.value))
        if (!checks)
            return ["no main values known for " + pageName]
        var faults = []
        var items = boundItems(demo.items, uid)
        for (var i = 0; i < checks.length; ++i) {
            var path = checks[i][0]
            var item = items[path]
            if (!item)
                faults.push(path + " not read by the page")
            else if (!item.valid || !checks[i][1](Number(item.value)))
                faults.push(path + " = " + item.value)
        }
        return faults
    }

    // Every demo product of every family, opened as a person does: the
    // family row opens its file list, a product's row opens its page on the
    // demo device, and the page's data items hold the family's main values
    // at levels a working unit of that model shows.
    function test_everyDemoProductShowsItsMainValues_data() {
        var page = makePage()
        var families = findChild(page, "familiesModel")
        var rows = []
        for (var i = 0; i < families.count; ++i)
            rows.push({ tag: families.get(i).name, row: i })
        return rows
    }

    function test_everyDemoProductShowsItsMainValues(data) {
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 480, "height": 800 })
        var stack = window.stackView
        // Some 290 pages come and go: without their slide, which is not
        // what this looks at.
        stack.pushEnter = stack.pushExit = stack.popEnter = stack.popExit = null
        stack.push("qrc:/qml/settingsfiles/PageDemoProducts.qml", {}, StackView.Immediate)
        var library = stack.currentItem
        tryVerify(function () { return library.indexReady }, 10000)
        var list = findChild(library, "demoList")
        list.positionViewAtIndex(data.row, ListView.Center)
        tryVerify(function () { return list.itemAtIndex(data.row) !== null })
        var familyButton = findChild(list.itemAtIndex(data.row), "rowButton")
        // Families of a debug build or of a partner profile are hidden here;
        // their rows open the same way for the users who see them.
        if (familyButton.visible)
            mouseClick(familyButton)
        else
            familyButton.clicked()
        tryCompare(stack, "busy", false)
        compare(stack.depth, 2)
        var filesPage = stack.currentItem
        var files = filesPage.folderModel
        tryVerify(function () { return files.status === FolderListModel.Ready }, 5000)
        verify(files.count > 0, "no product listed")
        var fileList = findChild(filesPage, "fileList")
        var faults = []
        var families = []
        for (var i = 0; i < files.count; ++i) {
            fileList.positionViewAtIndex(i, ListView.Contain)
            var row = null
            tryVerify(function () { row = fileList.itemAtIndex(i); return row !== null && row.pid !== 0 })
            var details = Products.getDeviceDetails(row.pid)
            if (families.indexOf(details.family) < 0)
                families.push(details.family)
            mouseClick(findChild(row, "rowButton"))
            tryCompare(stack, "busy", false)
            compare(stack.depth, 3, files.get(i, "fileName"))
            var demo = stack.currentItem
            verify(demo.bindPrefix.indexOf(".faketarget") !== -1, files.get(i, "fileName"))
            // The demo's values are in the tree before the page lets its
            // parts load: its data items read them at once.
            tryVerify(function () { return demo.items }, 4000, files.get(i, "fileName"))
            var pageName = String(details.page).replace(/\.qml$/, "")
            var wrong = mainValueFaults(demo, pageName, details.model)
            if (wrong.length > 0)
                faults.push(files.get(i, "fileName") + ": " + wrong.join(", "))
            window.back()
            tryCompare(stack, "busy", false)
            tryCompare(stack, "depth", 2)
        }
        compare(faults, [], "demo products without their main values")
        if (data.tag === "Quendo Smart & XS") {
            verify(families.indexOf("Quendo Smart") >= 0, families)
            verify(families.indexOf("Quendo XS") >= 0, families)
        }
    }

    // The Pramel page draws one tile per cell: every tile shows its cell's
    // voltage, and together they make up the battery's.
    function test_pramelCellsShown() {
        var file = "qrc:/settings_files/demos/pramel/24V_A0EE_a0ee.vozo"
        var uid = SettingsManager.createFakeTarget(file, 0xA0EE)
        verify(uid !== "")
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 480, "height": 800 })
        window.stackView.push(window.pageArgument("PagePramel.qml", { "bindPrefix": uid })[0],
                              { "bindPrefix": uid }, StackView.Immediate)
        var page = window.stackView.currentItem
        var tiles = []
        tryVerify(function () {
            tiles = []
            collect(page, "cellVoltage", tiles)
            return tiles.length === 8 && tiles.every(function (t) { return /^3\.\d+ ?V$/.test(t.text) })
        }, 5000)
        var total = tiles.reduce(function (sum, t) { return sum + parseFloat(t.text) }, 0)
        var battery = createTemporaryObject(itemComponent, testCase, { bind: uid + "/Dc/0/Voltage" })
        verify(Math.abs(total - battery.value) < 0.05, total + " / " + battery.value)
    }

    function collect(item, name, out) {
        if (!item)
            return
        if (item.objectName === name && item.visible)
            out.push(item)
        for (var i = 0; i < item.children.length; ++i)
            collect(item.children[i], name, out)
    }
}
