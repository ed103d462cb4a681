import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The smart charger's device page over the test tree: the short off-reason
// texts, which state the status and Graph widgets show, the off-reason
// button, the History page that waits for its tab, and room for the state's
// text above the curve and the values.
Item {
    id: top
    width: 600
    height: 800

    readonly property string service: "com.test.smartpage"

    Component {
        id: pageComponent
        PageSmartCharger { width: 600; height: 800 }
    }

    Component {
        id: sizedPageComponent
        PageSmartCharger {}
    }

    TestCase {
        id: testCase
        name: "SmartChargerPage"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
            TestTree.produce(uid("/ProductId"), 0xA320)
            TestTree.produce(uid("/Connected"), true)
        }

        function cleanup() {
            TestTree.clear()
            VStyle.windowWidth = 0
            Translations.selectLanguage("en")
        }

        function makePage(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var page = createTemporaryObject(pageComponent, top, { "bindPrefix": top.service })
            verify(page)
            tryVerify(function () { return page.items !== null }, 5000)
            page.itemsLoadAllowed = true
            return page
        }

        function test_offReasonTexts_data() {
            return [
                { tag: "0x0009", mask: 0x9, text: "Low mains, Remote input inactive" },
                { tag: "0x0211", mask: 0x211, text: "Low mains, Alarm, Low battery temperature" },
                { tag: "0x0040 only", mask: 0x40, text: "" },
                { tag: "0", mask: 0, text: "" },
            ]
        }

        function test_offReasonTexts(data) {
            var page = makePage({})
            compare(page.getOffReason(data.mask), data.text)
        }

        function test_states_data() {
            return [
                { tag: "off, no reason", state: 0, reason: 0, button: false, status: 0, live: 0 },
                { tag: "off, 0x0009", state: 0, reason: 0x9, button: true, status: 0, live: 0 },
                { tag: "float, BMS disabled", state: 5, reason: 0x40, button: true, status: 0, live: 5 },
                { tag: "float, remote input", state: 5, reason: 0x8, button: false, status: 5, live: 5 },
                { tag: "no state", state: undefined, reason: 0x9, button: false, status: 0, live: 0 },
            ]
        }

        function test_states(data) {
            var values = { "/DeviceOffReason": data.reason }
            if (data.state !== undefined)
                values["/State"] = data.state
            var page = makePage(values)
            compare(page.showOffReason, data.button)
            compare(page.statusState, data.status)
            compare(page.liveState, data.live)
            compare(findChild(page, "statusStateWidget").state, data.status)
        }

        // Asking twice lists each reason once; an empty drawer is hidden.
        function test_offReasonDrawer() {
            var page = makePage({ "/State": 0, "/DeviceOffReason": 0x9 })
            var drawer = findChild(page, "offReasonPanel")
            verify(!drawer.visible)
            page.items.checkDeviceOffReason(drawer)
            page.items.checkDeviceOffReason(drawer)
            compare(drawer.alertsModel.count, 2)
            verify(drawer.visible)
            drawer.removeAllNotifications()
            verify(!drawer.visible)
        }

        // A charger with an alarm relay shows the Relay heading with its
        // state under it, not before the state is known.
        function test_relayHeadingWaitsForTheState() {
            var page = makePage({ "/Capabilities/HasAlarmRelay1": 1 })
            var section = null
            tryVerify(function () { return (section = findChild(page, "relaySection")) !== null })
            compare(section.visible, false)
            TestTree.produce(uid("/Relay/0/State"), 0)
            tryCompare(section, "visible", true)
            var row = findChild(section, "relayStateRow")
            verify(row.visible)
            compare(row.text, "Open")
        }

        function test_historyBuiltOnFirstShow() {
            var page = makePage({ "/Capabilities/HasHistorySupport": 1 })
            var loader = findChild(page, "historyLoader")
            verify(loader)
            compare(loader.item, null)
            var swipe = findChild(page, "mainSwipe")
            var last = swipe.count - 1
            compare(swipe.itemAt(last).objectName, "historyPage")
            swipe.currentIndex = last
            tryVerify(function () { return loader.item !== null })
            swipe.currentIndex = 0
            verify(loader.item !== null)
        }

        // The longest state texts (German bulk, English storage) in the
        // shortest window: the wrapped text ends above the large layout's
        // curve, and within the state panel of the narrow one. A text that
        // fits leaves the panel at its usual height.
        function test_stateTextClearOfCurve_data() {
            return [
                { tag: "large, de, bulk", width: 1280, language: "de", state: 3 },
                { tag: "large, en, storage", width: 1280, language: "en", state: 6 },
                { tag: "narrow, de, storage", width: 700, language: "de", state: 6 },
                { tag: "narrow, en, absorption", width: 700, language: "en", state: 4, panelHeight: 280 },
            ]
        }

        function test_stateTextClearOfCurve(data) {
            VStyle.windowWidth = data.width
            Translations.selectLanguage(data.language)
            TestTree.produce(uid("/State"), data.state)
            var page = createTemporaryObject(sizedPageComponent, top,
                                             { "bindPrefix": top.service, "width": data.width, "height": 536 })
            verify(page)
            tryVerify(function () { return page.items !== null }, 5000)
            page.itemsLoadAllowed = true
            compare(page.large, data.width > 720)
            var text = findChild(page, "stateDescription")
            // Rich text reports one line, whatever it wraps to.
            verify(text.height > (data.panelHeight ? 1 : 4) * 18, text.height)
            var status = findChild(page, "statusPage")
            var textBottom = text.mapToItem(status, 0, text.height).y
            var panel = findChild(page, "mainWidget")
            verify(textBottom <= panel.y + panel.height, textBottom + " > " + (panel.y + panel.height))
            if (data.panelHeight)
                compare(panel.height, data.panelHeight)
            if (page.large) {
                var curve = findChild(page, "largeCurve")
                tryVerify(function () { return curve.item !== null })
                verify(curve.visible)
                verify(textBottom <= curve.y, textBottom + " > " + curve.y)
            }
        }
    }
}
