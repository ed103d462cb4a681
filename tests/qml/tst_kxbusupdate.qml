import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The bus update page against a scripted bus service in the test tree: the
// settings recovery walked from "Init" to "End" with shortened timers, the
// save errors, and the confirmation steps of a remote update.
TestCase {
    id: testCase
    name: "KxBusUpdate"
    width: 480
    height: 720
    when: windowShown

    readonly property Item host: parent
    readonly property string device: "com.test.kxbus.device"
    readonly property string gatewayChild: "com.test.kxbus.mqtt_local_dbus_3"
    readonly property int inverter: 0x2612

    // The settings service as the page calls it; the saved file is written
    // for real, so its deletion after the restore shows.
    QtObject {
        id: settingsDouble
        property var calls: []
        property bool settingsLoaded: false
        property int saveError: 0
        signal settingsSaved()
        signal error(int code)
        signal noChangesFound()
        signal settingsConfirmed(string service, string filePath)
        function saveSettingsFromDevice(service, path) {
            calls = calls.concat([["save", service, path]])
            if (saveError === 0 && TestFirmwareFiles.writeText("file://" + path, "{}"))
                settingsSaved()
            else
                error(saveError === 0 ? 10 : saveError)
        }
        function loadSettings(service, path) {
            calls = calls.concat([["load", service, path]])
        }
        function commitSettings() {
            calls = calls.concat([["commit"]])
        }
        function errorDescription(code) {
            return "#" + code + " described"
        }
    }

    Component {
        id: pageComponent
        PageFirmwareUpdateKxBus {
            width: 480
            height: 720
            settingsManager: settingsDouble
            busUpdaterAvailable: true
            fsmIntervalMs: 20
            connectionTimeoutMs: 200
        }
    }

    Component {
        id: dialogComponent
        DialogRemoteKxBusFwUpdate {}
    }

    SignalSpy {
        id: migrateSpy
        signalName: "updateAndMigrate"
    }

    function initTestCase() {
        // The product script gets its table from the helper, as the window hands it over.
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        TestTree.clear()
        settingsDouble.calls = []
        settingsDouble.settingsLoaded = false
        settingsDouble.saveError = 0
        migrateSpy.clear()
    }

    // A single directly connected unit whose settings were read.
    function addBus(uid, extra) {
        TestTree.addService(uid)
        var values = {
            "/ProductId": inverter, "/Connected": true, "/FirmwareVersion": 0x500,
            "/ShortIds": 1, "/Devices/NumberOfDorvas": 1, "/KxbusError": 0,
            "/Devices/0/Settings/ReadProgress": 100, "/Devices/0/Settings/RequiredConfigLevel": 3,
            "/Devices/0/Assistants": "", "/ConnectionProgress": 1, "/Update/Progress": 0,
            // What the bus interface publishes for the page to write.
            "/Connect": true, "/Update/Start": 0, "/Devices/0/Update/FirmwareFile": "",
            "/RecoveringSettings/FileName": "", "/RecoveringSettings/RequiredConfigLevel": 0,
            "/RecoveringSettings/Progress": 0
        }
        for (var k in extra || {})
            values[k] = extra[k]
        for (var path in values) {
            if (values[path] !== undefined)
                TestTree.produce(uid + path, values[path])
        }
        TestTree.clearWrites()
    }

    function writes(path) {
        return TestTree.writes().filter(function (w) { return w.uid === device + path })
                .map(function (w) { return w.value })
    }

    // What the Update button does, once it can be pressed.
    function pressUpdate(page) {
        var button = findChild(page, "updateButton")
        verify(button.visible && button.enabled, "Update can be pressed")
        page.startUpdateClicked()
    }

    function openAndConfirm(page, tick) {
        pressUpdate(page)
        tryCompare(page.confirmDialog, "opened", true)
        var box = findChild(page.confirmDialog, "restoreBox")
        if (box.visible)
            box.checked = tick
        page.confirmDialog.accept()
    }

    // From "Init" to "End": the settings saved to a temporary file, the
    // update started with the file, the unit reconnected and read, the
    // settings loaded and committed, the file deleted and its name cleared.
    function test_recoveryFromInitToEnd() {
        addBus(device)
        var file = "file:///tmp/firmware.vff"
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device, manualFirmwareFile: file })
        verify(page.showSaveSettingsOption)
        compare(page.fsmState, "Init")
        openAndConfirm(page, true)

        compare(settingsDouble.calls[0][0], "save")
        var saved = settingsDouble.calls[0][2]
        verify(saved.indexOf("file://") === -1)
        verify(/\/[^\/ ]+__\d\d-\d\d-\d\d\.\d\d-\d\d\.vozo$/.test(saved), saved)
        verify(TestFirmwareFiles.exists("file://" + saved))
        compare(page.fsmState, "WaitToUpdateFinished")
        compare(writes("/Devices/0/Update/FirmwareFile"), ["/tmp/firmware.vff"])
        compare(writes("/Update/Start"), [1])
        compare(writes("/RecoveringSettings/FileName"), [saved])
        compare(writes("/RecoveringSettings/RequiredConfigLevel"), [3])
        verify(page.recoverSettings)

        // While the update runs the page leaves the link alone.
        TestTree.produce(device + "/Update/Progress", 50)
        wait(100)
        compare(writes("/Connect"), [])

        TestTree.produce(device + "/Update/Progress", 0)
        TestTree.produce(device + "/Update/StartResult", 0)
        compare(writes("/Connect"), [false])
        TestTree.produce(device + "/ConnectionProgress", 0)
        tryCompare(page, "fsmState", "WaitToBeConnected")
        tryVerify(function () { return writes("/Connect").indexOf(true) !== -1 })
        TestTree.produce(device + "/Devices/0/Settings/ReadProgress", 20)
        TestTree.produce(device + "/ConnectionProgress", 1)
        tryCompare(page, "fsmState", "WaitForDataFetched")
        // "3" and 3 are the same level.
        TestTree.produce(device + "/Devices/0/Settings/RequiredConfigLevel", "3")
        TestTree.produce(device + "/Devices/0/Settings/ReadProgress", 100)
        tryCompare(page, "fsmState", "TryToLoadSettings")
        compare(settingsDouble.calls[1], ["load", device, saved])
        verify(!findChild(page, "continueButton").visible)
        settingsDouble.settingsLoaded = true
        tryCompare(page, "fsmState", "WaitToSettingsBeenLoaded")
        compare(settingsDouble.calls[2], ["commit"])
        // The file waits for the unit's word.
        wait(100)
        verify(TestFirmwareFiles.exists("file://" + saved))
        settingsDouble.settingsConfirmed(device, saved)
        tryCompare(page, "fsmState", "End")
        tryCompare(page, "recoverSettings", false)
        verify(!TestFirmwareFiles.exists("file://" + saved))
        compare(writes("/RecoveringSettings/FileName"), [saved, ""])
        compare(writes("/RecoveringSettings/Progress").slice(-1), [-1])
        tryCompare(page.recoveredDialog, "opened", true)
        tryCompare(findChild(page, "continueButton"), "visible", true)
    }

    // A device that does not come back within the time-out is asked to drop
    // the link and reconnect again.
    function test_reconnectAfterTimeout() {
        addBus(device)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device, manualFirmwareFile: "/tmp/f.vff" })
        openAndConfirm(page, true)
        TestTree.produce(device + "/Update/StartResult", 0)
        TestTree.produce(device + "/ConnectionProgress", 0)
        tryCompare(page, "fsmState", "WaitToBeConnected")
        TestTree.produce(device + "/ConnectionProgress", 0.5)
        tryCompare(page, "fsmState", "WaitToBeDisconnected", 2000)
        compare(writes("/Connect").slice(-1), [false])
    }

    // A settings file that cannot be written is reported in "Init" and the
    // update does not start.
    function test_saveErrorReported() {
        addBus(device)
        settingsDouble.saveError = 10
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device, manualFirmwareFile: "/tmp/f.vff" })
        openAndConfirm(page, true)
        tryCompare(page.errorDialog, "opened", true)
        verify(page.errorDialog.text.indexOf("Settings file could not be saved:<br><br>#10 described") === 0)
        compare(page.fsmState, "Init")
        compare(writes("/Update/Start"), [])
        verify(!page.updateTriggered)
    }

    function test_restoreErrorEnds() {
        addBus(device, { "/Devices/0/Settings/RequiredConfigLevel": 4 })
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device, manualFirmwareFile: "/tmp/f.vff" })
        openAndConfirm(page, true)
        TestTree.produce(device + "/Devices/0/Settings/RequiredConfigLevel", 5)
        TestTree.produce(device + "/Update/StartResult", 0)
        TestTree.produce(device + "/ConnectionProgress", 0)
        tryCompare(page, "fsmState", "WaitToBeConnected")
        TestTree.produce(device + "/ConnectionProgress", 1)
        tryCompare(page, "fsmState", "End")
        tryCompare(page.errorDialog, "opened", true)
        compare(page.errorMessage, "The settings of the new firmware are incompatible with the settings saved.")
        // The file and its name stay for a later restore.
        compare(writes("/RecoveringSettings/FileName").length, 1)
    }

    // After the commit: the file goes only on the unit's confirmation, and
    // only from the temporary folder; a refusal or no answer keeps it and
    // its name for a restore from the settings page.
    function test_restoreAfterCommit_data() {
        return [
            { tag: "confirmed", answer: "confirm", removed: true, cleared: true },
            { tag: "another file confirmed", answer: "other", removed: false, cleared: false },
            { tag: "refused", answer: "error", removed: false, cleared: false },
            { tag: "no answer", answer: "", removed: false, cleared: false },
            { tag: "outside the temporary folder", answer: "confirm", outside: true, removed: false, cleared: true }
        ]
    }
    function test_restoreAfterCommit(data) {
        addBus(device)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device, manualFirmwareFile: "/tmp/f.vff" })
        openAndConfirm(page, true)
        var saved = settingsDouble.calls[0][2]
        if (data.outside) {
            saved = String(FileHandler.getSettingsLocation()).replace("file://", "") + "/kept.vozo"
            verify(TestFirmwareFiles.writeText("file://" + saved, "{}"))
            page.savedSettingsFileName = saved
        }
        TestTree.produce(device + "/Update/StartResult", 0)
        TestTree.produce(device + "/ConnectionProgress", 0)
        tryCompare(page, "fsmState", "WaitToBeConnected")
        TestTree.produce(device + "/ConnectionProgress", 1)
        tryCompare(page, "fsmState", "TryToLoadSettings")
        settingsDouble.settingsLoaded = true
        tryCompare(page, "fsmState", "WaitToSettingsBeenLoaded")
        if (data.answer === "confirm") {
            settingsDouble.settingsConfirmed(device, saved)
        } else if (data.answer === "other") {
            settingsDouble.settingsConfirmed(device, saved + ".other")
            settingsDouble.settingsConfirmed(gatewayChild, saved)
        } else if (data.answer === "error") {
            settingsDouble.error(16)
        }
        if (data.answer === "" || data.answer === "other") {
            wait(200)
            compare(page.fsmState, "WaitToSettingsBeenLoaded")
        } else {
            tryCompare(page, "fsmState", "End")
            tryCompare(data.answer === "error" ? page.errorDialog : page.recoveredDialog, "opened", true)
        }
        compare(TestFirmwareFiles.exists("file://" + saved), !data.removed)
        compare(writes("/RecoveringSettings/FileName").indexOf("") !== -1, data.cleared)
        FileHandler.removeFile("file:" + saved)
        FileHandler.removeFile("file:" + settingsDouble.calls[0][2])
    }

    function test_saveNotOffered_data() {
        return [
            { tag: "several units", extra: { "/ShortIds": 3, "/Devices/NumberOfDorvas": 2 }, assistants: false },
            { tag: "assistants", extra: { "/Devices/0/Assistants": "0x1234" }, assistants: true },
            { tag: "bus system error", extra: { "/KxbusError": 4 }, assistants: false },
            { tag: "settings not read", extra: { "/Devices/0/Settings/ReadProgress": 60 }, assistants: false },
            { tag: "from troubleshooting", extra: {}, troubleshooting: true, assistants: false },
            { tag: "failed update", extra: {}, result: 65535, assistants: false },
        ]
    }

    function test_saveNotOffered(data) {
        addBus(device, data.extra)
        var page = createTemporaryObject(pageComponent, host, {
                                             bindPrefix: device, manualFirmwareFile: "/tmp/f.vff",
                                             comesFromTroubleshooting: data.troubleshooting === true
                                         })
        if (data.result === undefined)
            verify(!page.showSaveSettingsOption)
        pressUpdate(page)
        tryCompare(page.confirmDialog, "opened", true)
        compare(findChild(page.confirmDialog, "settingsParagraph").visible, data.assistants || page.showSaveSettingsOption)
        if (data.result !== undefined)
            findChild(page.confirmDialog, "restoreBox").checked = true
        page.confirmDialog.accept()
        if (data.result !== undefined) {
            compare(page.fsmState, "WaitToUpdateFinished")
            TestTree.produce(device + "/Update/StartResult", data.result)
        }
        tryCompare(page, "fsmState", "End")
        tryCompare(page, "recoverSettings", false)
        compare(writes("/Update/Start"), [1])
    }

    // Through a gateway: the six confirmation steps, then one update with
    // configuration migration; no settings are saved by the page.
    function test_gatewayGoesThroughRemoteDialog() {
        addBus(gatewayChild)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: gatewayChild, manualFirmwareFile: "/tmp/f.vff" })
        verify(page.isMqttUpdate)
        pressUpdate(page)
        var dialog = page.remoteUpdateDialog
        tryCompare(dialog, "opened", true)
        verify(!page.confirmDialog.opened)
        dialog.reject()
        tryCompare(dialog, "visible", false)
        compare(settingsDouble.calls, [])
        compare(page.fsmState, "Init")
    }

    function test_remoteDialogSteps() {
        var dialog = createTemporaryObject(dialogComponent, testCase)
        migrateSpy.target = dialog
        var ack = findChild(dialog, "ackBox")
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(!ack.visible)
        verify(dialog.standardButton(Dialog.Ok).enabled)
        for (var step = 0; step < 6; ++step) {
            tryCompare(dialog, "step", step)
            tryCompare(dialog, "opened", true)
            if (step > 0) {
                verify(ack.visible && !ack.checked)
                verify(!dialog.standardButton(Dialog.Ok).enabled)
                ack.checked = true
                verify(dialog.standardButton(Dialog.Ok).enabled)
            }
            if (step === 3) {
                // Cancel starts again at step 0, OK enabled, no box.
                dialog.reject()
                tryCompare(dialog, "visible", false)
                compare(dialog.step, 0)
                dialog.open()
                tryCompare(dialog, "opened", true)
                verify(dialog.standardButton(Dialog.Ok).enabled)
                verify(!ack.visible)
                for (var again = 0; again < 3; ++again) {
                    if (again > 0)
                        ack.checked = true
                    dialog.accept()
                    tryCompare(dialog, "step", again + 1)
                    tryCompare(dialog, "opened", true)
                }
                ack.checked = true
            }
            compare(migrateSpy.count, 0)
            dialog.accept()
        }
        tryCompare(dialog, "visible", false)
        compare(migrateSpy.count, 1)
        wait(100)
        verify(!dialog.visible)
        compare(dialog.step, 5)
    }

    // The file name: family, model, time stamp; "/" and blanks become "_".
    function test_settingsFileName() {
        addBus(device)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device,
                                             product: { "family": "ZI.Var Dorva 12/800", "model": "a b", "fwVersionFormat": "kxbus",
                                                 "firmwareFileExtension": "*.vff", "icon": "" } })
        var name = page.settingsFileName(new Date(2026, 0, 5, 7, 9))
        verify(name.endsWith("/ZI.Var_Dorva_12_800_a_b__05-01-26.07-09.vozo"), name)
        verify(name.indexOf("file:") === -1)
    }

    function test_busUpdaterMissingSaysSo() {
        addBus(device)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device, busUpdaterAvailable: false })
        verify(!findChild(page, "updateButton").enabled)
        verify(findChild(page, "warningBox").text.indexOf("The bus updater is not available") !== -1)
    }
}
