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
        // The AC output as its section or row draws it.
        var acOutRows = { "PageRodavaviDA": ["acOutput1Section"], "PageDorvaHS": ["acOutputL1Section"],
                          "PageAlvestInverter": ["acOutputRow"], "PageDaskel": ["acVoltageRow"] }[page]
        var cell = between(2.8, 3.7)
        // The relay's state as its section shows it: as text, or as the
        // choice in manual control.
        var relayRows = ["relayStateRow", "relaySelector"]
        // What leaves the battery, the page's choice of its current items;
        // the starter battery where the auxiliary input watches one, the
        // relay's state where it has a mode.
        var battery_monitor = [["/Dc/0/Voltage", battery], ["/Soc", soc],
                               ["live_data.batteryCurrent", function (v) { return Math.abs(v) >= 0.1 && Math.abs(v) <= 500 }],
                               ["/ConsumedAmphours", between(-1e4, 0)], ["/TimeToGo", between(60, 1e7)],
                               ["/Dc/1/Voltage", between(10, 15), { when: ["/Settings/AuxiliaryInputMode", between(0, 0)] }],
                               ["/Relay/0/State", between(0, 1), { when: ["/Settings/Relay/0/Mode", between(0, 2)],
                                                                   shown: relayRows }],
                               ["/History/TotalAhDrawn", between(-1e6, -1)]]
        var compact_bms = [["/Dc/0/Voltage", battery], ["/System/MinCellVoltage", cell],
                           ["/System/MaxCellVoltage", cell]]
        // The charge controllers among them show the alternator side.
        var alternator_bms = [["/Dc/0/Voltage", battery], ["/Pv/V", battery]]
        // A charger with an alarm relay shows its state; one that keeps
        // charge cycles shows their totals beside them.
        var cycleTotals = [["/History/Cumulative/User/ChargedAh", between(0.1, 1e6)],
                           ["/History/Cumulative/User/CyclesStarted", between(1, 1e5)]]
        var charger = [["/Dc/0/Voltage", battery], ["/Dc/0/Current", between(0.1, 200)], ["/State", state],
                       ["/Relay/0/State", between(0, 1), { when: ["/Capabilities/HasAlarmRelay1", between(1, 1)],
                                                           shown: relayRows }]]
                .concat(cycleTotals.map(function (c) {
                    return c.concat([{ when: ["/History/Cycle/CyclesAvailable", between(1, 40)] }])
                }))
        var modular_bms = [["/Dc/0/Voltage", battery], ["/Soc", soc],
                           ["/Settings/BatteryVoltage", function (v) { return [12, 24, 48].indexOf(v) >= 0 }],
                           ["/Bms/RelayMode", between(0, 2)], ["/History/ChargedEnergy", between(0.1, 1e6)]]
        // The days of the daily history it keeps, today's with a yield, and
        // the yield totals its History tab shows (from the device's values:
        // the tab draws them with rows of its own).
        var dailyHistory = [["/History/Overall/DaysAvailable", between(1, 31)],
                            ["/History/Daily/0/Yield", between(0.01, 1000)],
                            ["/Yield/User", between(0.01, 1e6), { tree: true }],
                            ["/Yield/System", between(0.01, 1e7), { tree: true }]]
        // An inverter/charger with no grid gives the load what its panels do
        // not from the battery, which discharges then.
        var noGridBalance = function (value) {
            var grid = value("/Ac/In/1/L1/P")
            var load = Number(value("/Ac/Out/L1/P").value)
            var sun = Number(value("/Yield/Power").value)
            var battery = value("/Dc/0/Current")
            if ((grid.valid && Number(grid.value) > 0) || !(load > sun) || !battery.valid || Number(battery.value) < 0)
                return ""
            return "the battery charges at " + battery.value + " A with " + load + " W out from " + sun + " W of PV"
        }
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
            "PageAlvestInverter": [["/State", state], ["/Ac/Out/L1/V", acOut, { drawn: acOutRows }],
                                   ["/Dc/0/Voltage", battery],
                                   ["/Settings/Ac/Out/L1/Voltage", acOut]],
            "PageDaskel": [["/State", state], ["/Ac/Out/L1/V", acOut, { drawn: acOutRows }], ["/Dc/0/Voltage", battery],
                           ["/Yield/Power", between(1, 5000)]].concat(dailyHistory),
            "PageKxBus": [["/State", state], ["/Dc/0/Voltage", battery], ["/Soc", soc]],
            "PageRodavaviDA": [["/State", state], ["/Ac/Out/L1/V", acOut, { drawn: acOutRows }],
                               ["/Ac/Out/L1/P", between(1, 20000), { drawn: acOutRows }],
                               ["/Dc/0/Voltage", battery], ["/Settings/Ac/Out/L1/Voltage", acOut],
                               [noGridBalance]].concat(dailyHistory),
            "PageDorvaHS": [["/Ac/Out/L1/V", acOut, { drawn: acOutRows }], ["/Dc/0/HighVoltage", between(10, 1000)],
                            [noGridBalance]].concat(dailyHistory),
            "PagePramel": [["/Dc/0/Voltage", battery], ["/Dc/0/Temperature", between(-20, 60)],
                           ["/System/NrOfCellsPerBattery", between(4, 16)]],
            "PageOmbrin": [["/Dc/0/Voltage", battery], ["/Dc/0/Temperature", between(-20, 60)]],
            "PageSmartGuldren": [["/Dc/0/Voltage", battery], ["/Load/State", between(1, 1)],
                                 ["/Dc/0/Temperature", between(-20, 60)]],
            "PageQuiltar": [["/Dc/0/Voltage", battery], ["/Dc/0/Temperature", between(-20, 60)]],
            "PageBrevan": [["/Irradiance", between(1, 1500)], ["/InstallationPower", between(1, 1e5)],
                           ["/TodaysYield", between(0.01, 1e3)],
                           // In kWp: the dial's full scale is a thousand times it in W.
                           ["/Settings/Pv/ArrayPower", between(0.05, 100)]],
            "PageTavokRezurOVA": modular_bms,
            "PageTavokRezurOvaDigital": modular_bms,
            "PagePimbrel": compact_bms,
            "PageRezurOva": alternator_bms,
            "PageZezurOroDA": alternator_bms,
            "PageSmartQuendo": [["/Dc/0/Voltage", battery], ["/Pv/V", between(8, 70)], ["/State", state]],
            "PageBuckBoost": [["/Dc/0/Voltage", battery], ["/Dc/0/Current", between(0.1, 200)],
                              ["/History/Cycle/CyclesAvailable", between(1, 40)],
                              ["/History/Cycle/0/BulkCharge", between(0.1, 1000)]].concat(cycleTotals),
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

    // Whether the page shows a value in a row named one of `names`: a
    // visible text row with a text, or a choice row with a choice.
    function shownInRow(page, names) {
        return names.some(function (name) {
            var row = findChild(page, name)
            return row !== null && row.visible && (row.currentIndex !== undefined ? row.currentIndex >= 0
                                                                                  : ["", "--"].indexOf(row.text) < 0)
        })
    }

    // Whether one of the items `names` is shown with `text` among the texts
    // it draws.
    function drawn(page, names, text) {
        function draws(item) {
            if (!item.visible || item.opacity === 0)
                return false
            if (typeof item.text === "string" && item.text.indexOf(text) !== -1 && item.width > 0)
                return true
            for (var i = 0; i < item.children.length; ++i) {
                if (draws(item.children[i]))
                    return true
            }
            return false
        }
        return names.some(function (name) {
            var item = findChild(page, name)
            return item !== null && draws(item)
        })
    }

    // The page as it stays: one of the rows `names` is made, and every group
    // of its item set watches its items (and has read again what was in the
    // tree before the page opened).
    function settled(page, names) {
        if (!names.some(function (name) { return findChild(page, name) !== null }))
            return false
        for (var key in page.items) {
            var group = page.items[key]
            if (group && typeof group === "object" && group.objectName === "ZUdiItemGroup"
                    && !group._initialCheckCompleted)
                return false
        }
        return true
    }

    // The demo device's own item at `path`, whether a page reads it or not.
    function treeItem(uid, path) {
        return createTemporaryObject(itemComponent, testCase, { bind: uid + path })
    }

    // What is wrong with the main values the opened demo shows; empty
    // when every one is there and plausible for the model. A check is a
    // path the page's data items bind, or a member of its item set
    // ("group.member", the item the page itself chose), with what a working
    // unit shows there, or a function of the device's values by path that
    // tells what is wrong with them together ("" for nothing); its options may ask for the device's value instead
    // (`tree`) or check it only `when` another value of the device is valid
    // and as given, and that the page show it in one of its rows (`shown`),
    // or draw its text in one of them (`drawn`).
    function mainValueFaults(demo, pageName, model) {
        var uid = demo.bindPrefix
        var checks = mainValues(pageName, nominalVolts(model, treeItem(uid, "/Settings/BatteryVoltage").value))
        if (!checks)
            return ["no main values known for " + pageName]
        var faults = []
        var items = boundItems(demo.items, uid)
        for (var i = 0; i < checks.length; ++i) {
            var what = checks[i][0]
            // A check of several of the device's values together.
            if (typeof what === "function") {
                var wrong = what(function (path) { return treeItem(uid, path) })
                if (wrong !== "")
                    faults.push(wrong)
                continue
            }
            var options = checks[i][2] || {}
            if (options.when) {
                var condition = treeItem(uid, options.when[0])
                if (!condition.valid || !options.when[1](Number(condition.value)))
                    continue
            }
            var item = null
            if (options.tree) {
                item = treeItem(uid, what)
            } else if (what.charAt(0) !== "/") {
                var member = what.split(".")
                item = demo.items[member[0]] ? demo.items[member[0]][member[1]] : null
            } else {
                item = items[what]
            }
            if (!item)
                faults.push(what + " not read by the page")
            else if (!item.valid || !checks[i][1](Number(item.value)))
                faults.push(what + " = " + item.value)
            else if (options.drawn) {
                tryVerify(function () { return settled(demo, options.drawn) }, 5000, what + " rows")
                if (!drawn(demo, options.drawn, item.text))
                    faults.push(what + " = " + item.text + " not drawn")
            } else if (options.shown) {
                tryVerify(function () { return settled(demo, options.shown) }, 5000, what + " rows")
                if (!shownInRow(demo, options.shown))
                    faults.push(what + " not shown")
            }
        }
        return faults
    }

    // The window of the walk: one library for every family of the run, as
    // the index it builds on opening costs more than a family's products.
    property var walkWindow: null

    function cleanupTestCase() {
        if (walkWindow)
            walkWindow.destroy()
    }

    // The library as the walk left it, its index built, nothing on top.
    function walkLibrary() {
        if (!walkWindow) {
            var harness = Qt.createComponent("DeviceListHarness.qml")
            walkWindow = harness.createObject(null, { "firstPage": null, "width": 480, "height": 800 })
            var stack = walkWindow.stackView
            // Some 290 pages come and go: without their slide, which is not
            // what this looks at.
            stack.pushEnter = stack.pushExit = stack.popEnter = stack.popExit = null
            stack.push("qrc:/qml/settingsfiles/PageDemoProducts.qml", {}, StackView.Immediate)
        }
        // A family whose walk failed leaves its pages behind.
        if (walkWindow.stackView.depth > 1)
            walkWindow.stackView.pop(null, StackView.Immediate)
        var library = walkWindow.stackView.currentItem
        tryVerify(function () { return library.indexReady }, 10000)
        return library
    }

    // Clicks a row's button where the list has laid the row out: a pending
    // layout may move it between the press and the release, and the click
    // is lost.
    function clickRow(list, row) {
        waitForItemPolished(list)
        mouseClick(findChild(row, "rowButton"))
    }

    // The walk in groups of families (their folders in the library), one
    // ctest entry each: tests/qml/CMakeLists.txt runs test_walkK for K = 1
    // up to the last such function here. A family named "folder K/N" walks
    // the K-th of N runs of its files; the group without a list takes every
    // family the others leave, so that a new family lands in a walk.
    readonly property var walkGroups: [
        ["solar_charger 1/5"],
        ["solar_charger 2/5"],
        ["solar_charger 3/5"],
        ["solar_charger 4/5"],
        ["solar_charger 5/5"],
        ["alvest_smart_charger 1/3"],
        ["alvest_smart_charger 2/3"],
        ["alvest_smart_charger 3/3"],
        ["tressan_charger 1/2"],
        ["tressan_charger 2/2"],
        ["zcm", "lodrik"],
        ["pramel", "nuvrelng", "inverters_chargers"],
        ["dorva_qf", "alvest_inverter", "inverter_qf", "dorva_hs"],
        null,
        ["quendosmart"]
    ]

    // The rows of group `k` (from 1): one per family or family part.
    function walkRows(k) {
        // A function per group, no more and no fewer.
        verify(typeof testCase["test_walk" + walkGroups.length] === "function"
               && testCase["test_walk" + (walkGroups.length + 1)] === undefined,
               walkGroups.length + " groups")
        var page = pageComponent.createObject(null)
        var families = findChild(page, "familiesModel")
        var all = []
        for (var i = 0; i < families.count; ++i)
            all.push({ folder: String(families.get(i).folder).replace(/^.*\//, ""), row: i })
        page.destroy()
        // Every part of a family in parts has a group.
        var named = []
        var parts = []
        walkGroups.forEach(function (group) {
            (group || []).forEach(function (entry) {
                named.push(entry.split(" ")[0])
                parts.push(entry)
            })
        })
        parts.forEach(function (entry) {
            var words = entry.split(" ")
            var n = Number((words[1] || "1/1").split("/")[1])
            for (var p = 1; p <= n; ++p)
                verify(parts.indexOf(n === 1 ? words[0] : words[0] + " " + p + "/" + n) >= 0,
                       "no group walks " + words[0] + " " + p + "/" + n)
        })
        var group = walkGroups[k - 1]
        var rows = []
        all.forEach(function (family) {
            if (group === null && named.indexOf(family.folder) < 0)
                rows.push({ tag: family.folder, row: family.row, part: 1, parts: 1 })
        })
        ;(group || []).forEach(function (entry) {
            var words = entry.split(" ")
            var family = all.filter(function (f) { return f.folder === words[0] })[0]
            verify(family !== undefined, "no family in the library's folder " + words[0])
            var part = (words[1] || "1/1").split("/").map(Number)
            rows.push({ tag: entry, row: family.row, part: part[0], parts: part[1] })
        })
        verify(rows.length > 0, "group " + k + " walks no family")
        return rows
    }

    function test_walk1_data() { return walkRows(1) }
    function test_walk1(data) { walkFamily(data) }
    function test_walk2_data() { return walkRows(2) }
    function test_walk2(data) { walkFamily(data) }
    function test_walk3_data() { return walkRows(3) }
    function test_walk3(data) { walkFamily(data) }
    function test_walk4_data() { return walkRows(4) }
    function test_walk4(data) { walkFamily(data) }
    function test_walk5_data() { return walkRows(5) }
    function test_walk5(data) { walkFamily(data) }
    function test_walk6_data() { return walkRows(6) }
    function test_walk6(data) { walkFamily(data) }
    function test_walk7_data() { return walkRows(7) }
    function test_walk7(data) { walkFamily(data) }
    function test_walk8_data() { return walkRows(8) }
    function test_walk8(data) { walkFamily(data) }
    function test_walk9_data() { return walkRows(9) }
    function test_walk9(data) { walkFamily(data) }
    function test_walk10_data() { return walkRows(10) }
    function test_walk10(data) { walkFamily(data) }
    function test_walk11_data() { return walkRows(11) }
    function test_walk11(data) { walkFamily(data) }
    function test_walk12_data() { return walkRows(12) }
    function test_walk12(data) { walkFamily(data) }
    function test_walk13_data() { return walkRows(13) }
    function test_walk13(data) { walkFamily(data) }
    function test_walk14_data() { return walkRows(14) }
    function test_walk14(data) { walkFamily(data) }
    function test_walk15_data() { return walkRows(15) }
    function test_walk15(data) { walkFamily(data) }

    // Every demo product of a family (or of its part), opened as a person
    // does: the family row opens its file list, a product's row opens its
    // page on the demo device, and the page's data items hold the family's
    // main values at levels a working unit of that model shows.
    function walkFamily(data) {
        var library = walkLibrary()
        var stack = walkWindow.stackView
        var list = findChild(library, "demoList")
        list.positionViewAtIndex(data.row, ListView.Center)
        tryVerify(function () { return list.itemAtIndex(data.row) !== null })
        var familyRow = list.itemAtIndex(data.row)
        var familyButton = findChild(familyRow, "rowButton")
        // Families of a debug build or of a partner profile are hidden here;
        // their rows open the same way for the users who see them.
        if (familyButton.visible)
            clickRow(list, familyRow)
        else
            familyButton.clicked()
        tryCompare(stack, "depth", 2)
        var filesPage = stack.currentItem
        var files = filesPage.folderModel
        tryVerify(function () { return files.status === FolderListModel.Ready }, 5000)
        verify(files.count > 0, "no product listed")
        var fileList = findChild(filesPage, "fileList")
        var faults = []
        var families = []
        var first = Math.floor(files.count * (data.part - 1) / data.parts)
        var end = Math.floor(files.count * data.part / data.parts)
        for (var i = first; i < end; ++i) {
            fileList.positionViewAtIndex(i, ListView.Contain)
            var row = null
            tryVerify(function () { row = fileList.itemAtIndex(i); return row !== null && row.pid !== 0 })
            var details = Products.getDeviceDetails(row.pid)
            if (families.indexOf(details.family) < 0)
                families.push(details.family)
            clickRow(fileList, row)
            // The product's page, pushed on the file list.
            tryCompare(stack, "depth", 3, 5000, files.get(i, "fileName"))
            var demo = stack.currentItem
            verify(demo.bindPrefix.indexOf(".faketarget") !== -1, files.get(i, "fileName"))
            // The product of the row clicked, not of a row that moved under the click.
            compare(Number(treeItem(demo.bindPrefix, "/ProductId").value), row.pid, files.get(i, "fileName"))
            // The demo's values are in the tree before the page lets its
            // parts load: its data items read them at once.
            tryVerify(function () { return demo.items }, 4000, files.get(i, "fileName"))
            var pageName = String(details.page).replace(/\.qml$/, "")
            var wrong = mainValueFaults(demo, pageName, details.model)
            if (wrong.length > 0)
                faults.push(files.get(i, "fileName") + ": " + wrong.join(", "))
            walkWindow.back()
            tryCompare(stack, "depth", 2)
        }
        compare(faults, [], "demo products without their main values")
        if (data.tag === "quendosmart" && data.parts === 1) {
            verify(families.indexOf("Quendo Smart") >= 0, families)
            verify(families.indexOf("Quendo XS") >= 0, families)
        }
    }
}
