import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The irradiance sensor's device page in the wide layout of a 1280×800
// window, over the test tree, in both themes: with an alert raised, the
// closed drawer's bar and the alert's card lie over the side pane, and the
// History tab scrolled to its end by the mouse wheel still shows its last
// row above them, where a click reaches it, also once the sensor has
// reported its unchanged alarm again.
Item {
    id: top
    width: 1280
    height: 800

    readonly property string service: "com.test.brevan"
    property bool isDemoProduct: false

    Component { id: brevan; PageBrevan {} }

    TestCase {
        id: testCase
        name: "BrevanPage"
        when: windowShown

        property var savedHelper: null

        function initTestCase() {
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
            VStyle.windowWidth = top.width
        }

        function cleanup() {
            TestTree.clear()
            VStyle.themeMode = 1
        }

        // The headings of the History tab that show, each with the rows under
        // it that show before the next heading: [] of a heading with none.
        function headingsWithoutRows(column) {
            const bare = []
            let heading = null
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (!child.visible || child.height === 0)
                    continue
                if (child.objectName === "sectionHeader") {
                    if (heading)
                        bare.push(heading.text)
                    heading = child
                } else if (child.implicitHeight > 0 || child.children.length > 0) {
                    heading = null
                }
            }
            if (heading)
                bare.push(heading.text)
            return bare
        }

        // A demo sensor makes its days up and has no history to reset.
        function test_historyHeadingsHaveRows_data() {
            return [{ tag: "demo", demo: true, reset: false }, { tag: "device", demo: false, reset: true }]
        }

        function test_historyHeadingsHaveRows(data) {
            VStyle.windowWidth = top.width
            // The library's demo devices go by such a name.
            const service = data.demo ? "com.test.faketarget.brevan" : top.service
            TestTree.addService(service)
            for (const [path, value] of [["/ProductId", 0xC030], ["/Connected", 1]])
                TestTree.produce(Utils.path(service, path), value)
            const page = createTemporaryObject(brevan, top, { "bindPrefix": service, "width": top.width,
                                                              "height": top.height })
            tryVerify(() => page.items !== null)
            page.items.allSettingsFetched = true
            page.items.liveDataReady = true
            page.itemsLoadAllowed = true
            const tabs = findChild(page, "sideTabs")
            tryVerify(() => tabs.itemAt(1).width > 0)
            mouseClick(tabs.itemAt(1))
            let flick = null
            tryVerify(() => (flick = findChild(page, "historyFlickable")) !== null && flick.height > 0)
            const history = findChild(page, "pageHistoryBrevan")
            if (data.demo)
                tryVerify(() => history.validMaximums)
            compare(findChild(flick, "resetHistoryButton").visible, data.reset)
            compare(headingsWithoutRows(findChild(flick, "historyColumn")), [])
        }

        function test_lastHistoryRowAboveTheAlertCard_data() {
            // Widened: the window opened narrow and the user made it larger
            // with the alert already raised.
            // Resized: the window takes its size while the drawer slides up
            // to show the alert.
            return [{ tag: "light", theme: 1, openedAt: 1280 }, { tag: "dark", theme: 2, openedAt: 1280 },
                    { tag: "widened dark", theme: 2, openedAt: 600 },
                    { tag: "resized while sliding", theme: 1, openedAt: 600, openedHeight: 600 }]
        }

        function test_lastHistoryRowAboveTheAlertCard(data) {
            VStyle.themeMode = data.theme
            VStyle.windowWidth = data.openedAt
            TestTree.addService(top.service)
            for (const [path, value] of [["/ProductId", 0xC030], ["/Connected", 1], ["/Irradiance", 523]])
                TestTree.produce(Utils.path(top.service, path), value)
            const page = createTemporaryObject(brevan, top, { "bindPrefix": top.service, "width": data.openedAt,
                                                              "height": data.openedHeight || top.height })
            verify(page)
            tryVerify(() => page.items !== null)
            page.items.allSettingsFetched = true
            page.items.liveDataReady = true
            page.itemsLoadAllowed = true
            TestTree.produce(Utils.path(top.service, "/Alarms/ConfigurationIncomplete"), 1)

            const drawer = page.notifications
            const cards = findChild(drawer, "previewList")
            tryCompare(drawer, "numOfAlarms", 1)
            if (data.openedHeight) {
                tryVerify(() => drawer._sliding)
                page.height = top.height
                VStyle.windowWidth = top.width
                page.width = top.width
            }
            tryVerify(() => drawer.closed && cards.shown && cards.count === 1)
            VStyle.windowWidth = top.width
            page.width = top.width
            verify(VStyle.useLargeScreenLayout)

            const tabs = findChild(page, "sideTabs")
            tryVerify(() => tabs.itemAt(1).width > 0 && tabs.itemAt(1).mapToItem(null, 0, 0).x > 900)
            waitForRendering(page)
            mouseClick(tabs.itemAt(1))
            const swipe = findChild(page, "sideSwipe")
            tryCompare(swipe, "currentIndex", 1)
            tryVerify(() => swipe.contentItem.contentX === swipe.width && !swipe.contentItem.moving)
            let flick = null
            tryVerify(() => (flick = findChild(page, "historyFlickable")) !== null && flick.height > 0)
            // A sensor with a few stored days: the statistics make the tab
            // taller than the pane.
            const history = findChild(page, "pageHistoryBrevan")
            const lh = page.items.long_history
            const produce = (item, value) => TestTree.produce(item.uid, value, 4)
            produce(lh.statusNumberStoredDays, 3)
            produce(lh.statusDayId, 30)
            tryCompare(history, "fsmState", "GettingDayN")
            const now = Math.floor(Date.now() / 1000)
            for (let day = 30; day > 27; --day) {
                produce(lh.typeReply, 1)
                produce(lh.maxIrradianceReply, 600 + day)
                produce(lh.minVbatReply, 3.1)
                produce(lh.maxVbatReply, 3.3)
                produce(lh.minTempReply, 283.15)
                produce(lh.maxTempReply, 303.15)
                produce(lh.estimatedYieldReply, 1.5)
                produce(lh.estimatedMaxPowerReply, 200)
                produce(lh.dateReply, now - (30 - day) * 86400)
                produce(lh.dayIdReply, day)
            }
            tryVerify(() => history.validMaximums)
            tryVerify(() => flick.contentHeight > flick.height)
            const last = findChild(flick, "resetHistoryButton")
            verify(last && last.visible)
            // Settled: the cards have slid into place and the pane has made room.
            tryVerify(() => cards.y === drawer.startPosition - drawer.y - cards.height - 8)
            waitForRendering(page)
            for (let turns = 0; !flick.atYEnd && turns < 40; ++turns) {
                mouseWheel(flick, flick.width / 2, flick.height / 2, 0, -120)
                wait(50)
            }
            verify(flick.atYEnd, "the history scrolls to its end")
            tryVerify(() => !flick.moving)
            // The sensor goes on reporting its registers, the unchanged alarm
            // among them: the list stays where the wheel left it.
            for (let report = 0; report < 3; ++report) {
                TestTree.produce(Utils.path(top.service, "/Alarms/ConfigurationIncomplete"), 1, 4, true)
                wait(50)
            }
            tryVerify(() => !flick.moving)
            const lastBottom = last.mapToItem(null, 0, last.height).y
            const cardTop = cards.mapToItem(null, 0, 0).y
            verify(lastBottom <= cardTop, "the last row ends at " + lastBottom + ", the card starts at " + cardTop)
            if (TestShotsDir !== "")
                grabImage(top.Window.window.contentItem).save(TestShotsDir + "/brevan-history-"
                                                              + data.tag.replace(" ", "-") + ".png")
            mouseClick(last)
            const dialog = findChild(page, "clearHistoryDialog")
            tryVerify(() => dialog.opened, 2000, "the click reaches the button, not the card")
            dialog.close()
        }
    }
}
