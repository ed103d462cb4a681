import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The settings-file manager page over the program's settings folder: what
// it lists and hides, the search, and what opening a file does or reports.
TestCase {
    id: testCase
    name: "SettingsFilesManager"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    property var stackView: null
    readonly property string folder: String(FileHandler.getSettingsLocation())

    Component {
        id: pageComponent
        PageSettingsFilesManager {
            width: 480
            height: 640
        }
    }

    function demo(appVersion) {
        return JSON.stringify({
            productid: "0xA389", minfwversion: "0x417", maxfwversion: "0x417",
            appversion: appVersion, structureversion: 1,
            data: { "/Settings/AuxiliaryInputMode": 1 }
        })
    }

    // The catalogue as the window hands it its table; the script library is
    // shared by the test files, so it gets its old state back.
    property var savedHelper: null

    function initTestCase() {
        savedHelper = Products.ProductsHelper
        Products.ProductsHelper = ProductsHelper
    }

    function cleanupTestCase() {
        Products.ProductsHelper = savedHelper
    }

    function put(name, content) {
        verify(FileHandler.writeFile(content, folder + "/" + name))
    }

    function cleanup() {
        for (const name of ["boat.vozo", "cabin.vozo", "newer.vozo", "notes.txt", "sub/deep.vozo"])
            FileHandler.removeFile(folder + "/" + name)
        TestTree.clear()
    }

    function makePage() {
        var page = createTemporaryObject(pageComponent, host)
        verify(page)
        return page
    }

    function test_listsOnlySettingsFiles() {
        put("boat.vozo", demo("v6.51"))
        put("cabin.vozo", demo("v6.51"))
        put("notes.txt", "x")
        put("sub/deep.vozo", demo("v6.51"))
        var page = makePage()
        var list = findChild(page, "fileList")
        tryCompare(list, "count", 2)
        compare(list.shownRows, 2)
        verify(!findChild(page, "emptyState").visible)

        // The search hides rows; one that finds nothing shows the empty state.
        findChild(page, "searchBox").text = "CAB"
        compare(list.shownRows, 1)
        findChild(page, "searchBox").text = "no such file"
        compare(list.shownRows, 0)
        verify(findChild(page, "emptyState").visible)

        // A removed file leaves by itself.
        findChild(page, "searchBox").text = ""
        verify(FileHandler.removeFile(folder + "/boat.vozo"))
        tryCompare(list, "count", 1)
    }

    function test_emptyFolder() {
        var page = makePage()
        compare(findChild(page, "fileList").shownRows, 0)
        verify(findChild(page, "emptyState").visible)
    }

    function test_openingAFile_data() {
        return [
            { tag: "demo opens", app: "v6.51", opened: true, message: "" },
            { tag: "newer application", app: "v9.99", opened: false, message: "#5" },
        ]
    }

    function test_openingAFile(data) {
        put("newer.vozo", demo(data.app))
        var page = makePage()
        var path = folder.replace("file://", "") + "/newer.vozo"
        compare(page.firstProductId(path), 0xA389)
        page.fileSelected(path, page.firstProductId(path))
        compare(page.lastDemoUid !== "", data.opened)
        compare(page.messageDialog.visible, !data.opened)
        if (data.opened)
            TestTree.remove(page.lastDemoUid)
        else
            verify(page.messageDialog.text.indexOf(data.message) !== -1, page.messageDialog.text)
        page.messageDialog.close()
    }
}
