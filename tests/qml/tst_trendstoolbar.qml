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
}
