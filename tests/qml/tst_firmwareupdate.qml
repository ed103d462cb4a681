import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The firmware update page and its family variants over a device of the test
// tree: what starts an update, what the page shows while it runs, and which
// result it shows at the end.
TestCase {
    id: testCase
    name: "FirmwareUpdate"
    width: 480
    height: 720
    when: windowShown

    readonly property Item host: parent
    readonly property string device: "com.test.fw.device"
    // A load disconnect: its files are .xup, its page the GRT variant.
    readonly property int xupProduct: 0xA3B0
    // A solar charger: its files are .dup, for the serial updater.
    readonly property int serialProduct: 0xA053

    Component {
        id: baseComponent
        PageFirmwareUpdate {
            width: 480
            height: 720
        }
    }
    Component {
        id: grtComponent
        PageFirmwareUpdateGRT {
            width: 480
            height: 720
        }
    }
    Component {
        id: dorvaComponent
        PageFirmwareUpdateDorvaHS {
            width: 480
            height: 720
        }
    }
    Component {
        id: evcsComponent
        PageFirmwareUpdateEVCS {
            width: 480
            height: 720
        }
    }

    // The window members the page reaches by name: the settings store the
    // device list shares, and Back.
    QtObject {
        id: appWindow
        property int backs: 0
        readonly property QtObject settings: QtObject {
            property bool pendingScan: false
            property int syncs: 0
            function sync() { ++syncs }
        }
        function back() { ++backs }
    }

    function initTestCase() {
        // The product script gets its table from the helper, as the window hands it over.
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestTree.clear()
    }

    function addDevice(productId, extra) {
        TestTree.addService(device)
        TestTree.produce(device + "/ProductId", productId)
        TestTree.produce(device + "/Connected", true)
        TestTree.produce(device + "/FirmwareVersion", 0x0120FF)
        TestTree.produce(device + "/Update/ToVersion", 0x0123FF)
        TestTree.produce(device + "/Update/Progress", 0)
        // The service's own update items, which the page writes.
        TestTree.produce(device + "/Update/Start", 0)
        TestTree.produce(device + "/Update/Contents", "")
        TestTree.produce(device + "/FirmwareUpdate/Update", 0)
        TestTree.clearWrites()
        for (var path in extra || {})
            TestTree.produce(device + path, extra[path])
    }

    function writesTo(path) {
        return TestTree.writes().filter(function (w) { return w.uid === device + path })
    }

    function visibleText(page, name) {
        var item = findChild(page, name)
        verify(item, name)
        return item.visible ? item.text : ""
    }

    function press(page) {
        var button = findChild(page, "updateButton")
        verify(button.visible && button.enabled, "Update can be pressed")
        mouseClick(button)
    }

    // --- Results ---------------------------------------------------------------

    function test_resultText_data() {
        return [
            { tag: "dup error", ext: "*.dup", value: 0x8003, prefix: "D3 ", help: true },
            { tag: "xup error", ext: "*.xup", value: 0x8003, prefix: "X3 - ", help: true },
            { tag: "evcsup broken link", ext: "*.evcsup", value: 0x8007,
                prefix: "The connection was broken due to disconnection from the network", help: true },
            { tag: "evcsup other", ext: "*.evcsup", value: 0x8009, prefix: "Network error 9", help: true },
            { tag: "vup", ext: "*.vup", value: 0x8002, prefix: "Uknown error 2", help: true },
            { tag: "vff code itself", ext: "*.vff", value: 5, prefix: "V5 - ", help: true, retry: true },
            { tag: "success", ext: "*.dup", value: 0, prefix: "none", help: false },
            { tag: "device gone", ext: "*.dup", value: 65535, prefix: "none", help: false },
            // The interface is too old: nothing was touched, nothing to retry.
            { tag: "vff interface too old", ext: "*.vff", value: 28,
                prefix: "V28 - The bus interface's firmware is too old for updating the units; update the bus interface first.",
                help: false, retry: false },
            { tag: "vff success", ext: "*.vff", value: 0, prefix: "none", help: false },
        ]
    }

    function test_resultText(data) {
        addDevice(xupProduct)
        var product = { "family": "Test", "icon": "", "fwVersionFormat": "kxdirect", "firmwareFileExtension": data.ext }
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, product: product })
        TestTree.produce(device + "/Update/StartResult", data.value)
        if (data.prefix === "none")
            compare(page.updateResultStr, "")
        else
            compare(page.updateResultStr.indexOf(data.prefix), 0, page.updateResultStr)
        compare(page.updateResultStr.indexOf("TamseloConnect-troubleshooting") !== -1, data.help)
        compare(page.updateResultStr.indexOf("Retry the update to restore the product firmware.") !== -1, data.retry === true)
    }

    // A failure code left from an earlier update is not shown on a new page.
    function test_earlierResultNotShown() {
        addDevice(xupProduct, { "/Update/StartResult": 0x8003 })
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        compare(page.updateResultStr, "")
        tryCompare(findChild(page, "resultLabel"), "visible", false)
    }

    // --- Starting and following an update -----------------------------------------

    // The page never says the device was updated before it was: after the
    // press it shows a starting state, and silence ends in a failure.
    function test_noProgressEndsInFailure() {
        addDevice(xupProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, noProgressTimeoutMs: 300 })
        press(page)
        compare(writesTo("/Update/Start").length, 1)
        compare(writesTo("/Update/Start")[0].value, 1)
        verify(page.waitingForUpdate)
        compare(findChild(page, "updatingLabel").text, "Starting update")
        tryCompare(findChild(page, "updatingLabel"), "visible", true)
        verify(!findChild(page, "doneNote").visible)
        verify(!findChild(page, "continueButton").visible)
        tryVerify(function () { return page.updateResultStr !== "" }, 3000)
        verify(page.updateResultStr.indexOf("The update did not start.") === 0)
        tryCompare(findChild(page, "endedLabel"), "text", "Update failed!")
        verify(findChild(page, "continueButton").visible)
        verify(!page.updateSucceeded)
    }

    // Continue after an update leaves for the device list and asks it, through
    // the window's store, for a fresh scan to find the restarted device.
    function test_continueAsksForFreshScan() {
        addDevice(xupProduct)
        appWindow.settings.pendingScan = false
        var syncs = appWindow.settings.syncs
        var backs = appWindow.backs
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, noProgressTimeoutMs: 300 })
        press(page)
        var button = findChild(page, "continueButton")
        tryCompare(button, "visible", true, 3000)
        mouseClick(button)
        verify(appWindow.settings.pendingScan)
        compare(appWindow.settings.syncs, syncs + 1)
        compare(appWindow.backs, backs + 1)
    }

    function test_progressThenSuccess() {
        addDevice(xupProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        press(page)
        TestTree.produce(device + "/Update/Progress", 40)
        tryVerify(function () { return page.isBusy })
        compare(visibleText(page, "progressText"), "40%")
        verify(page.keepActive !== "")
        verify(page.backToDeviceList)
        // The device withdraws its offer while it restarts.
        TestTree.produce(device + "/Update/ToVersion", 0xFFFFFF)
        TestTree.produce(device + "/Update/Progress", 99)
        tryCompare(page, "keepActive", "")
        TestTree.produce(device + "/Update/Progress", 0)
        tryVerify(function () { return !page.isBusy })
        // Busy ended, no result yet: still not a success.
        verify(page.waitingForUpdate)
        compare(findChild(page, "updatingLabel").text, "Finishing update")
        TestTree.produce(device + "/Update/StartResult", 0)
        verify(page.updateEnded && page.updateSucceeded)
        tryCompare(findChild(page, "endedLabel"), "visible", true)
        compare(findChild(page, "endedLabel").text, "Firmware updated to: v1.23")
        verify(findChild(page, "continueButton").visible)
    }

    // An unplugged device: progress stops, the values of a vanishing device
    // are ignored, and the page ends in a failure, never in a success.
    function test_unplugEndsInFailure() {
        addDevice(xupProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, noProgressTimeoutMs: 300 })
        press(page)
        TestTree.produce(device + "/Update/Progress", 30)
        tryVerify(function () { return page.isBusy })
        TestTree.produce(device + "/Update/StartResult", 65535)
        TestTree.produce(device + "/Update/Progress", 0)
        tryVerify(function () { return page.updateResultStr !== "" }, 3000)
        verify(page.updateResultStr.indexOf("The update ended without a result.") === 0)
        verify(!page.updateSucceeded)
        compare(findChild(page, "endedLabel").text, "Update failed!")
    }

    // A serial device reads as no product while it restarts or is gone; the
    // result still gets its updater's words, and keeps them once it is back.
    function test_resultOfVanishedDevice() {
        addDevice(serialProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        press(page)
        TestTree.produce(device + "/Update/Progress", 50)
        tryVerify(function () { return page.isBusy })
        TestTree.produce(device + "/ProductId", 0)
        TestTree.produce(device + "/Update/StartResult", 0x801A)
        TestTree.produce(device + "/Update/Progress", 0)
        TestTree.produce(device + "/ProductId", serialProduct)
        var label = findChild(page, "resultLabel")
        tryCompare(label, "visible", true)
        compare(findChild(page, "endedLabel").text, "Update failed!")
        verify(label.text.indexOf("Result: D26 Communication lost.") !== -1, label.text)
    }

    // A failed serial update that erased nothing and restarted the device
    // into the firmware it had says so beside its code; another failure
    // after it does not.
    function test_failureOnThePreviousFirmware() {
        addDevice(serialProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        press(page)
        TestTree.produce(device + "/Update/Progress", 20)
        tryVerify(function () { return page.isBusy })
        TestTree.produce(device + "/Update/StartResultPreviousFirmware", true)
        TestTree.produce(device + "/Update/StartResult", 0x805C)
        TestTree.produce(device + "/Update/Progress", 0)
        var label = findChild(page, "resultLabel")
        tryCompare(label, "visible", true)
        compare(findChild(page, "endedLabel").text, "Update failed!")
        var said = "Nothing was erased: the product was restarted and runs its previous firmware."
        verify(page.updateResultStr.indexOf("D92 Updating failed, erasing firmware failed.") === 0, page.updateResultStr)
        verify(page.updateResultStr.indexOf(said) !== -1, page.updateResultStr)

        TestTree.produce(device + "/Update/StartResultPreviousFirmware", false)
        TestTree.produce(device + "/Update/StartResult", 0x801A)
        tryVerify(function () { return page.updateResultStr.indexOf("D26 ") === 0 }, 3000, page.updateResultStr)
        verify(page.updateResultStr.indexOf(said) === -1, page.updateResultStr)
    }

    // The new firmware runs but a setting was not written back: an update
    // done, with the settings to check, never "Update failed!".
    function test_settingsLeftAfterUpdate() {
        addDevice(serialProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        press(page)
        TestTree.produce(device + "/Update/Progress", 95)
        tryVerify(function () { return page.isBusy })
        TestTree.produce(device + "/Update/StartResult", 0x805F)
        TestTree.produce(device + "/Update/Progress", 0)
        var ended = findChild(page, "endedLabel")
        tryCompare(ended, "visible", true)
        verify(ended.text.indexOf("Firmware updated to: ") === 0, ended.text)
        verify(page.updateSucceeded)
        verify(!findChild(page, "resultLabel").visible)
        var note = findChild(page, "settingsNote")
        tryCompare(note, "visible", true)
        compare(note.text, "D95 Product updated successfully, but an error occurred restoring the previous settings. Check the product settings.")
        verify(findChild(page, "continueButton").visible)
    }

    // The settings not written back are named in full; a list too long to
    // carry ends in the number of those left out.
    function test_settingsNotRestoredAreNamed_data() {
        return [
            { tag: "all", names: "float_voltage,égalisation_n°2",
              named: " Not restored: float voltage, égalisation n°2." },
            { tag: "some left out", names: "float_voltage,tail_current,+20",
              named: " Not restored: float voltage, tail current and 20 more." }
        ]
    }

    function test_settingsNotRestoredAreNamed(data) {
        addDevice(serialProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        press(page)
        TestTree.produce(device + "/Update/Progress", 95)
        tryVerify(function () { return page.isBusy })
        TestTree.produce(device + "/Update/StartResultNotRestored", data.names)
        TestTree.produce(device + "/Update/StartResult", 0x805F)
        TestTree.produce(device + "/Update/Progress", 0)
        var note = findChild(page, "settingsNote")
        tryCompare(note, "visible", true)
        compare(note.text, "D95 Product updated successfully, but an error occurred restoring the previous settings. Check the product settings." + data.named)
    }

    // The serial updater's retries: the bar goes back to an earlier step, or
    // stands still while the engine waits out a silent line.
    function test_retriesAreNamed() {
        addDevice(serialProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, stallNoteAfterMs: 400 })
        press(page)
        TestTree.produce(device + "/Update/Progress", 40)
        tryVerify(function () { return page.isBusy })
        TestTree.produce(device + "/Update/Progress", 91)
        compare(visibleText(page, "retryNote"), "")
        TestTree.produce(device + "/Update/Progress", 3)
        compare(visibleText(page, "retryNote"), "The last try did not go through; the update is trying again.")
        TestTree.produce(device + "/Update/Progress", 60)
        verify(visibleText(page, "retryNote") !== "")
        TestTree.produce(device + "/Update/Progress", 92)
        compare(visibleText(page, "retryNote"), "")
        var bar = findChild(page, "progressBar")
        verify(!bar.indeterminate)
        tryCompare(findChild(page, "retryNote"), "text", "Waiting for the device to answer; the update keeps trying.", 3000)
        verify(findChild(page, "retryNote").visible)
        verify(bar.indeterminate)
        TestTree.produce(device + "/Update/Progress", 93)
        compare(visibleText(page, "retryNote"), "")
        verify(!bar.indeterminate)
        TestTree.produce(device + "/Update/StartResult", 0)
        TestTree.produce(device + "/Update/Progress", 0)
        tryCompare(findChild(page, "endedLabel"), "visible", true)
        verify(!findChild(page, "retryNote").visible)
    }

    // Other updaters have long silent steps of their own: no note.
    function test_noRetryNoteForOtherUpdaters() {
        addDevice(xupProduct)
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, stallNoteAfterMs: 200 })
        press(page)
        TestTree.produce(device + "/Update/Progress", 60)
        tryVerify(function () { return page.isBusy })
        TestTree.produce(device + "/Update/Progress", 10)
        wait(500)
        compare(visibleText(page, "retryNote"), "")
        verify(!findChild(page, "progressBar").indeterminate)
    }

    // A chosen file goes to the device through /Update/Contents with the
    // updater named by its ending, never through /Update/Start; the new
    // version shown is the file's.
    function test_manualFile() {
        addDevice(xupProduct)
        var url = String(FileHandler.getTempLocation()) + "/manual.xup"
        verify(TestFirmwareFiles.writeXup(url, "0xA3B0", "01.42.FF"))
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, manualFirmwareFile: url })
        compare(page.toVersion, 0x0142FF)
        compare(findChild(page, "newVersionLabel").text, "New version: v1.42")
        press(page)
        tryVerify(function () { return writesTo("/Update/Contents").length === 1 })
        var contents = writesTo("/Update/Contents")[0].value
        compare(contents.updater, "xup")
        verify(String(contents.content).indexOf("<productId>0xA3B0</productId>") !== -1)
        compare(writesTo("/Update/Start").length, 0)
        // The page reads the user's file where it is: nothing moves it away.
        verify(TestFirmwareFiles.exists(url))
    }

    // A chosen .xup that is not for this device is refused as the page opens,
    // with the reason its update would end with, and nothing is sent.
    function test_xupNotForThisDevice_data() {
        return [
            { tag: "another product", id: "0xA3B1", reason: "X66 - Firmware not for Product (Id)" },
            { tag: "an id wider than 16 bits", id: "0x1A3B0", reason: "X66 - Firmware not for Product (Id)" },
            { tag: "no product id", id: "0xFFFF", reason: "X52 - File Error. No Product Id found" },
        ]
    }

    function test_xupNotForThisDevice(data) {
        addDevice(xupProduct)
        var url = String(FileHandler.getTempLocation()) + "/other.xup"
        verify(TestFirmwareFiles.writeXup(url, data.id, "01.42.FF"))
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device, manualFirmwareFile: url })
        var dialog = findChild(page, "invalidFileDialog")
        tryCompare(dialog, "opened", true)
        compare(String(dialog.text).indexOf(data.reason), 0, dialog.text)
        compare(writesTo("/Update/Contents").length, 0)
    }

    function test_invalidFileLeaves() {
        addDevice(xupProduct)
        var page = createTemporaryObject(baseComponent, host,
                                         { bindPrefix: device, manualFirmwareFile: "file:///nowhere/firmware.txt" })
        var dialog = findChild(page, "invalidFileDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Invalid or inaccessible file")
    }

    function test_versionLines_data() {
        return [
            { tag: "no version", from: 0, shown: false, text: "" },
            { tag: "unformattable", from: 0xFFFFFF, shown: true, text: "Current version: none" },
            { tag: "release", from: 0x0120FF, shown: true, text: "Current version: v1.20" },
        ]
    }

    function test_versionLines(data) {
        addDevice(xupProduct, { "/FirmwareVersion": data.from })
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        var line = findChild(page, "currentVersionLabel")
        compare(line.visible, data.shown)
        if (data.shown)
            compare(line.text, data.text)
    }

    function test_demoPage() {
        var page = createTemporaryObject(baseComponent, host, {
                                             isDemoPage: true, productId: xupProduct, toVersion: 0x0123FF,
                                             fromVersion: 0x0120FF, releaseNotes: "## Notes\nFixed things."
                                         })
        verify(!findChild(page, "updateButton").enabled)
        compare(page.releaseNotes, "## Notes\nFixed things.")
        verify(findChild(page, "releaseNotesBox").visible)
    }

    function test_disconnectedSaysWait() {
        addDevice(xupProduct, { "/Connected": false })
        var page = createTemporaryObject(baseComponent, host, { bindPrefix: device })
        var button = findChild(page, "updateButton")
        compare(button.text, "Please wait")
        verify(!button.enabled)
    }

    // --- Family variants ----------------------------------------------------------

    function test_grtWarnsForEveryConnection() {
        addDevice(xupProduct, { "/Mgmt/Connection": "USB" })
        var page = createTemporaryObject(grtComponent, host, { bindPrefix: device })
        verify(findChild(page, "warningBox").text.indexOf("The <b>load output will be disabled</b>") !== -1)
    }

    function test_dorvaConfirmation_data() {
        return [
            { tag: "AC input", input: 0, accept: true, text: "powered by the AC input" },
            { tag: "no AC input", input: 240, accept: false, text: "connected to the AC output will shut down" },
            { tag: "input unknown", input: undefined, accept: false, text: "connected to the AC output will shut down" },
        ]
    }

    function test_dorvaConfirmation(data) {
        addDevice(0xA441, data.input === undefined ? {} : { "/Ac/ActiveIn/ActiveInput": data.input })
        var page = createTemporaryObject(dorvaComponent, host, { bindPrefix: device })
        press(page)
        var dialog = page.updateWarning
        tryCompare(dialog, "opened", true)
        verify(dialog.text.indexOf(data.text) !== -1)
        if (data.accept)
            dialog.accept()
        else
            dialog.reject()
        tryCompare(dialog, "visible", false)
        compare(page.updateTriggered, data.accept)
        compare(writesTo("/Update/Start").length, data.accept ? 1 : 0)
    }

    function test_evcsPath_data() {
        return [
            { tag: "online equal to file", flags: 4, check: [2, 0, "1.23", "notes"], offered: 0x0123FF, manual: false, online: true },
            { tag: "online older than file", flags: 4, check: [2, 0, "1.22", "notes"], offered: 0x0123FF, manual: false, online: false },
            { tag: "no online support", flags: 0, check: [2, 0, "1.30", "notes"], offered: 0x0123FF, manual: false, online: false },
            { tag: "check without version", flags: 4, check: [2, 0, "", ""], offered: 0x0123FF, manual: false, online: false },
            { tag: "no file offered", flags: 4, check: [2, 0, "1.01", "notes"], offered: 0, manual: false, online: true },
            { tag: "manual file", flags: 4, check: [2, 0, "1.30", "notes"], offered: 0x0123FF, manual: true, online: false },
        ]
    }

    function test_evcsPath(data) {
        addDevice(0xC023, { "/EVCS/InternalFlags": data.flags, "/FirmwareUpdate/CheckStatus": data.check,
                      "/Update/ToVersion": data.offered })
        var properties = { bindPrefix: device }
        if (data.manual)
            properties.manualFirmwareFile = "file:///nowhere/station.evcsup"
        var page = createTemporaryObject(evcsComponent, host, properties)
        compare(page.useOnlineUpdate, data.online)
        if (data.online)
            compare(page.releaseNotes, data.check[3])
    }

    // A failed online update shows its text; a second press retries on the
    // page and does nothing else.
    function test_evcsOnlineFailureThenRetry_data() {
        return [
            { tag: "wifi", code: 551, text: "Internet connection is unavailable or too weak." },
            { tag: "other", code: 12, text: "Firmware update failed. Error code: 12<br>" },
        ]
    }

    function test_evcsOnlineFailureThenRetry(data) {
        addDevice(0xC023, { "/EVCS/InternalFlags": 4, "/FirmwareUpdate/CheckStatus": [2, 0, "1.30", "notes"],
                      "/FirmwareUpdate/Status": 0 })
        var page = createTemporaryObject(evcsComponent, host, { bindPrefix: device })
        press(page)
        compare(writesTo("/FirmwareUpdate/Update").length, 1)
        verify(page.isBusy)
        TestTree.produce(device + "/FirmwareUpdate/ErrorCode", data.code)
        TestTree.produce(device + "/FirmwareUpdate/Status", 4)
        verify(!page.isBusy)
        verify(!page.updateTriggered)
        compare(page.updateResultStr.indexOf(data.text), 0)
        compare(page.releaseNotes, "")
        press(page)
        compare(writesTo("/FirmwareUpdate/Update").length, 2)
        compare(writesTo("/Update/Start").length, 0)
        verify(page.isBusy)
        TestTree.produce(device + "/FirmwareUpdate/Status", 2)
        verify(page.updateEnded && page.updateSucceeded)
        compare(findChild(page, "endedLabel").text, "Firmware updated to: v1.30")
    }

    function test_evcsStatusWithoutOnlineStart() {
        addDevice(0xC023, { "/EVCS/InternalFlags": 4, "/FirmwareUpdate/CheckStatus": [2, 0, "1.30", "notes"] })
        var page = createTemporaryObject(evcsComponent, host, { bindPrefix: device })
        TestTree.produce(device + "/FirmwareUpdate/Status", 4)
        compare(page.updateResultStr, "")
        verify(!page.onlineUpdateHasFailed)
    }
}
