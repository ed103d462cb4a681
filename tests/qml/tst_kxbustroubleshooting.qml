import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.folderlistmodel
import qml
import "DialogPlacement.js" as DialogPlacement

// The two bus troubleshooting pages in the list harness over the test tree:
// the forced detection with its host break and what a found unit or BMS
// leads to behind the installer password, the unit list for the firmware
// list, the system page's slots by unit count, its wizard and what leaving
// either page writes. Pictures of both in both themes.
Item {
    id: top
    width: 480
    height: 800

    TestCase {
        id: testCase
        name: "KxbusTroubleshooting"
        when: windowShown

        property var window: null
        // The user's own firmware folder, which the firmware list shows.
        readonly property string firmwareFolder: String(FileHandler.getFirmwareLocation())
        readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_trouble"
        readonly property string detectionPage: "qrc:/qml/kxbus/PageKxbusTroubleshooting.qml"
        readonly property string systemPage: "qrc:/qml/kxbus/PageKxbusSystemTroubleshooting.qml"

        Component { id: emptyPage; VPage { objectName: "deviceList" } }

        function uid(path) {
            return service + path
        }
        function produce(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
        }
        function wrote(path, value) {
            return TestTree.writes().some(function (w) {
                return w.uid === uid(path) && Number(w.value) === value
            })
        }
        function child(name) {
            var item = findChild(window.stackView.currentItem, name)
            verify(item, name)
            return item
        }
        function shown(page, name) {
            var item = findChild(page, name)
            verify(item, name)
            return item.visible
        }

        function init() {
            TestTree.clear()
            TestTree.addService(service)
            produce({ "/Connect": 1, "/Update/ForceDetection": 0, "/Update/HostBreakState": 0 })
        }
        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TestTree.clear()
            TestFirmwareFiles.clearFolder(firmwareFolder)
        }

        // A firmware file in the user's firmware folder, as the list finds
        // it: its address as the list hands it on.
        function firmwareFile(name, write) {
            var url = DialogFiles.urlOf(DialogFiles.pathOf(firmwareFolder) + "/" + name)
            verify(write(url), name)
            return String(url)
        }
        // Clicks the list's row of the file `name` as the user does, once
        // the list has read the folder (a reading renews the folder's rows)
        // and the password dialog has faded out: its dim takes clicks until
        // then.
        function clickRow(list, name) {
            tryCompare(findChild(list, "userFolderModel"), "status", FolderListModel.Ready)
            tryVerify(function () {
                return !Array.prototype.some.call(list.Overlay.overlay.children, function (c) { return c.visible })
            }, 3000, "no dialog over the list")
            var view = findChild(list, "fileList")
            var row = null
            tryVerify(function () {
                view.forceLayout()
                for (var i = 0; i < view.count && !row; ++i) {
                    var item = view.itemAtIndex(i)
                    if (item && item.fileName === name && item.visible && item.height > 0)
                        row = item
                }
                return row !== null
            }, 3000, "the list shows " + name)
            mouseClick(row)
        }

        function openPage(url, unlocked) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: top.width, height: top.height })
            window.installerKxBusPassEntered = unlocked === true
            window.settings.setValue("pendingScan", false)
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.pushPage([url, { bindPrefix: service }])
            tryCompare(window.stackView, "depth", 2)
            tryCompare(window.stackView, "busy", false)
            TestTree.clearWrites()
            return window.stackView.currentItem
        }
        function enterPassword(dialog, entry) {
            tryCompare(dialog, "opened", true)
            dialog.text = entry
            dialog.accept()
        }
        function leave() {
            window.stackView.pop(StackView.Immediate)
            tryCompare(window.stackView, "depth", 1)
            wait(0)
        }

        // Switched-off units: the host break, the wait before the go-ahead,
        // the password asked meanwhile, and the list that opens by itself
        // once the unit is found; the unit's file clicked in it goes to the
        // update page.
        function test_detectionWithHostBreak() {
            var file = firmwareFile("2612569.vff", function (url) { return TestFirmwareFiles.writeVff(url, 2612569) })
            var page = openPage(detectionPage)
            page.continueDelayTimer.interval = 100
            verify(shown(page, "forceDetectionButton"))
            compare(page.keepActive, "")
            child("forceDetectionButton").clicked()
            verify(wrote("/Update/ForceDetection", 1))
            verify(page.detecting)
            verify(shown(page, "detectionProgress") && !shown(page, "forceDetectionButton"))
            compare(page.keepActive, "Device detection in progress, please wait.")

            produce({ "/Update/HostBreakState": 1 })
            verify(shown(page, "hostBreakPanel") && !shown(page, "detectionProgress"))
            compare(page.keepActive, "")
            compare(page.warnBeforePop, "Stop the detection?")
            compare(child("hostBreakTitle").text, "Switch on all units now")
            compare(child("hostBreakBody").text,
                    "The unit is switched off. Switch it on now, or all units in a parallel or three phase system.")
            produce({ "/Update/HostBreakState": 2 })
            verify(!shown(page, "allUnitsOnButton"))
            tryVerify(function () { return shown(page, "allUnitsOnButton") })
            compare(child("hostBreakTitle").text, "Are all units switched on?")
            // A second switch-on notice waits again.
            produce({ "/Update/HostBreakState": 1 })
            produce({ "/Update/HostBreakState": 2 })
            verify(!shown(page, "allUnitsOnButton"))
            tryVerify(function () { return shown(page, "allUnitsOnButton") })

            child("allUnitsOnButton").clicked()
            verify(wrote("/Update/HostBreakContinue", 1))
            verify(page.openFirmwareListWhenFound)
            // The password while the units are detected opens nothing yet.
            enterPassword(page.passwordCheckDialog, "Kvt")
            verify(window.installerKxBusPassEntered)
            compare(window.stackView.depth, 2)

            produce({ "/Update/DetectedProductId": 0x2612, "/Update/HostBreakState": 0 })
            page.forceDetectionTimer.stop()
            verify(!shown(page, "updateButton"))
            produce({ "/Update/ForceDetection": 0 })
            verify(shown(page, "updateButton"))
            compare(child("updateButton").text, "Felmar found, press to update")
            tryCompare(window.stackView, "depth", 3)
            tryCompare(window.stackView, "busy", false)
            var list = window.stackView.currentItem
            compare(list.objectName, "PageListFirmwareFiles")
            compare(list.productIdFilter, [0x2612])
            compare(list.extensionPattern, "*.vff")
            verify(!page.openFirmwareListWhenFound)

            clickRow(list, "2612569.vff")
            tryVerify(function () { return window.stackView.currentItem !== list }, 3000, "the update page opens")
            tryCompare(window.stackView, "busy", false)
            var update = window.stackView.currentItem
            compare(update.objectName, "PageFirmwareUpdate")
            compare(window.stackView.depth, 3)
            compare(update.manualFirmwareFile, file)
            compare(update.comesFromTroubleshooting, true)
            compare(update.bindPrefix, service)
            compare(update.product.family, "Felmar")
        }

        // Without a host break: leaving is refused until a unit is reported,
        // the item holds the detection past the timer, and a detection that
        // finds nothing offers the button again.
        function test_detectionEnds_data() {
            return [
                { tag: "unit found", pid: 0x2612, button: "updateButton" },
                { tag: "nothing found", pid: 0, button: "forceDetectionButton" },
            ]
        }
        function test_detectionEnds(data) {
            var page = openPage(detectionPage)
            page.forceDetectionPressed()
            page.forceDetectionTimer.stop()
            verify(page.detecting)
            verify(shown(page, "detectionProgress"))
            produce({ "/Update/DetectedProductId": data.pid })
            compare(page.keepActive, data.pid > 0 ? "" : "Device detection in progress, please wait.")
            verify(!shown(page, "updateButton"))
            produce({ "/Update/ForceDetection": 0 })
            verify(shown(page, data.button))
            verify(!shown(page, "detectionProgress"))
            compare(page.keepActive, "")
            // A pending opening of the list goes with a new detection.
            page.openFirmwareListWhenFound = true
            page.forceDetectionPressed()
            verify(!page.openFirmwareListWhenFound)
        }

        // A BMS found beside a unit: only its button, its own dialog and list,
        // whose file clicked goes to the BMS's update page; a wrong password
        // shows the red line and asks again.
        function test_bmsFound() {
            var file = firmwareFile("bms.vff", function (url) { return TestFirmwareFiles.writeVff(url, 1146105) })
            var page = openPage(detectionPage)
            produce({ "/Update/DetectedProductId": 0x2612, "/Update/DetectedBmsProductId": 0x1146 })
            verify(shown(page, "bmsUpdateButton") && !shown(page, "updateButton"))
            verify(!shown(page, "forceDetectionButton"))
            compare(child("bmsUpdateButton").text, "ZI.Var BMS found, press to update")
            child("bmsUpdateButton").clicked()
            var dialog = page.bmsUpdatePasswordCheckDialog
            enterPassword(dialog, "abc")
            verify(dialog.feedbackTimer.running)
            var wrong = findChild(dialog, "wrongPasswordLabel")
            compare(wrong.opacity, 1)
            tryCompare(dialog, "opened", true)
            compare(DialogPlacement.fault(dialog, wrong), "")
            compare(dialog.text, "abc")
            verify(!window.installerKxBusPassEntered)
            compare(window.stackView.depth, 2)
            enterPassword(dialog, "KVT")
            tryCompare(window.stackView, "depth", 3)
            tryCompare(window.stackView, "busy", false)
            var list = window.stackView.currentItem
            compare(list.productIdFilter, 0x1146)
            compare(list.product.family, "ZI.Var BMS")
            clickRow(list, "bms.vff")
            tryVerify(function () { return window.stackView.currentItem !== list }, 3000, "the update page opens")
            tryCompare(window.stackView, "busy", false)
            var update = window.stackView.currentItem
            compare(update.manualFirmwareFile, file)
            compare(update.bindPrefix, service + "/Devices/Bms")
            compare(update.comesFromTroubleshooting, false)
        }

        function test_productIds_data() {
            return [
                { tag: "two with a blank", text: "1, 2", ids: [1, 2] },
                { tag: "a letter dropped", text: "1,a", ids: [1] },
                { tag: "empty", text: "", ids: [0] },
                { tag: "hexadecimal", text: "0x2612,0x2613", ids: [0x2612, 0x2613] },
                { tag: "no list: the unit found", text: undefined, ids: [0x2612] },
            ]
        }
        function test_productIds(data) {
            produce({ "/Update/DetectedProductId": 0x2612 })
            if (data.text !== undefined)
                produce({ "/Devices/ProductIds": data.text })
            var page = openPage(systemPage)
            compare(page.getKxbusProductIds(), data.ids)
        }

        // Leaving during a host break ends it; the system page also
        // disconnects the device, always.
        function test_leaving_data() {
            return [
                { tag: "detection, host break", url: detectionPage, hostBreak: 1, stop: true, disconnect: false },
                { tag: "detection, none", url: detectionPage, hostBreak: 0, stop: false, disconnect: false },
                { tag: "system, host break", url: systemPage, hostBreak: 2, stop: true, disconnect: true },
                { tag: "system, none", url: systemPage, hostBreak: 0, stop: false, disconnect: true },
            ]
        }
        function test_leaving(data) {
            openPage(data.url)
            produce({ "/Update/HostBreakState": data.hostBreak })
            leave()
            compare(wrote("/Update/ForceDetection", 0), data.stop)
            compare(wrote("/Connect", 0), data.disconnect)
        }

        function test_systemSlots_data() {
            return [
                { tag: "no count", count: undefined, update: true, configuration: true, replaced: false, larger: false },
                { tag: "three units", count: 3, update: false, configuration: true, replaced: true, larger: false },
                { tag: "four units", count: 4, update: true, configuration: false, replaced: false, larger: true },
            ]
        }
        function test_systemSlots(data) {
            if (data.count !== undefined)
                produce({ "/Devices/NumberOfDorvas": data.count })
            var page = openPage(systemPage)
            compare(shown(page, "updateSlot"), data.update)
            compare(shown(page, "configurationSlot"), data.configuration)
            compare(shown(page, "replacedUnitReason"), data.replaced)
            compare(shown(page, "largerSystemReason"), data.larger)
            compare(page.keepActive, "")
            compare(page.warnBeforePop, "")
            var pending = window.settings.value("pendingScan")
            verify(pending === true || pending === "true")
        }

        // The timer alone is the detection; a unit reported replaces the
        // progress at once and a correct password opens the list at once.
        function test_systemUpdate() {
            produce({ "/Devices/NumberOfDorvas": 4 })
            var page = openPage(systemPage)
            verify(shown(page, "updateFirmwareButton"))
            child("updateFirmwareButton").clicked()
            verify(wrote("/Update/ForceDetection", 1))
            verify(shown(page, "detectionProgress") && !shown(page, "updateFirmwareButton"))
            produce({ "/Update/DetectedProductId": 0x2612 })
            verify(shown(page, "updateButton") && !shown(page, "detectionProgress"))
            verify(page.forceDetectionTimer.running)
            compare(child("updateButton").text, "Felmar found, press to update")
            child("updateButton").clicked()
            enterPassword(page.passwordCheckDialog, "kvt")
            tryCompare(window.stackView, "depth", 3)
            compare(window.stackView.currentItem.objectName, "PageListFirmwareFiles")
        }

        function test_systemDetectionFindsNothing() {
            var page = openPage(systemPage)
            page.forceDetectionTimer.interval = 50
            page.updateFirmwarePressed()
            verify(shown(page, "detectionProgress"))
            tryVerify(function () { return shown(page, "updateFirmwareButton") })
            TestTree.clearWrites()
            page.updateFirmwarePressed()
            verify(wrote("/Update/ForceDetection", 1))
        }

        // Each press makes a wizard; one closed from a slide that returns to
        // the device list takes the page with it.
        function test_systemWizard() {
            produce({ "/Devices/NumberOfDorvas": 2 })
            var page = openPage(systemPage, true)
            var first = page.systemConfigurationPressed()
            verify(first && first.visible)
            compare(first.bindPrefix, service)
            first.close()
            compare(window.stackView.depth, 2)
            var wizard = page.systemConfigurationPressed()
            verify(wizard !== first)
            for (var i = 0; i < 6 && wizard.currentSlide !== wizard.systemSelectionSlide; ++i) {
                wizard.nextSlide()
                wait(50)
            }
            compare(wizard.currentSlide, wizard.systemSelectionSlide)
            verify(wizard.backToDeviceList)
            TestTree.clearWrites()
            wizard.close()
            tryCompare(window.stackView, "depth", 1)
            compare(window.stackView.currentItem.objectName, "deviceList")
            tryVerify(function () { return wrote("/Connect", 0) })
            verify(wrote("/SystemConfig/Connect", 0))
        }

        // Pictures for a person to look at, only when TC_SHOTS_DIR names a
        // folder: each page in its first state and in a later one.
        function test_shots_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }
        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            var name = data.theme === 1 ? "light" : "dark"
            var shot = function (what) {
                wait(700)
                grabImage(window.contentItem).save(TestShotsDir + "/kxbus-troubleshooting-" + what + "-" + name + ".png")
            }
            var page = openPage(detectionPage)
            shot("detection")
            page.forceDetectionPressed()
            produce({ "/Update/HostBreakState": 2 })
            page.continueDelayTimer.stop()
            shot("hostbreak")
            leave()
            window.destroy()
            window = null
            TestTree.clearWrites()
            page = openPage(systemPage)
            shot("system")
            produce({ "/Devices/NumberOfDorvas": 4, "/Update/DetectedProductId": 0x2612 })
            shot("system-found")
            VStyle.themeMode = 1
        }
    }
}
