import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The gateway log conversion page over the real converter: paths from the
// file dialogs, a conversion with its progress and result, an error that
// keeps both paths, and a cancel that closes without a message.
Item {
    id: root
    width: 900
    height: 700

    VStackView {
        id: pages
        anchors.fill: parent
        initialItem: Item {}
    }

    SignalSpy {
        id: successSpy
        target: PravikSqliteToXls
        signalName: "signalSuccess"
    }

    SignalSpy {
        id: cancelledSpy
        target: PravikSqliteToXls
        signalName: "signalCancelled"
    }

    TestCase {
        name: "LogConverterPage"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
            successSpy.clear()
            cancelledSpy.clear()
        }

        function cleanup() {
            while (pages.depth > 1)
                pages.pop(StackView.Immediate)
            tryCompare(pages, "busy", false)
        }

        function push() {
            const page = pages.push(Qt.resolvedUrl("qrc:/qml/gateway/PageToolSqliteToXlsx.qml"), {},
                                    StackView.Immediate)
            verify(page)
            tryCompare(page, "visible", true)
            compare(page.objectName, "praviklogconverter")
            compare(page.title, "Orlin log converter")
            return page
        }

        // A name typed into the save dialog, or a database clicked in the
        // open dialog: the field holds the path as the user sees it, "#",
        // "%" and letters beyond ASCII as they are, and the workbook gets
        // ".xlsx" unless its name ends with it, in any case.
        function test_chosenPaths_data() {
            return [
                {tag: "save without extension", save: true, name: "report", path: "report.xlsx"},
                {tag: "save with extension", save: true, name: "book.xlsx", path: "book.xlsx"},
                {tag: "save, extension in capitals", save: true, name: "BOOK.XLSX", path: "BOOK.XLSX"},
                {tag: "save, extension in mixed case", save: true, name: "book.XlSx", path: "book.XlSx"},
                {tag: "save, .xlsx then another extension", save: true, name: "book.xlsx.bak",
                 path: "book.xlsx.bak.xlsx"},
                {tag: "save, .xlsx inside the name", save: true, name: "old.xlsx copy", path: "old.xlsx copy.xlsx"},
                {tag: "save in a folder named .xlsx", save: true, folder: "old.xlsx files", name: "book",
                 path: "book.xlsx"},
                {tag: "save, '#' and \u00fc", save: true, name: "book #1 \u00fc", path: "book #1 \u00fc.xlsx"},
                {tag: "save, '%' with extension", save: true, name: "100% done.xlsx", path: "100% done.xlsx"},
                {tag: "save, Cyrillic and Han", save: true, name: "\u041e\u0442\u0447\u0451\u0442 \u5831\u544a",
                 path: "\u041e\u0442\u0447\u0451\u0442 \u5831\u544a.xlsx"},
                {tag: "save, Greek with extension", save: true, name: "\u0391\u03c1\u03c7\u03b5\u03af\u03bf.xlsx",
                 path: "\u0391\u03c1\u03c7\u03b5\u03af\u03bf.xlsx"},
                {tag: "open, '#', '%' and \u00fc", save: false, name: "log #1 \u00fc 100%.db", path: "log #1 \u00fc 100%.db"},
            ]
        }

        function test_chosenPaths(data) {
            const page = push()
            const folder = DialogFiles.pathOf(String(FileHandler.getTempLocation())) + "/"
                    + (data.folder || "chosen paths")
            verify(TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder)))
            const present = folder + "/" + (data.save ? "other.txt" : data.name)
            verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(present), "x"))
            DialogFiles.rememberFolder(data.save ? "workbook" : "gatewayLog", folder + "/any")
            mouseClick(findChild(page, data.save ? "outputSelectButton" : "inputSelectButton"))
            tryVerify(() => TestFileDialog.shown(), 3000, "the dialog opens")
            compare(TestFileDialog.folder(), folder)
            if (data.save) {
                verify(TestFileDialog.type(data.name))
            } else {
                tryVerify(() => TestFileDialog.listed().indexOf(data.name) !== -1, 3000,
                          "the folder lists " + data.name)
                verify(TestFileDialog.click(data.name))
            }
            verify(TestFileDialog.pressReturn())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
            compare((data.save ? page.outputField : page.inputField).text, folder + "/" + data.path)
            TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder))
        }

        // The fields filled through the page's two dialogs, twice in one
        // visit: the database clicked in a folder whose name holds "#", the
        // workbook's name typed without its extension; each dialog opens
        // again where its file was, and the workbook is written there.
        function test_fieldsFromTheDialogs() {
            const page = push()
            const folder = DialogFiles.pathOf(String(FileHandler.getTempLocation())) + "/logs #1 dir"
            verify(TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder)))
            verify(TestFileDialog.copy(TestGatewayLog.makeLog("ok.db", 400),
                                       DialogFiles.urlOf(folder + "/log #2.db")))
            DialogFiles.rememberFolder("gatewayLog", folder + "/any")
            DialogFiles.rememberFolder("workbook", folder + "/any")
            for (let round = 1; round <= 2; ++round) {
                mouseClick(findChild(page, "inputSelectButton"))
                tryVerify(() => TestFileDialog.shown(), 3000, "the open dialog")
                compare(TestFileDialog.title(), "Please select the Orlin database file")
                compare(TestFileDialog.acceptText(), "Open")
                compare(TestFileDialog.folder(), folder)
                tryVerify(() => TestFileDialog.listed().indexOf("log #2.db") !== -1, 3000,
                          "the folder lists the database")
                verify(TestFileDialog.click("log #2.db"))
                verify(TestFileDialog.pressReturn())
                tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
                compare(page.inputField.text, folder + "/log #2.db")

                mouseClick(findChild(page, "outputSelectButton"))
                tryVerify(() => TestFileDialog.shown(), 3000, "the save dialog")
                compare(TestFileDialog.title(), "Save xlsx as")
                compare(TestFileDialog.acceptText(), "Save")
                compare(TestFileDialog.folder(), folder)
                compare(TestFileDialog.name(), "")
                verify(TestFileDialog.type("book #" + round + " 100%"))
                verify(TestFileDialog.pressReturn())
                tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
                compare(page.outputField.text, folder + "/book #" + round + " 100%.xlsx")
            }
            mouseClick(page.startButton)
            tryCompare(page.resultDialog, "opened", true, 20000)
            compare(page.resultDialog.text, "Orlin log succesfully converted")
            verify(TestFirmwareFiles.exists(DialogFiles.urlOf(folder + "/book #2 100%.xlsx")))
            page.resultDialog.accept()
            TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder))
        }

        // A workbook's name typed without ".xlsx" in another folder than the
        // dialog's start, where a workbook of the full name is: the dialog
        // has nothing to ask about, the page asks about the file it will
        // write, by the name as typed. No keeps the output field and the
        // workbook; Yes, and the conversion, replace it, and from then on,
        // also for a restarted program, the dialog starts in that folder.
        function test_replaceQuestionForTheWrittenName() {
            const page = push()
            const base = DialogFiles.pathOf(String(FileHandler.getTempLocation())) + "/books"
            const start = base + "/start"
            const other = base + "/Other #2 \u00fc"
            const name = "book #1 \u00fc"
            const workbook = other + "/" + name + ".xlsx"
            verify(TestFirmwareFiles.clearFolder(DialogFiles.urlOf(base)))
            verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(start + "/a.txt"), "a"))
            verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(workbook), "mine"))
            DialogFiles.rememberFolder("workbook", start + "/a.txt")
            page.inputField.text = TestGatewayLog.makeLog("replace.db", 300)

            for (const replace of [false, true]) {
                mouseClick(findChild(page, "outputSelectButton"))
                tryVerify(() => TestFileDialog.shown(), 3000, "the save dialog")
                compare(TestFileDialog.folder(), start)
                verify(TestFileDialog.type(other + "/" + name))
                verify(TestFileDialog.pressReturn())
                tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
                compare(TestFileDialog.question(), "")
                tryCompare(page.replaceDialog, "opened", true)
                compare(page.replaceDialog.title, "Replace file?")
                compare(page.replaceDialog.text,
                        "A file named " + Utils.escapeHtml(name) + ".xlsx already exists. Replace it?")
                if (TestShotsDir !== "" && replace) {
                    for (const theme of [1, 2]) {
                        VStyle.themeMode = theme
                        wait(300)
                        grabImage(root.Window.window.contentItem).save(
                                    TestShotsDir + "/converter-replace-" + (theme === 1 ? "light" : "dark") + ".png")
                    }
                    VStyle.themeMode = 1
                }
                mouseClick(page.replaceDialog.standardButton(replace ? Dialog.Yes : Dialog.No))
                tryCompare(page.replaceDialog, "visible", false)
                compare(page.outputField.text, replace ? workbook : "")
                compare(TestFirmwareFiles.readText(DialogFiles.urlOf(workbook)), "mine")
            }

            mouseClick(page.startButton)
            tryCompare(page.resultDialog, "opened", true, 20000)
            compare(page.resultDialog.text, "Orlin log succesfully converted")
            page.resultDialog.accept()
            tryCompare(page.resultDialog, "visible", false)
            verify(TestFirmwareFiles.readText(DialogFiles.urlOf(workbook)).startsWith("PK"))
            // What a restarted program reads: the write it waits to see.
            compare(TestFileDialog.storedSetting("FileDialogWrites/workbook")[0], workbook)

            mouseClick(findChild(page, "outputSelectButton"))
            tryVerify(() => TestFileDialog.shown(), 3000, "the save dialog")
            compare(TestFileDialog.folder(), other)
            verify(TestFileDialog.pressEscape())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
            compare(TestFileDialog.storedSetting("FileDialogs/workbook"), other)
            TestFirmwareFiles.clearFolder(DialogFiles.urlOf(base))
        }

        // A name typed in the save dialog where files of that name are: the
        // question, when there is one, is asked once, by the page, about the
        // file the workbook will be, never by the dialog about the name as
        // typed.
        function test_replaceAskedOnceForTheFileWritten_data() {
            return [
                {tag: "book.txt is there", typed: "book.txt", present: ["book.txt"], written: "book.txt.xlsx",
                 asks: false},
                {tag: "book.txt and book.txt.xlsx are there", typed: "book.txt",
                 present: ["book.txt", "book.txt.xlsx"], written: "book.txt.xlsx", asks: true},
                {tag: "book.xlsx is there", typed: "book.xlsx", present: ["book.xlsx"], written: "book.xlsx",
                 asks: true},
                {tag: "book.XLSX is there", typed: "book.XLSX", present: ["book.XLSX"], written: "book.XLSX",
                 asks: true},
            ]
        }

        function test_replaceAskedOnceForTheFileWritten(data) {
            const page = push()
            const folder = DialogFiles.pathOf(String(FileHandler.getTempLocation())) + "/asked once"
            verify(TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder)))
            for (const name of data.present)
                verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(folder + "/" + name), "mine"))
            DialogFiles.rememberFolder("workbook", folder + "/any")
            mouseClick(findChild(page, "outputSelectButton"))
            tryVerify(() => TestFileDialog.shown(), 3000, "the save dialog")
            compare(TestFileDialog.folder(), folder)
            verify(TestFileDialog.type(data.typed))
            verify(TestFileDialog.pressReturn(true))
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
            compare(TestFileDialog.question(), "")
            if (data.asks) {
                tryCompare(page.replaceDialog, "opened", true)
                compare(page.replaceDialog.text, "A file named " + data.written + " already exists. Replace it?")
                mouseClick(page.replaceDialog.standardButton(Dialog.Yes))
                tryCompare(page.replaceDialog, "visible", false)
            } else {
                verify(!page.replaceDialog.visible)
            }
            compare(page.outputField.text, folder + "/" + data.written)
            TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder))
        }

        // Paths typed into both fields, key by key, as a user types them
        // after clicking each field; then START.
        function typeInto(field, text) {
            mouseClick(field)
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Delete)
            for (const c of text)
                keyClick(c)
            compare(field.text, text)
        }

        // The output typed as the database itself, under its own name or
        // another one, is refused without a question and the log stays as
        // it was; another file is asked about first, No writes nothing and
        // Yes converts; a name without ".xlsx" gets it.
        function test_typedOutput_data() {
            return [
                {tag: "the database's own name", output: "log.db", written: "log.db.xlsx"},
                {tag: "the database itself, named .xlsx", database: "log.xlsx", output: "log.xlsx",
                 refused: true},
                {tag: "a symbolic link to it", output: "link.xlsx", symlink: true, refused: true},
                {tag: "a hard link to it", output: "hard.xlsx", hardlink: true, refused: true},
                {tag: "another file, No", output: "old.xlsx", present: true, replace: false},
                {tag: "another file, Yes", output: "old.xlsx", present: true, replace: true},
                {tag: "no extension, another file there", output: "old", written: "old.xlsx",
                 present: true, replace: true},
                {tag: "no extension, nothing there", output: "new", written: "new.xlsx"},
                // The folder itself, as a user types it before a name: no
                // hidden ".xlsx" inside it, and the page says why.
                {tag: "a folder", output: "", folder: true},
            ]
        }

        function test_typedOutput(data) {
            const page = push()
            const db = TestGatewayLog.makeLog(data.database || "log.db", 50)
            verify(db !== "")
            const folder = db.substring(0, db.lastIndexOf("/"))
            const output = folder + "/" + data.output
            const written = data.written ? folder + "/" + data.written : output
            const before = TestGatewayLog.digest(db)
            if (data.symlink)
                verify(TestGatewayLog.link(db, output, false))
            if (data.hardlink)
                verify(TestGatewayLog.link(db, output, true))
            if (data.present)
                verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(written), "mine"))
            const mine = TestGatewayLog.digest(written)

            typeInto(page.inputField, db)
            typeInto(page.outputField, output)
            mouseClick(page.startButton)
            compare(page.outputField.text, written)
            if (data.folder) {
                tryCompare(page.resultDialog, "opened", true)
                compare(page.resultDialog.text,
                        "Error: " + output + " is a folder. Type a file name for the workbook.")
                verify(!page.replaceDialog.visible)
                verify(!TestGatewayLog.exists(folder + "/.xlsx"))
            } else if (data.refused) {
                tryCompare(page.resultDialog, "opened", true)
                compare(page.resultDialog.text,
                        "Error: The output file is the database itself. Choose another output file.")
                verify(!page.replaceDialog.visible)
                compare(TestGatewayLog.digest(db), before)
                compare(TestGatewayLog.digest(written), before)
            } else if (data.present) {
                tryCompare(page.replaceDialog, "opened", true)
                compare(page.replaceDialog.text, "A file named " + (data.written || data.output)
                        + " already exists. Replace it?")
                verify(!page.progressDialog.visible)
                mouseClick(page.replaceDialog.standardButton(data.replace ? Dialog.Yes : Dialog.No))
                tryCompare(page.replaceDialog, "visible", false)
                if (data.replace) {
                    tryCompare(page.resultDialog, "opened", true, 20000)
                    compare(page.resultDialog.text, "Orlin log succesfully converted")
                    verify(TestFirmwareFiles.readText(DialogFiles.urlOf(written)).startsWith("PK"))
                } else {
                    verify(!page.progressDialog.visible)
                    verify(!page.resultDialog.visible)
                    compare(TestGatewayLog.digest(written), mine)
                }
            } else {
                tryCompare(page.resultDialog, "opened", true, 20000)
                compare(page.resultDialog.text, "Orlin log succesfully converted")
                verify(TestFirmwareFiles.readText(DialogFiles.urlOf(written)).startsWith("PK"))
            }
            compare(TestGatewayLog.digest(db), before)
            verify(TestGatewayLog.exists(db))
            if (page.resultDialog.visible) {
                page.resultDialog.accept()
                tryCompare(page.resultDialog, "visible", false)
            }
            for (const path of data.folder ? [db] : [output, written, db])
                TestGatewayLog.remove(path)
        }

        // Nothing to write to: the page says so, and the converter writes
        // nothing, not even beside the program.
        function test_startWithoutOutput() {
            const page = push()
            page.inputField.text = TestGatewayLog.makeLog("no-output.db", 10)
            compare(page.outputField.text, "")
            const before = TestFileDialog.filesIn(".")
            mouseClick(page.startButton)
            tryCompare(page.resultDialog, "opened", true)
            compare(page.resultDialog.text, "Error: Choose an output file first.")
            verify(!page.progressDialog.visible)
            compare(TestFileDialog.filesIn("."), before)
            page.resultDialog.accept()
            tryCompare(page.resultDialog, "visible", false)
        }

        function test_conversionSucceeds() {
            const page = push()
            page.inputField.text = TestGatewayLog.makeLog("ok.db", 400)
            const out = TestGatewayLog.path("ok.xlsx")
            page.outputField.text = out
            verify(page.startButton.enabled)
            let sawFull = false
            const watch = function() {
                if (page.progressBar.value === 1 && page.progressBar.indeterminate)
                    sawFull = true
            }
            page.progressBar.valueChanged.connect(watch)
            mouseClick(page.startButton)
            tryCompare(successSpy, "count", 1, 20000)
            page.progressBar.valueChanged.disconnect(watch)
            verify(sawFull, "at 100 % the bar turns indeterminate")
            tryCompare(page.progressDialog, "visible", false)
            tryCompare(page.resultDialog, "opened", true)
            compare(page.resultDialog.text, "Orlin log succesfully converted")
            verify(TestGatewayLog.exists(out))
            page.resultDialog.accept()
            tryCompare(page.resultDialog, "visible", false)
            tryCompare(page.startButton, "enabled", true)
        }

        function test_errorKeepsPaths() {
            const page = push()
            const db = TestGatewayLog.path("missing.db")
            const out = TestGatewayLog.path("never.xlsx")
            page.inputField.text = db
            page.outputField.text = out
            mouseClick(page.startButton)
            tryCompare(page.resultDialog, "opened", true)
            compare(page.resultDialog.text, "Error: Sqlite file " + db + " not found")
            verify(!page.progressDialog.visible)
            compare(page.inputField.text, db)
            compare(page.outputField.text, out)
            verify(!TestGatewayLog.exists(out))
            page.resultDialog.accept()
            tryCompare(page.resultDialog, "visible", false)
        }

        function test_cancelClosesWithoutMessage() {
            const page = push()
            page.inputField.text = TestGatewayLog.makeLog("big.db", 20000)
            const out = TestGatewayLog.path("big.xlsx")
            page.outputField.text = out
            mouseClick(page.startButton)
            tryVerify(function() { return page.progressBar.value > 0.02 }, 20000)
            tryCompare(page.startButton, "enabled", false)
            page.progressDialog.reject()
            tryCompare(page.progressDialog, "visible", false)
            tryCompare(cancelledSpy, "count", 1, 20000)
            wait(0)
            verify(!page.resultDialog.visible)
            verify(!TestGatewayLog.exists(out))
        }
    }
}
