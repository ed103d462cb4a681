import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml
import "BatchUnits.js" as BatchUnits

// The batch page over the item tree: it opens in serial mode and scans;
// three ready serial units of two products give the product dialog two
// rows; picking one product takes exactly its units into the batch; a
// settings file is checked against the batch's product; scanned labels are
// checked and their filter alternatives escaped, so adding and removing
// any of them leaves the others matching exactly. The settings card names
// the file chosen, and a restore whose unit came back and took the rest
// leaves no error card, nor the error dialog of the drop, behind.
TestCase {
    id: testCase
    name: "BatchProgramPage"
    when: windowShown
    width: 480
    height: 800
    visible: true

    readonly property int pidA: 0xA06B
    readonly property int pidB: 0xA06C
    readonly property string demoFile: ":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo"

    Component {
        id: pageComponent
        PageBatchProgram {
            width: 480
            height: 800
        }
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestTree.clear()
    }

    function serialUnit(port, pid, serial) {
        var uid = "com.duraraverodiz.solarcharger.kxdirect_" + port
        TestTree.addService(uid)
        TestTree.produce(uid + "/Interfaces/ParentDevice", "com.duraraverodiz.kxdirect." + port)
        TestTree.produce(uid + "/ProductId", pid)
        TestTree.produce(uid + "/Serial", serial)
        TestTree.produce(uid + "/CustomName", "")
        TestTree.produce(uid + "/FirmwareVersion", 0x163FF)
        TestTree.produce(uid + "/Connected", 1)
        TestTree.produce(uid + "/Mgmt/Connection", "USB")
        return uid
    }

    function settingsFile(name, pid) {
        var folder = String(FileHandler.getTempLocation()) + "/batchfiles"
        verify(TestFirmwareFiles.writeText(folder + "/" + name, JSON.stringify({
            "productid": "0x" + pid.toString(16), "minfwversion": "0x100", "appversion": "v6.40",
            "structureversion": 1, "data": { "/Settings/BatteryVoltage": 24 } })))
        return decodeURIComponent(folder.replace("file://", "")) + "/" + name
    }

    function test_serialBatch() {
        var a1 = serialUnit("ttyUSB0", pidA, "HQ0001")
        var a2 = serialUnit("ttyUSB1", pidA, "HQ0002")
        var b1 = serialUnit("ttyUSB2", pidB, "HQ0003")
        // A service of another kind never comes in.
        TestTree.addService("com.duraraverodiz.swinterface.kxdirect_ttyUSB3")
        TestTree.produce("com.duraraverodiz.swinterface.kxdirect_ttyUSB3/Interfaces/ParentDevice", "x")
        TestTree.produce("com.duraraverodiz.swinterface.kxdirect_ttyUSB3/ProductId", pidA)

        var page = createTemporaryObject(pageComponent, testCase)
        compare(page.programMode, BatchProgram.Mode.KxDirect)
        verify(!findChild(page, "modeChoice").visible)
        verify(findChild(page, "initialScanBusy").visible)
        tryVerify(function () { return page.scanTriggered }, 4000)
        tryVerify(function () { return findChild(page, "addChoice").visible }, 6000)
        // Ready units alone never enter the batch.
        compare(page.devicesCount, 0)

        var dialog = findChild(page, "pidsDialog")
        page.openPidSelector()
        tryCompare(dialog, "opened", true)
        var rows = []
        for (var i = 0; i < dialog.groupedModel.count; ++i)
            rows.push(dialog.groupedModel.get(i).productId + "x" + dialog.groupedModel.get(i).count)
        compare(rows, [pidA + "x2", pidB + "x1"])
        dialog.selectedPid = pidA
        dialog.accept()
        verify(!page.allowAddProducts)
        tryCompare(page, "devicesCount", 2)
        var services = [page.deviceModel.get(0).service, page.deviceModel.get(1).service].sort()
        compare(services, [a1, a2])
        // Both bond: already connected, nothing to write.
        tryVerify(function () {
            return page.deviceModel.get(0).task === BatchProgram.Task.None
                    && page.deviceModel.get(1).task === BatchProgram.Task.None
        }, 5000)
        compare(page.deviceModel.get(0).taskState, 0)

        // A file of the other product is refused, one of this product taken.
        page.settingsFileSelected(settingsFile("other.vozo", pidB))
        verify(findChild(page, "wrongSettingsFileDialog").visible)
        compare(page.deviceModel.get(0).settingsFile, "")
        var good = settingsFile("good.vozo", pidA)
        page.settingsFileSelected(good)
        compare(page.deviceModel.get(0).settingsFile, good)
        compare(page.deviceModel.get(1).settingsFile, good)
        tryVerify(function () { return findChild(page, "applyButton").enabled }, 2000)
        verify(findChild(page, "applyButton").visible)
        verify(findChild(page, "openButton").visible)

        // From the keyboard: the message about the wrong file opens on its
        // button, drawn, and Return closes it; Tab to APPLY and Return
        // applies, as Space would.
        var wrong = findChild(page, "wrongSettingsFileDialog")
        var close = wrong.standardButton(Dialog.Close)
        verify(close.activeFocus, "the message opens on its button")
        verify(close.visualFocus, "its focus is drawn")
        keyClick(Qt.Key_Return)
        tryCompare(wrong, "visible", false)
        var apply = findChild(page, "applyButton")
        for (var tabs = 0; tabs < 30 && !apply.activeFocus; ++tabs)
            keyClick(Qt.Key_Tab)
        verify(apply.activeFocus, "Tab reaches APPLY")
        keyClick(Qt.Key_Return)
        compare(page.deviceModel.get(0).task, BatchProgram.Task.RestoreSettings)
        compare(page.deviceModel.get(1).task, BatchProgram.Task.RestoreSettings)
    }

    function writesTo(path) {
        return TestTree.writes().filter(function (w) { return w.uid === path })
    }

    // The line goes each time the unit's one differing setting is written:
    // the row waits for the unit, the card says the batch has an error. The
    // unit comes back and is written the rest: the error is over, and the
    // card says so.
    function test_resumedRestoreLeavesNoErrorCard() {
        const uid = serialUnit("ttyUSB0", 0xA389, "HQ0001")
        const aux = uid + "/Settings/AuxiliaryInputMode"
        const held = BatchUnits.holdingTheFile(demoFile, { "/FirmwareVersion": 0x417,
                                                           "/Settings/AuxiliaryInputMode": 2 })
        for (const path in held)
            TestTree.produce(uid + path, held[path])
        TestTree.answerReads = true
        const page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return findChild(page, "addChoice").visible }, 6000)
        const dialog = findChild(page, "pidsDialog")
        page.openPidSelector()
        tryCompare(dialog, "opened", true)
        dialog.selectedPid = 0xA389
        dialog.accept()
        tryCompare(page, "devicesCount", 1)
        tryVerify(function () { return page.deviceModel.get(0).task === BatchProgram.Task.None }, 5000)

        const card = findChild(page, "settingsCard")
        const chooseText = "Select the settings file that will be applied to all selected products."
        compare(card.description, chooseText)
        page.settingsFileSelected(demoFile)
        compare(card.description, chooseText + "<br>File: Lodrik_500A_50mV_a389.vozo")
        const apply = findChild(page, "applyButton")
        tryVerify(function () { return apply.enabled }, 2000)
        TestTree.echoDelayMs = -1
        mouseClick(apply)
        for (let pass = 1; pass <= 2; ++pass) {
            tryVerify(function () { return writesTo(aux).length === pass }, 10000)
            TestTree.setState(aux, KxQuickItem.Offline)
        }
        const errorCard = findChild(page, "errorCard")
        tryVerify(function () { return errorCard.visible }, 10000)
        verify(!card.visible)
        // The drop's outcome is told at once, in the modal as on the card.
        const errorDialog = findChild(page, "errorDialog")
        tryCompare(errorDialog, "opened", true)
        compare(errorDialog.text, errorCard.description)

        // Back, as a reconnection brings it.
        TestTree.setState(uid + "/Serial", KxQuickItem.Offline)
        TestTree.produce(uid + "/Connected", 0)
        TestTree.echoDelayMs = 0
        TestTree.setState(aux, KxQuickItem.Idle)
        TestTree.produce(uid + "/Connected", 1)
        TestTree.setState(uid + "/Serial", KxQuickItem.Idle)
        tryVerify(function () { return writesTo(aux).length === 3 }, 10000)
        tryVerify(function () { return !errorCard.visible }, 5000)
        // Nothing over the row that says the file is restored in full.
        tryCompare(errorDialog, "visible", false)
        verify(card.visible)
        compare(card.description, chooseText)
        compare(page.deviceModel.get(0).error, BatchProgram.ErrorState.None)
        compare(writesTo(aux)[2].value, 0)
    }

    // Five products: the dialog's frame holds every row, none drawn below it.
    function test_fiveProductsInsideTheFrame() {
        const pids = [pidA, pidB, 0xA053, 0xA060, 0xA381]
        for (let i = 0; i < pids.length; ++i)
            serialUnit("ttyUSB" + i, pids[i], "HQ000" + i)
        const page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return findChild(page, "addChoice").visible }, 6000)
        mouseClick(findChild(page, "scanProductLabel"))
        const dialog = findChild(page, "pidsDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.groupedModel.count, 5)
        const list = findChild(dialog.contentItem, "pidList")
        const frame = dialog.background
        // The list learns its content's height as it makes the rows, and the
        // frame follows it a polish later: a loaded machine can show a row
        // before the list has grown to hold it. What counts is where the
        // rows settle.
        for (let i = 0; i < 5; ++i) {
            tryVerify(function () { return list.itemAtIndex(i) !== null })
            const row = list.itemAtIndex(i)
            tryVerify(function () {
                const box = row.mapToItem(frame, 0, 0, row.width, row.height)
                return box.y >= 0 && box.y + box.height <= frame.height
            }, 5000, "row " + i + " drawn below the frame")
            // Seen, not clipped away by the list.
            tryVerify(function () {
                const inList = row.mapToItem(list, 0, 0)
                return inList.y >= 0 && inList.y + row.height <= list.height
            }, 5000, "row " + i + " is cut by the list")
        }
    }

    function test_labelsAreChecked_data() {
        return [
            { tag: "serial with pattern characters", serial: "HQ.*|", pin: "123456", pid: pidA, mac: "" },
            { tag: "short PIN", serial: "HQ123456", pin: "12", pid: pidA, mac: "" },
            { tag: "no product id", serial: "HQ123456", pin: "123456", pid: 0, mac: "" },
            { tag: "bad MAC", serial: "HQ123456", pin: "123456", pid: pidA, mac: "zz:11" },
        ]
    }

    function test_labelsAreChecked(data) {
        var page = createTemporaryObject(pageComponent, testCase)
        compare(page.addBleDevice(data.serial, data.pin, data.pid, data.mac), -1)
        compare(page.devicesCount, 0)
    }

    // Random labels in, some out again: each filter text matches exactly the
    // labels still in, whole, and nothing that merely resembles them.
    function test_filterAlternativesSurvive() {
        var page = createTemporaryObject(pageComponent, testCase)
        var chars = "ABCDEFHJKLMNPQRSTUVWXYZ0123456789"
        var seed = 7
        function random(n) {
            seed = (seed * 16807) % 2147483647
            return seed % n
        }
        var labels = []
        for (var i = 0; i < 12; ++i) {
            var serial = "HQ"
            for (var k = 0; k < 8; ++k)
                serial += chars[random(chars.length)]
            var mac = ""
            for (k = 0; k < 6; ++k)
                mac += ("0" + random(256).toString(16)).slice(-2)
            labels.push({ serial: serial, mac: mac })
            verify(page.addBleDevice(serial, "123456", pidA, mac) >= 0)
        }
        compare(page.addBleDevice(labels[0].serial, "123456", pidA, labels[0].mac), -1)
        // Descriptions with pattern characters come in through the list.
        var odd = ["BLE a.c", "BLE (x|y)", "BLE [z]+"]
        for (i = 0; i < odd.length; ++i)
            verify(page.addBleByDesc2(odd[i]) >= 0)

        var kept = []
        for (i = 0; i < labels.length; ++i) {
            if (random(2) === 0)
                page.removeBleProduct(labels[i].serial, labels[i].mac.toUpperCase())
            else
                kept.push(labels[i])
        }
        var removed = labels.filter(function (l) { return kept.indexOf(l) < 0 })
        verify(kept.length > 0 && removed.length > 0)
        compare(page.devicesCount, kept.length + odd.length)

        var f = page.currentItemsFilter
        var serialRe = new RegExp(f.Serial)
        var descRe = new RegExp(f.Description2)
        for (i = 0; i < kept.length; ++i) {
            verify(serialRe.test(kept[i].serial), kept[i].serial)
            verify(!serialRe.test(kept[i].serial + "X"))
            verify(new RegExp(f.CustomName).test("Boat " + kept[i].serial))
            verify(descRe.test("BLE " + Utils.normalizeToColonMacAddress(kept[i].mac)))
        }
        for (i = 0; i < removed.length; ++i) {
            verify(!serialRe.test(removed[i].serial), removed[i].serial)
            verify(!descRe.test("BLE " + Utils.normalizeToColonMacAddress(removed[i].mac)))
        }
        for (i = 0; i < odd.length; ++i)
            verify(descRe.test(odd[i]), odd[i])
        verify(!descRe.test("BLE abc"))
        verify(!descRe.test("BLE x"))
        verify(!descRe.test("BLE zz"))
    }
}
