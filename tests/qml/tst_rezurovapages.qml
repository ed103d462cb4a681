import QtQuick
import QtTest
import qml

// The rezur OVA settings pages over the test tree (which bits each choice
// writes, the fuse list losing "Not set", rows waiting for the confirmed
// word) and the device page's reason sections in both variants.
Item {
    id: top
    width: 600
    height: 900

    property bool isDemoProduct: false
    property var items: null

    AlertNotificationDrawer {
        id: notifications
        width: 400
        height: 900
    }

    TestCase {
        id: testCase
        name: "RezurOvaPages"
        when: windowShown

        readonly property string service: "com.test.rezurovapage"

        Component { id: rezurItems; ZUdiItemsRezurOva {} }
        Component { id: limiterItems; ZUdiItemsZezurOroDA {} }
        Component { id: rezurSettings; PageSettingsRezurOva { width: 600; height: 900 } }
        Component { id: limiterSettings; PageSettingsZezurOroDA { width: 600; height: 900 } }
        Component { id: rezurPage; PageRezurOva { width: 600; height: 900 } }
        Component { id: limiterPage; PageZezurOroDA { width: 600; height: 900 } }
        Component { id: debugPage; PageDebugZezurOroDA { width: 600; height: 900 } }

        function uid(path) {
            return Utils.path(service, path)
        }

        function writesOf(path) {
            return TestTree.writes().filter(function (w) { return w.uid === uid(path) }).map(function (w) {
                return Number(w.value)
            })
        }

        function settingsPage(limiter) {
            var items = createTemporaryObject(limiter ? limiterItems : rezurItems, testCase, { "bindPrefix": service })
            var page = createTemporaryObject(limiter ? limiterSettings : rezurSettings, top,
                                             { "items": items, "bindPrefix": service })
            verify(page)
            return page
        }

        // The product table as the window hands it its catalogue; the script
        // library is shared by the test files, so it gets its old state back.
        property var savedHelper: null

        function initTestCase() {
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }

        function init() {
            TestTree.addService(service)
            TestTree.clearWrites()
        }

        function cleanup() {
            top.items = null
            TestTree.clear()
        }

        // One table over the BMS word: the word the device holds, the row,
        // the choice and the word written.
        function test_wordChoices_data() {
            return [
                { tag: "remote: everything off from 0x63", row: "remoteRow", word: 0x63, choice: 2, written: 0x07,
                  shown: "Disable alternator only" },
                { tag: "remote: alternator and ziviru+ from 0x63", row: "remoteRow", word: 0x63, choice: 0,
                  written: 0x03, shown: "Disable alternator only" },
                { tag: "remote: alternator only from 0x04", row: "remoteRow", word: 0x04, choice: 1, written: 0x60,
                  shown: "Switch everything off" },
                { tag: "remote: one of bits 5 and 6 shows nothing", row: "remoteRow", word: 0x20, choice: 0,
                  written: 0x00, shown: "" },
                { tag: "pre-alarm usage off from 0x03", row: "preAlarmUsageRow", word: 0x03, choice: 0, written: 0x02,
                  shown: "Use pre-alarm" },
                { tag: "pre-alarm continuous from 0x01", row: "preAlarmRow", word: 0x01, choice: 0, written: 0x03,
                  shown: "Intermitent" },
                { tag: "limiter: alternator only from 0x64", limiter: true, row: "remoteLimiterRow", word: 0x64,
                  choice: 0, written: 0x60, shown: "Switch everything off" }
            ]
        }

        function test_wordChoices(data) {
            var page = settingsPage(data.limiter === true)
            var row = findChild(page, data.row)
            verify(row)
            verify(!row.enabled, "disabled before the device has told its word")
            TestTree.produce(uid("/Settings/Bms"), data.word)
            tryVerify(function () { return row.enabled })
            compare(row.buttonText, data.shown)
            row.currentIndex = data.choice
            row.onAcceptedAction()
            compare(writesOf("/Settings/Bms"), [data.written])
        }

        // Two rows before the device answers: the second composes from the
        // first's word, not from the stale one.
        function test_secondRowKeepsTheFirst() {
            var page = settingsPage(false)
            TestTree.produce(uid("/Settings/Bms"), 0x01)
            var remote = findChild(page, "remoteRow")
            var preAlarm = findChild(page, "preAlarmRow")
            tryVerify(function () { return remote.enabled && preAlarm.enabled })
            remote.currentIndex = 2
            remote.onAcceptedAction()
            preAlarm.currentIndex = 0
            preAlarm.onAcceptedAction()
            compare(writesOf("/Settings/Bms"), [0x05, 0x07])
        }

        function test_preAlarmRowFollowsBit0() {
            var page = settingsPage(false)
            var row = findChild(page, "preAlarmRow")
            verify(!row.visible)
            TestTree.produce(uid("/Settings/Bms"), 0x03)
            tryVerify(function () { return row.visible })
            compare(row.buttonText, "Continuous")
            TestTree.produce(uid("/Settings/Bms"), 0x02)
            tryVerify(function () { return !row.visible })
        }

        function test_fuseListLosesNotSet() {
            var page = settingsPage(false)
            var row = findChild(page, "fuseTypeRow")
            compare(row.buttonText, "Not set")
            compare(row.values.count, 10)
            TestTree.produce(uid("/Settings/FuseType"), 3)
            tryCompare(row.values, "count", 9)
            compare(row.buttonText, "2x 20A")
            TestTree.produce(uid("/Settings/FuseType"), 0xFF)
            compare(row.buttonText, "")
            compare(row.values.count, 9)
        }

        function openPage(limiter) {
            TestTree.produce(uid("/ProductId"), limiter ? 0xA3E0 : 0xA3E8)
            TestTree.produce(uid("/Connected"), 1)
            var page = createTemporaryObject(limiter ? limiterPage : rezurPage, top, { "bindPrefix": service })
            verify(page)
            tryVerify(function () { return page.items !== null })
            page.items.allSettingsFetched = true
            page.itemsLoadAllowed = true
            return page
        }

        // The instance of the layout on show: the other is laid out only
        // while it shows.
        function shownColumn(page) {
            return findChild(page, page.large ? "landscapeLoader" : "valuesLoader")
        }

        function section(page, name) {
            var s = findChild(shownColumn(page), name)
            verify(s, name)
            return s
        }

        function test_reasonSection_data() {
            return [
                { tag: "current limiter keeps it open", limiter: true, openAfter: true },
                { tag: "rezur OVA closes a section that went away", limiter: false, openAfter: false }
            ]
        }

        function test_reasonSection(data) {
            var page = openPage(data.limiter)
            TestTree.produce(uid("/Bms/Flags"), 0)
            TestTree.produce(uid("/AllowToChargeOffReason"), 0x81)
            var charger = section(page, "chargerDisabledSection")
            tryVerify(function () { return charger.visible })
            tryCompare(charger, "height", 34)
            charger.clickArea.clicked(null)
            tryCompare(charger, "height", 34 + 2 * 56)
            // Bit 25: charging allowed again, the section hides; then back.
            TestTree.produce(uid("/Bms/Flags"), 1 << 25)
            tryVerify(function () { return !charger.visible })
            TestTree.produce(uid("/Bms/Flags"), 0)
            tryVerify(function () { return charger.visible })
            tryCompare(charger, "expanded", data.openAfter)
            tryCompare(charger, "height", data.openAfter ? 34 + 2 * 56 : 34)
        }

        function test_sectionWithoutReasonHasNoArrow() {
            var page = openPage(false)
            TestTree.produce(uid("/Bms/Flags"), 0)
            TestTree.produce(uid("/AllowToDischargeOffReason"), 0)
            var load = section(page, "loadDisabledSection")
            tryVerify(function () { return load.visible })
            verify(!load.arrowShown)
            waitForRendering(load)
            mouseClick(load.clickArea)
            verify(!load.expanded)
        }

        function test_alternatorRows() {
            var page = openPage(false)
            TestTree.produce(uid("/Settings/FuseType"), 0)
            TestTree.produce(uid("/ChargeOffReason"), 0x06)
            var alternator = section(page, "alternatorDisabledSection")
            var current = findChild(shownColumn(page), "alternatorCurrentRow")
            tryVerify(function () { return alternator.visible })
            verify(!current.visible)
            waitForRendering(alternator)
            mouseClick(alternator.clickArea)
            tryCompare(alternator, "height", 146)
            TestTree.produce(uid("/ChargeOffReason"), 0)
            tryVerify(function () { return current.visible && !alternator.visible })
            verify(!alternator.expanded)
        }

        function test_turnOffText_data() {
            return [
                { tag: "rezur OVA, everything", limiter: false, word: 0x04,
                  text: "Rezur OVA will be turned off. Alternator, Ziviru+, Charger and Load will be disabled." },
                { tag: "rezur OVA, no word", limiter: false, word: undefined,
                  text: "Rezur OVA will be turned off. Alternator and Ziviru+ will be disabled." },
                { tag: "current limiter", limiter: true, word: 0x00,
                  text: "Zezur ORO DA will be turned off. Alternator will be disabled." }
            ]
        }

        function test_turnOffText(data) {
            var page = openPage(data.limiter)
            if (data.word !== undefined)
                TestTree.produce(uid("/Settings/Bms"), data.word)
            compare(findChild(page, "sclOnOffDialog").text, data.text)
            compare(page.notifications.replaceExistingNotification, data.limiter)
        }

        // The device's name decides only when something stands before its
        // first NUL; it is then shown as the device gave it.
        function test_debugProductRow_data() {
            return [
                { tag: "only NULs", name: "\u0000\u0000", fallback: true },
                { tag: "a name with a tail", name: "Rezur OVA\u0000x", fallback: false }
            ]
        }

        function test_debugProductRow(data) {
            var page = createTemporaryObject(debugPage, top, { "bindPrefix": service })
            var row = findChild(page, "productRow")
            compare(row.text, "")
            TestTree.produce(uid("/ProductId"), 0xA3E0)
            TestTree.produce(uid("/ProductName"), data.name)
            var text = row.text
            verify(text.endsWith(" (a3e0)"), text)
            if (data.fallback)
                verify(text.indexOf("\u0000") === -1 && text.length > " (a3e0)".length, text)
            else
                compare(text, data.name + " (a3e0)")
        }

        function test_debugPresets() {
            var page = createTemporaryObject(debugPage, top, { "bindPrefix": service })
            TestTree.produce(uid("/Serial"), "HQ2401ABCDE")
            TestTree.produce(uid("/FirmwareVersion"), 0x0112)
            var row = findChild(page, "presetRow")
            row.currentIndex = 1
            row.onAcceptedAction()
            var names = TestTree.writes().filter(function (w) { return w.uid === uid("/CustomName") })
            compare(names.length, 1)
            compare(names[0].value, "HQ2401ABCDE - " + Utils.firmwareVersion(0x0112))
            compare(row.buttonText, "")
            verify(!findChild(page, "resetDetectionRow").enabled)
        }
    }
}
