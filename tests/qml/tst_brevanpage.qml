import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The irradiance sensor's device page in the wide layout, over the test
// tree: with an alert raised, the closed drawer's bar and the alert's card
// lie over the side pane, and the History tab scrolled to its end still
// shows its last row above them.
Item {
    id: top
    width: 800
    height: 600

    readonly property string service: "com.test.brevan"
    property bool isDemoProduct: false

    Component { id: brevan; PageBrevan {} }

    TestCase {
        id: testCase
        name: "BrevanPage"
        when: windowShown

        property var savedHelper: null

        function initTestCase() {
            VStyle.windowWidth = top.width
            verify(VStyle.useLargeScreenLayout)
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }

        function cleanup() {
            TestTree.clear()
        }

        function test_lastHistoryRowAboveTheAlertCard() {
            TestTree.addService(top.service)
            for (const [path, value] of [["/ProductId", 0xC030], ["/Connected", 1], ["/Irradiance", 523]])
                TestTree.produce(Utils.path(top.service, path), value)
            const page = createTemporaryObject(brevan, top, { "bindPrefix": top.service, "width": top.width,
                                                              "height": top.height })
            verify(page)
            tryVerify(() => page.items !== null)
            page.items.allSettingsFetched = true
            page.itemsLoadAllowed = true
            TestTree.produce(Utils.path(top.service, "/Alarms/ConfigurationIncomplete"), 1)

            const drawer = page.notifications
            const cards = findChild(drawer, "previewList")
            tryCompare(drawer, "numOfAlarms", 1)
            tryVerify(() => drawer.closed && cards.shown && cards.count === 1)

            const tabs = findChild(page, "sideTabs")
            mouseClick(tabs.itemAt(1))
            tryCompare(findChild(page, "sideSwipe"), "currentIndex", 1)
            let flick = null
            tryVerify(() => (flick = findChild(page, "historyFlickable")) !== null && flick.height > 0)
            const last = findChild(flick, "resetHistoryButton")
            verify(last && last.visible)
            // Settled: the cards have slid into place and the pane has made room.
            tryVerify(() => cards.y === drawer.startPosition - drawer.y - cards.height - 8)
            waitForRendering(page)
            flick.contentY = Math.max(0, flick.contentHeight - flick.height)
            const lastBottom = last.mapToItem(null, 0, last.height).y
            const cardTop = cards.mapToItem(null, 0, 0).y
            verify(lastBottom <= cardTop, "the last row ends at " + lastBottom + ", the card starts at " + cardTop)
        }
    }
}
