import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The demo products of the models that keep a trend history, opened from the
// demo library as a person does (search, result row), open their Trends tab
// on the overview of the recorded history: days to pick, the newest chosen,
// its hourly bars drawn and its summary filled. A model without a trend
// history opens its Trends tab on the live graphs. The models that keep a
// history of days or charge cycles open their History pane on its bars.
TestCase {
    id: testCase
    name: "DemoTrends"
    width: 800
    height: 800
    when: windowShown
    visible: true

    Component {
        id: itemComponent
        ZUdiItem {}
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        trendsManager.clearData()
    }

    // The visible items of a tree whose text is `text`.
    function withText(item, text, out) {
        if (!item || !item.visible)
            return out
        if (item.text === text && item.width > 0)
            out.push(item)
        for (var i = 0; i < item.children.length; ++i)
            withText(item.children[i], text, out)
        return out
    }

    // Searches the library for `query`, opens the result of `pid` and
    // returns the device page pushed on the demo device.
    function openFromLibrary(window, query, pid) {
        var stack = window.stackView
        stack.push("qrc:/qml/settingsfiles/PageDemoProducts.qml", {}, StackView.Immediate)
        var library = stack.currentItem
        tryVerify(function () { return library.indexReady }, 10000)
        var box = findChild(library, "searchPane")
        box.visible = true
        box.text = query
        var results = findChild(library, "searchResultsModel")
        var list = findChild(library, "demoList")
        var row = -1
        tryVerify(function () {
            for (var i = 0; i < results.count; ++i)
                if (results.get(i).prodIds === pid)
                    row = i
            return row >= 0
        }, 3000, query)
        list.positionViewAtIndex(row, ListView.Contain)
        tryVerify(function () { return list.itemAtIndex(row) !== null })
        // The list lays the rows out again once the results are in: a click
        // before that may see its row move between the press and the
        // release, and be lost.
        waitForItemPolished(list)
        mouseClick(findChild(list.itemAtIndex(row), "rowButton"))
        // The demo's page is pushed, and its slide in has ended.
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        var page = stack.currentItem
        verify(page.bindPrefix.indexOf(".faketarget") !== -1)
        return page
    }

    // Clicks the page's tab `text` where the window draws it: the tab bar
    // lays its buttons out again as they show once the demo connects.
    function clickTab(page, text) {
        var tabs = []
        tryVerify(function () { tabs = withText(page, text, []); return tabs.length > 0 }, 5000)
        waitForRendering(tabs[0])
        mouseClick(tabs[0])
    }

    function openTrendsTab(page) {
        clickTab(page, "Trends")
        var graphs = null
        tryVerify(function () {
            graphs = findChild(page, "trendsOverview")
            return graphs !== null && findChild(page, "trendsGraphView") !== null
        }, 5000)
        return graphs
    }

    // What the columns of a history graph draw: a day's yield where its bar
    // shows, a charge cycle's total charge.
    function barsDrawn(graph) {
        var bars = []
        for (var i = 0; i < graph.list.count; ++i) {
            var column = graph.list.itemAtIndex(i)
            if (!column)
                continue
            if (column.totalCharge !== undefined && column.totalCharge > 0)
                bars.push(column.totalCharge)
            else if (column.yield !== undefined && column.maxHeight > 0 && column.barShown !== false)
                bars.push(column.yield)
        }
        return bars
    }

    // The models that keep a history of days or of charge cycles open its
    // graph on bars for all they hold. The solar charger's page shows the
    // last 30 days beside its live values on a wide window; on a narrow one
    // the History tab shows the days in detail. A charger's tab shows the
    // cycle under way and the completed ones.
    function test_historyPane_data() {
        var days = "historyAvailableDays"
        var cycles = "historyAvailableCycles"
        return [
            { tag: "solar charger, wide", query: "gavrin", pid: 0xA040, width: 1280, graph: "fullHistoryLoader", counter: days, count: 31, bars: 31 },
            { tag: "solar charger", query: "gavrin", pid: 0xA040, width: 480, graph: "overallGraph", counter: days, count: 31, bars: 31 },
            { tag: "Korvel solar charger", query: "korvel", pid: 0xA050, width: 480, graph: "overallGraph", counter: days, count: 31, bars: 31 },
            { tag: "hand-made solar charger", query: "korvel", pid: 0xA06B, width: 480, graph: "overallGraph", counter: days, count: 2, bars: 2 },
            { tag: "inverter with a solar charger", query: "sun inverter", pid: 0xA236, width: 480, graph: "overallGraph", counter: days, count: 31, bars: 31 },
            { tag: "QF inverter", query: "rodavavi", pid: 0xA401, width: 480, graph: "overallGraph", counter: days, count: 31, bars: 31 },
            { tag: "QF inverter/charger", query: "dorva qf", pid: 0xA442, width: 480, graph: "overallGraph", counter: days, count: 31, bars: 31 },
            { tag: "hand-made QF inverter/charger", query: "dorva qf", pid: 0xA441, width: 480, graph: "overallGraph", counter: days, count: 3, bars: 3 },
            { tag: "DC-DC charger", query: "quendo xs", pid: 0xA3F1, width: 480, graph: "historyGraph", counter: cycles, count: 8, bars: 9 },
            { tag: "hand-made DC-DC charger", query: "quendo xs", pid: 0xA3F0, width: 480, graph: "historyGraph", counter: cycles, count: 2, bars: 3 },
            { tag: "hand-made AC charger", query: "tressan", pid: 0xA323, width: 480, graph: "historyGraph", counter: cycles, count: 2, bars: 3 }
        ]
    }

    function test_historyPane(data) {
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": data.width, "height": 800 })
        var page = openFromLibrary(window, data.query, data.pid)
        // The tabs take clicks once the demo has connected.
        tryCompare(page, "itemsLoadAllowed", true, 5000)
        var graph = null
        if (data.graph === "fullHistoryLoader") {
            tryVerify(function () { graph = findChild(page, data.graph).item; return graph !== null && graph.visible }, 5000)
        } else {
            clickTab(page, "History")
            tryVerify(function () { graph = findChild(page, data.graph); return graph !== null && graph.visible }, 5000)
        }
        tryCompare(page.items.history[data.counter], "value", data.count)
        var bars = []
        tryVerify(function () { bars = barsDrawn(graph); return bars.length === data.bars }, 3000, String(bars))
        var scale = graph.maxYield !== undefined ? graph.maxYield : graph.maxCharge
        compare(scale, Math.max.apply(null, bars))
        var label = findChild(graph, "scaleMax").text
        verify(!/^0(\.0)?[a-zA-Z]+$/.test(label), label)
    }

    function test_recordedHistory_data() {
        return [
            { tag: "battery monitor", query: "zcm", pid: 0x0200, summary: true },
            { tag: "hand-made shunt with its own history", query: "lodrik", pid: 0xA389, summary: true },
            { tag: "solar charger", query: "gavrin", pid: 0xA040, summary: true },
            { tag: "hand-made solar charger with its own history", query: "korvel", pid: 0xA06B, summary: true },
            { tag: "battery sensor", query: "quiltar", pid: 0xA3A4, summary: true },
            // The irradiance sensor's day needs no summary.
            { tag: "irradiance sensor", query: "brevan", pid: 0xC050, summary: false }
        ]
    }

    function test_recordedHistory(data) {
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 1280, "height": 800 })
        var page = openFromLibrary(window, data.query, data.pid)
        var support = createTemporaryObject(itemComponent, testCase,
                                            { bind: page.bindPrefix + "/Capabilities/HasTrendsSupport" })
        tryCompare(support, "value", 1)
        var overview = openTrendsTab(page)
        tryCompare(trendsManager, "trendsFetched", true, 5000)
        verify(!trendsManager.storedTrendsFailed)
        tryVerify(function () { return overview.visible }, 3000, "the overview, not the live graphs")
        verify(!findChild(page, "trendsGraphView").visible)
        // Days of recorded history, the newest one shown.
        tryVerify(function () { return overview.dates.length >= 2 }, 3000, String(overview.dates))
        var newest = overview.dates[overview.dates.length - 1]
        tryCompare(overview, "selectedDay", newest)
        // A day of the history has a bar in at least half of its hours, and
        // not every bar is empty.
        var most = []
        for (var d = 0; d < overview.dates.length; ++d) {
            overview.selectedDay = overview.dates[d]
            var bars = overview.hourlyAverages(overview.mainBarConfig, false).filter(function (v) { return !isNaN(v) })
            if (bars.length > most.length)
                most = bars
        }
        verify(most.length >= 12, most.length)
        verify(most.some(function (v) { return v !== 0 }), String(most))
        compare(overview.summaryDataModel.count > 0, data.summary)
        verify(findChild(overview, "dayChart").visible)
    }

    // A model without a trend history: the Trends tab opens on the live
    // graphs and asks for no stored trends.
    function test_noHistoryWithoutTheCapability() {
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 1280, "height": 800 })
        var page = openFromLibrary(window, "quendo", 0xA3F1)
        var support = createTemporaryObject(itemComponent, testCase,
                                            { bind: page.bindPrefix + "/Capabilities/HasTrendsSupport" })
        verify(!support.valid)
        var overview = openTrendsTab(page)
        tryVerify(function () { return findChild(page, "trendsGraphView").visible })
        verify(!overview.visible)
        verify(!trendsManager.trendsFetched)
    }
}
