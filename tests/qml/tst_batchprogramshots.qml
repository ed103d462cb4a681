import QtQuick
import QtTest
import qml

// Pictures of the batch page for a person to look at, light and dark; only
// when TC_SHOTS_DIR names a folder: the empty batch, a bonded batch with the
// settings card, the card naming the file chosen, an update on offer, an
// error, and the product dialog with
// five products; on the mobile page, the
// scan view with a label's card, and the list of Bluetooth units.
TestCase {
    id: testCase
    name: "BatchProgramShots"
    when: windowShown
    width: 480
    height: 760
    visible: true

    readonly property Item host: parent

    Component {
        id: pageComponent
        PageBatchProgram {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: mobileComponent
        PageBatchProgramMobile {
            width: testCase.width
            height: testCase.height
        }
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        TestTree.clear()
        VStyle.themeMode = 1
    }

    function save(name, theme) {
        wait(500)
        var target = host.Window.window ? host.Window.window.contentItem : host
        var done = false
        var ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/batch-" + name + "-" + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function serialUnit(port, serial, name, pid) {
        var uid = "com.duraraverodiz.solarcharger.kxdirect_" + port
        TestTree.addService(uid)
        TestTree.produce(uid + "/Interfaces/ParentDevice", "com.duraraverodiz.kxdirect." + port)
        TestTree.produce(uid + "/ProductId", pid === undefined ? 0xA06B : pid)
        TestTree.produce(uid + "/Serial", serial)
        TestTree.produce(uid + "/CustomName", name)
        TestTree.produce(uid + "/FirmwareVersion", 0x163FF)
        TestTree.produce(uid + "/Connected", 1)
        TestTree.produce(uid + "/Mgmt/Connection", "USB")
    }

    function test_batch_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_batch(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        serialUnit("ttyUSB0", "HQ0001", "")
        serialUnit("ttyUSB1", "HQ0002", "Boat HQ0002")
        serialUnit("ttyUSB2", "HQ0003", "")
        var page = createTemporaryObject(pageComponent, host)
        tryVerify(function () { return findChild(page, "addChoice").visible }, 6000)
        save("1-empty", data.theme)

        page.addPidFilter(0xA06B)
        tryCompare(page, "devicesCount", 3)
        tryVerify(function () {
            for (var i = 0; i < 3; ++i) {
                if (page.deviceModel.get(i).task !== BatchProgram.Task.None)
                    return false
            }
            return !page.deviceModel.busy
        }, 8000)
        var rows = findChild(page, "rows")
        rows.row(0).lastResultText = "Settings successfully applied"
        save("2-bonded", data.theme)
        const folder = String(FileHandler.getTempLocation()) + "/batchshots"
        verify(TestFirmwareFiles.writeText(folder + "/Boat chargers.vozo", JSON.stringify({
            "productid": "0xa06b", "minfwversion": "0x100", "appversion": "v6.40",
            "structureversion": 1, "data": { "/Settings/BatteryVoltage": 24 } })))
        page.settingsFileSelected(decodeURIComponent(folder.replace("file://", "")) + "/Boat chargers.vozo")
        save("2-file-chosen", data.theme)
        page.deviceModel.setPropertyToAll("settingsFile", "")

        rows.row(1).updateFromVersionInt = 0x163FF
        rows.row(1).updateToVersionInt = 0x165FF
        rows.row(1).updatesTotal = 2
        rows.row(1).updateAvailable = true
        page.deviceModel.processQueue()
        save("3-update-offered", data.theme)

        page.deviceModel.set(2, { error: BatchProgram.ErrorState.FirmwareUpdateFailed, pState: BatchProgram.ProcessState.Error })
        page.deviceModel.set(1, { updateAvailable: false })
        rows.row(1).updateAvailable = false
        page.deviceModel.processQueue()
        tryVerify(function () { return findChild(page, "errorCard").visible }, 3000)
        save("4-error", data.theme)
    }

    function test_productDialog_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_productDialog(data) {
        VStyle.themeMode = data.theme
        const pids = [0xA06B, 0xA06C, 0xA053, 0xA060, 0xA381]
        for (let i = 0; i < pids.length; ++i)
            serialUnit("ttyUSB" + i, "HQ000" + i, "", pids[i])
        const page = createTemporaryObject(pageComponent, testCase)
        tryVerify(function () { return findChild(page, "addChoice").visible }, 6000)
        mouseClick(findChild(page, "scanProductLabel"))
        tryCompare(findChild(page, "pidsDialog"), "opened", true)
        save("9-product-dialog", data.theme)
    }

    function bleUnit(mac, serial, name) {
        var uid = "com.duraraverodiz.solarcharger.ble_" + mac.replace(/:/g, "")
        TestTree.addService(uid)
        TestTree.produce(uid + "/Interfaces/ParentDevice", "com.duraraverodiz.ble." + mac)
        TestTree.produce(uid + "/ProductId", 0xA06B)
        TestTree.produce(uid + "/Serial", serial)
        TestTree.produce(uid + "/CustomName", name)
        TestTree.produce(uid + "/Description2", "BLE " + mac)
    }

    function test_mobile_data() {
        return test_batch_data()
    }

    function test_mobile(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var page = createTemporaryObject(mobileComponent, host)
        page.openScanner()
        var view = page.scanView
        view.scanner.processFrames(true)
        view.scanner.injectLabelText("SN:HQ2215AAAAA;PIN:123456;PID:A06B;MAC:C03B412210F1")
        view.scanner.processFrames(false)
        view.scanner.processFrames(true)
        page.deviceModel.setProperty(0, "taskState", BatchProgram.BondState.Bonding)
        compare(findChild(view, "card").state, "bonding")
        save("5-mobile-label", data.theme)
        page.deviceModel.setProperty(0, "taskState", BatchProgram.BondState.Bonded)
        tryCompare(findChild(view, "card"), "state", "hidden", 3000)
        tryVerify(function () { return view.scanner.processing }, 3000)
        save("6-mobile-scanning", data.theme)
        view.scanner.injectLabelText("SN:HQ2215BBBBB;PIN:654321;PID:A06B")
        page.deviceModel.setProperty(1, "taskState", BatchProgram.BondState.WrongPid)
        save("7-mobile-wrong-product", data.theme)
        page.backPressed()

        bleUnit("C0:3B:41:22:10:F2", "HQ2215BBBBB", "Boat battery")
        bleUnit("C0:3B:41:22:10:F3", "HQ2215CCCCC", "")
        page.selectMode(BatchProgram.Mode.Ble)
        var dialog = findChild(page, "prodDialog")
        tryVerify(function () { return dialog.modelCount >= 2 }, 3000)
        dialog.open()
        tryCompare(dialog, "opened", true)
        save("8-bluetooth-list", data.theme)
        dialog.close()
    }
}
