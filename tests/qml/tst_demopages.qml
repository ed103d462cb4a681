import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Device pages opened from their demo files as the demo library opens them,
// in the wide and the narrow window: the chargers' tabs, and the German texts
// of the QF Trends tab, of the charge-cycle tables and of the gateway's named
// ports and inputs, whole where they tell things apart. With TC_SHOTS_DIR set
// the German pages are saved in the light and the dark theme.
TestCase {
    id: testCase
    name: "DemoPages"
    when: windowShown

    Component {
        id: emptyPage
        Item {}
    }

    property var window: null

    TextMetrics {
        id: metrics
        elide: Text.ElideRight
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        if (window)
            window.destroy()
        window = null
        TestTree.clear()
        Translations.selectLanguage("en")
        VStyle.themeMode = 1
    }

    function shot(name) {
        if (TestShotsDir === "")
            return
        for (var theme of [1, 2]) {
            VStyle.themeMode = theme
            wait(300)
            waitForRendering(window.contentItem)
            grabImage(window.contentItem.parent).save(TestShotsDir + "/" + name + "-"
                                                      + (theme === 1 ? "light" : "dark") + ".png")
        }
        VStyle.themeMode = 1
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
        return null
    }

    function openDemo(file, width) {
        var url = "qrc:/settings_files/demos/" + file
        var ids = SettingsManager.getProductIds(url)
        compare(ids.length, 1, url)
        var uid = SettingsManager.createFakeTarget(url, ids[0])
        verify(uid !== "", url)
        var harness = Qt.createComponent("DeviceListHarness.qml")
        window = harness.createObject(null, { "firstPage": null, "width": width, "height": 800 })
        verify(window)
        tryCompare(VStyle, "windowWidth", window.width)
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        window.pushPage(window.pageArgument(Products.getDeviceDetails(ids[0]).page, { "bindPrefix": uid }))
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView, "busy", false, 5000)
        var page = window.stackView.currentItem
        tryCompare(page, "itemsLoadAllowed", true, 5000)
        return page
    }

    // Two tabs in the wide window (Status, History), two or three in the
    // narrow one (Graph too; History only where the charger keeps one).
    function test_firstTabChecked_data() {
        return [
            { tag: "Tressan VU22, wide", file: "tressan_charger/Tressan_Charger_VU22_24_8_a323.vozo", width: 1280,
              tabs: ["Status", "History"] },
            { tag: "Tressan VU22, narrow", file: "tressan_charger/Tressan_Charger_VU22_24_8_a323.vozo", width: 480,
              tabs: ["Status", "Graph", "History"] },
            { tag: "Alvest IP43, wide", file: "alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo",
              width: 1280, tabs: ["Status", "History"] },
            { tag: "smart charger, narrow", file: "alvest_smart_charger/Smart_Charger_A360_a360.vozo", width: 480,
              tabs: ["Status", "Graph", "History"] },
            { tag: "Morrin, narrow", file: "morrin_charger/Morrin_IP65_24_30_3_a001.vozo", width: 480,
              tabs: ["Status", "Graph"] },
            { tag: "Quendo Smart, narrow", file: "quendosmart/Quendo_Smart_A3C0_a3c0.vozo", width: 480,
              tabs: ["Status", "Graph"] }
        ]
    }

    // Each tab checked in turn by a click shows its own page; the first is
    // checked from the start.
    function test_firstTabChecked(data) {
        var page = openDemo(data.file, data.width)
        var bar = findChild(page, "tabBar")
        verify(bar && bar.visible)
        var tabs = []
        for (var i = 0; i < bar.count; ++i)
            tabs.push(bar.itemAt(i))
        compare(tabs.map(function (t) { return t.text }), data.tabs)
        compare(tabs.map(function (t) { return t.checked }), tabs.map(function (t, k) { return k === 0 }))
        var last = tabs[tabs.length - 1]
        mouseClick(last)
        tryCompare(last, "checked", true)
        verify(!tabs[0].checked)
        compare(bar.currentIndex, tabs.length - 1)
    }

    // The graph view of the QF's Trends tab in German, in the side pane's
    // width: the two choosers' texts are cut, but each shows its tracker's
    // name first, the two apart at a glance.
    function test_qfGraphChoosersInGerman() {
        Translations.selectLanguage("de")
        var page = openDemo("dorva_qf/Dorva_QF_A441_48V_a441.vozo", 1280)
        mouseClick(sideTab(window.contentItem, "Trends"))
        var left = null
        var right = null
        tryVerify(function () {
            left = findChild(page, "leftCombo")
            right = findChild(page, "rightCombo")
            return left !== null && left.visible && left.width > 0 && right.visible
        }, 5000, "the graph view, the only view of live values")
        // What each chooser shows of its text, cut where its width ends.
        var shown = [left, right].map(function (combo) {
            metrics.font = combo.contentItem.font
            metrics.elideWidth = combo.contentItem.width
            metrics.text = combo.contentItem.text
            return metrics.elidedText
        })
        compare(shown.map(function (t) { return t.substring(0, 7) }), ["Solar 1", "Solar 2"])
        shot("qf-trends-de")
    }

    // The charge-cycle table in German, its row headings and its columns'
    // texts each whole in the room the table leaves it, on each family's
    // History tab.
    function test_chargeCycleHeadingsInGerman_data() {
        return [
            { tag: "Tressan VU22", file: "tressan_charger/Tressan_Charger_VU22_24_8_a323.vozo" },
            { tag: "Alvest IP43", file: "alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo" },
            { tag: "Quendo XS", file: "quendosmart/Quendo_XS_12_12_50_a3f0.vozo" }
        ]
    }

    // The visible texts below `item` that are cut.
    function cutTexts(item) {
        var out = []
        if (!item.visible)
            return out
        if (item.truncated === true)
            out.push(item.text)
        for (var i = 0; i < item.children.length; ++i)
            out = out.concat(cutTexts(item.children[i]))
        return out
    }

    function test_chargeCycleHeadingsInGerman(data) {
        Translations.selectLanguage("de")
        var page = openDemo(data.file, 1280)
        var tab = findChild(page, "historyTab")
        verify(tab && tab.visible)
        mouseClick(tab)
        var table = null
        tryVerify(function () {
            table = findChild(page, "historyGraph")
            return table !== null && table.visible && table.cycleCount > 0
        }, 5000, "the charge-cycle table")
        var list = findChild(table, "cycleList")
        verify(list.count > 0)
        list.forceLayout()
        compare(cutTexts(table), [])
        shot("charge-cycles-de-" + data.tag.replace(/ /g, "-"))
    }

    // The demo gateway's port and input carry the names a user gave them;
    // the demo's own are shown in the language on screen.
    function test_strevinNamesInGerman() {
        Translations.selectLanguage("de")
        var page = openDemo("strevin/Strevin_520_c021.vozo", 1280)
        var port = null
        var input = null
        tryVerify(function () {
            port = findChild(page, "portRow1")
            input = findChild(page, "input1Row")
            return port !== null && input !== null
        }, 5000, "the gateway's ports and inputs")
        compare(port.description, "Solarladeregler")
        compare(input.description, "Bilgepumpe")
        // A port the demo left unnamed keeps the port's own name.
        compare(findChild(page, "portRow2").description, "ZA.Vuravi 2")
        shot("strevin-de")
    }
}
