import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the firmware pages in their states, in the light and the dark
// theme, for a person to look at; only when TC_SHOTS_DIR names a folder.
TestCase {
    id: testCase
    name: "FirmwareShots"
    width: 480
    height: 760
    when: windowShown

    readonly property Item host: parent
    readonly property string device: "com.test.shots.device"
    readonly property string folder: String(FileHandler.getFirmwareLocation())

    Component {
        id: updateComponent
        PageFirmwareUpdate {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: libraryComponent
        PageListFirmwareFiles {
            width: testCase.width
            height: testCase.height
            productFolder: ""
        }
    }
    Component {
        id: busComponent
        PageFirmwareUpdateKxBus {
            width: testCase.width
            height: testCase.height
            busUpdaterAvailable: false
        }
    }

    function initTestCase() {
        // The product script gets its table from the helper, as the window hands it over.
        Products.ProductsHelper = ProductsHelper
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        // As the window sets them: dialogs size themselves by these.
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        TestTree.clear()
        TestFirmwareFiles.clearFolder(folder)
        VStyle.themeMode = 1
    }

    function save(name, theme) {
        wait(700)
        var target = host.Window.window ? host.Window.window.contentItem : host
        var done = false
        var ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/" + name + "-" + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function addDevice(productId, extra) {
        TestTree.addService(device)
        TestTree.produce(device + "/ProductId", productId)
        TestTree.produce(device + "/Connected", true)
        TestTree.produce(device + "/Mgmt/Connection", "USB")
        TestTree.produce(device + "/FirmwareVersion", 0x0161FF)
        TestTree.produce(device + "/Update/ToVersion", 0x0165FF)
        TestTree.produce(device + "/Update/Progress", 0)
        TestTree.produce(device + "/Update/Start", 0)
        for (var path in extra || {})
            TestTree.produce(device + path, extra[path])
    }

    function test_updatePage_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_updatePage(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        addDevice(0xA3B0)
        var page = createTemporaryObject(updateComponent, host, { bindPrefix: device })
        page.releaseNotes = "### v1.65\n- Faster start after a restart.\n- The load output follows the remote input again."
        save("update-1-ready", data.theme)
        mouseClick(findChild(page, "updateButton"))
        save("update-2-starting", data.theme)
        TestTree.produce(device + "/Update/Progress", 45)
        save("update-3-running", data.theme)
        TestTree.produce(device + "/Update/Progress", 0)
        TestTree.produce(device + "/Update/StartResult", 0)
        save("update-4-success", data.theme)
    }

    function test_updateFailure_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_updateFailure(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        addDevice(0xA3B0, { "/Mgmt/Connection": "Bluetooth" })
        var page = createTemporaryObject(updateComponent, host, { bindPrefix: device })
        mouseClick(findChild(page, "updateButton"))
        TestTree.produce(device + "/Update/Progress", 30)
        TestTree.produce(device + "/Update/Progress", 0)
        TestTree.produce(device + "/Update/StartResult", 0x8003)
        save("update-5-failure", data.theme)
    }

    function test_fileNotForDevice_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_fileNotForDevice(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        addDevice(0xA3B0)
        var url = folder + "/other.xup"
        verify(TestFirmwareFiles.writeXup(url, "0xA3B1", "01.42.FF"))
        var page = createTemporaryObject(updateComponent, host, { bindPrefix: device, manualFirmwareFile: url })
        tryCompare(findChild(page, "invalidFileDialog"), "opened", true)
        save("update-6-file-not-for-device", data.theme)
    }

    function test_library_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_library(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        TestFirmwareFiles.writeXup(folder + "/guldren-1.65.xup", "0xA3B0", "01.65.FF")
        TestFirmwareFiles.writeXup(folder + "/guldren-1.61.xup", "0xA3B0", "01.61.FF")
        TestFirmwareFiles.writeXup(folder + "/guldren-b.xup", "0xA3B1", "01.65.FF")
        var page = createTemporaryObject(libraryComponent, host, { productIdFilter: [0xA3B0, 0xA3B1],
                                             showBuiltInAndUserFirmware: true })
        tryCompare(page.mergedList, "count", 3)
        save("library-1-several-models", data.theme)
        TestFirmwareFiles.writeVff(folder + "/dorva-5.68.vff", 2612568)
        var vff = createTemporaryObject(libraryComponent, host, { productIdFilter: 0x2612 })
        tryCompare(vff.userList, "count", 1)
        save("library-2-vff", data.theme)
        vff.destroy()
        page.destroy()
        // No file at all: the page says there is nothing newer.
        verify(TestFirmwareFiles.clearFolder(folder))
        var empty = createTemporaryObject(libraryComponent, host, { productIdFilter: 0xA3B2 })
        tryVerify(function () { return findChild(empty, "emptyNote").visible })
        save("library-3-empty", data.theme)
    }

    function test_busPage_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_busPage(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        addDevice(0x2612, { "/FirmwareVersion": 0x500, "/ShortIds": 1, "/Devices/NumberOfDorvas": 1,
                      "/Devices/0/Settings/ReadProgress": 100, "/Devices/0/Assistants": "" })
        var file = String(FileHandler.getTempLocation()) + "/dorva-5.68.vff"
        TestFirmwareFiles.writeVff(file, 2612568)
        var page = createTemporaryObject(busComponent, host, { bindPrefix: device, manualFirmwareFile: file })
        save("bus-1-not-available", data.theme)
        page.busUpdaterAvailable = true
        mouseClick(findChild(page, "updateButton"))
        tryCompare(page.confirmDialog, "opened", true)
        save("bus-2-confirm", data.theme)
        page.confirmDialog.reject()
        page.remoteUpdateDialog.step = 1
        page.remoteUpdateDialog.open()
        tryCompare(page.remoteUpdateDialog, "opened", true)
        save("bus-3-remote-step", data.theme)
        page.remoteUpdateDialog.reject()
        tryCompare(page.remoteUpdateDialog, "visible", false)
    }
}
