import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The History tab's "last 30 days" columns and the exported history name
// the same calendar days. The runner sets the clock (and the zone) to an
// hour at which whole 24-hour steps back land on the wrong date: within the
// 31 days after a change to or from summer time.
Item {
    id: top
    width: 1280
    height: 800

    // Looked up by its bare name, as on a device page.
    property bool isDemoProduct: false

    Component {
        id: itemsComponent
        ZUdiItemsSolarCharger {}
    }
    Component {
        id: pageComponent
        PageSolarChargerHistory {}
    }

    TestCase {
        name: "SolarHistoryDays"
        when: windowShown

        readonly property string service: "com.test.solarhistorydays"
        readonly property string folder: DialogFiles.pathOf(String(FileHandler.getTempLocation())
                                                            + "/solarhistorydays")

        function init() {
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
            verify(TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder)))
            // The folder the user saves in exists.
            verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(folder + "/other.txt"), "other\n"))
            TestTree.addService(service)
        }

        function cleanup() {
            TestTree.clear()
            TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder))
        }

        function produce(path, value) {
            TestTree.produce(Utils.path(service, path), value)
        }

        // Day i's day of the month counted on UTC's calendar, which has no
        // summer time: today's local date taken as a UTC date, i days back.
        function expectedDay(now, i) {
            var d = new Date(now)
            return new Date(Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) - i * 86400000).getUTCDate()
        }

        function test_columnsNameTheExportedDays() {
            var now = Date.now()
            verify(new Date(now).getTimezoneOffset() !== new Date(now - 30 * 86400000).getTimezoneOffset(),
                   "the runner's clock lies within 30 days after a clock change: " + new Date(now))
            produce("/History/Overall/DaysAvailable", 31)
            for (var d = 0; d < 31; ++d)
                produce("/History/Daily/" + d + "/Yield", 1 + d / 100)
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": service })
            var page = createTemporaryObject(pageComponent, top, { "width": top.width, "height": top.height,
                                                                   "items": items, "bindPrefix": service })
            mouseClick(findChild(page, "fullScreenButton"))
            var pane = findChild(page, "fullScreenGraph")
            tryCompare(pane, "visible", true)
            compare(pane.dayLabelStep, 1)
            var list = findChild(pane, "dayList")
            var labels = []
            for (d = 0; d < 31; ++d) {
                var column = null
                tryVerify(function () { column = list.itemAtIndex(d); return column !== null }, 3000, "column " + d)
                compare(column.yield, 1 + d / 100)
                labels.push(column.dayOfMonth.text)
            }
            mouseClick(findChild(pane, "closeButton"))
            tryCompare(pane, "visible", false)

            mouseClick(findChild(page, "exportButton"))
            tryVerify(function () { return TestFileDialog.shown() }, 3000, "the save dialog opens")
            verify(TestFileDialog.type(folder + "/days.csv"))
            verify(TestFileDialog.pressReturn())
            var text = ""
            tryVerify(function () {
                text = TestFirmwareFiles.readText(DialogFiles.urlOf(folder + "/days.csv"))
                return text !== ""
            }, 3000, "the history is written")
            var lines = text.trim().split(/\r?\n/)
            compare(lines.length, 32)
            var csvDays = []
            for (d = 0; d < 31; ++d) {
                var fields = lines[d + 1].split(",")
                compare(fields[0], String(d))
                compare(fields[2], String(1000 + 10 * d), "the yield of the column named " + labels[d])
                // The short date as en_US writes it: M/d/yy.
                csvDays.push(fields[1].split("/")[1])
            }
            var expected = []
            for (d = 0; d < 31; ++d)
                expected.push(String(expectedDay(now, d)))
            compare(labels.join(" "), expected.join(" "), "the columns' days at " + new Date(now))
            compare(csvDays.join(" "), expected.join(" "), "the exported days at " + new Date(now))
        }
    }
}
