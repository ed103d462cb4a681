import QtQuick
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The Trends tab over the real trends manager and a device in the test tree:
// its action bar, its export and its clear.
TestCase {
    id: testCase
    name: "TrendsPage"
    width: 600
    height: 600
    visible: true
    when: windowShown

    readonly property string service: "com.test.trendspage"
    // Looked up by its bare name, as on a device page.
    property bool isDemoProduct: false
    readonly property string repairProfile: "d7e2094b-58c3-4a16-8f2d-6c19b7a0e541"

    Component {
        id: itemsComponent
        QtObject {
            property string bindPrefix: testCase.service
            property bool allSettingsFetched: true
            property bool isMqttConnection: false
            property bool fetchTrends: false
            property var common: QtObject {
                property var hasTrendsSupport: QtObject {
                    property var value: 1
                    property bool valid: true
                }
            }
        }
    }

    Component {
        id: pageComponent
        Item {
            width: 600
            height: 600
            property alias page: page
            PageGraphs {
                id: page
                productFamily: "test"
                graphsOverview.inputGraphs: [
                    GraphItem { label: "Voltage"; unit: "V"; numDecimals: 2; kxregId: 0xED8D },
                    GraphItem { label: "Current"; unit: "A"; numDecimals: 1; kxregId: 0xED8C }
                ]
                trendsOverview.defaultKxreg: 0xED8D
                trendsOverview.mainBarConfig.kxregId: 0xED8C
                trendsOverview.mainBarConfig.name: "Charge"
                trendsOverview.mainBarConfig.unit: "Ah"
            }
        }
    }

    Component { id: spyComponent; SignalSpy {} }

    Component {
        id: barComponent
        Item {
            width: 400
            height: 30
            property alias bar: bar
            TrendsActionBar { id: bar }
        }
    }

    function init() {
        TestTree.clear()
        TestTree.addService(service)
        TestTree.produce(service + "/Trends/ClearData", 0)
    }

    function cleanup() {
        isDemoProduct = false
        if (SettingsManager.settingsLoaded)
            SettingsManager.discardSettings()
        ProfileManager.setProfile("3d9f1b70c84e25a6917f0e3c5b2d8a46")
        trendsManager.clearData()
        TestTree.clear()
    }

    function readFile(url) {
        var request = new XMLHttpRequest()
        request.open("GET", url, false)
        request.send()
        return request.responseText
    }

    // The bar's state rules, with the menu entries it offers.
    function test_actionBar_data() {
        return [
            { tag: "no stored trends", stored: false, failed: false, advanced: false,
              switchShown: false, legend: false, exported: false, clear: false },
            { tag: "no stored trends, graph view", stored: false, failed: true, advanced: true,
              switchShown: false, legend: true, exported: false, clear: false },
            { tag: "stored trends failed", stored: true, failed: true, advanced: false,
              switchShown: false, legend: false, exported: false, clear: true },
            { tag: "stored trends", stored: true, failed: false, advanced: false,
              switchShown: true, legend: false, exported: true, clear: true },
            { tag: "stored trends, graph view", stored: true, failed: false, advanced: true,
              switchShown: true, legend: true, exported: true, clear: true }
        ]
    }
    function test_actionBar(data) {
        var bar = createTemporaryObject(barComponent, testCase).bar
        bar.hasStoredTrends = data.stored
        bar.storedTrendsFailed = data.failed
        bar.advancePageVisible = data.advanced
        compare(findChild(bar, "viewSwitch").visible, data.switchShown)
        var menu = findChild(bar, "actionsMenu")
        menu.open()
        tryCompare(menu, "opened", true)
        compare(findChild(bar, "legendEntry").visible, data.legend)
        compare(findChild(bar, "exportEntry").visible, data.exported)
        compare(findChild(bar, "clearEntry").visible, data.clear)
        // One menu, one type size: every entry is set in the menu's font.
        for (var name of ["legendEntry", "exportEntry", "clearEntry"]) {
            var entry = findChild(bar, name)
            compare(entry.font.pixelSize, menu.font.pixelSize, name)
            compare(entry.font.pointSize, menu.font.pointSize, name)
        }
        if (TestShotsDir !== "")
            grabImage(testCase.Window.window.contentItem).save(TestShotsDir + "/trends-menu-"
                                                               + data.tag.replace(/[ ,]+/g, "-") + ".png")
        menu.close()
    }

    // In the narrowest window, in languages whose entries are longer than
    // the style's menu width, every entry is whole and the menu lies inside
    // the window.
    function test_menuWholeInTheNarrowestWindow_data() {
        return [{ tag: "German", language: "de" }, { tag: "French", language: "fr" }]
    }
    function test_menuWholeInTheNarrowestWindow(data) {
        var window = testCase.Window.window
        var width = window.width
        Translations.selectLanguage(data.language)
        try {
            window.width = VStyle.appMinimumWidth
            var host = createTemporaryObject(barComponent, testCase, { width: VStyle.appMinimumWidth })
            var bar = host.bar
            bar.hasStoredTrends = true
            bar.advancePageVisible = true
            mouseClick(findChild(bar, "settingsRectangle"))
            var menu = findChild(bar, "actionsMenu")
            tryCompare(menu, "opened", true)
            var clear = findChild(bar, "clearEntry")
            verify(clear.text !== "Clear stored data", "the entry is translated")
            for (var name of ["legendEntry", "exportEntry", "clearEntry"]) {
                var entry = findChild(bar, name)
                verify(entry.width >= entry.implicitWidth,
                       name + " \"" + entry.text + "\" is " + entry.width + " of " + entry.implicitWidth)
            }
            var inWindow = menu.contentItem.mapToItem(window.contentItem, 0, 0)
            verify(inWindow.x >= 0 && inWindow.x + menu.contentItem.width <= window.width,
                   "the menu at " + inWindow.x + ", " + menu.contentItem.width + " wide")
            menu.close()
            tryCompare(menu, "visible", false)
        } finally {
            Translations.selectLanguage("en")
            window.width = width
        }
    }

    function test_barTakesItsParentsSize() {
        var host = createTemporaryObject(barComponent, testCase)
        compare(host.bar.width, 400)
        compare(findChild(host.bar, "settingsRectangle").width, 45)
    }

    function test_viewRuleAndToggle() {
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        verify(!host.page.showAdvancedView)
        verify(findChild(host.page, "trendsOverview").visible)
        findChild(host.page, "sharedActionsBar").toggleView()
        verify(host.page.showAdvancedView)
        verify(findChild(host.page, "trendsGraphView").visible)
    }

    function test_exportWithoutDays() {
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        var file = FileHandler.getTempLocation() + "/overview.csv"
        verify(host.page.saveCsvFile(file))
        compare(readFile(file), "Local date,Charge (Ah)\n")
    }

    function test_failedExportIsReported() {
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        verify(!host.page.saveCsvFile("file:///proc/no-such-place/trends.csv"))
        tryCompare(findChild(host.page, "exportFailedDialog"), "opened", true)
    }

    // The stored day's averages reach the export, 24 rows a day.
    function test_exportOfADay() {
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        var noon = new Date(2026, 0, 1, 12, 0, 0).getTime() / 1000
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1,
                                 "data": [{ "ts": noon, "v": [12.5, 2.25] }] }, service)
        var overview = findChild(host.page, "trendsOverview")
        tryCompare(overview, "dates", ["2026-01-01"])
        var lines = overview.getCsvData().split("\n")
        compare(lines.length, 26)
        compare(lines[13], "2026-01-01 12:00:00,2.25")
        compare(lines[12], "2026-01-01 11:00:00,--")
    }

    function test_clearWritesAndWaitsForTheDevice() {
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        host.page.clearConfirmationMs = 200
        trendsManager.fromJson({ "kxreg_map": ["0xED8D"], "version": 1,
                                 "data": [{ "ts": 1767268800, "v": [12.5] }] }, service)
        var chart = findChild(host.page, "dayChart")
        tryVerify(function () { return !chart.loading })
        TestTree.echoDelayMs = -1
        TestTree.clearWrites()
        host.page.clearStoredTrends()
        var writes = TestTree.writes()
        compare(writes.length, 1)
        compare(writes[0].uid, service + "/Trends/ClearData")
        verify(chart.loading)
        // Never confirmed: the page gives up waiting and says so.
        tryCompare(findChild(host.page, "clearFailedDialog"), "opened", true)
        verify(!chart.loading)
    }
    // The stored trends of a demo device, or shown while a settings file is
    // loaded, are not the device's to clear: the entry stays, disabled.
    function test_clearEntryRefused_data() {
        return [
            { tag: "demo device", demo: true },
            { tag: "settings file loaded", file: true }
        ]
    }
    function test_clearEntryRefused(data) {
        var bar = createTemporaryObject(barComponent, testCase).bar
        bar.hasStoredTrends = true
        var menu = findChild(bar, "actionsMenu")
        menu.open()
        tryCompare(menu, "opened", true)
        var entry = findChild(bar, "clearEntry")
        verify(entry.enabled)
        var url = FileHandler.getTempLocation().toString() + "/trends-clear.vozo"
        if (data.demo)
            isDemoProduct = true
        if (data.file) {
            TestTree.produce(service + "/ProductId", 0xA042)
            TestTree.produce(service + "/FirmwareVersion", 0x163)
            TestTree.produce(service + "/Settings/BatteryType", 1)
            verify(FileHandler.writeFile(
                       '{"productid": "0xA042", "minfwversion": "0x100FF", "appversion": "v6.30", '
                       + '"structureversion": 1, "data": {"/FirmwareVersion": 355, '
                       + '"/Settings/BatteryType": 3}}', url))
            SettingsManager.loadSettings(service, url.replace(/^file:\/\//, ""))
            tryCompare(SettingsManager, "settingsLoaded", true)
        }
        verify(entry.visible)
        verify(!entry.enabled)
        var spy = createTemporaryObject(spyComponent, testCase, { target: bar, signalName: "clearStoredTrends" })
        mouseClick(entry)
        compare(spy.count, 0)
        menu.close()
        FileHandler.removeFile(url)
    }

    // Both exports lead with the seconds only under a profile that shows
    // repair items; the day and the graph view write the same moments.
    function test_exportTimeColumns_data() {
        return [
            { tag: "overview", repair: false, advanced: false,
              header: "Local date,Charge (Ah)", noon: ["2026-01-01 12:00:00", "2.25"] },
            { tag: "overview, repair profile", repair: true, advanced: false,
              header: "UTC Timestamp,Local date,Charge (Ah)", noon: ["%1", "2026-01-01 12:00:00", "2.25"] },
            { tag: "graph view", repair: false, advanced: true,
              header: "Local date,Voltage(V),Current(A)", noon: ["2026-01-01 12:00:00", "12.50", "2.3"] },
            { tag: "graph view, repair profile", repair: true, advanced: true,
              header: "UTC Timestamp,Local date,Voltage(V),Current(A)",
              noon: ["%1", "2026-01-01 12:00:00", "12.50", "2.3"] }
        ]
    }
    function test_exportTimeColumns(data) {
        if (data.repair)
            ProfileManager.setProfile(repairProfile)
        compare(ProfileManager.activeProfile.showRepairsItems, data.repair)
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        var noon = new Date(2026, 0, 1, 12, 0, 0).getTime() / 1000
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1,
                                 "data": [{ "ts": noon, "v": [12.5, 2.25] }] }, service)
        tryCompare(findChild(host.page, "trendsOverview"), "dates", ["2026-01-01"])
        if (data.advanced)
            findChild(host.page, "sharedActionsBar").toggleView()
        var file = FileHandler.getTempLocation() + "/columns.csv"
        verify(host.page.saveCsvFile(file))
        var lines = readFile(file).split("\n")
        compare(lines[0], data.header)
        var row = lines.filter(function (l) { return l.indexOf("2026-01-01 12:00:00") !== -1 })[0]
        compare(row.split(","), data.noon.map(function (c) { return c.replace("%1", String(noon)) }))
    }

    // The days of 2026 on which this zone's clock skips an hour (23 hours
    // long) and goes through one twice (25 hours long).
    function changeDays() {
        var out = {}
        for (var d = new Date(2026, 0, 1); d.getFullYear() === 2026; d = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1)) {
            var hours = Math.round((new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1) - d) / 3600000)
            if (hours !== 24 && out[hours] === undefined)
                out[hours] = d
        }
        return out
    }

    // On the days the clock changes, the export lists each hour the clock
    // went through once: 23 rows and 25, an hour of time apart, whose
    // values add up to the day's samples, and the hour gone through twice
    // tells its two passes apart by their offsets. Samples every 15
    // minutes, each worth its hour of the clock plus one.
    function test_exportOfClockChangeDays() {
        ProfileManager.setProfile(repairProfile)
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        var days = changeDays()
        verify(days[23] && days[25], "the zone changes its clock")
        var samples = []
        var totals = {}
        for (var hours of [23, 25]) {
            var day = days[hours]
            var text = Qt.formatDate(day, "yyyy-MM-dd")
            totals[text] = 0
            for (var t = day.getTime() / 1000; t < day.getTime() / 1000 + hours * 3600; t += 900) {
                var value = new Date(t * 1000).getHours() + 1
                samples.push({ "ts": t, "v": [12.5, value] })
                totals[text] += value / 4
            }
        }
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1, "data": samples }, service)
        var overview = findChild(host.page, "trendsOverview")
        tryCompare(overview, "dates", Object.keys(totals).sort())
        var lines = overview.getCsvData().split("\n")
        compare(lines[0], "UTC Timestamp,Local date,Charge (Ah)")
        for (hours of [23, 25]) {
            day = days[hours]
            text = Qt.formatDate(day, "yyyy-MM-dd")
            var rows = lines.filter(function (l) { return l.split(",")[1] !== undefined && l.split(",")[1].startsWith(text) })
                            .map(function (l) { return l.split(",") })
            compare(rows.length, hours, text)
            var sum = 0
            var clock = {}
            for (var i = 0; i < rows.length; ++i) {
                compare(Number(rows[i][0]), day.getTime() / 1000 + i * 3600, text + " row " + i)
                verify(/ \d\d:00:00([+-]\d\d:\d\d)?$/.test(rows[i][1]), rows[i][1])
                clock[rows[i][1]] = true
                sum += Number(rows[i][2])
            }
            compare(Object.keys(clock).length, hours, text)
            var withOffset = rows.filter(function (r) { return /[+-]\d\d:\d\d$/.test(r[1]) })
            compare(withOffset.length, hours === 25 ? 2 : 0, text)
            fuzzyCompare(sum, totals[text], 0.01, text)
        }
    }

    // A day whose midnight the clock skips (Santiago, 8 September 2024: from
    // 23:59:59 on the 7th to 01:00) is shown as itself and asked of the
    // manager from its first instant: the last half hour of the 7th stays on
    // the 7th, the 8th's first sample is its 01:00 bar. In any zone.
    function test_dayWithoutMidnight() {
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        var samples = [[new Date(2024, 8, 7, 23, 30), 7.5], [new Date(2024, 8, 8, 1, 0), 1.5],
                       [new Date(2024, 8, 8, 23, 30), 4.5]]
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1,
                                 "data": samples.map(function (s) {
                                     return { "ts": s[0].getTime() / 1000, "v": [12.5, s[1]] }
                                 }) }, service)
        var overview = findChild(host.page, "trendsOverview")
        tryCompare(overview, "dates", ["2024-09-07", "2024-09-08"])
        compare(overview.selectedDay, "2024-09-08")
        var label = findChild(overview, "dayLabel")
        compare(label.text, "Sunday, September 8, 2024")
        var chart = findChild(host.page, "dayChart")
        tryCompare(chart, "loading", false)
        verify(isNaN(chart._main[0]))
        compare(chart._main[1], 1.5)
        compare(chart._main[23], 4.5)
        waitForRendering(overview)
        mouseClick(findChild(overview, "previousDay"))
        compare(overview.selectedDay, "2024-09-07")
        compare(label.text, "Saturday, September 7, 2024")
        compare(chart._main[23], 7.5)
    }

    // The day shown is the day asked of the manager, in any zone: samples
    // at the first and the last half hour of a local day fall on that day's
    // first and last bars.
    function test_dayShownIsTheDayAsked() {
        var host = createTemporaryObject(pageComponent, testCase)
        host.page.items = createTemporaryObject(itemsComponent, testCase)
        var early = new Date(2026, 2, 29, 0, 30, 0).getTime() / 1000
        var late = new Date(2026, 2, 29, 23, 30, 0).getTime() / 1000
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1,
                                 "data": [{ "ts": early, "v": [12.5, 1.5] },
                                          { "ts": late, "v": [12.5, 4.5] }] }, service)
        var overview = findChild(host.page, "trendsOverview")
        tryCompare(overview, "dates", ["2026-03-29"])
        compare(overview.selectedDay, "2026-03-29")
        compare(findChild(overview, "dayLabel").text,
                Qt.formatDate(new Date(2026, 2, 29), "dddd, MMMM d, yyyy"))
        var chart = findChild(host.page, "dayChart")
        tryCompare(chart, "loading", false)
        compare(chart._main[0], 1.5)
        compare(chart._main[23], 4.5)
    }
}
