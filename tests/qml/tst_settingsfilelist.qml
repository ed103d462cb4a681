import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The settings file list over the program's settings folder with files of
// one product, of a range, of a list, a broken one and one in capitals; the
// row's own rules (product ids, revision); and the manager page's removal
// through the shared row.
TestCase {
    id: testCase
    name: "SettingsFileList"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    readonly property string folder: String(FileHandler.getSettingsLocation())
    readonly property var names: ["alpha.vozo", "broken.vozo", "list.vozo", "range.vozo", "SHOUT.VOZO"]

    Component {
        id: pageComponent
        PageListSettingsFiles {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: managerComponent
        PageSettingsFilesManager {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: rowComponent
        DelegateSettingFile {
            width: 400
        }
    }

    property var savedHelper: null

    function initTestCase() {
        savedHelper = Products.ProductsHelper
        Products.ProductsHelper = ProductsHelper
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanupTestCase() {
        Products.ProductsHelper = savedHelper
    }

    function file(productid) {
        return JSON.stringify({ productid: productid, minfwversion: "0x417", maxfwversion: "0x417",
                                appversion: "v6.51", structureversion: 1,
                                data: { "/Settings/AuxiliaryInputMode": 1 } })
    }

    function init() {
        const contents = [file("0xA389"), "no settings file", file(["0xA389", "0xA38A"]),
                          file("0xA389:0xA38A"), file("0xA389")]
        for (let i = 0; i < names.length; ++i)
            verify(FileHandler.writeFile(contents[i], folder + "/" + names[i]))
    }

    function cleanup() {
        for (const name of names)
            FileHandler.removeFile(folder + "/" + name)
    }

    function rowsOf(list) {
        const out = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const row = list.contentItem.children[i]
            if (row.fileName !== undefined)
                out.push(row)
        }
        return out.sort((a, b) => a.y - b.y)
    }

    function loaded(page) {
        const list = findChild(page, "fileList")
        tryVerify(function () { return rowsOf(list).length === 4 }, 5000)
        return list
    }

    function test_rowsAndPids() {
        const page = createTemporaryObject(pageComponent, host, { productIdFilter: 0xA389 })
        const rows = rowsOf(loaded(page))
        compare(rows.map(r => r.fileName), ["alpha.vozo", "broken.vozo", "list.vozo", "range.vozo"])
        compare(rows.map(r => r.pid), [0xA389, 0, 0, 0])
        compare(rows[0].modelText, Products.getDeviceDetails(0xA389).model)
        // Several products: the first one's picture and model.
        compare(rows[2].modelText, Products.getDeviceDetails(0xA389).model)
        // A broken file stays listed as product 0.
        compare(rows[1].modelText, Products.getDeviceDetails(0).model)
        verify(rows.every(r => r.productIdFilter === 0xA389))

        const spy = signalSpy.createObject(page, { target: page, signalName: "fileSelected" })
        mouseClick(findChild(rows[0], "rowButton"))
        mouseClick(findChild(rows[3], "rowButton"))
        compare(spy.count, 2)
        compare(spy.signalArguments[0][0], rows[0].filePath)
        compare(spy.signalArguments[0][1], 0xA389)
        compare(spy.signalArguments[1][1], 0)
        verify(!findChild(rows[0], "optionsButton").visible)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function test_search() {
        const page = createTemporaryObject(pageComponent, host)
        const list = loaded(page)
        const searchBox = findChild(page, "searchBox")
        searchBox.text = "RANGE"
        tryVerify(function () { return rowsOf(list).filter(r => r.visible).length === 1 })
        searchBox.text = String(Products.getDeviceDetails(0xA389).model).toUpperCase()
        tryVerify(function () { return rowsOf(list).filter(r => r.visible).length === 3 })
        searchBox.text = "nothing like it"
        tryVerify(function () { return findChild(page, "emptyState").visible })
        searchBox.text = ""
        tryVerify(function () { return rowsOf(list).filter(r => r.visible).length === 4 })
        tryVerify(function () { return !findChild(page, "emptyState").visible })
    }

    function test_familyInsteadOfFileName() {
        const page = createTemporaryObject(pageComponent, host, { showFileName: false })
        const rows = rowsOf(loaded(page))
        compare(findChild(rows[0], "nameLine").text, Products.getDeviceDetails(0xA389).family)
        findChild(page, "searchBox").text = "alpha"
        tryVerify(function () { return rowsOf(findChild(page, "fileList")).every(r => !r.visible) })
    }

    function within(item, ancestor) {
        for (let p = item; p; p = p.parent) {
            if (p === ancestor)
                return true
        }
        return false
    }

    // Whether the middle of `item` lies inside the view that scrolls it.
    function inSight(item, view) {
        const c = item.mapToItem(view, item.width / 2, item.height / 2)
        return c.x >= 0 && c.y >= 0 && c.x <= view.width && c.y <= view.height
    }

    // More files than the page shows: Tab reaches every file, in the order
    // shown, on every round, each scrolled into sight; Down goes on to the
    // next file and Return opens it.
    function test_tabReachesEveryFile_data() {
        return [{ tag: "settings files", component: pageComponent },
                { tag: "settings files manager", component: managerComponent }]
    }

    function test_tabReachesEveryFile(data) {
        const many = Array.from({ length: 30 }, (_, i) => "many" + String(i).padStart(2, "0") + ".vozo")
        for (const name of many)
            verify(FileHandler.writeFile(file("0xA389"), folder + "/" + name))
        try {
            const page = createTemporaryObject(data.component, host)
            const spy = signalSpy.createObject(page, { target: page, signalName: "fileSelected" })
            const list = findChild(page, "fileList")
            tryCompare(list, "count", 34)
            tryVerify(() => list.contentHeight > 2 * list.height, 5000, "the list scrolls")
            const inOrder = Array.from({ length: list.count }, (_, i) => list.model.get(i, "fileName"))
            const focused = () => host.Window.activeFocusItem
            // The file row that has the keys, or null.
            const rowOfFocus = function () {
                for (let p = focused(); p; p = p.parent) {
                    if (p.fileName !== undefined && p.parent && within(p, list))
                        return p
                }
                return null
            }
            const reached = []
            let last = null
            for (let i = 0; i < 4 * (list.count + 4) && reached.length < 2 * list.count; ++i) {
                keyClick(Qt.Key_Tab)
                const row = rowOfFocus()
                if (row && row !== last) {
                    reached.push(row.fileName)
                    verify(inSight(row, list), "Tab reached " + row.fileName + " out of sight")
                }
                last = row
            }
            compare(reached, inOrder.concat(inOrder))
            keyClick(Qt.Key_Backtab)
            keyClick(Qt.Key_Down)
            const row = rowOfFocus()
            compare(row ? row.fileName : "", inOrder[inOrder.length - 1])
            verify(inSight(row, list), "Down reached " + row.fileName + " out of sight")
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], row.filePath)
        } finally {
            for (const name of many)
                FileHandler.removeFile(folder + "/" + name)
        }
    }

    function test_getIds_data() {
        return [
            { tag: "one", text: "41026", ids: [41026] },
            { tag: "range", text: "41026:41028", ids: [41026, 41027, 41028] },
            { tag: "mixed order kept", text: "5,3:4", ids: [5, 3, 4] },
            { tag: "reversed range", text: "9:7", ids: [] },
            { tag: "hex", text: "0xA389", ids: [0xA389] }
        ]
    }

    function test_getIds(data) {
        const row = createTemporaryObject(rowComponent, host)
        compare(row.getIds(data.text), data.ids)
        verify(isNaN(row.getIds("")[0]))
    }

    function test_revision_data() {
        return [
            { tag: "rev2", remark: "board rev2", badge: true, text: "Rev2" },
            { tag: "rev10", remark: "rev10", badge: true, text: "Rev10" },
            { tag: "rev1", remark: "rev1", badge: false },
            { tag: "capital", remark: "Rev2", badge: false },
            { tag: "none", remark: "", badge: false }
        ]
    }

    function test_revision(data) {
        const row = createTemporaryObject(rowComponent, host)
        row.product = { remark: data.remark, model: "M", family: "F", icon: "" }
        compare(findChild(row, "revisionBadge").visible, data.badge)
        if (data.badge)
            compare(findChild(row, "revisionLabel").text, data.text)
    }

    function test_pathNormalising_data() {
        return [
            { tag: "file url", path: "file:///tmp/a.vozo", normalised: "/tmp/a.vozo" },
            { tag: "drive letter", path: "/C:/Users/a.vozo", normalised: "C:/Users/a.vozo" },
            { tag: "capital suffix", path: "/tmp/b.VOZO", normalised: "/tmp/b.VOZO" }
        ]
    }

    function test_pathNormalising(data) {
        const row = createTemporaryObject(rowComponent, host)
        row.getSettingsInfo(data.path)
        compare(row.path, data.normalised)
        compare(row.getSettingsInfo("/tmp/notes.txt"), "")
    }

    // The file manager's rows are the same rows, with the options menu.
    function test_removeThroughTheMenu() {
        const page = createTemporaryObject(managerComponent, host)
        const list = loaded(page)
        const row = rowsOf(list).find(r => r.fileName === "alpha.vozo")
        verify(findChild(row, "optionsButton").visible)
        row.removeDialog.open()
        tryVerify(function () { return row.removeDialog.opened })
        compare(row.removeDialog.text, "Remove alpha.vozo?")
        row.removeDialog.reject()
        verify(FileHandler.fileExists(folder + "/alpha.vozo"))
        row.removeDialog.open()
        tryVerify(function () { return row.removeDialog.opened })
        row.removeDialog.accept()
        verify(!FileHandler.fileExists(folder + "/alpha.vozo"))
        tryVerify(function () { return rowsOf(list).every(r => r.fileName !== "alpha.vozo") }, 5000)
    }

    // The tool bar opens the list by its name, wherever the module keeps it.
    function test_pageFoundByName() {
        compare(Utils.pageOrPlaceholder(ProductsHelper, null, "PageListSettingsFiles.qml"),
                "qrc:/qml/settingsfiles/PageListSettingsFiles.qml")
    }
}
