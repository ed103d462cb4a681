import QtQuick
import QtTest
import qml

// The instruction and assignation slides in a wizard with three units on
// the test tree: the first unit set blinking once, the position buttons by
// system type, the phases from assigning to completed, and "Finish".
Item {
    id: top
    width: 480
    height: 760

    QtObject {
        id: appWindow
        property bool installerKxBusPassEntered: true
    }

    readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_assign"
    readonly property string config: service + "/SystemConfig"

    Component {
        id: wizardComponent
        WizardKxbusSystemConfig {
            lastUnitDelayMs: 300
            writeDelayMs: 100
            selectionDelayMs: 50
            nextDelayMs: 50
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSystemAssign"
        when: windowShown

        function initTestCase() {
            Products.ProductsHelper = ProductsHelper
        }
        function init() {
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
            TestTree.addService(top.service)
            TestTree.produce(top.config + "/Connect", 0)
            TestTree.produce(top.config + "/Status", 14)
            for (var i = 0; i < 3; ++i) {
                TestTree.produce(top.config + "/Devices/" + i + "/FirmwareVersion", 0x498)
                TestTree.produce(top.config + "/Devices/" + i + "/Config/parallelCompatibilityId", 1)
                TestTree.produce(top.config + "/Devices/" + i + "/Config/ShortId", 255)
            }
        }
        function cleanup() {
            TestTree.clear()
        }
        function start(type) {
            var w = createTemporaryObject(wizardComponent, top, { "bindPrefix": top.service })
            w.open()
            while (w.currentSlide !== w.systemSelectionSlide)
                w.nextSlide()
            TestTree.produce(top.config + "/Connect", 1)
            TestTree.produce(top.config + "/NrOfDevices", 3)
            w.systemType = type
            TestTree.clearWrites()
            w.nextSlide()
            return w
        }
        function flashes(i) {
            return TestTree.writes().filter(function (x) {
                return x.uid === top.config + "/Devices/" + i + "/FlashLeds" }).map(function (x) { return Number(x.value) })
        }

        function test_buttons_data() {
            return [
                { tag: "parallel", type: "parallel", names: ["Master", "Slave 1", "Slave 2"] },
                { tag: "three phase", type: "threePhase", names: ["Phase L1", "Phase L2", "Phase L3"] },
            ]
        }
        function test_buttons(data) {
            var w = start(data.type)
            compare(flashes(0), [1])
            w.nextSlide()
            var slide = w.currentSlide
            for (var i = 0; i < 3; ++i)
                compare(findChild(slide, "positionButton" + i).text, data.names[i])
        }

        // The data cable between two positions: from under the first icon to
        // a quarter into the next, grey until both are taken, then blue over
        // half a second.
        function test_cable() {
            var w = start("threePhase")
            w.nextSlide()
            var slide = w.currentSlide
            var cable = findChild(slide, "cable0")
            var first = findChild(slide, "position0")
            var next = findChild(slide, "position1")
            verify(cable.visible)
            verify(!findChild(slide, "cable2").visible)
            compare(String(cable.cableColor), "#696969")
            // Once the row has laid the icons out.
            tryCompare(next, "x", first.x + first.width + 16)
            var across = cable.children[1]
            var from = across.mapToItem(first.parent, 0, 0)
            var end = across.mapToItem(first.parent, across.width, across.height)
            compare(from.x, first.x + 0.35 * first.width - 1)
            compare(end.x, next.x + 0.25 * next.width)
            compare(end.y, first.y + 0.94 * first.height + 10)
            w.assignPosition(1)
            tryCompare(first, "configured", true)
            compare(String(cable.cableColor), "#696969")
            w.assignPosition(2)
            tryCompare(next, "configured", true)
            verify(String(cable.cableColor) !== "#4585c5", "the colour changes over time")
            tryCompare(cable, "cableColor", "#4585c5", 1000)
        }

        function test_phases() {
            var w = start("threePhase")
            w.nextSlide()
            var slide = w.currentSlide
            compare(slide.phase, "assigning")
            compare(findChild(slide, "assignTitle").text, "Assign blinking unit")
            w.assignPosition(2)
            // The short id came back: the position is taken.
            tryCompare(findChild(slide, "positionButton1"), "enabled", false)
            compare(findChild(slide, "position1").configured, true)
            compare(findChild(slide, "position0").configured, false)
            compare(flashes(1), [1])
            // Back to the instructions after one assignment: the first unit
            // does not blink again.
            w.previousSlide()
            w.nextSlide()
            compare(flashes(0), [1, 0, 0])
            w.assignPosition(1)
            compare(slide.phase, "auto-assigning")
            tryCompare(slide, "phase", "writing", 2000)
            compare(findChild(slide, "writingText").text, "Writing configuration")
            tryCompare(w, "unitsPendingWrite", 3, 1000)
            for (var i = 0; i < 3; ++i) {
                TestTree.produce(top.config + "/Status", 13)
                TestTree.produce(top.config + "/Status", 14)
            }
            compare(slide.phase, "resetting")
            compare(findChild(slide, "writingText").text, "Resetting system")
            TestTree.produce(top.config + "/Status", 40)
            TestTree.produce(top.config + "/Status", 14)
            compare(slide.phase, "completed")
            tryCompare(slide, "doneAndCompleted", true, 3000)
            var closed = false
            w.closed.connect(function () { closed = true })
            mouseClick(findChild(slide, "assignFinish"))
            verify(closed)
            compare(w.backToDeviceList, true)
        }
    }
}
