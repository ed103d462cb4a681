import QtQuick
import QtTest
import qml

// The firmware slide in a wizard over the bus device's /Update items: the
// two modes, the wait before the first progress, units coloured as the
// progress passes their share, the logged start and end, a refused start,
// a failed end, the reconnection after success and "Skip".
Item {
    id: host
    width: 480
    height: 760

    readonly property string bindPrefix: "com.duraraverodiz.inverter.kxbus.jd3_fw"
    property int updateAvailableVersion: 0
    property var wizard: null

    QtObject {
        id: fakeLog
        property var events: []
        property var productIds: []
        function logStartOfUpdate(serial, productId, uid, from, to) {
            productIds.push(productId)
            events.push("start " + from + " " + to)
        }
        function logEndOfUpdate(serial, productId, uid, result) {
            productIds.push(productId)
            events.push("end 0x" + Number(result).toString(16))
        }
    }

    Component {
        id: wizardComponent
        Wizard {
            // The wizard members the slide reads.
            readonly property string bindPrefix: host.bindPrefix
            readonly property real topFragmentNormalHeight: 200
            readonly property string topFragmentColor: "#B2C5E6"
            property int nrOfUnits: 3
            property var unitsList: [1, 2, 3]
            property int updateAvailableVersion: host.updateAvailableVersion
            property var product: ({ "fwVersionFormat": "kxbus", "family": "Felmar" })
            property int reconnectDelayMs: 50
            property int startTimeoutMs: 400
            readonly property ZUdiItem connect: ZUdiItem { bind: Utils.path(host.bindPrefix, "/SystemConfig/Connect") }
            property alias slide: firmware
            WizardSlide { objectName: "selection" }
            SlideKxbusSystemConfigFirmware { id: firmware; eventLog: fakeLog }
            WizardSlide { objectName: "instructions" }
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSystemFirmware"
        when: windowShown

        readonly property var slide: host.wizard ? host.wizard.slide : null

        function init() {
            VStyle.windowWidth = host.width
            VStyle.windowHeight = host.height
            TestTree.addService(host.bindPrefix)
            TestTree.produce(host.bindPrefix + "/SystemConfig/Connect", 0)
            TestTree.produce(host.bindPrefix + "/FirmwareVersion", 0x497)
            TestTree.produce(host.bindPrefix + "/Update/ToVersion", 0x498)
            TestTree.produce(host.bindPrefix + "/Update/Progress", 0)
            TestTree.produce(host.bindPrefix + "/Update/Start", 0)
            fakeLog.events = []
            fakeLog.productIds = []
            host.updateAvailableVersion = 0
            host.wizard = createTemporaryObject(wizardComponent, host)
            host.wizard.open()
            host.wizard.nextSlide()
            TestTree.clearWrites()
        }
        function cleanup() {
            host.wizard = null
            TestTree.clear()
        }
        function shown(name) {
            var item = findChild(slide, name)
            return item.visible && item.opacity > 0
        }
        function progress(p) {
            TestTree.produce(host.bindPrefix + "/Update/Progress", p)
        }

        function test_modes_data() {
            return [
                { tag: "mismatch", available: 0, title: "Firmware version mismatch", skip: false, warning: true },
                { tag: "update available", available: 0x499, title: "Get latest features", skip: true, warning: false },
            ]
        }
        function test_modes(data) {
            host.updateAvailableVersion = data.available
            compare(findChild(slide, "firmwareTitle").text, data.title)
            compare(findChild(slide, "firmwareSkip").visible, data.skip)
            tryCompare(findChild(slide, "mismatchWarning"), "visible", data.warning)
            compare(findChild(slide, "firmwareMain").text, "Update")
        }

        function test_successfulUpdate() {
            slide.mainPressed()
            compare(fakeLog.events, ["start v497 v498"])
            compare(TestTree.writes()[0].uid, host.bindPrefix + "/Update/Start")
            // Before the first progress: the busy bar, no buttons, no failure.
            compare(slide.isStarting, true)
            compare(findChild(slide, "statusLine").text, "Starting update")
            compare(findChild(slide, "firmwareButtons").visible, false)
            progress(34)
            compare(findChild(slide, "statusLine").text, "34%")
            compare(findChild(slide, "firmwareUnit0").configured, true)
            compare(findChild(slide, "firmwareUnit1").configured, false)
            progress(67)
            compare(findChild(slide, "firmwareUnit1").configured, true)
            compare(findChild(slide, "firmwareUnit2").configured, false)
            TestTree.produce(host.bindPrefix + "/Update/StartResult", 0)
            progress(0)
            compare(slide.updateSucceeded, true)
            compare(fakeLog.events, ["start v497 v498", "end 0x0"])
            compare(findChild(slide, "statusLine").text, "Updated to v498")
            compare(findChild(slide, "firmwareMain").text, "Continue")
            compare(findChild(slide, "firmwareUnit2").configured, true)
            // The configuration connects again.
            tryVerify(function () {
                return TestTree.writes().some(function (w) {
                    return w.uid === host.bindPrefix + "/SystemConfig/Connect" && Number(w.value) === 1 })
            }, 1000)
            slide.mainPressed()
            compare(host.wizard.currentSlide.objectName, "instructions")
        }

        function test_failures_data() {
            return [
                { tag: "refused before any progress", progressFirst: false, result: 3 },
                { tag: "failed at the end", progressFirst: true, result: 65535 },
            ]
        }
        function test_failures(data) {
            slide.mainPressed()
            if (data.progressFirst)
                progress(50)
            TestTree.produce(host.bindPrefix + "/Update/StartResult", data.result)
            progress(0)
            tryCompare(slide, "updateFinished", true, 1000)
            compare(findChild(slide, "statusLine").text, "Update failed")
            compare(findChild(slide, "firmwareMain").text, "Close")
            compare(fakeLog.events[1], "end 0x" + data.result.toString(16))
            compare(findChild(slide, "firmwareUnit0").configured, false)
            var closed = false
            host.wizard.closed.connect(function () { closed = true })
            slide.mainPressed()
            verify(closed)
        }

        function test_noProgressEndsAfterTheWait() {
            var pressed = Date.now()
            slide.mainPressed()
            wait(100)
            // Still starting while less than the wait (less a frame of the
            // timer's clock) has gone; a machine that stalled past it leaves
            // the check undone.
            if (Date.now() - pressed < host.wizard.startTimeoutMs - 20)
                compare(findChild(slide, "statusLine").text, "Starting update")
            tryCompare(slide, "updateFinished", true, 2000)
            compare(fakeLog.events.length, 2)
            compare(findChild(slide, "firmwareButtons").visible, true)
        }

        // A bus device with no product id yet logs none, never a number
        // that is none.
        function test_loggedProductId_data() {
            return [{ tag: "none yet", pid: undefined }, { tag: "known", pid: 0x2612 }]
        }
        function test_loggedProductId(data) {
            if (data.pid !== undefined)
                TestTree.produce(host.bindPrefix + "/ProductId", data.pid)
            slide.mainPressed()
            progress(50)
            progress(0)
            tryCompare(slide, "updateFinished", true, 1000)
            compare(fakeLog.productIds, [data.pid, data.pid])
        }

        function test_skipRemovesTheSlide() {
            host.updateAvailableVersion = 0x499
            slide.skipPressed()
            compare(host.wizard.currentSlide.objectName, "instructions")
            host.wizard.previousSlide()
            compare(host.wizard.currentSlide.objectName, "selection")
        }
    }
}
