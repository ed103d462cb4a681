import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// Files saved through the dialogs as a user saves them: the page's own button
// opens Qt's own file dialog (this machine has no platform theme), a name is
// typed or an existing file is clicked, and Save is clicked; the file on disk
// is then read back past the program's writer (the CSV as plain text, the
// service report by the program's own reader). A typed name comes back from
// that dialog as a plain path, a clicked file as a file: URL.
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
        id: historyComponent
        PageSolarChargerHistory {}
    }
    QtObject {
        id: fakePortal
        property bool isSignedIntoQpn: false
        property string qpnUsername: ""
        property int qpnEnvironment: 0
        property string qpnWebHost: "https://portal.tamselo.example"
        property string acceptanceUser: ""
    }
    QtObject {
        id: fakePins
        property var productsPin: []
    }
    QtObject {
        id: fakeChecker
        property string newVersionAvailable: ""
        property bool isThereANewVersion: false
        property bool autoUpdateEnabled: false
    }
    QtObject {
        id: fakeWindowSettings
        property int themeMode: 0
        property bool keepScreenOn: false
    }
    Component {
        id: trendsItemsComponent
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
        id: trendsComponent
        PageGraphs {
            width: 800
            height: 600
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
    Component {
        id: settingsComponent
        PageSettingsTamseloConnect {
            width: 800
            height: 800
            selfUpdateChecker: fakeChecker
            portal: fakePortal
            pinStore: fakePins
            appSettings: fakeWindowSettings
            trends: null
        }
    }

    TestCase {
        id: testCase
        name: "FileDialogs"
        when: windowShown

        readonly property string service: "com.test.filedialogs"
        readonly property string folder: String(FileHandler.getTempLocation()) + "/filedialogs"
        readonly property string oldText: "kept until replaced\n"

        function init() {
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
            verify(TestFirmwareFiles.clearFolder(folder))
            verify(TestFirmwareFiles.writeText(folder + "/old.csv", oldText))
            verify(TestFirmwareFiles.writeText(folder + "/old.log", oldText))
            TestTree.addService(service)
        }

        function cleanup() {
            TestTree.clear()
            TestFirmwareFiles.clearFolder(folder)
        }

        function find(item, accept) {
            if (!item)
                return null
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.visible && accept(child))
                    return child
                var found = find(child, accept)
                if (found)
                    return found
            }
            return null
        }

        // Qt's dialog and the program's questions live in the window's overlay.
        function inOverlay(accept) {
            return find(top.Window.window.contentItem, accept)
        }

        function button(text) {
            return inOverlay(function (c) { return c.text === text && c.hasOwnProperty("checkable") })
        }

        function nameField() {
            return inOverlay(function (c) { return c.objectName === "fileNameTextField" })
        }

        function fileRow(name) {
            return inOverlay(function (c) {
                return String(c.objectName).indexOf("fileDialogDelegate") === 0 && c.fileName === name
            })
        }

        // Waits for the save dialog and answers it as the row says: a typed
        // name, or a click on an existing file and the replace question's
        // answer.
        function answerSaveDialog(data) {
            tryVerify(function () { return nameField() !== null }, 3000, "the save dialog opens")
            // Where a file of its kind was saved last.
            var list = inOverlay(function (c) { return c.objectName === "fileDialogListView" })
            compare(String(list.model.folder), String(DialogFiles.urlOf(folder)))
            var save = button("Save")
            verify(save, "the accept button says Save")
            if (data.typed) {
                mouseClick(nameField())
                for (var i = 0; i < data.typed.length; ++i)
                    keyClick(data.typed.charAt(i))
            } else {
                tryVerify(function () { return fileRow(data.picked) !== null }, 3000, "the folder shows " + data.picked)
                mouseClick(fileRow(data.picked))
            }
            tryCompare(save, "enabled", true)
            mouseClick(save)
            if (data.typed)
                return
            var yes = null
            tryVerify(function () { yes = button(data.replace ? "Yes" : "No"); return yes !== null },
                      3000, "a replace question")
            mouseClick(yes)
        }

        function saveCases(extension) {
            return [
                { tag: "typed name", typed: "saved" + extension, file: "saved" + extension, written: true },
                { tag: "existing file, replaced", picked: "old" + extension, file: "old" + extension,
                    replace: true, written: true },
                { tag: "existing file, kept", picked: "old" + extension, file: "old" + extension,
                    replace: false, written: false },
            ]
        }

        function fillHistory(days) {
            TestTree.produce(Utils.path(service, "/History/Overall/DaysAvailable"), days)
            for (var d = 0; d < days; ++d) {
                var p = "/History/Daily/" + d + "/"
                TestTree.produce(Utils.path(service, p + "Yield"), 1.25 + d)
                TestTree.produce(Utils.path(service, p + "MaxPower"), 200 + d)
                TestTree.produce(Utils.path(service, p + "MaxPvVoltage"), 61)
                TestTree.produce(Utils.path(service, p + "MaxBatteryVoltage"), 14.4)
                TestTree.produce(Utils.path(service, p + "MinBatteryVoltage"), 12.2)
            }
        }

        function test_historyExport_data() {
            return saveCases(".csv")
        }

        // The History tab's export button, the dialog in the folder where the
        // last history was saved, and the history in the file.
        function test_historyExport(data) {
            DialogFiles.rememberFolder("historyCsv", folder + "/old.csv")
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": service })
            fillHistory(3)
            var page = createTemporaryObject(historyComponent, top, { "width": 1280, "height": 800,
                                                                      "items": items, "bindPrefix": service })
            mouseClick(findChild(page, "exportButton"))
            answerSaveDialog(data)

            var path = folder + "/" + data.file
            if (!data.written) {
                wait(200)
                compare(TestFirmwareFiles.readText(path), oldText)
                return
            }
            tryVerify(function () { return TestFirmwareFiles.readText(path) !== oldText }, 3000, path)
            var lines = TestFirmwareFiles.readText(path).trim().split(/\r?\n/)
            compare(lines.length, 4, lines.join("|"))
            // Today's row: 1.25 kWh, 200 W.
            compare(lines[1].split(",")[2], "1250")
            compare(lines[1].split(",")[3], "200.00")
            verify(!findChild(page, "exportFailedDialog") || !findChild(page, "exportFailedDialog").visible)
            compare(String(DialogFiles.startFolder("historyCsv")), String(DialogFiles.urlOf(folder)))
        }

        function test_trendsExport_data() {
            return saveCases(".csv")
        }

        // The Trends tab's menu entry "Export to CSV": the day of stored
        // trends in the file.
        function test_trendsExport(data) {
            DialogFiles.rememberFolder("trendsCsv", folder + "/old.csv")
            TestTree.produce(service + "/Trends/ClearData", 0)
            var page = createTemporaryObject(trendsComponent, top)
            page.items = createTemporaryObject(trendsItemsComponent, top)
            var noon = new Date(2026, 0, 1, 12, 0, 0).getTime() / 1000
            trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1,
                                     "data": [{ "ts": noon, "v": [12.5, 2.25] }] }, service)
            tryCompare(findChild(page, "trendsOverview"), "dates", ["2026-01-01"])
            mouseClick(findChild(page, "settingsRectangle"))
            var menu = findChild(page, "actionsMenu")
            tryCompare(menu, "opened", true)
            mouseClick(findChild(page, "exportEntry"))
            answerSaveDialog(data)

            var path = folder + "/" + data.file
            if (!data.written) {
                wait(200)
                compare(TestFirmwareFiles.readText(path), oldText)
                return
            }
            tryVerify(function () { return TestFirmwareFiles.readText(path) !== oldText }, 3000, path)
            var lines = TestFirmwareFiles.readText(path).trim().split(/\r?\n/)
            compare(lines[0], "Local date,Charge (Ah)")
            compare(lines[1].split(",")[0], "2026-01-01 00:00:00")
            trendsManager.clearData()
        }

        function test_serviceReport_data() {
            return saveCases(".log")
        }

        // Settings -> Service report -> CREATE: the support log lands in the
        // chosen file and the program's own reader opens it again.
        function test_serviceReport(data) {
            DialogFiles.rememberFolder("report", folder + "/old.log")
            var page = createTemporaryObject(settingsComponent, top)
            verify(page)
            mouseClick(findChild(page, "createReportButton"))
            answerSaveDialog(data)

            var path = folder + "/" + data.file
            if (!data.written) {
                wait(200)
                compare(TestFirmwareFiles.readText(path), oldText)
                return
            }
            var text = ""
            tryVerify(function () {
                text = LogHandler.readCompressedLog(DialogFiles.urlOf(path))
                return text !== ""
            }, 3000, path)
            compare(text.indexOf("=== LogHeaderV01"), 0)
            verify(text.indexOf("TamseloConnect version: " + AppVersion) !== -1)
            verify(text.indexOf("StartOfTamseloConnect") > text.indexOf("=== EventLogV01"))
            verify(text.indexOf("=== NetworkingDbV01") !== -1)
        }
    }
}
