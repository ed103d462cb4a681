import QtQuick
import QtQuick.Controls
import QtTest
import qml

// A firmware file chosen as a desktop user chooses one: the device card's
// "Manual update" opens Qt's own file dialog (this machine has no platform
// theme), a file is clicked or its path typed into the dialog's path field,
// and Open is clicked; the update page that follows shows the file's version
// and, on Update, hands the device that file's content. The dialog answers a
// click with a file: URL and a typed path with a plain path.
Item {
    id: top
    width: 1000
    height: 800

    readonly property string uid: "com.test.fwchoice"
    // A solar charger: its files are .dup.
    readonly property int product: 0xA053

    // The window member the card pushes the update page with.
    property QtObject appWindow: QtObject {
        property Item pushed: null
        function pushPage(argument) {
            var component = Qt.createComponent(argument[0])
            pushed = component.createObject(top, Object.assign({ "width": 480, "height": 720 }, argument[1]))
        }
    }

    Component {
        id: cardComponent
        CardDeviceInfo {
            width: 420
            bindPrefix: "com.test.fwchoice"
        }
    }

    TestCase {
        name: "FirmwareFileChoice"
        when: windowShown

        readonly property string folder: String(FileHandler.getTempLocation()) + "/fwchoice"
        property var savedHelper: null

        function initTestCase() {
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }

        function init() {
            verify(TestFirmwareFiles.clearFolder(folder))
            TestTree.addService(uid)
            TestTree.produce(uid + "/ProductId", product)
            TestTree.produce(uid + "/Connected", true)
            TestTree.produce(uid + "/Mgmt/Connection", "USB")
            TestTree.produce(uid + "/FirmwareVersion", 0x0163)
            TestTree.produce(uid + "/Update/ToVersion", 0xFFFFFF)
            TestTree.produce(uid + "/Update/Contents", "")
            TestTree.clearWrites()
        }

        function cleanup() {
            if (top.appWindow.pushed)
                top.appWindow.pushed.destroy()
            top.appWindow.pushed = null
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

        function inWindow(accept) {
            return find(top.Window.window.contentItem, accept)
        }

        // A .dup for the solar charger at v1.65 (its firmware id 0x4165).
        function dupText() {
            return "<?xml version=\"1.0\"?>\n<zcm><model><description>Solar charger</description>"
                    + "<id>0x" + product.toString(16).toUpperCase() + "</id></model>"
                    + "<firmware><id>16741</id><content>1</content></firmware>"
                    + "<app><block>ABAAAQID</block></app></zcm>\n"
        }

        function test_chosenFileReachesTheUpdate_data() {
            return [
                { tag: "clicked", name: "charger.dup" },
                { tag: "clicked, name with # and %", name: "charger #2 100%.dup" },
                { tag: "typed path", name: "charger.dup", typed: true },
                { tag: "typed path, name with # and %", name: "charger #2 100%.dup", typed: true },
            ]
        }

        // Chooses the file `name` of the folder in the dialog the card's
        // "Manual update" opens, clicked or its path typed; the update page
        // that opens.
        function chooseFile(name, typed) {
            var path = DialogFiles.pathOf(folder) + "/" + name
            DialogFiles.rememberFolder("firmware", path)
            var card = createTemporaryObject(cardComponent, top)
            var manual = findChild(card, "updateButton")
            tryCompare(manual, "visible", true)
            compare(manual.text, "Manual update")
            mouseClick(manual)

            var list = null
            tryVerify(function () {
                list = inWindow(function (c) { return c.objectName === "fileDialogListView" })
                return list !== null
            }, 3000, "the file dialog opens")
            compare(String(list.model.folder), String(DialogFiles.urlOf(folder)))
            var open = inWindow(function (c) { return c.text === "Open" && c.hasOwnProperty("checkable") })
            verify(open, "the accept button says Open")
            if (typed) {
                // The path field of the dialog's folder bar.
                keySequence("Ctrl+L")
                var field = null
                tryVerify(function () {
                    field = inWindow(function (c) { return c.hasOwnProperty("echoMode") && c.activeFocus })
                    return field !== null
                }, 3000, "the path field opens")
                field.selectAll()
                keyClick(Qt.Key_Delete)
                for (var i = 0; i < path.length; ++i)
                    keyClick(path.charAt(i))
                keyClick(Qt.Key_Return)
            } else {
                var row = null
                tryVerify(function () {
                    row = inWindow(function (c) {
                        return String(c.objectName).indexOf("fileDialogDelegate") === 0 && c.fileName === name
                    })
                    return row !== null
                }, 3000, "the folder shows " + name)
                mouseClick(row)
                tryCompare(open, "enabled", true)
                mouseClick(open)
            }

            tryVerify(function () { return top.appWindow.pushed !== null }, 3000, "the update page opens")
            return top.appWindow.pushed
        }

        function test_chosenFileReachesTheUpdate(data) {
            var path = DialogFiles.pathOf(folder) + "/" + data.name
            verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(path), dupText()))
            var page = chooseFile(data.name, data.typed === true)
            verify(!findChild(page, "invalidFileDialog").opened, "the file is read")
            tryCompare(findChild(page, "newVersionLabel"), "text", "New version: v1.65")
            var update = findChild(page, "updateButton")
            tryCompare(update, "enabled", true)
            mouseClick(update)
            var written = []
            tryVerify(function () {
                written = TestTree.writes().filter(function (w) { return w.uid === uid + "/Update/Contents" })
                return written.length === 1
            }, 3000, "the content goes to the device")
            compare(written[0].value.updater, "dup")
            compare(written[0].value.content, dupText())
        }

        // A file over the reader's 64 MiB, a sound .dup at its start: the
        // page says it is too large and names the limit, before reading it.
        function test_tooLargeFileNamesTheLimit() {
            var name = "huge.dup"
            var path = DialogFiles.pathOf(folder) + "/" + name
            verify(TestFirmwareFiles.writeSparse(DialogFiles.urlOf(path), dupText(), 64 * 1048576 + 1))
            var page = chooseFile(name, false)
            var dialog = findChild(page, "invalidFileDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "File too large")
            verify(String(dialog.text).indexOf("larger than 64 MiB") >= 0, dialog.text)
            compare(TestTree.writes().filter(function (w) { return w.uid === uid + "/Update/Contents" }), [])
        }
    }
}
