import QtQuick
import QtTest
import qml

// The bus system configuration wizard over a scripted /SystemConfig on the
// test tree: the slides' order and leave actions, a two-unit split-phase
// run through the assignment, write and reset handshake, a count that comes
// back resetting the units, the checks that limit the system types, the
// standalone reset of one unit and the firmware slide on a mismatch.
Item {
    id: top
    width: 480
    height: 760

    QtObject {
        id: appWindow
        property bool installerKxBusPassEntered: true
    }

    readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_wizard"
    readonly property string config: service + "/SystemConfig"

    Component {
        id: wizardComponent
        WizardKxbusSystemConfig {
            lastUnitDelayMs: 300
            writeDelayMs: 100
            selectionDelayMs: 50
            nextDelayMs: 50
            reconnectDelayMs: 50
            countTimeoutMs: 300
            handshakeTimeoutMs: 400
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSystemWizard"
        when: windowShown

        function initTestCase() {
            // The product script gets its table from the helper, as the window hands it over.
            Products.ProductsHelper = ProductsHelper
        }
        function init() {
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
            TestTree.addService(top.service)
            TestTree.produce(top.config + "/Connect", 0)
            TestTree.produce(top.config + "/Status", 14)
            TestTree.clearWrites()
        }
        function cleanup() {
            TestTree.clear()
        }
        function addUnit(i, firmware, parallelId, level) {
            var p = top.config + "/Devices/" + i
            TestTree.produce(p + "/FirmwareVersion", firmware === undefined ? 0x498 : firmware)
            TestTree.produce(p + "/Config/parallelCompatibilityId", parallelId === undefined ? 1 : parallelId)
            if (level !== undefined)
                TestTree.produce(p + "/Config/kxbusToolsConfigLevel", level)
            TestTree.produce(p + "/Config/ShortId", 255)
        }
        function make(properties) {
            var props = properties || {}
            props.bindPrefix = top.service
            var w = createTemporaryObject(wizardComponent, top, props)
            verify(w)
            w.open()
            return w
        }
        // Up to the system-type slide, which connects; then the count.
        function connectWith(w, units) {
            while (w.currentSlide !== w.systemSelectionSlide && w.currentIndex < 3)
                w.nextSlide()
            tryCompare(TestTree.writes().filter(function (x) {
                return x.uid === top.config + "/Connect" && Number(x.value) === 1 }), "length", 1)
            // The library took the bus.
            TestTree.produce(top.config + "/Connect", 1)
            TestTree.produce(top.config + "/NrOfDevices", units)
            compare(w.nrOfUnits, units)
        }
        function writesTo(suffix) {
            return TestTree.writes().filter(function (x) { return x.uid.endsWith(suffix) })
                                    .map(function (x) { return Number(x.value) })
        }

        // A sweeping bar asks for the next frame after each one it draws: the
        // bars of the slides not reached yet stand still, the search's sweeps
        // once its slide is in, and stops when the units are found.
        function test_barsSweepOnlyOnTheSlideShown() {
            addUnit(0); addUnit(1)
            var w = make({ "newSystem": true })
            var search = findChild(w.systemSelectionSlide, "searchProgress")
            var writing = findChild(w, "writeProgress")
            verify(search && writing)
            var buttons = ["infoNext", "passwordButton", "infoNext"]
            for (var i = 0; i < buttons.length; ++i) {
                var slide = w.currentSlide
                var view = slide.parent.parent
                tryVerify(function () { return Math.abs(slide.x - view.contentX) < 0.5 }, 2000, "slide " + i + " in")
                // Its layouts place the button before the next frame.
                waitForRendering(slide)
                compare(search.indeterminate, false, "search on slide " + i)
                compare(writing.indeterminate, false, "write on slide " + i)
                mouseClick(findChild(slide, buttons[i]))
                tryCompare(w, "currentIndex", i + 1)
            }
            compare(w.currentSlide, w.systemSelectionSlide)
            tryCompare(search, "indeterminate", true)
            compare(writing.indeterminate, false)
            TestTree.produce(top.config + "/Connect", 1)
            TestTree.produce(top.config + "/NrOfDevices", 2)
            tryCompare(search, "indeterminate", false)
        }

        function test_openedWithoutNewSystem() {
            var w = make()
            tryCompare(w, "currentIndex", 1)
            compare(w.currentItemLeaveAction, 1)
            compare(w.closeConfirmationDialog.title, "Exit setup?")
            compare(w.closeConfirmationDialog.text, "This will discard all the changes made.")
            var fresh = make({ "newSystem": true })
            compare(fresh.currentIndex, 0)
            compare(fresh.closeConfirmationDialog.text, "")
        }

        // The units found appear one icon each, fading in as they grow.
        function test_unitIconsAppear() {
            addUnit(0); addUnit(1)
            var w = make()
            connectWith(w, 2)
            var area = w.systemSelectionSlide.topFragment
            var icons = [findChild(area, "unitIcon0"), findChild(area, "unitIcon1")]
            verify(icons[0] && icons[1])
            verify(icons[0].opacity < 1 && icons[0].scale < 1)
            for (var i = 0; i < 2; ++i) {
                tryCompare(icons[i], "opacity", 1, 1000)
                compare(icons[i].scale, 1)
            }
        }

        function test_splitPhase180TwoUnits() {
            addUnit(0); addUnit(1)
            var w = make()
            connectWith(w, 2)
            compare(w.unitsList.length, 2)
            compare(writesTo("/Devices/1/Config/ShortId"), [255])
            w.systemType = "splitPhase180"
            w.nextSlide()
            compare(w.currentSlide.objectName, "")
            // The instruction slide makes the first unit blink.
            compare(writesTo("/Devices/0/FlashLeds"), [1])
            w.nextSlide()
            TestTree.clearWrites()
            w.assignPosition(2)
            compare(w.deviceIndex, 1)
            compare(writesTo("/Devices/0/Config/ShortId"), [1])
            compare(writesTo("/Devices/1/FlashLeds"), [1])
            compare(w.assigningLastUnit, true)
            // The last unit gets the free position by itself, then the write.
            tryCompare(w, "assigningLastUnit", false, 2000)
            compare(writesTo("/Devices/1/Config/ShortId"), [0])
            compare(writesTo("/Devices/1/Config/RelativePhase"), [0])
            tryCompare(w, "unitsPendingWrite", 2, 2000)
            compare(writesTo("/SystemConfig/WriteConfigToAllDevices"), [1])
            var statuses = [13, 14, 13, 14]
            for (var i = 0; i < statuses.length; ++i)
                TestTree.produce(top.config + "/Status", statuses[i])
            compare(w.unitsPendingWrite, 0)
            compare(w.resetSent, true)
            compare(writesTo("/SystemConfig/SystemReset"), [1])
            TestTree.produce(top.config + "/Status", 40)
            TestTree.produce(top.config + "/Status", 12)
            compare(w.systemConfiguredAndReset, false)
            TestTree.produce(top.config + "/Status", 14)
            compare(w.systemConfiguredAndReset, true)
            compare(writesTo("/SystemConfig/Connect").slice(-1), [0])
        }

        function test_readyBeforeAnyWriteChangesNothing() {
            addUnit(0); addUnit(1)
            var w = make()
            connectWith(w, 2)
            TestTree.produce(top.config + "/Status", 12)
            TestTree.produce(top.config + "/Status", 14)
            compare(w.unitsPendingWrite, -1)
            compare(writesTo("/SystemConfig/SystemReset"), [])
        }

        function test_countComingBackResetsTheUnits() {
            addUnit(0); addUnit(1)
            var w = make()
            connectWith(w, 2)
            w.unitsList[0].configure("parallel", 1, 2)
            TestTree.clearWrites()
            TestTree.produce(top.config + "/NrOfDevices", undefined, 1)
            TestTree.produce(top.config + "/NrOfDevices", 2)
            compare(writesTo("/Devices/0/Config/ShortId"), [255])
            compare(writesTo("/Devices/1/Config/ShortId"), [255])
            // A new count while connected rebuilds the list.
            addUnit(2)
            TestTree.produce(top.config + "/NrOfDevices", 3)
            compare(w.unitsList.length, 3)
        }

        function test_checks_data() {
            return [
                { tag: "compatible, levels 0 and 1", ids: [1, 1], levels: [0, 1], parallelMax: 3, levelMet: true },
                { tag: "no level reported", ids: [1, 1], levels: [undefined, undefined], parallelMax: 3, levelMet: true },
                { tag: "incompatible parallel ids", ids: [1, 2], levels: [1, 1], parallelMax: 0, levelMet: true },
                { tag: "one unit at level 2", ids: [1, 1], levels: [1, 2], parallelMax: 3, levelMet: false },
            ]
        }
        function test_checks(data) {
            addUnit(0, 0x498, data.ids[0], data.levels[0])
            addUnit(1, 0x498, data.ids[1], data.levels[1])
            var w = make()
            connectWith(w, 2)
            compare(w.systemTypeModel.get(0).maxUnits, data.parallelMax)
            compare(w.systemTypeModel.get(0).description,
                    data.parallelMax === 0 ? "Units are not compatible for parallel configuration" : "")
            compare(w.configLevelIsMet, data.levelMet)
        }

        function test_moreThanThreeUnitsOfferNoType() {
            for (var i = 0; i < 4; ++i)
                addUnit(i)
            var w = make()
            connectWith(w, 4)
            for (var r = 0; r < w.systemTypeModel.count; ++r)
                verify(w.systemTypeModel.get(r).maxUnits < 4)
        }

        function test_standaloneReset() {
            addUnit(0)
            var w = make()
            connectWith(w, 1)
            // Directly after the system-type slide.
            var selection = w.systemSelectionSlide.slidePosition
            w.resetToStandalone(0)
            compare(writesTo("/Devices/0/Config/ShortId"), [255, 0])
            compare(w.unitsPendingWrite, 1)
            tryCompare(w, "unitsPendingWrite", 1, 1000)
            tryVerify(function () { return writesTo("/SystemConfig/WriteConfigToAllDevices").length === 1 }, 2000)
            w.nextSlide()
            compare(w.currentIndex, selection + 1)
            // No leave button; the system-type slide's values are kept.
            compare(w.currentItemLeaveAction, 1)
            compare(findChild(w, "wizardLeaveButton").visible, false)
            compare(w.backToDeviceList, true)
        }

        function test_firmwareSlide_data() {
            return [
                { tag: "same versions", versions: [0x498, 0x498], inserted: false },
                { tag: "mismatch", versions: [0x497, 0x498], inserted: true },
            ]
        }
        function test_firmwareSlide(data) {
            addUnit(0, data.versions[0]); addUnit(1, data.versions[1])
            var w = make()
            connectWith(w, 2)
            compare(w.updateAvailableVersion, 0)
            compare(w._firmwareSlide !== null, data.inserted)
            if (data.inserted)
                compare(w._firmwareSlide.slidePosition, w.systemSelectionSlide.slidePosition + 1)
        }

        function test_noCountEndsTheSearch() {
            var w = make()
            while (w.currentSlide !== w.systemSelectionSlide)
                w.nextSlide()
            tryCompare(w, "countFailed", true, 2000)
            verify(findChild(w.systemSelectionSlide, "countFailedText").visible)
            var closed = false
            w.closed.connect(function () { closed = true })
            mouseClick(findChild(w.systemSelectionSlide, "countFailedClose"))
            verify(closed)
        }

        function test_unansweredResetEndsInClose() {
            addUnit(0)
            var w = make()
            connectWith(w, 1)
            w.resetToStandalone(0)
            w.nextSlide()
            tryCompare(w, "unitsPendingWrite", 1, 1000)
            // No ready report comes: the handshake gives up.
            tryCompare(w, "handshakeFailed", true, 2000)
            var slide = w.currentSlide
            verify(findChild(slide, "standaloneFailedText").visible)
            compare(findChild(slide, "standaloneFinish").text, "Close")
            compare(writesTo("/SystemConfig/SystemReset"), [])
            // A late report no longer moves it on.
            TestTree.produce(top.config + "/Status", 13)
            TestTree.produce(top.config + "/Status", 14)
            compare(w.resetSent, false)
        }

        function test_leavingTheAssignment() {
            addUnit(0); addUnit(1)
            var w = make({ "lastUnitDelayMs": 200 })
            connectWith(w, 2)
            w.systemType = "splitPhase120"
            w.nextSlide()
            w.nextSlide()
            w.assignPosition(1)
            compare(w.assigningLastUnit, true)
            // Back before the write started: the timers hold.
            w.leave()
            compare(w.assigningLastUnit, false)
            wait(400)
            compare(writesTo("/Devices/1/Config/ShortId"), [255])
            w.nextSlide()
            compare(w.assigningLastUnit, true)
            tryCompare(w, "unitsPendingWrite", 2, 2000)
            // Once the write began there is no leave button until it ends.
            compare(w.writeInProgress, true)
            compare(findChild(w, "wizardLeaveButton").visible, false)
            tryCompare(w, "handshakeFailed", true, 2000)
            compare(findChild(w, "wizardLeaveButton").visible, true)
            compare(findChild(w.currentSlide, "assignFinish").text, "Close")
        }
    }
}
