import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the solar History tab (overall and tracker graphs, wide and at
// 800 px), of the 31-day overview and of the opened pop-ups, in both themes,
// when TC_SHOTS_DIR names a folder. A charger with two trackers and 31 days.
Item {
    id: top
    width: 1280
    height: 800

    TestCase {
        id: testCase
        name: "SolarHistoryShots"
        when: windowShown

        readonly property string service: "com.test.solarshots"

        Component {
            id: itemsComponent
            ZUdiItemsSolarCharger {}
        }
        Component {
            id: pageComponent
            PageSolarChargerHistory {}
        }
        Component {
            id: overviewComponent
            SolarChargerHistoryGraphFullSceen {}
        }

        function produce(path, value) {
            TestTree.produce(Utils.path(service, path), value)
        }

        function fill() {
            produce("/NrOfTrackers", 2)
            produce("/Pv/0/Name", "Roof east")
            produce("/Capabilities/HasLoadCurrent", 1)
            produce("/History/Overall/DaysAvailable", 31)
            for (var d = 0; d < 31; ++d) {
                var p = "/History/Daily/" + d + "/"
                var total = 0.4 + ((d * 7) % 11) / 4
                produce(p + "Yield", total)
                produce(p + "MaxPower", 180 + (d * 37) % 200)
                produce(p + "MaxPvVoltage", 60 + (d * 3) % 30)
                produce(p + "MaxBatteryVoltage", 14.2 + (d % 3) / 10)
                produce(p + "MinBatteryVoltage", 12.1 + (d % 4) / 10)
                produce(p + "Consumption", 0.2 + (d % 5) / 10)
                produce(p + "TimeInBulk", 120 + (d * 13) % 180)
                produce(p + "TimeInAbsorption", 60 + (d * 7) % 90)
                produce(p + "TimeInFloat", d % 4 === 0 ? 0 : 200 + (d * 11) % 150)
                produce(p + "LastError1", d % 6 === 2 ? 2 : 0)
                produce(p + "LastError2", d % 12 === 2 ? 17 : 0)
                produce(p + "Pv/0/Yield", total * 0.55)
                produce(p + "Pv/1/Yield", total * (d % 5 === 1 ? 0.2 : 0.45))
                produce(p + "Pv/0/MaxPower", 100 + d)
                produce(p + "Pv/1/MaxPower", 80 + d)
                produce(p + "Pv/0/MaxVoltage", 61.5)
                produce(p + "Pv/1/MaxVoltage", 58.25)
            }
        }

        function shot(item, name) {
            wait(100)
            grabImage(item).save(ShotsDir + "/" + name + ".png")
        }

        function init() {
            TestTree.addService(service)
        }

        function cleanup() {
            TestTree.clear()
            VStyle.themeMode = 0
        }

        function test_shots_data() {
            return [ { tag: "light", themeMode: 1 }, { tag: "dark", themeMode: 2 } ]
        }

        function test_shots(data) {
            if (!ShotsDir)
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.themeMode
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": service })
            fill()
            var page = createTemporaryObject(pageComponent, top, { "width": 1280, "height": 800, "items": items,
                                                                       "bindPrefix": service })
            var overall = findChild(page, "overallGraph")
            tryVerify(function () { return overall.list.itemAtIndex(30) !== null })
            shot(page, "history-overall-" + data.tag)
            // The stage pop-up of today and the errors of day 2.
            var today = overall.list.itemAtIndex(0)
            mouseClick(today.barArea, 20, today.barArea.height - 2)
            tryCompare(today.barArea.popup, "opened", true)
            var errors = overall.list.itemAtIndex(2).errors
            shot(page, "history-stage-popup-" + data.tag)
            today.barArea.popup.close()
            mouseClick(findChild(errors, "ring"), 9, 9)
            tryCompare(errors.popup, "opened", true)
            shot(page, "history-errors-popup-" + data.tag)
            errors.popup.close()

            page.showTrackers = true
            var trackers = findChild(page, "trackerGraph")
            tryVerify(function () { return trackers.list.itemAtIndex(30) !== null })
            shot(page, "history-trackers-" + data.tag)
            var day = trackers.list.itemAtIndex(1)
            mouseClick(day.barArea, 20, day.barArea.height - 2)
            tryCompare(day.popup, "opened", true)
            shot(page, "history-tracker-popup-" + data.tag)
            day.popup.close()

            page.width = 800
            shot(page, "history-trackers-800-" + data.tag)
            page.showTrackers = false
            shot(page, "history-overall-800-" + data.tag)

            var overview = createTemporaryObject(overviewComponent, top, { "width": 1280, "height": 800, "items": items,
                                                                               "bindPrefix": service, "visible": true })
            tryVerify(function () { return overview.list.itemAtIndex(30) !== null })
            shot(overview, "history-overview-" + data.tag)
        }
    }
}
