import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The graph view over the real trends manager and a real chart: its model,
// its live ticks, its axis arithmetic, the stored history and the export.
TestCase {
    id: testCase
    name: "GraphView"
    width: 600
    height: 400
    visible: true
    when: windowShown

    // Seconds: three stored minutes of two registers, 0xED8D a voltage and
    // 0xED8C a current; the current lacks the middle minute.
    readonly property var storedTrends: ({
        "kxreg_map": ["0xED8D", "0xED8C"],
        "version": 1,
        "data": [
            { "ts": 1767268800, "v": [12.5, 2.25] },
            { "ts": 1767268860, "v": [12.75, null] },
            { "ts": 1767268920, "v": [13.0, -4.0] }
        ]
    })

    Component {
        id: itemsComponent
        QtObject {
            property bool allSettingsFetched: true
            property bool isMqttConnection: false
            property bool fetchTrends: false
            property var common: null
        }
    }

    Component {
        id: viewComponent
        Item {
            id: viewHost
            width: 600
            height: 400
            property string family: "test" + Math.random()
            property bool hasVoltage: true
            property var items: null
            property alias view: view
            property alias voltage: voltage
            property alias current: current
            GraphView {
                id: view
                items: viewHost.items
                productFamily: viewHost.family
                inputGraphs: [
                    GraphItem { id: voltage; label: "Voltage"; unit: "V"; numDecimals: 2; kxregId: 0xED8D
                                enabled: viewHost.hasVoltage },
                    GraphItem { label: ""; unit: "X" },
                    GraphItem { id: current; label: "Current, battery"; unit: "A"; numDecimals: 1; kxregId: 0xED8C },
                    GraphItem { label: "Power"; unit: "W"; numDecimals: 0; isPower: true }
                ]
            }
        }
    }

    // The window's settings store the view keeps its choices in.
    QtObject {
        id: appWindow
        readonly property QtObject settings: QtObject {
            property var stored: ({})
            function value(key, fallback) { return stored[key] !== undefined ? stored[key] : fallback }
            function setValue(key, v) { stored[key] = v }
        }
    }

    function makeView(items, family, properties) {
        var p = properties || {}
        if (family !== undefined)
            p.family = family
        var host = createTemporaryObject(viewComponent, testCase, p)
        verify(host)
        if (items !== undefined)
            host.view.items = items
        return host
    }

    function handlerOf(view) {
        return findChild(view, "graphHandler")
    }

    function cleanup() {
        trendsManager.clearData()
    }

    function test_modelSkipsEmptyLabels() {
        var host = makeView(createTemporaryObject(itemsComponent, testCase))
        var model = host.view.graphModel
        compare(model.length, 4)
        compare(model[0].label, "None")
        compare(model[1].label, "Voltage")
        compare(model[2].label, "Current, battery")
        // Settings fetched: the first two graphs, nothing stored yet.
        compare(findChild(host.view, "leftCombo").currentIndex, 1)
        compare(findChild(host.view, "rightCombo").currentIndex, 2)
        compare(findChild(host.view, "leftCombo").displayText, "Voltage (V)")
    }

    function test_waitsForSettings() {
        var items = createTemporaryObject(itemsComponent, testCase, { "allSettingsFetched": false })
        var host = makeView(items)
        // The model is built at completion, before the items arrive here.
        compare(findChild(host.view, "leftCombo").currentIndex, 0)
        items.allSettingsFetched = true
        compare(findChild(host.view, "leftCombo").currentIndex, 1)
        compare(findChild(host.view, "rightCombo").currentIndex, 2)
    }

    // A graph the device does not have is not chosen for it: the defaults
    // move on to the next graphs it has (a page made with its settings
    // there, as a demo's is).
    function test_defaultsSkipWhatTheDeviceLacks() {
        appWindow.settings.stored = {}
        var host = makeView(undefined, undefined, { "hasVoltage": false,
                                                    "items": createTemporaryObject(itemsComponent, testCase) })
        compare(findChild(host.view, "leftCombo").currentIndex, 2)
        compare(findChild(host.view, "rightCombo").currentIndex, 3)
    }

    // A side without a point yet: its axis spans a few steps around zero
    // that its labels can show, not the handler's empty range.
    function test_axisOfASideWithoutPoints() {
        var host = makeView()
        host.voltage.rawValue = 12.35
        host.current.rawValue = NaN
        host.view.items = createTemporaryObject(itemsComponent, testCase)
        tryVerify(function () { return host.view.graphInitialized })
        var chart = findChild(host.view, "chartView")
        compare(handlerOf(host.view).rightMin, 1000000000)
        fuzzyCompare(chart.rightValueAxis.min, -0.4, 1e-9)
        fuzzyCompare(chart.rightValueAxis.max, 0.4, 1e-9)
        fuzzyCompare(chart.leftValueAxis.min, 12.31, 1e-9)
        verify(chart.labelPointSize(host.view.rightGraph, chart.rightValueAxis.min, chart.rightValueAxis.max) === 10)
    }

    // A family's graph choice outlives its view: the next view of the family
    // starts with it, another family with the defaults.
    function test_choiceKeptPerFamily() {
        appWindow.settings.stored = {}
        var items = createTemporaryObject(itemsComponent, testCase)
        var first = makeView(items, "kept")
        var left = findChild(first.view, "leftCombo")
        left.currentIndex = 3
        left.activated(3)
        var right = findChild(first.view, "rightCombo")
        right.currentIndex = 1
        right.activated(1)
        var again = makeView(items, "kept")
        compare(findChild(again.view, "leftCombo").currentIndex, 3)
        compare(findChild(again.view, "rightCombo").currentIndex, 1)
        var other = makeView(items, "other")
        compare(findChild(other.view, "leftCombo").currentIndex, 1)
        compare(findChild(other.view, "rightCombo").currentIndex, 2)
    }

    // Each tick appends every entry with a value, rounded to its decimals.
    function test_liveTick() {
        var host = makeView()
        host.voltage.rawValue = 12.3456
        host.current.rawValue = NaN
        host.view.items = createTemporaryObject(itemsComponent, testCase)
        var handler = handlerOf(host.view)
        tryVerify(function () { return host.view.graphInitialized })
        compare(handler.leftMin, 12.35)
        compare(handler.leftMax, 12.35)
        // The current had nothing: its side keeps the empty range.
        compare(handler.rightMin, 1000000000)
    }

    function test_axisRange_data() {
        return [
            { tag: "no data", min: 1e9, max: -1e9, nd: 1, lo: -1200000000, hi: 1200000000 },
            { tag: "constant", min: 5, max: 5, nd: 0, lo: 1, hi: 9 },
            { tag: "flat two decimals", min: 12.34, max: 12.34, nd: 2, lo: 12.30, hi: 12.38 },
            { tag: "12 to 13", min: 12.0, max: 13.0, nd: 2, lo: 11.90, hi: 13.10 },
            { tag: "13.1 to 13.9", min: 13.1, max: 13.9, nd: 2, lo: 13.00, hi: 14.00 },
            { tag: "zero", min: 0, max: 0, nd: 1, lo: -0.4, hi: 0.4 },
            { tag: "around zero", min: -10, max: 10, nd: 0, lo: -12, hi: 12 },
            { tag: "0 to 100", min: 0, max: 100, nd: 0, lo: -10, hi: 110 },
            { tag: "negative start", min: -3.2, max: 7.9, nd: 1, lo: -4.5, hi: 9.1 }
        ]
    }
    function test_axisRange(data) {
        var host = makeView()
        fuzzyCompare(host.view.roundDownMin(data.min, data.max, data.nd), data.lo, 1e-6)
        fuzzyCompare(host.view.roundUpMax(data.min, data.max, data.nd), data.hi, 1e-6)
    }

    // Long axis labels are written smaller rather than elided by the chart;
    // short ones keep 10 points. The view here is 600 pixels wide.
    function test_axisLabelSize_data() {
        return [
            { tag: "volts", unit: "V", nd: 2, min: 11.9, max: 13.1, smaller: false },
            { tag: "no data", unit: "V", nd: 2, min: -1200000000, max: 1200000000, smaller: true },
            { tag: "irradiance", unit: "W/m2", nd: 1, min: -95, max: 1045, smaller: false },
            { tag: "large power", unit: "W/m2", nd: 1, min: -95000, max: 1045000, smaller: true }
        ]
    }
    function test_axisLabelSize(data) {
        var chart = findChild(makeView().view, "chartView")
        tryCompare(chart, "width", 600)
        var size = chart.labelPointSize({ "numDecimals": data.nd, "unit": data.unit }, data.min, data.max)
        verify(size >= 7 && size <= 10, String(size))
        compare(size < 10, data.smaller)
        chart.width = 400
        verify(chart.labelPointSize({ "numDecimals": 1, "unit": "W/m2" }, -95, 1045) < 10)
    }

    function test_zeroLine_data() {
        return [
            { tag: "0 to 100", lo: -10, hi: 110, shown: true },
            { tag: "0 on a tick", lo: -12, hi: 12, shown: false },
            { tag: "above zero", lo: 0, hi: 10, shown: false },
            { tag: "0.1 to 0.2", lo: -0.3, hi: 0.5, shown: true }
        ]
    }
    function test_zeroLine(data) {
        var host = makeView()
        compare(findChild(host.view, "chartView").showZero(data.lo, data.hi), data.shown)
    }

    function test_storedHistoryAndExport() {
        var host = makeView(createTemporaryObject(itemsComponent, testCase))
        host.view.calculatePower = true
        host.view.voltageAndCurrentKxregs = [0xED8D, 0xED8C]
        trendsManager.fromJson(storedTrends, "demo_test")
        tryVerify(function () { return host.view.trendsFetched })
        var handler = handlerOf(host.view)
        // The stored voltages spread the left range; live ticks may add to it.
        verify(handler.leftMin <= 12.5)
        verify(handler.leftMax >= 13.0)
        compare(handler.getLeftValueAt(1767268830 * 1000), 12.625)

        var text = host.view.getCsvData()
        verify(text.endsWith("\n"))
        var lines = text.split("\n")
        // A label holding the separator is quoted.
        compare(lines[0], "Local date,Voltage(V),\"Current, battery(A)\",Power(W)")
        compare(lines.length, 5)
        compare(lines[1].split(",").slice(1), ["12.50", "2.3", "29"])
        compare(lines[2].split(",").slice(1), ["12.75", "--", "--"])
        compare(lines[3].split(",").slice(1), ["13.00", "-4.0", "-52"])

        // As a source the monitor's current turns sign; the power does not.
        host.view.invertCurrent = true
        lines = host.view.getCsvData().split("\n")
        compare(lines[3].split(",").slice(1), ["13.00", "4.0", "-52"])
    }

    // Trends from a gateway: the notice shows once they are in; OK hides it
    // only with the box ticked, Cancel never.
    function test_offlineNotice_data() {
        return [
            { tag: "ok, ticked", ticked: true, button: Dialog.Ok, hidden: true },
            { tag: "ok, not ticked", ticked: false, button: Dialog.Ok, hidden: false },
            { tag: "cancel, ticked", ticked: true, button: Dialog.Cancel, hidden: false }
        ]
    }
    function test_offlineNotice(data) {
        var items = createTemporaryObject(itemsComponent, testCase)
        items.isMqttConnection = true
        var host = makeView(items)
        var notice = findChild(host.view, "offlineTrendsRectangle")
        verify(!notice.visible)
        trendsManager.fromJson(storedTrends, "demo_test")
        tryVerify(function () { return host.view.trendsFetched })
        verify(notice.visible)
        var dialog = findChild(host.view, "offlineTrendsDialog")
        // The notice is placed by its layout before the next frame.
        waitForRendering(notice)
        mouseClick(notice)
        tryCompare(dialog, "opened", true)
        verify(dialog.text.indexOf(dialog.oldestSampleDate) > 0)
        verify(dialog.oldestTs === 1767268800 && dialog.latestTs === 1767268920)
        findChild(dialog.footer, "hideOfflineTextCheckBox").checked = data.ticked
        var button = findChild(dialog.footer, "hideOfflineTextDialogButtons").standardButton(data.button)
        mouseClick(button)
        tryCompare(dialog, "visible", false)
        compare(host.view.hideOfflineText, data.hidden)
        compare(notice.visible, !data.hidden)
    }

    function test_exportWithoutTrends() {
        var host = makeView()
        compare(host.view.getCsvData(), "Local date,Voltage(V),\"Current, battery(A)\"\n")
    }

    function test_timeWindowText_data() {
        return [
            { tag: "15 s", factor: 0.25, text: "15 seconds" },
            { tag: "1 min", factor: 1, text: "1 minute " },
            { tag: "2.5 min", factor: 2.5, text: "2 minutes 30 seconds" },
            { tag: "61 min", factor: 61, text: "1 hour 1 minutes" },
            { tag: "2 h", factor: 120, text: "2 hours " },
            { tag: "1.5 days", factor: 2160, text: "1 day " },
            { tag: "180 days", factor: 259200, text: "180 days " }
        ]
    }
    function test_timeWindowText(data) {
        var host = makeView()
        var chart = findChild(host.view, "chartView")
        chart.setZoomFactor(data.factor)
        compare(chart.getTimeWindowText(), data.text)
    }

    // The buttons walk the levels; a wheel step leaves them, and the buttons
    // come back to the nearest level on their side.
    function test_zoomWalk() {
        var host = makeView()
        var chart = findChild(host.view, "chartView")
        var selector = findChild(host.view, "timeWindowSelector")
        compare(selector.currentIndex, 2)
        compare(chart.zoomFactor, 1)
        verify(chart.trackingLiveData)
        verify(!findChild(host.view, "playButton").enabled)
        chart.zoomIn()
        compare(chart.zoomFactor, 0.5)
        chart.zoomIn()
        compare(chart.zoomFactor, 0.25)
        verify(!findChild(host.view, "zoomInButton").enabled)
        selector.currentIndex = 7
        compare(chart.zoomFactor, 60)
        var pan = findChild(host.view, "panArea")
        tryVerify(function () { return chart.plotArea.width > 0 })
        waitForRendering(host)
        mouseWheel(pan, pan.width * 0.9, pan.height / 2, 0, -120)
        fuzzyCompare(chart.zoomFactor, 66, 1e-9)
        compare(selector.currentIndex, -1)
        verify(!chart.trackingLiveData)
        chart.zoomOut()
        compare(chart.zoomFactor, 90)
        chart.zoomIn()
        compare(chart.zoomFactor, 60)
        // A level applied with the indicator hidden returns to live.
        verify(chart.trackingLiveData)
        chart.setZoomFactor(0.375)
        chart.zoomIn()
        compare(chart.zoomFactor, 0.25)
        chart.setZoomFactor(0.375)
        chart.zoomOut()
        compare(chart.zoomFactor, 0.5)
    }

    // A wheel step keeps the time under the pointer at its pixel.
    function test_wheelKeepsThePointersTime() {
        var host = makeView()
        var chart = findChild(host.view, "chartView")
        var pan = findChild(host.view, "panArea")
        tryVerify(function () { return chart.plotArea.width > 0 })
        var before = chart.pixelsToMilliseconds(pan.width * 0.25)
        mouseWheel(pan, pan.width * 0.25, pan.height / 2, 0, 120)
        fuzzyCompare(chart.pixelsToMilliseconds(pan.width * 0.25), before, 1)
        compare(chart.zoomFactor, 0.9)
    }

    function test_panLimits() {
        var host = makeView()
        var chart = findChild(host.view, "chartView")
        var pan = findChild(host.view, "panArea")
        var w = chart.timeWindowMilliseconds
        tryVerify(function () { return chart.plotArea.width > 0 })
        waitForRendering(host)
        chart.stopTracking()
        var start = chart.timePosition
        // A quarter of the plot to the right: a quarter window into the past.
        mouseDrag(pan, pan.width / 2, pan.height / 2, pan.width / 4, 0)
        fuzzyCompare(chart.timePosition, start - w / 4, w / 100)
        // Forward no further than a window beyond the present: refused whole.
        var kept = chart.timePosition
        chart.move(2 * w)
        compare(chart.timePosition, kept)
        // Back no further than the oldest stored sample.
        trendsManager.fromJson(storedTrends, "demo_test")
        chart.move(1767268800 * 1000 - kept)
        compare(chart.timePosition, kept)
        chart.move(1767268801 * 1000 - kept)
        compare(chart.timePosition, 1767268801 * 1000)
    }

    // The notice's range and the cursor's moment name their month in the
    // language on screen, not in English.
    function test_monthNamesInTheChosenLanguage() {
        Translations.selectLanguage("de")
        try {
            var items = createTemporaryObject(itemsComponent, testCase)
            items.isMqttConnection = true
            var host = makeView(items)
            trendsManager.fromJson(storedTrends, "demo_test")
            tryVerify(function () { return host.view.trendsFetched })
            var notice = findChild(host.view, "offlineTrendsRectangle")
            waitForRendering(notice)
            mouseClick(notice)
            var dialog = findChild(host.view, "offlineTrendsDialog")
            tryCompare(dialog, "opened", true)
            // Around noon UTC on 1 January 2026: January in every zone.
            verify(/^2026\/Jan\.\/0[12] /.test(dialog.oldestSampleDate), dialog.oldestSampleDate)
            dialog.close()
            var chart = findChild(host.view, "chartView")
            chart.stopTracking()
            chart.setTimePosition(1767268860 * 1000)
            findChild(host.view, "handle").indicatorVisible = true
            var label = findChild(host.view, "indicatorDate")
            verify(/^2026\/Jan\.\//.test(label.text), label.text)
        } finally {
            Translations.selectLanguage("en")
        }
    }

    // Pictures of the view with stored history and a hole in it, with the
    // indicator shown, in both themes; only when TC_SHOTS_DIR names a folder.
    function test_shots() {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        var host = makeView(createTemporaryObject(itemsComponent, testCase))
        host.width = testCase.width
        host.height = testCase.height
        var base = 1767268800
        var rows = []
        for (var i = 0; i < 30; ++i) {
            if (i >= 12 && i < 17)
                continue
            rows.push({ "ts": base + i * 60, "v": [12.5 + Math.sin(i / 4), 3 * Math.cos(i / 5)] })
        }
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1, "data": rows }, "demo_shot")
        tryVerify(function () { return host.view.trendsFetched })
        var chart = findChild(host.view, "chartView")
        chart.stopTracking()
        chart.setZoomFactor(40)
        chart.setTimePosition((base + 32 * 60) * 1000)
        findChild(host.view, "handle").indicatorVisible = true
        for (var theme = 1; theme <= 2; ++theme) {
            VStyle.themeMode = theme
            wait(300)
            var done = false
            var ok = false
            testCase.Window.window.contentItem.grabToImage(function (result) {
                ok = result.saveToFile(TestShotsDir + "/graphview-" + (theme === 1 ? "light" : "dark") + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }
        VStyle.themeMode = 1
    }
}
