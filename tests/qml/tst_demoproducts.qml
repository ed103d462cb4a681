import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.folderlistmodel
import qml

// The demo library over the program's own resources: the index is grouped
// and ordered by family name; the search is one contiguous substring of
// product family and family name, debounced; a result opens a demo device
// made from its file, registers the pair with the screen lock and pushes the
// product's page on it; every demo file of the index opens.
TestCase {
    id: testCase
    name: "DemoProducts"
    width: 480
    height: 800
    when: windowShown
    visible: true

    readonly property Item host: parent

    Component {
        id: pageComponent
        PageDemoProducts {
            width: 480
            height: 800
        }
    }
    // The window as far as the page pushes onto it.
    Component {
        id: windowComponent
        QtObject {
            property var pushed: []
            function pageArgument(fileName, properties) {
                return [fileName, properties]
            }
            function pushPage(arg) {
                pushed.push(arg)
            }
        }
    }
    Component {
        id: lockComponent
        QtObject {
            property var entered: []
            function enterDemoScreen(file, pid) {
                entered.push([file, pid])
            }
        }
    }
    Component {
        id: emptyPage
        Item {}
    }
    Component {
        id: itemComponent
        ZUdiItem {}
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage() {
        var page = createTemporaryObject(pageComponent, host)
        page._window = createTemporaryObject(windowComponent, testCase)
        page._lock = createTemporaryObject(lockComponent, testCase)
        tryVerify(function () { return page.indexReady }, 10000)
        return page
    }

    function rows(model, role) {
        var out = []
        for (var i = 0; i < model.count; ++i)
            out.push(model.get(i)[role])
        return out
    }

    // The results follow the typed text after a short pause, the page's one
    // timer: they are read once it has run out.
    function search(page, text) {
        findChild(page, "searchPane").text = text
        var pause = null
        for (var i = 0; i < page.contentData.length; ++i) {
            if (String(page.contentData[i]).indexOf("QQmlTimer") === 0)
                pause = page.contentData[i]
        }
        verify(pause && pause.running)
        tryVerify(function () { return !pause.running })
        return findChild(page, "searchResultsModel")
    }

    function test_indexOrder() {
        var page = makePage()
        var index = findChild(page, "allFilesModel")
        verify(index.count > 0)
        var names = rows(index, "familyName")
        var sorted = names.slice().sort(function (a, b) { return a.localeCompare(b) })
        compare(names, sorted)
        // One block per family, its files in product-family order.
        for (var i = 1; i < index.count; ++i) {
            var a = index.get(i - 1)
            var b = index.get(i)
            if (a.familyName === b.familyName)
                verify(a.productFamily.localeCompare(b.productFamily) <= 0, a.productFamily + " / " + b.productFamily)
        }
        // A file's product comes from its ids, not its name.
        var lodrik = rows(index, "prodIds").indexOf(0xA389)
        verify(lodrik >= 0)
        compare(index.get(lodrik).folder, "qrc:/settings_files/demos/lodrik")
        compare(index.get(lodrik).prodIds, 0xA389)
        compare(index.get(lodrik).productFamily, Products.getDeviceDetails(0xA389).family)
        compare(index.get(lodrik).searchBlob, (index.get(lodrik).productFamily + " Lodrik").toLowerCase())
        // The debug-only families stay out of a release build's index.
        verify(names.indexOf("Dorva HS") === -1)
        verify(!findChild(page, "demoList").itemAtIndex(8).visible)
    }

    function test_search_data() {
        return [
            { tag: "blanks only", text: "   ", families: [] },
            { tag: "family name", text: "lodrik", families: ["Lodrik"] },
            { tag: "two words across product and family",
              text: Products.getDeviceDetails(0xA06B).family.split(" ").pop().toLowerCase() + " solar",
              families: ["Solar chargers"] },
            { tag: "words out of order",
              text: "solar " + Products.getDeviceDetails(0xA06B).family.split(" ")[0].toLowerCase(), families: [] },
            { tag: "no hit", text: "no such product", families: [] }
        ]
    }

    function test_search(data) {
        var page = makePage()
        var list = findChild(page, "demoList")
        var results = search(page, data.text)
        verify(list.searching)
        var families = rows(results, "familyName").filter(function (v, i, a) { return a.indexOf(v) === i })
        compare(families, data.families)
        // A search without a hit says so; the card is never left blank.
        compare(findChild(page, "noResultsHint").visible, data.families.length === 0)
    }

    function test_debounce() {
        var page = makePage()
        var box = findChild(page, "searchPane")
        var results = findChild(page, "searchResultsModel")
        var typed = Date.now()
        box.text = "l"
        box.text = "lo"
        box.text = "lodrik"
        wait(60)
        // No results while less than the 150 ms pause (less a frame of the
        // timer's clock) has gone since the typing; a machine that stalled
        // the wait past it leaves the check undone.
        if (Date.now() - typed < 130)
            compare(results.count, 0)
        tryVerify(function () { return results.count > 0 }, 1000)
    }

    // A result opens a demo device with the file's values on the product's page.
    function test_openFromSearch() {
        var page = makePage()
        var results = search(page, "lodrik")
        var row = rows(results, "prodIds").indexOf(0xA389)
        verify(row >= 0)
        var list = findChild(page, "demoList")
        list.positionViewAtIndex(row, ListView.Center)
        tryVerify(function () { return list.itemAtIndex(row) !== null })
        var entry = results.get(row)
        findChild(list.itemAtIndex(row), "rowButton").clicked()
        var window = page._window
        compare(window.pushed.length, 1)
        var uid = window.pushed[0][1].bindPrefix
        verify(uid.indexOf(".faketarget") !== -1, uid)
        compare(window.pushed[0][0], Products.getDeviceDetails(0xA389).page)
        compare(page._lock.entered, [[entry.file, 0xA389]])
        var name = createTemporaryObject(itemComponent, testCase, { bind: uid + "/CustomName" })
        tryCompare(name, "value", "Lodrik 500A")
        // Opened again: a second device under a new uid.
        findChild(list.itemAtIndex(row), "rowButton").clicked()
        compare(window.pushed.length, 2)
        verify(window.pushed[1][1].bindPrefix !== uid)
    }

    // A family opens its folder's file list; a file chosen there opens the
    // demo on top of that list.
    function test_browseFamily() {
        var page = makePage()
        var list = findChild(page, "demoList")
        var row = -1
        var families = findChild(page, "familiesModel")
        for (var i = 0; i < families.count; ++i)
            if (families.get(i).folder === "qrc:/settings_files/demos/lodrik")
                row = i
        list.positionViewAtIndex(row, ListView.Center)
        tryVerify(function () { return list.itemAtIndex(row) !== null })
        findChild(list.itemAtIndex(row), "rowButton").clicked()
        var pushed = page._window.pushed[0]
        compare(pushed[1].settingsLocation, "qrc:/settings_files/demos/lodrik")
        compare(pushed[1].showFileName, false)
        var filesPage = createTemporaryObject(pushed[0], host, pushed[1])
        var files = filesPage.folderModel
        tryVerify(function () { return files.status === FolderListModel.Ready && files.count > 0 })
        var at = -1
        for (i = 0; i < files.count; ++i)
            if (String(files.get(i, "fileName")).indexOf("Lodrik_500A") === 0)
                at = i
        verify(at >= 0)
        var file = String(files.get(at, "fileUrl"))
        filesPage.fileSelected(file, 0xA389)
        verify(filesPage.bindPrefix.indexOf(".faketarget") !== -1)
        compare(page._window.pushed[1][1].bindPrefix, filesPage.bindPrefix)
        compare(page._lock.entered, [[file, 0xA389]])
    }

    // One file of each family, opened as a demo on its product's page in a
    // window as the device list has it: every demo product names a page, and
    // the page takes the demo without a warning.
    function test_oneFilePerFamilyOpensItsPage() {
        var page = makePage()
        var index = findChild(page, "allFilesModel")
        var folders = []
        var gaps = []
        var harness = Qt.createComponent("DeviceListHarness.qml")
        verify(harness.status === Component.Ready, harness.errorString())
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 600, "height": 800 })
        verify(window)
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        failOnWarning(/.*/)
        for (var i = 0; i < index.count; ++i) {
            var entry = index.get(i)
            if (folders.indexOf(entry.folder) >= 0)
                continue
            folders.push(entry.folder)
            var name = String(Products.getDeviceDetails(entry.prodIds).page).replace(/\.qml$/, "")
            if (name === "") {
                gaps.push(entry.file)
                continue
            }
            var uid = SettingsManager.createFakeTarget(entry.file, entry.prodIds)
            verify(uid !== "", entry.file)
            var component = Qt.createQmlObject("import QtQuick\nimport qml\nComponent { " + name + " {} }",
                                               testCase, "demoPage_" + name)
            window.stackView.push(component, { "bindPrefix": uid }, StackView.Immediate)
            tryCompare(window.stackView, "depth", 2)
            compare(window.stackView.currentItem.bindPrefix, uid)
            wait(200)
            window.stackView.pop(StackView.Immediate)
            tryCompare(window.stackView, "depth", 1)
        }
        compare(gaps, [])
        verify(folders.length >= 16, folders.length)
    }

    function test_everyDemoFileOpens() {
        var page = makePage()
        var index = findChild(page, "allFilesModel")
        var failed = []
        verify(index.count >= 6, index.count)
        for (var i = 0; i < index.count; ++i) {
            var entry = index.get(i)
            if (!entry.prodIds || SettingsManager.createFakeTarget(entry.file, entry.prodIds) === "")
                failed.push(entry.file)
        }
        compare(failed, [])
    }

    // The Pramel page draws one tile per cell: every tile shows its cell's
    // voltage, and together they make up the battery's.
    function test_pramelCellsShown() {
        var file = "qrc:/settings_files/demos/pramel/24V_A0EE_a0ee.vozo"
        var uid = SettingsManager.createFakeTarget(file, 0xA0EE)
        verify(uid !== "")
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 480, "height": 800 })
        window.stackView.push(window.pageArgument("PagePramel.qml", { "bindPrefix": uid })[0],
                              { "bindPrefix": uid }, StackView.Immediate)
        var page = window.stackView.currentItem
        var tiles = []
        tryVerify(function () {
            tiles = []
            collect(page, "cellVoltage", tiles)
            return tiles.length === 8 && tiles.every(function (t) { return /^3\.\d+ ?V$/.test(t.text) })
        }, 5000)
        var total = tiles.reduce(function (sum, t) { return sum + parseFloat(t.text) }, 0)
        var battery = createTemporaryObject(itemComponent, testCase, { bind: uid + "/Dc/0/Voltage" })
        verify(Math.abs(total - battery.value) < 0.05, total + " / " + battery.value)
    }

    function collect(item, name, out) {
        if (!item)
            return
        if (item.objectName === name && item.visible)
            out.push(item)
        for (var i = 0; i < item.children.length; ++i)
            collect(item.children[i], name, out)
    }
}
