import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Demo products opened from their files in a 1280×800 window, as the demo
// library opens them, in the light and the dark theme: what the wide layout
// draws of their tabs, trends, menus and settings. With TC_SHOTS_DIR set each
// case also saves a picture of the window for a person to look at.
TestCase {
    id: testCase
    name: "DemoScreens"
    when: windowShown

    Component {
        id: emptyPage
        Item {}
    }

    property var window: null

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        if (window)
            window.destroy()
        window = null
        TestTree.clear()
        VStyle.themeMode = 1
    }

    function themes(rows) {
        var out = []
        for (var i = 0; i < rows.length; ++i) {
            for (var theme of [1, 2]) {
                var row = Object.assign({}, rows[i])
                row.theme = theme
                row.tag = rows[i].tag + (theme === 1 ? " light" : " dark")
                out.push(row)
            }
        }
        return out
    }

    // Opens the demo product of `file` (below the demo folder) on its page in
    // a window of the size the user had; returns the page.
    function openDemo(file, theme, width) {
        VStyle.themeMode = theme
        var url = "qrc:/settings_files/demos/" + file
        var ids = SettingsManager.getProductIds(url)
        compare(ids.length, 1, url)
        var uid = SettingsManager.createFakeTarget(url, ids[0])
        verify(uid !== "", url)
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var wide = width === undefined || width >= 1280
        window = harness.createObject(null, { "firstPage": null, "width": wide ? 1280 : width, "height": 800 })
        verify(window)
        tryCompare(VStyle, "windowWidth", window.width)
        compare(VStyle.useLargeScreenLayout, wide)
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        window.pushPage(window.pageArgument(Products.getDeviceDetails(ids[0]).page, { "bindPrefix": uid }))
        tryCompare(window.stackView, "depth", 2)
        // Clicks land where the page will stay, not where its slide in is.
        tryCompare(window.stackView, "busy", false, 5000)
        var page = window.stackView.currentItem
        tryCompare(page, "itemsLoadAllowed", true, 5000)
        tryCompare(page, "blurVisible", false, 5000)
        return page
    }

    function shot(name, theme) {
        if (TestShotsDir === "")
            return
        wait(300)
        waitForRendering(window.contentItem)
        // The window's root item: the menus and dialogs of its overlay too.
        grabImage(window.contentItem.parent).save(TestShotsDir + "/" + name + "-" + (theme === 1 ? "light" : "dark") + ".png")
    }

    // The tab button reading `text` in the side pane at the right.
    function sideTab(item, text) {
        if (item.text === text && item.checkable !== undefined && item.visible && item.width > 0
                && item.mapToItem(null, 0, 0).x >= 900)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = sideTab(item.children[i], text)
            if (found)
                return found
        }
        if (item.contentItem && item.contentItem !== item && item.contentItem.parent !== item) {
            found = sideTab(item.contentItem, text)
            if (found)
                return found
        }
        return null
    }

    // Every tab button of the bar below `item` with its title, shown in full.
    function tabButtons(bar) {
        var out = []
        for (var i = 0; i < bar.count; ++i)
            out.push(bar.itemAt(i))
        return out
    }

    function test_ngBmsTabTitles_data() {
        return themes([{ tag: "500 NG", file: "tavokrezurova/500_NG_a3e4.vozo" }])
    }

    function test_ngBmsTabTitles(data) {
        var page = openDemo(data.file, data.theme)
        var bar = findChild(page, "sideTabBar")
        verify(bar && bar.visible)
        var tabs = tabButtons(bar)
        compare(tabs.map(function (t) { return t.text }), ["Status", "Distributors", "Battery", "History", "Trends"])
        for (var t of tabs) {
            // The title has the room it asks for, and the tab lies in the bar.
            verify(t.availableWidth >= t.implicitContentWidth,
                   t.text + ": " + t.availableWidth + " for " + t.implicitContentWidth)
            var left = t.mapToItem(bar, 0, 0).x
            verify(left >= 0 && left + t.width <= bar.width + 0.5, t.text + " lies at " + left + " of " + bar.width)
        }
        shot("ng-bms-tabs", data.theme)
    }

    // The header tabs of the converter's and the chargers' pages share the
    // bar's width equally, Status too, in the wide and the narrow window.
    // In the wide window the settings or product-info panel, opened with
    // the header's button, covers the page's right part: the bar then ends
    // where the panel begins, every tab beside it with its title.
    function test_headerTabsShareTheBar_data() {
        var rows = []
        for (var width of [1280, 480]) {
            var size = width === 1280 ? "" : ", narrow"
            rows.push({ tag: "Quendo XS" + size, file: "quendosmart/Quendo_XS_12_12_50_a3f0.vozo", width: width,
                        titles: width === 1280 ? ["Status", "History", "Trends"] : ["Status", "Graph", "History", "Trends"], shot: "quendo-xs-tabs" + (width === 1280 ? "" : "-narrow") })
            rows.push({ tag: "Tressan VU22 24|8" + size, file: "tressan_charger/Tressan_Charger_VU22_24_8_a323.vozo",
                        width: width, shot: "tressan-vu22-tabs-" + width })
            rows.push({ tag: "Alvest IP43 12|50" + size, file: "alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo",
                        width: width, shot: "alvest-ip43-tabs-" + width })
        }
        rows.push({ tag: "IP43 12|50 (1+1) 230V", file: "alvest_smart_charger/IP43_12_50_1_1_230V_a340.vozo",
                    width: 1280, titles: ["Status", "History"], shot: "ip43-1-1-tabs" })
        rows.push({ tag: "BRANVO-II Smart A341", file: "alvest_smart_charger/BRANVO_II_Smart_A341_a341.vozo",
                    width: 1280, titles: ["Status", "History"], shot: "branvo-smart-tabs" })
        return themes(rows)
    }

    // The tabs of `bar` share its width equally.
    function checkEqualShares(bar, tabs) {
        var share = (bar.width - (bar.count - 1) * bar.spacing) / bar.count
        for (var t of tabs)
            fuzzyCompare(t.width, share, 0.5)
    }

    function test_headerTabsShareTheBar(data) {
        var page = openDemo(data.file, data.theme, data.width)
        var bar = findChild(page, "tabBar")
        verify(bar && bar.visible)
        var tabs = tabButtons(bar)
        verify(tabs.length >= 2, tabs.length)
        compare(tabs[0].text, "Status")
        if (data.titles)
            compare(tabs.map(function (t) { return t.text }), data.titles)
        tryVerify(function () { return tabs[0].width > 0 })
        checkEqualShares(bar, tabs)
        shot(data.shot, data.theme)
        if (data.width < 1280)
            return

        // The last tab is the one shown when the panel opens: its title is
        // what went under the panel first.
        mouseClick(tabs[tabs.length - 1])
        tryCompare(bar, "currentIndex", tabs.length - 1)
        var panel = findChild(page, "sidePanel")
        verify(panel)
        mouseClick(findChild(page, "settingsButton"))
        tryCompare(panel, "state", "expanded")
        var panelLeft = function () { return panel.mapToItem(null, 0, 0).x }
        tryVerify(function () { return Math.abs(panelLeft() - (window.width - panel.width)) < 0.01 }, 5000,
                  "the panel at rest, at " + panelLeft())
        var barLeft = bar.mapToItem(null, 0, 0).x
        tryVerify(function () { return Math.abs(barLeft + bar.width - panelLeft()) < 0.5 }, 1000,
                  "the bar ends at " + (barLeft + bar.width) + ", the panel begins at " + panelLeft())
        // The bar lays its tabs out for its new width before the next frame.
        var underPanel = function () {
            return tabs.filter(function (t) { return t.mapToItem(null, t.width, 0).x > panelLeft() + 0.5 })
                       .map(function (t) { return t.text + " reaches " + t.mapToItem(null, t.width, 0).x })
        }
        tryVerify(function () { return underPanel().length === 0 }, 1000, underPanel().join(", ") + ", under the panel")
        checkEqualShares(bar, tabs)
        for (var t of tabs)
            verify(t.availableWidth >= t.implicitContentWidth,
                   t.text + ": " + t.availableWidth + " for " + t.implicitContentWidth)
        shot(data.shot + "-panel", data.theme)
    }

    // The visible tab bars of `item`'s tree.
    function tabBars(item) {
        var out = []
        if (!item.visible)
            return out
        if (item instanceof TabBar)
            out.push(item)
        for (var i = 0; i < item.children.length; ++i)
            out = out.concat(tabBars(item.children[i]))
        return out
    }

    // What is wrong with the tabs of `bar`: the shown ones share its width
    // equally, a hidden one takes none. Where equal shares would cut a title,
    // each has its title's room and the shown tabs fill the bar.
    function tabFaults(bar) {
        var tabs = tabButtons(bar)
        var shown = tabs.filter(function (t) { return t.visible })
        var gaps = (shown.length - 1) * bar.spacing
        var share = (bar.availableWidth - gaps) / Math.max(1, shown.length)
        var need = function (t) { return t.implicitContentWidth + t.leftPadding + t.rightPadding }
        var tight = shown.some(function (t) { return need(t) > share + 0.5 })
        var faults = tabs.filter(function (t) {
            if (!t.visible)
                return t.width !== 0
            return tight ? t.width < need(t) - 0.5 : Math.abs(t.width - share) > 0.5
        }).map(function (t) {
            return (t.visible ? "" : "hidden ") + t.text + ": " + t.width + " of " + bar.availableWidth
        })
        var total = shown.reduce(function (sum, t) { return sum + t.width }, gaps)
        var titles = shown.reduce(function (sum, t) { return sum + need(t) }, gaps)
        if (tight && Math.abs(total - Math.max(titles, bar.availableWidth)) > 0.5)
            faults.push("the tabs take " + total + " of " + bar.availableWidth)
        return faults
    }

    // One demo of every page with tabs, in the wide and the narrow window.
    function test_tabsShareTheirBar_data() {
        var files = ["tressan_charger/IP65_12_10_a339.vozo", "alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo",
                     "morrin_charger/Morrin_IP65_24_30_3_a001.vozo", "quendosmart/Quendo_Smart_A3C0_a3c0.vozo",
                     "ostmer/BRANVO_II_L_Smart_a37d.vozo", "solar_charger/Gavrin_A040_a040.vozo",
                     "zcm/Battery_monitor_0200_0200.vozo", "lodrik/Lodrik_500A_50mV_a389.vozo",
                     "energymeter/Energy_Meter_A1B1_a1b1.vozo", "strevin/Strevin_520_c021.vozo",
                     "dorva_hs/Dorva_HS19_A480_48V_a480.vozo", "dorva_qf/Dorva_QF_A441_48V_a441.vozo",
                     "dorva_qf/Dorva_QF_A442_a442.vozo", "inverter_qf/Rodavavi_DA_A401_a401.vozo",
                     "alvest_inverter/Inverter_2800_2800.vozo", "brevan/750_c050.vozo", "kxbusbms/Prototype_c0f0.vozo",
                     "pimbrel/Rezur_OVA_NG_12_200_a3e9.vozo", "tavokrezurova/1000_NG_a3e7.vozo",
                     "rezurova/Rezur_OVA_12_200_a3e8.vozo", "zezuroroda/Zezur_ORO_DA_A3E0_a3e0.vozo",
                     "grt/12V_24V_100A_a3b1.vozo", "inverters_chargers/DorvaPlus_II_1959_1959.vozo"]
        var rows = []
        for (var width of [1280, 480]) {
            for (var file of files)
                rows.push({ tag: file.replace(/\.vozo$/, "") + " " + width, file: file, width: width })
        }
        return rows
    }

    function test_tabsShareTheirBar(data) {
        var page = openDemo(data.file, 1, data.width)
        var bars = tabBars(page)
        for (var bar of bars) {
            tryVerify(function () { return tabFaults(bar).length === 0 }, 1000,
                      bar.objectName + ": " + tabFaults(bar).join(", "))
        }
    }

    // A solar charger without a load output: its Trends tab's graph view
    // (past the overview of its stored trends) draws graphs the charger has,
    // on axes that follow its values, with labels that fit.
    function test_solarChargerTrendsAxes_data() {
        return themes([{ tag: "Gavrin A040", file: "solar_charger/Gavrin_A040_a040.vozo" }])
    }

    function test_solarChargerTrendsAxes(data) {
        var page = openDemo(data.file, data.theme)
        mouseClick(sideTab(window.contentItem, "Trends"))
        var overview = null
        tryVerify(function () {
            overview = findChild(page, "trendsOverview")
            return overview !== null && overview.visible
        }, 5000, "the overview of the stored trends")
        var viewSwitch = findChild(page, "viewSwitch")
        verify(viewSwitch && viewSwitch.visible)
        // The side pane slides its Trends tab in, and the tab its action bar:
        // the switch is clicked where it comes to rest, in the pane's middle.
        var tab = overview
        while (tab.parent && !(tab.parent.parent && tab.parent.parent.hasOwnProperty("currentIndex")
                               && tab.parent.parent.hasOwnProperty("contentChildren")))
            tab = tab.parent
        var pane = tab.parent ? tab.parent.parent : null
        verify(pane, "the side pane holding the Trends tab")
        tryVerify(function () {
            return Math.abs(tab.mapToItem(null, 0, 0).x - pane.mapToItem(null, 0, 0).x) < 0.5
        }, 5000, "the Trends tab at rest")
        tryVerify(function () {
            return Math.abs(viewSwitch.mapToItem(null, viewSwitch.width / 2, 0).x
                            - pane.mapToItem(null, pane.width / 2, 0).x) < 0.5
        }, 5000, "the view switch at rest, in the middle of the pane")
        waitForRendering(viewSwitch)
        mouseClick(viewSwitch)
        var chart = null
        tryVerify(function () {
            chart = findChild(page, "chartView")
            return chart !== null && chart.visible && chart.width > 0
        }, 5000)
        var left = findChild(page, "leftCombo")
        var right = findChild(page, "rightCombo")
        verify(left.currentIndex !== right.currentIndex)
        for (var side of [{ graph: left.model[left.currentIndex], axis: chart.leftValueAxis },
                          { graph: right.model[right.currentIndex], axis: chart.rightValueAxis }]) {
            verify(side.graph && !side.graph.isNone && side.graph.enabled, side.graph ? side.graph.label : "none")
            tryVerify(function () { return Math.abs(side.axis.max) < 1000 && Math.abs(side.axis.min) < 1000 }, 3000,
                      side.graph.label + ": " + side.axis.min + " to " + side.axis.max)
            // Shrunk to the smallest size only when they would not fit even so.
            verify(chart.labelPointSize(side.graph, side.axis.min, side.axis.max) > 7, side.graph.label)
        }
        shot("gavrin-trends", data.theme)
    }

    // The charger's battery settings: a setting the charger does not have
    // reads "--" on its row, never "Disabled" nor nothing.
    function test_solarChargerBatterySettings_data() {
        return themes([{ tag: "Gavrin A040", file: "solar_charger/Gavrin_A040_a040.vozo" }])
    }

    function test_solarChargerBatterySettings(data) {
        var page = openDemo(data.file, data.theme)
        var button = findChild(page, "settingsButton")
        tryCompare(button, "enabled", true)
        mouseClick(button)
        var panel = findChild(page, "sidePanel")
        tryCompare(panel, "state", "expanded")
        var row = null
        tryVerify(function () { return (row = findChild(panel.currentItem, "batteryRow")) !== null })
        row.open()
        tryCompare(panel, "depth", 2)
        var battery = panel.currentItem
        panel.currentItem.expertModeEnabled = true
        for (var name of ["tailCurrentRow", "autoEqualizeRow", "tempCompensationRow", "lowTemperatureRow"]) {
            var setting = findChild(battery, name)
            verify(setting, name)
            var label = findChild(setting, "valueLabel")
            if (!setting.item || !setting.item.valid)
                compare(label.text, "--", name)
            else
                verify(label.text !== "", name)
        }
        if (TestShotsDir !== "") {
            var last = findChild(battery, "lowTemperatureRow")
            for (var turns = 0; turns < 40 && last.mapToItem(null, 0, last.height).y > 760; ++turns) {
                mouseWheel(battery, battery.width / 2, battery.height / 2, 0, -120)
                wait(50)
            }
        }
        shot("solar-battery-settings", data.theme)
    }

    // The battery monitor's Trends menu: one type size for every entry.
    function test_batteryMonitorTrendsMenu_data() {
        return themes([{ tag: "Lodrik 500A", file: "lodrik/Lodrik_500A_50mV_a389.vozo" }])
    }

    function test_batteryMonitorTrendsMenu(data) {
        var page = openDemo(data.file, data.theme)
        mouseClick(sideTab(window.contentItem, "Trends"))
        var button = null
        tryVerify(function () {
            button = findChild(page, "settingsRectangle")
            return button !== null && button.visible && button.mapToItem(null, 0, 0).x > 900
        }, 5000)
        // Clicked where it comes to rest: the side pane slides its Trends tab in.
        var lastX = NaN
        tryVerify(function () {
            var x = button.mapToItem(null, 0, 0).x
            var still = swipesAtRest(page) && x === lastX
            lastX = x
            return still
        }, 5000, "the Trends tab at rest")
        waitForRendering(button)
        mouseClick(button)
        var menu = findChild(page, "actionsMenu")
        tryCompare(menu, "opened", true)
        var shown = 0
        for (var name of ["legendEntry", "exportEntry", "clearEntry"]) {
            var entry = findChild(page, name)
            if (!entry.visible)
                continue
            ++shown
            compare(entry.font.pixelSize, menu.font.pixelSize, name)
            compare(entry.font.pointSize, menu.font.pointSize, name)
        }
        verify(shown > 0)
        shot("battery-monitor-trends-menu", data.theme)
        menu.close()
    }

    // The value cells the window shows: every visible item with a label
    // (a description or a name) and a text of its own, within the window
    // and, from `left` to `right`, below `top`.
    function shownValues(top, left, right) {
        var out = []
        function walk(item) {
            if (!item.visible || item.opacity === 0)
                return
            var label = typeof item.description === "string" ? item.description : item.name
            if (typeof label === "string" && label !== "" && typeof item.text === "string"
                    && item.width > 0 && item.height > 0) {
                var at = item.mapToItem(null, 0, 0)
                if (at.y >= top && at.y < window.height && at.x + item.width > left + 1 && at.x < right - 1
                        && at.x >= 0 && at.x < window.width) {
                    out.push({ label: label, text: item.text.trim() })
                    return
                }
            }
            for (var i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(window.contentItem)
        return out
    }

    // Every swipe view of `item`'s tree has come to rest on its page.
    function swipesAtRest(item) {
        if (!item.visible)
            return true
        if (item instanceof SwipeView) {
            var list = item.contentItem
            if (list.moving || !list.currentItem || Math.abs(list.contentX - list.currentItem.x) > 0.5)
                return false
        }
        for (var i = 0; i < item.children.length; ++i) {
            if (!swipesAtRest(item.children[i]))
                return false
        }
        return true
    }

    // Whether the cells in view show something: none is fine where there
    // is no cell (a chart, a graph), but cells of which fewer than half show
    // a value ("--", "-" or nothing in the rest) are a tab that shows nothing.
    function mostlyValued(values) {
        var empty = values.filter(function (v) { return ["--", "-", ""].indexOf(v.text) >= 0 })
        return empty.length * 2 <= values.length
    }

    // The tabs stand side by side, each in its own place.
    function laidOut(tabs) {
        for (var i = 0; i < tabs.length; ++i) {
            if (tabs[i].width <= 0)
                return false
            if (i > 0 && tabs[i].mapToItem(null, 0, 0).x < tabs[i - 1].mapToItem(null, tabs[i - 1].width, 0).x - 0.5)
                return false
        }
        return true
    }

    // Clicks through every tab of the demo of `data.file`, as a person
    // looks at them, and checks that each shows values: the whole window on
    // a page's first tab (or on a page without tabs), the pane of a tab bar
    // on its other tabs.
    function checkEveryTab(data) {
        var page = openDemo(data.file, data.theme)
        var check = function (title, top, left, right) {
            // The tab's parts load once it is shown, its values with them.
            tryVerify(function () { return mostlyValued(shownValues(top, left, right)) }, 3000,
                      title + ": fewer than half of its value cells show a value")
            if (data.shot)
                shot(data.shot + (title === "" ? "" : "-" + title.toLowerCase()), data.theme)
        }
        var bars = tabBars(page)
        if (bars.length === 0) {
            tryVerify(function () { return swipesAtRest(page) }, 5000)
            check("", 0, 0, window.width)
        }
        for (var bar of bars) {
            var tabs = tabButtons(bar).filter(function (t) { return t.visible })
            verify(tabs.length > 0, bar.objectName)
            for (var i = 0; i < tabs.length; ++i) {
                // Clicked where the bar has laid the tabs out, side by side,
                // once it takes clicks.
                tryVerify(function () { return bar.enabled && laidOut(tabs) }, 5000, tabs[i].text)
                mouseClick(tabs[i])
                tryCompare(tabs[i], "checked", true, 3000, tabs[i].text)
                tryVerify(function () { return swipesAtRest(page) }, 5000, tabs[i].text + " at rest")
                var at = bar.mapToItem(null, 0, 0)
                if (i === 0)
                    check(tabs[i].text, 0, 0, window.width)
                else
                    check(tabs[i].text, at.y + bar.height, at.x, at.x + bar.width)
            }
        }
    }

    // One or two demos of every family's page: each of their tabs shows
    // values, not a column of "--". In two entries of half the families each.
    readonly property var familyDemos: [
        ["tressan_charger/IP65_12_10_a339.vozo", "alvest_smart_charger/BRANVO_II_Smart_A341_a341.vozo",
         "alvest_smart_charger/PELGAR_Smart_24_16_a37f.vozo", "morrin_charger/Morrin_IP65_24_30_3_a001.vozo",
         "quendosmart/Quendo_Smart_A3C0_a3c0.vozo", "quendosmart/Quendo_XS_12_12_50_a3f0.vozo",
         "ostmer/BRANVO_II_L_Smart_a37d.vozo", "solar_charger/Gavrin_A040_a040.vozo",
         "solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo", "zcm/Battery_monitor_0200_0200.vozo",
         "lodrik/Lodrik_500A_50mV_a389.vozo", "energymeter/Energy_Meter_A1B1_a1b1.vozo",
         "strevin/Strevin_520_c021.vozo", "evcs/EVCS_32A_c027.vozo", "quiltar/Quiltar_A3A4_a3a4.vozo"],
        ["dorva_hs/Dorva_HS19_A480_48V_a480.vozo", "dorva_qf/Dorva_QF_A442_a442.vozo",
         "inverter_qf/Rodavavi_DA_A401_a401.vozo", "alvest_inverter/Inverter_2800_2800.vozo",
         "alvest_inverter/Inverter_A235_a235.vozo", "brevan/750_c050.vozo", "kxbusbms/Prototype_c0f0.vozo",
         "pimbrel/Rezur_OVA_NG_12_200_a3e9.vozo", "rezurova/Rezur_OVA_12_200_a3e8.vozo",
         "zezuroroda/Zezur_ORO_DA_A3E0_a3e0.vozo", "grt/12V_24V_100A_a3b1.vozo",
         "inverters_chargers/DorvaPlus_II_1959_1959.vozo", "pramel/12_8V_A0E0_a0e0.vozo",
         "nuvrelng/Nuvrel_NG_A1D0_a1d0.vozo", "ombrin/12_8V_20Ah_a185.vozo"]
    ]

    function familyRows(part) {
        return familyDemos[part].map(function (file) {
            return { tag: file.replace(/\.vozo$/, ""), file: file, theme: 1 }
        })
    }

    function test_chargerAndMonitorTabsShowValues_data() { return familyRows(0) }
    function test_chargerAndMonitorTabsShowValues(data) { checkEveryTab(data) }
    function test_inverterAndBatteryTabsShowValues_data() { return familyRows(1) }
    function test_inverterAndBatteryTabsShowValues(data) { checkEveryTab(data) }

    // The demos whose tabs a user found empty: the charger's totals of its
    // charge cycles, the modular BMS's distributors and, on the NG kind, its
    // bank's batteries, the QF unit's values, the charging station's car.
    // The theme changes no value: the dark one only for pictures.
    function test_namedTabsShowValues_data() {
        var rows = themes([
            { tag: "Alvest IP43 12|50", file: "alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo",
              shot: "alvest-ip43" },
            { tag: "Tavok 500 NG", file: "tavokrezurova/500_NG_a3e4.vozo", shot: "tavok-500-ng" },
            { tag: "Tavok 1000 NG", file: "tavokrezurova/1000_NG_a3e7.vozo", shot: "tavok-1000-ng" },
            { tag: "Tavok 500", file: "tavokrezurova/500_a3e5.vozo", shot: "tavok-500" },
            { tag: "Tavok 1000", file: "tavokrezurova/1000_a3e6.vozo", shot: "tavok-1000" },
            { tag: "Dorva QF A441", file: "dorva_qf/Dorva_QF_A441_48V_a441.vozo", shot: "dorva-qf-a441" },
            { tag: "EVCS 32A", file: "evcs/EVCS_32A_c025.vozo", shot: "evcs" }
        ])
        return TestShotsDir === "" ? rows.filter(function (row) { return row.theme === 1 }) : rows
    }

    function test_namedTabsShowValues(data) {
        checkEveryTab(data)
    }

    // The settings pages that wait for a capability: a QF unit's System
    // page, set up for a parallel or three-phase system, and a solar
    // charger's Relay page. Their demos have it: the entry shows, a click
    // opens the page with the device's values in its rows; the rows of
    // `ranged` show a value, one their own range holds.
    function test_capabilityPagesOpen_data() {
        return themes([
            { tag: "Dorva QF A441", file: "dorva_qf/Dorva_QF_A441_48V_a441.vozo", entry: "systemEntry",
              row: "sysConfig", ranged: ["instanceRow", "minInvertersRow"], shot: "qf-a441-system" },
            { tag: "Dorva QF A442", file: "dorva_qf/Dorva_QF_A442_a442.vozo", entry: "systemEntry",
              row: "sysConfig", ranged: ["instanceRow", "minInvertersRow"], shot: "qf-a442-system" },
            { tag: "Rodavavi DA A401", file: "inverter_qf/Rodavavi_DA_A401_a401.vozo", entry: "systemEntry",
              row: "sysConfig", ranged: ["instanceRow", "minInvertersRow"], shot: "rodavavi-a401-system" },
            { tag: "Gavrin A040", file: "solar_charger/Gavrin_A040_a040.vozo", entry: "relayRow",
              row: "relayModeRow", shot: "gavrin-relay" },
            { tag: "Korvel MPPT 150/60", file: "solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo",
              entry: "relayRow", row: "relayModeRow", shot: "korvel-150-60-relay" }
        ])
    }

    function test_capabilityPagesOpen(data) {
        var page = openDemo(data.file, data.theme)
        var button = findChild(page, "settingsButton")
        tryCompare(button, "enabled", true)
        mouseClick(button)
        var panel = findChild(page, "sidePanel")
        tryCompare(panel, "state", "expanded")
        var entry = null
        // The entry where the panel, slid in to its place, has laid it out.
        tryVerify(function () {
            entry = findChild(panel.currentItem, data.entry)
            return entry !== null && entry.visible && entry.enabled && entry.height > 0
                    && panel.anchors.rightMargin === 0 && !panel.busy
                    && Math.abs(entry.mapToItem(null, 0, 0).x - panel.mapToItem(null, 0, 0).x) < 0.5
        }, 5000, data.entry)
        waitForItemPolished(panel.currentItem)
        mouseClick(entry)
        tryCompare(panel, "depth", 2)
        var row = null
        tryVerify(function () {
            row = findChild(panel.currentItem, data.row)
            return row !== null && row.visible && row.item !== null && row.item.valid
        }, 5000, data.row)
        for (var name of data.ranged || []) {
            var ranged = findChild(panel.currentItem, name)
            verify(ranged && ranged.visible, name)
            compare(findChild(ranged, "valueLabel").text, String(Number(ranged.item.value)), name)
            var value = Number(ranged.item.value)
            verify(value >= ranged.realFrom && value <= ranged.realTo,
                   name + ": " + value + " outside " + ranged.realFrom + " to " + ranged.realTo)
        }
        shot(data.shot, data.theme)
    }

    // Settings of demos as a working unit shows them, in its units: the
    // rows of `rows` read their text ("" for any value but "--"), and with
    // `allValued` no shown row of the page reads "--".
    function test_demoSettingsAsAUnitShowsThem_data() {
        return [
            { tag: "Lodrik shunt", file: "lodrik/Lodrik_500A_50mV_a389.vozo", entry: "miscRow",
              rows: { "shuntVoltageRow": "50mV", "shuntCurrentRow": "500A" } },
            { tag: "Zcm shunt", file: "zcm/Battery_monitor_A380_a380.vozo", entry: "miscRow",
              rows: { "shuntVoltageRow": "50mV" } },
            { tag: "Alvest charger battery voltage", file: "alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo",
              entry: "batteryRow", rows: { "batteryVoltageRow": "12V" } },
            { tag: "Smart Alvest Inverter 24/2000", file: "alvest_inverter/Smart_Alvest_Inverter_24_2000_230V_a292.vozo",
              rows: { "frequencyRow": "50Hz", "shutDownRow": "", "restartRow": "", "chargeDetectRow": "",
                      "wakeUpMinimumRow": "", "searchTimeRow": "" } },
            { tag: "Dorva QF A441 battery", file: "dorva_qf/Dorva_QF_A441_48V_a441.vozo", entry: "batteryEntry",
              rows: {}, allValued: true },
        ]
    }

    function test_demoSettingsAsAUnitShowsThem(data) {
        var page = openDemo(data.file, 1)
        var button = findChild(page, "settingsButton")
        tryCompare(button, "enabled", true)
        mouseClick(button)
        var panel = findChild(page, "sidePanel")
        tryCompare(panel, "state", "expanded")
        if (data.entry !== undefined) {
            var entry = null
            tryVerify(function () {
                entry = findChild(panel.currentItem, data.entry)
                return entry !== null && entry.visible && entry.enabled && entry.height > 0
                        && panel.anchors.rightMargin === 0 && !panel.busy
            }, 5000, data.entry)
            waitForItemPolished(panel.currentItem)
            mouseClick(entry)
            tryCompare(panel, "depth", 2)
            tryCompare(panel, "busy", false, 5000)
        }
        var settings = panel.currentItem
        for (var name in data.rows) {
            var row = null
            tryVerify(function () { row = findChild(settings, name); return row !== null && row.visible }, 5000, name)
            // A number row's label, or the text on a choice row's button.
            var label = findChild(row, "valueLabel")
            if (!label && findChild(row, "valueButton"))
                label = findChild(row, "valueButton").contentItem
            verify(label, name)
            if (data.rows[name] === "")
                tryVerify(function () { return label.text !== "" && label.text !== "--" }, 3000,
                          name + " reads \"" + label.text + "\"")
            else
                tryCompare(label, "text", data.rows[name], 3000, name)
        }
        if (data.allValued) {
            var empty = []
            var walk = function (item) {
                if (!item.visible)
                    return
                if (item.objectName === "valueLabel" && item.text.trim() === "--")
                    empty.push(item.parent && item.parent.name !== undefined ? item.parent.name : String(item.parent))
                for (var i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            var valued = function () { empty = []; walk(settings); return empty.length === 0 }
            if (!valued())
                tryVerify(valued, 3000, "a row of the page reads \"--\"")
            compare(empty, [])
        }
    }

    // Every demo that offers grid codes shows its grid-code rows as
    // firmware with grid codes does: the grid code the unit holds, named
    // from the program's table, its specs and the NS protection log.
    function test_demoGridCodeRows_data() {
        var files = ["dorva_hs/Dorva_HS19_A480_48V_a480.vozo", "dorva_hs/Dorva_HS19_A481_a481.vozo"]
        for (var n of [1, 2, 3, 4, 5, 6, 7])
            files.push(n === 1 ? "dorva_qf/Dorva_QF_A441_48V_a441.vozo" : "dorva_qf/Dorva_QF_A44" + n + "_a44" + n + ".vozo")
        for (n of [1, 2, 3, 4])
            files.push("inverter_qf/Rodavavi_DA_A40" + n + "_a40" + n + ".vozo")
        return files.map(function (file) { return { tag: file.split("/")[1], file: file } })
    }

    function test_demoGridCodeRows(data) {
        var page = openDemo(data.file, 1)
        var button = findChild(page, "settingsButton")
        tryCompare(button, "enabled", true)
        mouseClick(button)
        var panel = findChild(page, "sidePanel")
        tryCompare(panel, "state", "expanded")
        var entry = null
        tryVerify(function () {
            entry = findChild(panel.currentItem, "gridEntry")
            return entry !== null && entry.visible && entry.enabled && entry.height > 0
                    && panel.anchors.rightMargin === 0 && !panel.busy
        }, 5000, "gridEntry")
        waitForItemPolished(panel.currentItem)
        mouseClick(entry)
        tryCompare(panel, "depth", 2)
        var grid = panel.currentItem
        tryVerify(function () { return grid.fwHasGridCodeCapabilities }, 5000, "the demo's grid codes")
        var row = findChild(grid, "gridCodeRow")
        tryVerify(function () { return row.visible && row.item !== null && row.item.valid }, 5000,
                  "the grid code the demo holds")
        var shown = findChild(row, "valueButton").contentItem
        tryVerify(function () { return shown.text !== "" && shown.text !== "--" }, 3000,
                  "the grid code is named")
        verify(findChild(grid, "specsRow").visible)
        verify(findChild(grid, "nsLogRow").visible)
    }

    // The QF demo tells neither the limits of its AC input nor a value of
    // the grid page's voltage rows: the rows take the limits of the
    // setting's own definition, and a tap says that the row cannot be set,
    // instead of a dialog that takes nothing; the keys typed at once change
    // nothing in the demo's device.
    function test_qfGridVoltageRowsSayWhy_data() {
        return [{ tag: "Rodavavi DA A401", file: "inverter_qf/Rodavavi_DA_A401_a401.vozo", theme: 1 }]
    }

    function test_qfGridVoltageRowsSayWhy(data) {
        var page = openDemo(data.file, data.theme)
        var button = findChild(page, "settingsButton")
        tryCompare(button, "enabled", true)
        mouseClick(button)
        var panel = findChild(page, "sidePanel")
        tryCompare(panel, "state", "expanded")
        var entry = null
        tryVerify(function () {
            entry = findChild(panel.currentItem, "gridEntry")
            return entry !== null && entry.visible && entry.enabled && entry.height > 0
                    && panel.anchors.rightMargin === 0 && !panel.busy
                    && Math.abs(entry.mapToItem(null, 0, 0).x - panel.mapToItem(null, 0, 0).x) < 0.5
        }, 5000, "gridEntry")
        waitForItemPolished(panel.currentItem)
        mouseClick(entry)
        tryCompare(panel, "depth", 2)
        // The demo's firmware offers grid codes; the transfer-switch rows
        // are those of firmware without them, as the demo's device reports
        // once its capabilities read none.
        var grid = panel.currentItem
        tryVerify(function () { return grid.fwHasGridCodeCapabilities }, 5000, "the demo's grid codes")
        grid.items.capabilities.gridCodeCapabilities1.setValue(0)
        grid.items.capabilities.gridCodeCapabilities2.setValue(0)
        tryCompare(grid, "fwHasGridCodeCapabilities", false)
        // The keys go to the window that has the focus, the demo's.
        window.requestActivate()
        tryCompare(window, "active", true)
        for (var name of ["plainLowOffRow", "plainLowOnRow", "plainHighOnRow", "plainHighOffRow"]) {
            var row = null
            tryVerify(function () {
                row = findChild(panel.currentItem, name)
                return row !== null && row.visible && row.item !== null && row.item.valid && !panel.busy
                        && Math.abs(row.mapToItem(null, 0, 0).x - panel.mapToItem(null, 0, 0).x) < 0.5
            }, 5000, name)
            waitForItemPolished(panel.currentItem)
            compare([row.realFrom, row.realTo], [Number(row.item.defaultMin), Number(row.item.defaultMax)], name)
            compare(findChild(row, "valueLabel").text, "--", name)
            var before = row.item.value
            mouseClick(row)
            for (var key of "187")
                keyClick(key)
            keyClick(Qt.Key_Return)
            verify(!row.dialog.visible, name)
            var why = findChild(row, "cannotSetLabel")
            verify(why.visible, name)
            compare(why.text, "Cannot be set: the device has not reported it", name)
            compare(row.item.value, before, name)
        }
        shot("qf-grid-cannot-set", data.theme)
    }

    // The car's data of the charging station's demo is as old on any day:
    // its time stamp is the demo's opening less four minutes.
    function test_evcsCarLastUpdate_data() {
        return themes([{ tag: "EVCS 32A", file: "evcs/EVCS_32A_c025.vozo" },
                       { tag: "EVCS 32A C026", file: "evcs/EVCS_32A_c026.vozo" }])
    }

    function test_evcsCarLastUpdate(data) {
        var page = openDemo(data.file, data.theme)
        var row = null
        tryVerify(function () { return (row = findChild(page, "evLastUpdateRow")) !== null && row.visible }, 5000)
        verify(/^4m \d+s$/.test(row.text), row.text)
        shot("evcs-car-" + data.file.replace(/^.*_|\.vozo$/g, ""), data.theme)
    }
}
