import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// Files saved through the dialogs as a user saves them: the page's own button
// opens the file dialog (Qt's widget dialog: this machine has no platform
// theme), a name is typed or an existing file is clicked, and Return is
// pressed; the file on disk is then read back past the program's writer (the
// CSV as plain text, the service report by the program's own reader).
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

    Component {
        id: toolBarComponent
        Rectangle {
            property alias bar: bar
            width: 480
            height: 56
            color: "grey"
            ToolBarActionsSettingsMain {
                id: bar
                // As a settings page hands it over once the device's
                // settings are in.
                settingsFetched: true
                hasSettingsFiles: true
                hasResetFuntion: false
            }
        }
    }

    TestCase {
        id: testCase
        name: "FileDialogs"
        when: windowShown

        readonly property string service: "com.test.filedialogs"
        readonly property string folder: DialogFiles.pathOf(String(FileHandler.getTempLocation())
                                                            + "/filedialogs")
        // Where the first dialog of a kind starts, and where the user saves.
        readonly property string first: folder + "/first"
        readonly property string other: folder + "/a #1 b"
        readonly property string oldText: "kept until replaced\n"

        function init() {
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
            verify(TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder)))
            for (const name of ["/old.csv", "/old.log", "/old.txt"]) {
                verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(first + name), oldText))
                verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(other + name), oldText))
            }
            TestTree.addService(service)
        }

        function cleanup() {
            TestTree.clear()
            TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder))
        }

        function read(path) {
            return TestFirmwareFiles.readText(DialogFiles.urlOf(path))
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

        // The page of a place, ready for its button.
        function makePage(place) {
            if (place === "history") {
                var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": service })
                fillHistory(3)
                return createTemporaryObject(historyComponent, top, { "width": 1280, "height": 800,
                                                                      "items": items, "bindPrefix": service })
            }
            if (place === "trends") {
                TestTree.produce(service + "/Trends/ClearData", 0)
                var page = createTemporaryObject(trendsComponent, top)
                page.items = createTemporaryObject(trendsItemsComponent, top)
                var noon = new Date(2026, 0, 1, 12, 0, 0).getTime() / 1000
                trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C"], "version": 1,
                                         "data": [{ "ts": noon, "v": [12.5, 2.25] }] }, service)
                tryCompare(findChild(page, "trendsOverview"), "dates", ["2026-01-01"])
                return page
            }
            return createTemporaryObject(settingsComponent, top)
        }

        // The user's click that opens the place's save dialog.
        function openDialog(place, page) {
            if (place === "history") {
                mouseClick(findChild(page, "exportButton"))
            } else if (place === "trends") {
                mouseClick(findChild(page, "settingsRectangle"))
                var menu = findChild(page, "actionsMenu")
                tryCompare(menu, "opened", true)
                mouseClick(findChild(page, "exportEntry"))
            } else {
                mouseClick(findChild(page, "createReportButton"))
            }
            tryVerify(function () { return TestFileDialog.shown() }, 3000, "the save dialog opens")
        }

        // What the place wrote, as its own reader or a user reads it.
        function verifyWritten(place, path) {
            if (place === "report") {
                var text = ""
                tryVerify(function () {
                    text = LogHandler.readCompressedLog(DialogFiles.urlOf(path))
                    return text !== ""
                }, 3000, path)
                compare(text.indexOf("=== LogHeaderV01"), 0)
                verify(text.indexOf("TamseloConnect version: " + AppVersion) !== -1)
                return
            }
            tryVerify(function () { return read(path) !== "" && read(path) !== oldText }, 3000, path)
            var lines = read(path).trim().split(/\r?\n/)
            if (place === "history") {
                compare(lines.length, 4, lines.join("|"))
                // Today's row: 1.25 kWh, 200 W.
                compare(lines[1].split(",")[2], "1250")
                compare(lines[1].split(",")[3], "200.00")
            } else {
                compare(lines[0], "Local date,Charge (Ah)")
                compare(lines[1].split(",")[0], "2026-01-01 00:00:00")
            }
        }

        function places() {
            return [
                { tag: "history CSV", place: "history", kind: "historyCsv", ext: ".csv",
                  title: "Export to CSV" },
                { tag: "trends CSV", place: "trends", kind: "trendsCsv", ext: ".csv",
                  title: "Export to CSV" },
                { tag: "service report", place: "report", kind: "report", ext: ".log",
                  title: "Service report" },
            ]
        }

        function test_fourOpenings_data() {
            return places()
        }

        // One visit, four openings of the same dialog. Each starts where the
        // last file went, with an empty name field, says Save, and writes
        // the name as typed: a whole path into another folder first, then a
        // name there, then an existing name refused at the replace question
        // (the dialog stays), and last an existing file clicked and replaced.
        function test_fourOpenings(data) {
            DialogFiles.rememberFolder(data.kind, first + "/old" + data.ext)
            var page = makePage(data.place)
            verify(page)

            openDialog(data.place, page)
            compare(TestFileDialog.folder(), first)
            compare(TestFileDialog.title(), data.title)
            compare(TestFileDialog.acceptText(), "Save")
            compare(TestFileDialog.name(), "")
            verify(TestFileDialog.type(other + "/one" + data.ext))
            verify(TestFileDialog.pressReturn())
            tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
            compare(TestFileDialog.question(), "")
            verifyWritten(data.place, other + "/one" + data.ext)

            openDialog(data.place, page)
            compare(TestFileDialog.folder(), other)
            compare(TestFileDialog.name(), "", "the name last typed is not offered again")
            verify(TestFileDialog.type("two" + data.ext))
            verify(TestFileDialog.pressReturn())
            tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
            verifyWritten(data.place, other + "/two" + data.ext)

            openDialog(data.place, page)
            compare(TestFileDialog.folder(), other)
            compare(TestFileDialog.name(), "")
            verify(TestFileDialog.type("old" + data.ext))
            verify(TestFileDialog.pressReturn(false))
            verify(TestFileDialog.question().indexOf("old" + data.ext) !== -1, TestFileDialog.question())
            verify(TestFileDialog.shown(), "a No leaves the dialog open for another name")
            verify(TestFileDialog.pressEscape())
            tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
            wait(100)
            compare(read(other + "/old" + data.ext), oldText)

            openDialog(data.place, page)
            compare(TestFileDialog.folder(), other)
            tryVerify(function () { return TestFileDialog.listed().indexOf("old" + data.ext) !== -1 }, 3000,
                      "the folder lists old" + data.ext)
            verify(TestFileDialog.click("old" + data.ext))
            verify(TestFileDialog.pressReturn(true))
            tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
            verify(TestFileDialog.question() !== "")
            verifyWritten(data.place, other + "/old" + data.ext)
            compare(String(DialogFiles.startFolder(data.kind)), String(DialogFiles.urlOf(other)))
            if (data.place === "trends")
                trendsManager.clearData()
        }

        function test_settingsReplaceQuestion_data() {
            const english = { language: "en", title: "Replace file?",
                              text: "A settings file named %1 already exists. Replace it?" }
            const german = { language: "de", title: "Datei ersetzen?",
                             text: "Eine Einstellungsdatei namens %1 existiert bereits. Ersetzen?" }
            const rows = []
            for (const name of ["cfg #2", "p 100%? \u00fc"])
                for (const words of [english, german])
                    rows.push(Object.assign({ tag: name + ", " + words.language, name: name }, words))
            return rows
        }

        // A settings file saved from the device's menu under a name typed
        // without its extension: the program asks before it replaces the
        // file of that name, and names it as typed, in the user's language;
        // No keeps the file, Yes writes the device's settings into it.
        function test_settingsReplaceQuestion(data) {
            const demo = SettingsManager.createFakeTarget(":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo")
            verify(demo !== "")
            const path = other + "/" + data.name + ".vozo"
            verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(path), oldText))
            DialogFiles.rememberFolder("settings", other + "/old.txt")
            const before = Translations.selectedLanguage
            Translations.selectLanguage(data.language)
            const holder = createTemporaryObject(toolBarComponent, top, { "x": 100, "y": 100 })
            const bar = holder.bar
            bar.bindPrefix = demo

            for (const replace of [false, true]) {
                mouseClick(findChild(bar, "moreButton"))
                tryCompare(bar.menu, "opened", true)
                const entry = bar.menu.itemAt(1)
                compare(entry.objectName, "saveEntry")
                verify(entry.visible && entry.enabled)
                mouseClick(entry)
                tryVerify(() => TestFileDialog.shown(), 3000, "the save dialog opens")
                compare(TestFileDialog.folder(), other)
                verify(TestFileDialog.type(data.name))
                verify(TestFileDialog.pressReturn())
                tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
                compare(TestFileDialog.question(), "", "no file of the typed name without extension")
                tryCompare(bar.replaceDialog, "opened", true)
                compare(bar.replaceDialog.title, data.title)
                compare(bar.replaceDialog.text, data.text.arg(data.name + ".vozo"))
                mouseClick(bar.replaceDialog.standardButton(replace ? Dialog.Yes : Dialog.No))
                tryCompare(bar.replaceDialog, "visible", false)
                if (!replace) {
                    compare(read(path), oldText)
                    verify(!bar.messageDialog.visible)
                }
            }
            compare(SettingsManager.getProductIds(path), [0xA389])
            tryCompare(bar.messageDialog, "opened", true)
            bar.messageDialog.close()
            compare(TestFileDialog.filesIn(other).sort(),
                    [data.name + ".vozo", "old.csv", "old.log", "old.txt"].sort())
            Translations.selectLanguage(before === "" ? "en" : before)
        }

        function test_settingsSavedWithoutExtension_data() {
            return [
                { tag: "written", folder: "other", name: "x1 #2 \u00fc 100%", written: true },
                // Refused by the kernel's folder of file system types.
                { tag: "refused", folder: "/sys/fs", name: "a #1 100%", written: false },
            ]
        }

        // A settings file saved from the device's menu under a name typed
        // without its extension, into another folder than the dialog's start:
        // the next opening, also in a restarted program, starts where the
        // file was written, or where it started when the folder refused the
        // write; the failure names the file as typed, with its extension.
        function test_settingsSavedWithoutExtension(data) {
            const demo = SettingsManager.createFakeTarget(":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo")
            verify(demo !== "")
            const target = data.folder === "other" ? other : data.folder
            const path = target + "/" + data.name + ".vozo"
            DialogFiles.rememberFolder("settings", first + "/old.txt")
            const holder = createTemporaryObject(toolBarComponent, top, { "x": 100, "y": 100 })
            const bar = holder.bar
            bar.bindPrefix = demo
            const openSave = function () {
                mouseClick(findChild(bar, "moreButton"))
                tryCompare(bar.menu, "opened", true)
                mouseClick(bar.menu.itemAt(1))
                tryVerify(() => TestFileDialog.shown(), 3000, "the save dialog opens")
            }

            openSave()
            compare(TestFileDialog.folder(), first)
            verify(TestFileDialog.type(target + "/" + data.name))
            verify(TestFileDialog.pressReturn())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
            tryCompare(bar.messageDialog, "opened", true)
            if (data.written) {
                compare(bar.messageDialog.title, "Settings saved")
                compare(SettingsManager.getProductIds(path), [0xA389])
            } else {
                // With the system's reason after the name.
                const start = "The settings could not be saved to " + Utils.escapeHtml(path) + ": "
                verify(bar.messageDialog.text.indexOf(start) === 0, bar.messageDialog.text)
                const reason = bar.messageDialog.text.slice(start.length)
                verify(reason.length > 2 && reason.indexOf("Unknown error") === -1, reason)
            }
            bar.messageDialog.close()
            tryCompare(bar.messageDialog, "visible", false)
            const kept = data.written ? target : first
            compare(TestFileDialog.storedSetting("FileDialogs/settings"), kept)

            openSave()
            compare(TestFileDialog.folder(), kept)
            verify(TestFileDialog.pressEscape())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
        }

        // A save into a folder that refuses the write: the export says it
        // failed, and the next opening, also after a restart, starts in the
        // folder of the last file written, not in the refusing one. A file
        // written in another folder then makes that the start.
        function test_refusedFolderNotRemembered() {
            DialogFiles.rememberFolder("historyCsv", first + "/old.csv")
            var page = makePage("history")
            openDialog("history", page)
            compare(TestFileDialog.folder(), first)
            // The kernel's folder of file system types: nobody, not even
            // root, makes a file there, and it holds only folders (the
            // dialog reads the files of a folder it lists).
            verify(TestFileDialog.type("/sys/fs/refused.csv"))
            verify(TestFileDialog.pressReturn())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
            var failed = findChild(page, "exportFailedDialog")
            tryCompare(failed, "opened", true)
            mouseClick(failed.standardButton(Dialog.Ok))
            tryCompare(failed, "visible", false)
            compare(TestFileDialog.storedSetting("FileDialogs/historyCsv"), first)

            openDialog("history", page)
            compare(TestFileDialog.folder(), first)
            verify(TestFileDialog.type(other + "/good.csv"))
            verify(TestFileDialog.pressReturn())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
            verifyWritten("history", other + "/good.csv")
            compare(TestFileDialog.storedSetting("FileDialogs/historyCsv"), other)
            openDialog("history", page)
            compare(TestFileDialog.folder(), other)
            verify(TestFileDialog.pressEscape())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
        }

        function test_typedName_data() {
            return [
                { tag: "#", name: "day#3 log.csv" },
                { tag: "%", name: "100% 20%41.csv" },
                { tag: "?", name: "why? really?.csv" },
                { tag: "leading dot", name: ".hidden.csv" },
                { tag: "non-Latin letters", name: "Ночь 夜 ημέρα.csv" },
                { tag: "spaces, no extension", name: " two  spaces " },
            ]
        }

        // A name typed into the history's save dialog, in a folder whose name
        // holds "#" and spaces, is the name of the file on disk, and the only
        // file written.
        function test_typedName(data) {
            DialogFiles.rememberFolder("historyCsv", other + "/old.csv")
            var page = makePage("history")
            openDialog("history", page)
            compare(TestFileDialog.folder(), other)
            verify(TestFileDialog.type(data.name))
            compare(TestFileDialog.name(), data.name)
            verify(TestFileDialog.pressReturn())
            tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
            verifyWritten("history", other + "/" + data.name)
            compare(TestFileDialog.filesIn(other).sort(), [data.name, "old.csv", "old.log", "old.txt"].sort())
            compare(TestFileDialog.filesIn(folder), ["a #1 b", "first"])
        }
    }
}
