import QtQuick
import QtQuick.Controls
import QtTest
import qml

// A firmware file chosen as a desktop user chooses one: the device card's
// "Manual update" opens the file dialog (Qt's widget dialog: this machine has
// no platform theme), a file is clicked or its path typed into the name
// field, and Return pressed; the update page that follows shows the file's
// version and, on Update, hands the device that file's content.
Item {
    id: top
    width: 1000
    height: 800

    readonly property string uid: "com.test.fwchoice"
    // A solar charger: its files are .dup.
    readonly property int solarCharger: 0xA053
    property int product: solarCharger
    // The device page's item set, which the card asks about a charging
    // station's online update; none for the other devices.
    property var items: null

    // A charging station whose own check found a newer version: the only
    // state in which its card offers an update.
    QtObject {
        id: stationItems
        readonly property bool isAnEvcs: true
        readonly property bool isOnlineUpdateAvailable: true
        readonly property string checkVersion: "1.30"
    }

    // The window's stack, which the card pushes the firmware library on.
    property QtObject stackView: QtObject {
        property Item currentItem: null
        function safePush(argument) {
            var list = Array.isArray(argument) ? argument : [argument, {}]
            var component = Qt.createComponent(list[0])
            currentItem = component.createObject(top, Object.assign({ "width": 480, "height": 720 }, list[1]))
            return currentItem
        }
        function safePop() {
            if (currentItem)
                currentItem.visible = false
        }
    }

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
            DialogFiles.rememberFolder("firmware", DialogFiles.pathOf(folder) + "/any")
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
            if (top.stackView.currentItem)
                top.stackView.currentItem.destroy()
            top.stackView.currentItem = null
            top.product = top.solarCharger
            top.items = null
            TestTree.clear()
            TestFirmwareFiles.clearFolder(folder)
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
            var card = createTemporaryObject(cardComponent, top)
            var manual = findChild(card, "updateButton")
            tryCompare(manual, "visible", true)
            compare(manual.text, "Manual update")
            mouseClick(manual)
            pickInDialog(name, typed)
            tryVerify(function () { return top.appWindow.pushed !== null }, 3000, "the update page opens")
            return top.appWindow.pushed
        }

        // Picks the file `name` of the folder in the file dialog that is
        // opening, clicked or its path typed into the name field.
        function pickInDialog(name, typed) {
            tryVerify(function () { return TestFileDialog.shown() }, 3000, "the file dialog opens")
            compare(TestFileDialog.folder(), DialogFiles.pathOf(folder))
            compare(TestFileDialog.acceptText(), "Open")
            if (typed) {
                verify(TestFileDialog.type(DialogFiles.pathOf(folder) + "/" + name))
            } else {
                tryVerify(function () { return TestFileDialog.listed().indexOf(name) !== -1 }, 3000,
                          "the folder shows " + name)
                verify(TestFileDialog.click(name))
                compare(TestFileDialog.name(), name)
            }
            verify(TestFileDialog.pressReturn())
            tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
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

        // A sound file for another product, or for products around this one,
        // chosen by hand: the page says at once, in the words of the
        // update's own refusal, that it is not for this device; nothing goes
        // to the device. A list that names the device is taken.
        function test_fileForAnotherProduct_data() {
            return [
                { tag: "another product", ids: "0xA060", refused: true },
                { tag: "a list without it", ids: "0xA040:0xA052,0xA054", refused: true },
                { tag: "a range with it", ids: "0xA050:0xA055", refused: false },
            ]
        }

        function test_fileForAnotherProduct(data) {
            var text = dupText().replace("<id>0xA053</id>", "<id>" + data.ids + "</id>")
            verify(text.indexOf(data.ids) > 0)
            verify(TestFirmwareFiles.writeText(DialogFiles.urlOf(DialogFiles.pathOf(folder) + "/other.dup"), text))
            var page = chooseFile("other.dup", false)
            var dialog = findChild(page, "invalidFileDialog")
            if (!data.refused) {
                tryCompare(findChild(page, "newVersionLabel"), "text", "New version: v1.65")
                verify(!dialog.opened)
                return
            }
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Invalid or inaccessible file")
            compare(String(dialog.text).indexOf("D90 "), 0, dialog.text)
            verify(String(dialog.text).indexOf("not for this product") > 0, dialog.text)
            compare(TestTree.writes().filter(function (w) { return w.uid === uid + "/Update/Contents" }), [])
        }

        // A sound file that grows past 64 MiB after it was chosen (replaced
        // by a larger one, or still being written): Update checks its size
        // again before reading it, refuses it with the message such a file
        // gets at the choice, and nothing goes to the device.
        function test_fileGrownAfterTheChoice() {
            var url = DialogFiles.urlOf(DialogFiles.pathOf(folder) + "/charger.dup")
            verify(TestFirmwareFiles.writeText(url, dupText()))
            var page = chooseFile("charger.dup", false)
            var dialog = findChild(page, "invalidFileDialog")
            tryCompare(findChild(page, "newVersionLabel"), "text", "New version: v1.65")
            verify(!dialog.opened, "the file is taken at the choice")
            verify(TestFirmwareFiles.extend(url, 64 * 1048576 + 1))
            var update = findChild(page, "updateButton")
            tryCompare(update, "enabled", true)
            mouseClick(update)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "File too large")
            compare(dialog.text, "The selected file is larger than 64 MiB, the most a firmware file of this "
                    + "kind may hold. Update cannot be performed.")
            compare(page.updateTriggered, false)
            compare(TestTree.writes().filter(function (w) { return w.uid === uid + "/Update/Contents" }), [])
        }

        // A file over its reader's 64 MiB, a sound file of its format at
        // its start, chosen on each road a user has to that format: the page
        // says it is too large and names the limit, and nothing is read
        // into the update.
        function test_tooLargeFileNamesTheLimit_data() {
            return [
                { tag: "dup, solar charger", name: "huge.dup", product: solarCharger, road: "card" },
                { tag: "vup, mains charger", name: "huge.vup", product: 0xA002, road: "card" },
                { tag: "vff, bus unit", name: "huge.vff", product: 0x2612, road: "library" },
                { tag: "evcsup, charging station", name: "evcs_v1.30_C023.evcsup", product: 0xC023,
                  road: "station" },
            ]
        }

        // The update page a file of the folder is chosen on, on the road
        // `data.road` to the file's format; `typed` types its path.
        function pageOnRoad(data, typed) {
            var page = null
            if (data.road === "card") {
                page = chooseFile(data.name, typed)
            } else if (data.road === "library") {
                TestTree.produce(uid + "/Mgmt/Connection", "ZI.Var")
                var card = createTemporaryObject(cardComponent, top)
                mouseClick(findChild(card, "updateButton"))
                tryVerify(function () { return top.stackView.currentItem !== null }, 3000, "the library opens")
                var openButton = findChild(top.stackView.currentItem, "openFileButton")
                tryCompare(openButton, "visible", true)
                mouseClick(openButton)
                pickInDialog(data.name, typed)
                tryVerify(function () { return top.appWindow.pushed !== null }, 3000, "the update page opens")
                page = top.appWindow.pushed
            } else {
                top.items = stationItems
                var stationCard = createTemporaryObject(cardComponent, top)
                var update = findChild(stationCard, "updateButton")
                tryCompare(update, "visible", true)
                compare(update.text, "Update")
                mouseClick(update)
                tryVerify(function () { return top.appWindow.pushed !== null }, 3000, "the update page opens")
                page = top.appWindow.pushed
                var choose = findChild(page, "chooseFileButton")
                tryCompare(choose, "visible", true)
                mouseClick(choose)
                pickInDialog(data.name, typed)
            }
            return page
        }

        function test_tooLargeFileNamesTheLimit(data) {
            if (data.road === "station" && PlatformHelper.isDebugBuild !== true)
                skip("a station's update page takes a file in a debug build only")
            var url = DialogFiles.urlOf(DialogFiles.pathOf(folder) + "/" + data.name)
            var size = 64 * 1048576 + 1
            if (data.name.endsWith(".vup"))
                verify(TestFirmwareFiles.writeVup(url, data.product, 0x0115) && TestFirmwareFiles.extend(url, size))
            else if (data.name.endsWith(".vff"))
                verify(TestFirmwareFiles.writeVff(url, 2612115) && TestFirmwareFiles.extend(url, size))
            else
                verify(TestFirmwareFiles.writeSparse(url, data.name.endsWith(".dup") ? dupText() : "1", size))
            top.product = data.product
            TestTree.produce(uid + "/ProductId", data.product)
            var page = pageOnRoad(data, false)
            var dialog = findChild(page, "invalidFileDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "File too large")
            verify(String(dialog.text).indexOf("larger than 64 MiB") >= 0, dialog.text)
            compare(TestTree.writes().filter(function (w) { return w.uid === uid + "/Update/Contents" }), [])
        }

        // A named pipe of an update file's name, its path typed (the dialog
        // lists no pipes), on each road: it is no file to read, and reading
        // it would wait for a writer for ever. The page refuses it at once,
        // unread, as a file it cannot use; nothing goes to the device.
        function test_pipeRefusedUnread_data() {
            return test_tooLargeFileNamesTheLimit_data()
        }

        function test_pipeRefusedUnread(data) {
            if (data.road === "station" && PlatformHelper.isDebugBuild !== true)
                skip("a station's update page takes a file in a debug build only")
            verify(TestFirmwareFiles.makePipe(DialogFiles.urlOf(DialogFiles.pathOf(folder) + "/" + data.name)))
            top.product = data.product
            TestTree.produce(uid + "/ProductId", data.product)
            var page = pageOnRoad(data, true)
            var dialog = findChild(page, "invalidFileDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Invalid or inaccessible file")
            compare(TestTree.writes().filter(function (w) { return w.uid === uid + "/Update/Contents" }), [])
        }
    }
}
