import QtQuick
import QtQuick.Controls
import QtTest
import qml

// A settings file saved by the settings tool bar of a device whose stored
// trends were read carries those trends: a demo device made from the file
// shows the same values, without asking any device for them.
TestCase {
    id: testCase
    name: "TrendsToolBar"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    property bool isDemoProduct: true
    property var product: ({ family: "Korvel", model: "MPPT 150/60" })
    // The tool bar finds the trends by this name.
    property var trendsManager: TestTrendsManager

    Component {
        id: toolBarComponent
        Rectangle {
            property alias bar: bar
            width: 480
            height: 56
            ToolBarActionsSettingsMain {
                id: bar
            }
        }
    }

    Component {
        id: itemsComponent
        ProductZUdiItems {
            trendHistory: TestTrendsManager
        }
    }

    Component {
        id: solarItemsComponent
        ZUdiItemsSolarCharger {
            trendHistory: TestTrendsManager
        }
    }

    Component { id: solarTrendsComponent; PageGraphsSolarCharger { width: 400; height: 600 } }

    function initTestCase() {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function seriesOf(uid) {
        var out = {}
        var regs = trendsManager.getAvailableTrends()
        for (var i = 0; i < regs.length; ++i)
            out[regs[i]] = { t: trendsManager.getTimestamps(regs[i]), v: trendsManager.getValues(regs[i]) }
        return JSON.stringify(out)
    }

    function test_savedFileCarriesTrends() {
        var demo = SettingsManager.createFakeTarget(":/settings_files/demos/solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo")
        verify(demo !== "")
        var shipped = SettingsManager.getExtendedData().trends
        verify(shipped !== undefined)
        trendsManager.fromJson(shipped, demo)
        verify(trendsManager.trendsFetched)
        verify(trendsManager.getNumberOfTrends() > 0)
        var before = seriesOf(demo)

        var holder = createTemporaryObject(toolBarComponent, host)
        var bar = holder.bar
        bar.bindPrefix = demo
        var folder = String(FileHandler.getSettingsLocation())
        var url = folder + "/with-trends.vozo"
        FileHandler.removeFile(url)
        bar.saveWithName("with-trends")
        compare(bar.messageDialog.title, "Settings saved")
        bar.messageDialog.close()

        // Read back as a demo device of its own: its data items hand the
        // file's trends to the manager instead of asking the device, and the
        // series are the same.
        trendsManager.clearData()
        compare(trendsManager.getNumberOfTrends(), 0)
        // Another demo's trends in between: only trends the saved file
        // carries itself can give the series back.
        verify(SettingsManager.createFakeTarget(":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo") !== "")
        verify(JSON.stringify(SettingsManager.getExtendedData().trends) !== JSON.stringify(shipped))
        var again = SettingsManager.createFakeTarget(String(url).replace("file://", ""))
        verify(again !== "")
        verify(SettingsManager.getExtendedData().trends !== undefined)
        var items = createTemporaryObject(itemsComponent, host, { bindPrefix: again })
        verify(items !== null)
        items.fetchTrends = true
        verify(trendsManager.trendsFetched)
        verify(!trendsManager.fetchingTrends)
        compare(seriesOf(again), before)
        FileHandler.removeFile(url)
    }
    // The shipped demo charger's file carries a synthetic trends document:
    // its day overview's yield is the sum, over the newest day's local hours,
    // of each hour's mean solar power, worked out here from the raw samples.
    function test_demoFileShowsItsYield() {
        var demo = SettingsManager.createFakeTarget(":/settings_files/demos/solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo")
        verify(demo !== "")
        var items = createTemporaryObject(solarItemsComponent, host, { bindPrefix: demo })
        items.fetchTrends = true
        verify(trendsManager.trendsFetched)
        var page = createTemporaryObject(solarTrendsComponent, host, { items: items })
        var overview = page.trendsOverview
        tryVerify(function () { return overview.dates.length > 0 && overview.summaryDataModel.count > 0 })
        var day = overview.dates[overview.dates.length - 1]
        compare(overview.selectedDay, day)

        var times = trendsManager.getTimestamps(0xEC8A)
        var values = trendsManager.getValues(0xEC8A)
        var sums = {}
        var counts = {}
        for (var i = 0; i < times.length; ++i) {
            var when = new Date(times[i] * 1000)
            if (Qt.formatDate(when, "yyyy-MM-dd") !== day || isNaN(values[i]))
                continue
            var h = when.getHours()
            sums[h] = (sums[h] || 0) + values[i]
            counts[h] = (counts[h] || 0) + 1
        }
        var total = 0
        for (var hour in sums)
            total += sums[hour] / counts[hour]
        verify(total > 0)
        var row = overview.summaryDataModel.get(0)
        compare(row.title, "Yield")
        compare(row.value, total.toFixed(0))
        compare(row.unit, "Wh")
        trendsManager.clearData()
    }
}
