import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The firmware file library page over the program's firmware folder of this
// run, with files the real update finders read: which rows show for which
// filter, several-model selections, and what "Remove" removes.
TestCase {
    id: testCase
    name: "FirmwareFiles"
    width: 480
    height: 720
    when: windowShown

    readonly property Item host: parent
    readonly property string folder: String(FileHandler.getFirmwareLocation())
    // Two load disconnect models (.xup files).
    readonly property int modelA: 0xA3B0
    readonly property int modelB: 0xA3B1

    Component {
        id: pageComponent
        PageListFirmwareFiles {
            width: 480
            height: 720
            productFolder: ""
        }
    }

    Component {
        id: tableComponent
        FirmwareInfoTable {}
    }

    SignalSpy {
        id: selectedSpy
        signalName: "fileSelected"
    }

    function initTestCase() {
        // The product script gets its table from the helper, as the window hands it over.
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestFirmwareFiles.clearFolder(folder)
        selectedSpy.clear()
        selectedSpy.target = null
        TestTree.clear()
    }

    function openPage(properties) {
        var page = createTemporaryObject(pageComponent, host, properties)
        selectedSpy.target = page
        return page
    }

    // The list makes its rows for a change of its model when it next lays
    // out, before the next frame; a loaded machine can check before that.
    function laidOut(page) {
        var list = findChild(page, "fileList")
        list.forceLayout()
        return list
    }

    function rows(page) {
        var list = laidOut(page)
        var shown = []
        for (var i = 0; i < list.count; ++i) {
            var row = list.itemAtIndex(i)
            if (row && row.visible)
                shown.push(row.fileName)
        }
        return shown.sort()
    }

    function rowFor(page, name) {
        var list = laidOut(page)
        for (var i = 0; i < list.count; ++i) {
            var row = list.itemAtIndex(i)
            if (row && row.fileName === name)
                return row
        }
        return null
    }

    function test_productIds_data() {
        return [
            { tag: "range", text: "0xA381:0xA383", ids: [0xA381, 0xA382, 0xA383] },
            { tag: "decimal and hex", text: "9763,0x2623", ids: [9763, 9763] },
            { tag: "decimal up to a letter", text: "12ab", ids: [12] },
            { tag: "no digits", text: "abc", ids: [NaN] },
        ]
    }

    function test_productIds(data) {
        var table = createTemporaryObject(tableComponent, testCase)
        var ids = table.productIds(data.text)
        compare(ids.length, data.ids.length)
        for (var i = 0; i < ids.length; ++i) {
            if (isNaN(data.ids[i]))
                verify(isNaN(ids[i]))
            else
                compare(ids[i], data.ids[i])
        }
    }

    // The compatibility filter hides rows of other products but leaves the
    // list (not the empty note) on show; "All" shows every file.
    function test_filters() {
        verify(TestFirmwareFiles.writeXup(folder + "/a.xup", "0xA3B0", "01.10.FF"))
        verify(TestFirmwareFiles.writeXup(folder + "/b.xup", "0xA3B1", "01.11.FF"))
        verify(TestFirmwareFiles.writeText(folder + "/notes.txt", "not firmware"))
        var page = openPage({ productIdFilter: modelA })
        tryCompare(page.userList, "count", 2)
        compare(rows(page), ["a.xup"])
        verify(!findChild(page, "filterSelector").visible)
        compare(rowFor(page, "a.xup").height, 96)
        compare(rowFor(page, "b.xup").height, 0)

        page.productIdFilter = 0xA3B2
        compare(rows(page), [])
        verify(findChild(page, "fileList").visible)
        verify(!findChild(page, "emptyNote").visible)

        page._unlocked = true
        page.selector.currentIndex = 1
        compare(rows(page), ["a.xup", "b.xup"])
        compare(rowFor(page, "a.xup").showFilename, true)
        compare(rowFor(page, "a.xup").showRemoveOption, true)
    }

    // A newer file beside the program is one the update finder offers: the
    // list opened for that offer holds it, and a click on its row chooses it;
    // the program's own files there are never listed.
    function test_fileBesideTheProgram() {
        var beside = String(FileHandler.getTempLocation()) + "/beside the program"
        verify(TestFirmwareFiles.clearFolder(beside))
        verify(TestFirmwareFiles.writeXup(beside + "/newer.xup", "0xA3B0", "01.64.FF"))
        var page = openPage({ productIdFilter: modelA, showBuiltInAndUserFirmware: true, programFolder: beside })
        tryVerify(function () { return rows(page).indexOf("newer.xup") !== -1 }, 5000, "the offered file is listed")
        verify(!findChild(page, "emptyNote").visible)
        mouseClick(rowFor(page, "newer.xup"))
        compare(selectedSpy.count, 1)
        compare(String(selectedSpy.signalArguments[0][0]), beside + "/newer.xup")

        // The library of every product lists no file of the program's own.
        verify(TestFirmwareFiles.writeText(beside + "/TamseloConnect", "a program"))
        var every = openPage({ productIdFilter: 0, showBuiltInAndUserFirmware: true, programFolder: beside })
        tryVerify(function () { return rows(every).indexOf("newer.xup") !== -1 }, 5000, "the offered file is listed")
        compare(rows(every), ["newer.xup"])
        TestFirmwareFiles.clearFolder(beside)
    }

    function test_emptyFolderShowsNote() {
        var page = openPage({ productIdFilter: modelA })
        wait(0)
        verify(!findChild(page, "fileList").visible)
        verify(findChild(page, "emptyNote").visible)
    }

    // A fresh install has no firmware folder yet: the library lists nothing,
    // not the files of the program's working folder.
    function test_missingFolderListsNothing() {
        verify(TestFirmwareFiles.clearFolder(folder))
        var page = openPage({ productIdFilter: 0 })
        wait(300)
        compare(page.userList.count, 0)
        verify(TestFirmwareFiles.exists(folder))
    }

    // A .vff file is listed with the product and version its finder reads.
    function test_vffRow() {
        verify(TestFirmwareFiles.writeVff(folder + "/inverter.vff", 2612568))
        var page = openPage({ productIdFilter: 0x2612 })
        tryCompare(page.userList, "count", 1)
        var row = rowFor(page, "inverter.vff")
        verify(row && row.visible)
        compare(row.pids, [0x2612])
        compare(findChild(row, "versionLine").text, "v568")
        mouseClick(row)
        compare(selectedSpy.count, 1)
        compare(selectedSpy.signalArguments[0][1], 0x2612)
        verify(String(selectedSpy.signalArguments[0][0]).endsWith("/inverter.vff"))
    }

    // One file per model; a model named twice needs two files; the file
    // returned is that of the row clicked last.
    function test_severalModels() {
        verify(TestFirmwareFiles.writeXup(folder + "/a1.xup", "0xA3B0", "01.10.FF"))
        verify(TestFirmwareFiles.writeXup(folder + "/a2.xup", "0xA3B0", "01.10.FF"))
        verify(TestFirmwareFiles.writeXup(folder + "/b.xup", "0xA3B1", "01.10.FF"))
        var page = openPage({ productIdFilter: [modelA, modelB], showBuiltInAndUserFirmware: true })
        verify(page.multiPidUpdate)
        tryCompare(page.mergedList, "count", 3)
        mouseClick(rowFor(page, "a1.xup"))
        mouseClick(rowFor(page, "a2.xup"))
        compare(rowFor(page, "a2.xup").fileChecked, true)
        mouseClick(rowFor(page, "b.xup"))
        compare(selectedSpy.count, 0)
        compare(page.selectedFirmwarePids.length, 3)
        // Unticking one A completes [A, B] with the row just unticked.
        mouseClick(rowFor(page, "a2.xup"))
        compare(selectedSpy.count, 1)
        verify(String(selectedSpy.signalArguments[0][0]).endsWith("/a2.xup"))
        compare(page.selectedFirmwareFiles.length, 2)
    }

    function test_severalModelsVersionsDiffer() {
        verify(TestFirmwareFiles.writeXup(folder + "/a.xup", "0xA3B0", "01.10.FF"))
        verify(TestFirmwareFiles.writeXup(folder + "/b.xup", "0xA3B1", "01.11.FF"))
        var page = openPage({ productIdFilter: [modelA, modelB], showBuiltInAndUserFirmware: true })
        tryCompare(page.mergedList, "count", 2)
        mouseClick(rowFor(page, "a.xup"))
        mouseClick(rowFor(page, "b.xup"))
        compare(selectedSpy.count, 0)
        tryCompare(findChild(page, "versionsDialog"), "opened", true)
    }

    // The row's own "Remove" asks about the file by its name as the folder
    // shows it, markup and all as plain letters; Cancel keeps the file.
    function test_removeAsksByTheName() {
        var name = "a <b> & c.xup"
        verify(TestFirmwareFiles.writeXup(folder + "/" + name, "0xA3B0", "01.10.FF"))
        var page = openPage({ productIdFilter: modelA })
        tryCompare(page.userList, "count", 1)
        var row = rowFor(page, name)
        verify(row)
        mouseClick(findChild(row, "moreButton"))
        var entry = findChild(row, "removeItem")
        tryCompare(entry, "visible", true)
        mouseClick(entry)
        var dialog = findChild(row, "removeDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.text, "Remove a &lt;b&gt; &amp; c.xup?")
        dialog.reject()
        tryCompare(dialog, "visible", false)
        verify(TestFirmwareFiles.exists(folder + "/" + name))
    }

    // "Remove" deletes a file of the program's folder, but only forgets a
    // file the user added from the dialog: that one stays on disk.
    function test_remove() {
        verify(TestFirmwareFiles.writeXup(folder + "/a.xup", "0xA3B0", "01.10.FF"))
        var outside = String(FileHandler.getTempLocation()) + "/users-own.xup"
        verify(TestFirmwareFiles.writeXup(outside, "0xA3B1", "01.10.FF"))
        var page = openPage({ productIdFilter: [modelA, modelB], showBuiltInAndUserFirmware: true })
        tryCompare(page.mergedList, "count", 1)
        page.fileChosen(outside)
        compare(page.mergedList.count, 2)
        mouseClick(rowFor(page, "users-own.xup"))
        compare(page.selectedFirmwareFiles, [outside])

        page.removeEntry({ "fileUrl": outside, "source": "dialog" })
        verify(TestFirmwareFiles.exists(outside))
        compare(page.mergedList.count, 1)
        compare(page.selectedFirmwareFiles, [])

        page.removeEntry({ "fileUrl": page.userList.get(0).fileUrl, "source": "user" })
        verify(!TestFirmwareFiles.exists(folder + "/a.xup"))
        compare(page.userList.count, 0)
        compare(page.mergedList.count, 0)
        wait(50)
        compare(page.mergedList.count, 0)
    }

    // A device left without firmware (an update from the user's own file
    // broken off) whose library is empty: the note does not call it up to
    // date, and its button opens the file dialog, whose file is handed on
    // for the update.
    function test_emptyLibraryOfADeviceWithoutFirmware_data() {
        return [
            { tag: "no firmware", none: true,
              says: "Your product has no firmware, and the library holds none for it. Choose its firmware file to install it again." },
            { tag: "up to date", none: false, says: "Your product is already running the latest firmware version." },
        ]
    }

    function test_emptyLibraryOfADeviceWithoutFirmware(data) {
        var own = String(FileHandler.getTempLocation()) + "/broken-off.xup"
        verify(TestFirmwareFiles.writeXup(own, "0xA3B0", "01.10.FF"))
        var page = openPage({ productIdFilter: modelA, showBuiltInAndUserFirmware: true,
                              productHasNoFirmware: data.none })
        var note = findChild(page, "emptyNote")
        tryVerify(function () { return note.visible }, 3000, "the empty library's note shows")
        compare(findChild(page, "emptyNoteText").text, data.says)
        var button = findChild(page, "chooseFileButton")
        compare(button.visible, data.none)
        if (!data.none)
            return
        mouseClick(button)
        tryVerify(function () { return TestFileDialog.shown() }, 3000, "the file dialog opens")
        verify(TestFileDialog.type(Utils.fixFilePath(own)))
        verify(TestFileDialog.pressReturn())
        tryCompare(selectedSpy, "count", 1)
        compare(Utils.fixFilePath(String(selectedSpy.signalArguments[0][0])), Utils.fixFilePath(own))
    }
}
