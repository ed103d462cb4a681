import QtQuick
import QtTest
import qml

// Pictures of every slide of the bus system configuration wizard in the
// light and the dark theme, driven over a scripted /SystemConfig on the test
// tree, for a person to look at; only when TC_SHOTS_DIR names a folder.
Item {
    id: top
    width: 480
    height: 760

    QtObject {
        id: appWindow
        property bool installerKxBusPassEntered: false
    }

    readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_shots"
    readonly property string config: service + "/SystemConfig"

    Component {
        id: wizardComponent
        WizardKxbusSystemConfig {
            lastUnitDelayMs: 300
            writeDelayMs: 100
            selectionDelayMs: 100
            nextDelayMs: 50
            reconnectDelayMs: 50
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSystemShots"
        when: windowShown

        function initTestCase() {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            Products.ProductsHelper = ProductsHelper
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
        }
        function cleanup() {
            TestTree.clear()
            VStyle.themeMode = 1
            appWindow.installerKxBusPassEntered = false
        }
        function save(name, theme) {
            wait(700)
            var target = top.Window.window ? top.Window.window.contentItem : top
            var done = false
            var ok = false
            target.grabToImage(function (result) {
                ok = result.saveToFile(TestShotsDir + "/kxbussystem-" + name + "-"
                                       + (theme === 1 ? "light" : "dark") + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }
        function bus(units, versions) {
            TestTree.addService(top.service)
            TestTree.produce(top.config + "/Connect", 0)
            TestTree.produce(top.config + "/Status", 14)
            TestTree.produce(top.service + "/FirmwareVersion", 0x497)
            TestTree.produce(top.service + "/Update/ToVersion", 0x498)
            TestTree.produce(top.service + "/Update/Progress", 0)
            for (var i = 0; i < units; ++i) {
                var p = top.config + "/Devices/" + i
                TestTree.produce(p + "/FirmwareVersion", versions ? versions[i] : 0x498)
                TestTree.produce(p + "/Config/parallelCompatibilityId", 1)
                TestTree.produce(p + "/Config/ShortId", 255)
            }
        }
        function make(newSystem) {
            var w = createTemporaryObject(wizardComponent, top, { "bindPrefix": top.service, "newSystem": newSystem })
            w.open()
            return w
        }
        function toSelection(w, units) {
            while (w.currentSlide !== w.systemSelectionSlide)
                w.nextSlide()
            TestTree.produce(top.config + "/Connect", 1)
            if (units > 0)
                TestTree.produce(top.config + "/NrOfDevices", units)
        }

        function test_slides_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }
        function test_slides(data) {
            // A skip in initTestCase does not stop the data rows.
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            bus(2)
            var w = make(true)
            save("01-start", data.theme)
            w.nextSlide()
            save("02-password", data.theme)
            w.nextSlide()
            save("03-cabling", data.theme)
            w.nextSlide()
            save("04-system-type-searching", data.theme)
            TestTree.produce(top.config + "/Connect", 1)
            TestTree.produce(top.config + "/NrOfDevices", 2)
            save("05-system-type-units-found", data.theme)
            wait(300)
            save("06-system-type-choice", data.theme)
            w.systemType = "splitPhase180"
            w.nextSlide()
            save("07-instructions", data.theme)
            w.nextSlide()
            save("08-assignation", data.theme)
            w.assignPosition(1)
            save("09-assignation-auto", data.theme)
            tryCompare(w, "unitsPendingWrite", 2, 2000)
            save("10-assignation-writing", data.theme)
            for (var i = 0; i < 2; ++i) {
                TestTree.produce(top.config + "/Status", 13)
                TestTree.produce(top.config + "/Status", 14)
            }
            save("11-assignation-resetting", data.theme)
            TestTree.produce(top.config + "/Status", 40)
            TestTree.produce(top.config + "/Status", 14)
            wait(1500)
            save("12-assignation-completed", data.theme)
        }

        function test_standalone_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }
        function test_standalone(data) {
            // A skip in initTestCase does not stop the data rows.
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            appWindow.installerKxBusPassEntered = true
            bus(1)
            var w = make(false)
            toSelection(w, 1)
            wait(300)
            save("13-standalone-choice", data.theme)
            w.resetToStandalone(0)
            w.nextSlide()
            save("14-standalone-resetting", data.theme)
            TestTree.produce(top.config + "/Status", 13)
            TestTree.produce(top.config + "/Status", 14)
            TestTree.produce(top.config + "/Status", 40)
            TestTree.produce(top.config + "/Status", 14)
            wait(1500)
            save("15-standalone-completed", data.theme)
        }

        function test_firmware_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }
        function test_firmware(data) {
            // A skip in initTestCase does not stop the data rows.
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            appWindow.installerKxBusPassEntered = true
            bus(2, [0x497, 0x498])
            var w = make(false)
            toSelection(w, 2)
            w.systemType = "parallel"
            w.nextSlide()
            save("16-firmware-mismatch", data.theme)
            w.currentSlide.mainPressed()
            save("17-firmware-starting", data.theme)
            TestTree.produce(top.service + "/Update/Progress", 60)
            save("18-firmware-running", data.theme)
            TestTree.produce(top.service + "/Update/StartResult", 0)
            TestTree.produce(top.service + "/Update/Progress", 0)
            save("19-firmware-done", data.theme)
        }
    }
}
