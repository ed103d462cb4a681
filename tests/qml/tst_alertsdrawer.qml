import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The alerts drawer of a device page, driven the way producers drive it:
// sequences of raises, clears, openings and closings, and what the list,
// the bar and the preview cards show afterwards.
Item {
    id: root
    width: 360
    height: 640

    // Stands in for the window's Back offer: the drawer listens to it by name.
    QtObject {
        id: appWindow
        signal backRequested(var event)
    }

    Component {
        id: drawerComponent
        AlertNotificationDrawer {
            width: root.width
            height: root.height
        }
    }

    TestCase {
        name: "AlertsDrawer"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function makeDrawer(properties) {
            const drawer = createTemporaryObject(drawerComponent, root, properties || {})
            verify(drawer)
            return drawer
        }

        // The drawer's timers (1 ms close, 5 ms open) and its slide run out.
        function settle(drawer) {
            wait(20)
            tryVerify(() => (drawer.opened || drawer.closed) && !drawer._sliding, 1000)
        }

        function step(drawer, action) {
            const what = action[0]
            if (what === "raise")
                drawer.alarmCreated({ id: action[1], name: "Alert " + action[1] })
            else if (what === "raiseAs")
                drawer.alarmCreated({ id: action[1], name: action[2], level: action[3] })
            else if (what === "clear")
                drawer.alarmRemoved({ id: action[1] })
            else if (what === "open") {
                drawer.open()
                // The slide runs on the animation clock, which a loaded
                // machine may not have ticked yet.
                tryVerify(() => drawer.opened, 5000)
            }
            else if (what === "closeButton")
                drawer.closeByButton()
            else if (what === "closeDrag")
                drawer.handleRelease(-10)
            else if (what === "removeAll")
                drawer.removeAllNotifications()
            else if (what === "set")
                drawer[action[1]] = action[2]
            settle(drawer)
        }

        // "id:active" or "id:cleared", plus "+ack" for acknowledged rows.
        function rows(drawer) {
            const result = []
            for (let i = 0; i < drawer.alertsModel.count; ++i) {
                const row = drawer.alertsModel.get(i)
                result.push(JSON.parse(row.alarmKey) + ":"
                            + (row.deletionTime === "" ? "active" : "cleared")
                            + (row.acknowledged ? "+ack" : ""))
            }
            return result
        }

        function test_sequences_data() {
            return [
                { tag: "first raise", properties: {}, steps: [["raise", "a"]],
                  rows: ["a:active"], count: "1 Notification", state: "collapsed" },
                { tag: "two raises, one clear", properties: {},
                  steps: [["raise", "a"], ["raise", "b"], ["clear", "a"]],
                  rows: ["b:active", "a:cleared"], count: "2 Notifications", state: "collapsed" },
                { tag: "clear of an unknown id", properties: {},
                  steps: [["raise", "a"], ["raise", "b"], ["clear", "x"]],
                  rows: ["a:active", "b:active"], count: "2 Notifications", state: "collapsed" },
                { tag: "clear of a cleared row stays in place", properties: {},
                  steps: [["raise", "a"], ["raise", "b"], ["clear", "a"], ["clear", "b"],
                          ["clear", "a"]],
                  rows: ["b:cleared", "a:cleared"], count: "2 Notifications", state: "collapsed" },
                { tag: "re-raise moves behind the active rows", properties: {},
                  steps: [["raise", "a"], ["raise", "b"], ["raise", "c"], ["clear", "c"],
                          ["raise", "a"]],
                  rows: ["b:active", "a:active", "c:cleared"], count: "3 Notifications",
                  state: "collapsed" },
                { tag: "same active raise kept in place without replacement",
                  properties: { replaceExistingNotification: false },
                  steps: [["raise", "a"], ["raise", "b"], ["raise", "a"]],
                  rows: ["a:active", "b:active"], count: "2 Notifications", state: "collapsed" },
                { tag: "cleared entry comes back without replacement",
                  properties: { replaceExistingNotification: false },
                  steps: [["raise", "a"], ["raise", "b"], ["clear", "a"], ["raise", "a"]],
                  rows: ["b:active", "a:active"], count: "2 Notifications", state: "collapsed" },
                { tag: "new name replaces without replacement",
                  properties: { replaceExistingNotification: false },
                  steps: [["raise", "a"], ["raise", "b"], ["raiseAs", "a", "Renamed", undefined]],
                  rows: ["b:active", "a:active"], count: "2 Notifications", state: "collapsed" },
                { tag: "new level replaces without replacement",
                  properties: { replaceExistingNotification: false },
                  steps: [["raise", "a"], ["raise", "b"], ["raiseAs", "a", "Alert a", 2]],
                  rows: ["b:active", "a:active"], count: "2 Notifications", state: "collapsed" },
                { tag: "raise while open is acknowledged", properties: {},
                  steps: [["raise", "a"], ["open"], ["raise", "b"]],
                  rows: ["a:active+ack", "b:active+ack"], count: "2 Notifications",
                  state: "open" },
                { tag: "opening acknowledges, dragging closed keeps cleared rows", properties: {},
                  steps: [["raise", "a"], ["raise", "b"], ["clear", "a"], ["open"],
                          ["closeDrag"]],
                  rows: ["b:active+ack", "a:cleared+ack"], count: "2 Notifications",
                  state: "collapsed" },
                { tag: "close button drops cleared rows, a later clear drops at once",
                  properties: {},
                  steps: [["raise", "a"], ["raise", "b"], ["clear", "a"], ["open"],
                          ["closeButton"], ["raise", "c"], ["clear", "b"]],
                  rows: ["c:active"], count: "1 Notification", state: "collapsed" },
                { tag: "after the next opening a clear is listed again", properties: {},
                  steps: [["raise", "a"], ["open"], ["closeButton"], ["open"], ["clear", "a"]],
                  rows: ["a:cleared+ack"], count: "1 Notification", state: "open" },
                { tag: "last row cleared while open stays open", properties: {},
                  steps: [["raise", "a"], ["open"], ["clear", "a"]],
                  rows: ["a:cleared+ack"], count: "1 Notification", state: "open" },
                { tag: "emptied while open leaves the screen", properties: {},
                  steps: [["raise", "a"], ["open"], ["removeAll"]],
                  rows: [], count: "0 Notifications", state: "hidden" },
                { tag: "pop on add opens with rows in raise order",
                  properties: { popOnNotificationAdded: true },
                  steps: [["raise", "old"], ["removeAll"], ["raise", "x"], ["raise", "y"]],
                  rows: ["x:active+ack", "y:active+ack"], count: "2 Notifications",
                  state: "open" },
                // Set once open: a bar that comes to rest collapsed after a
                // raise empties at once, before anyone could open it.
                { tag: "clear on close empties after the close button", properties: {},
                  steps: [["raise", "a"], ["open"], ["set", "clearOnClose", true],
                          ["closeButton"]],
                  rows: [], count: "0 Notifications", state: "hidden" },
                { tag: "clear on close empties after a drag down", properties: {},
                  steps: [["raise", "a"], ["open"], ["set", "clearOnClose", true],
                          ["closeDrag"]],
                  rows: [], count: "0 Notifications", state: "hidden" },
                { tag: "clear on close empties a bar that comes to rest",
                  properties: { clearOnClose: true }, steps: [["raise", "a"]],
                  rows: [], count: "0 Notifications", state: "hidden" }
            ]
        }

        function test_sequences(data) {
            const drawer = makeDrawer(data.properties)
            compare(drawer.y, drawer.height, "created out of sight")
            for (const action of data.steps)
                step(drawer, action)
            // Emptying on close waits for the drawer to rest, one turn later.
            tryVerify(() => JSON.stringify(rows(drawer)) === JSON.stringify(data.rows), 1000,
                      JSON.stringify(rows(drawer)))
            compare(findChild(drawer, "countText").text, data.count)
            compare(drawer.numOfAlarms, data.rows.length)
            const expectedY = { open: 0, collapsed: drawer.height - 60, hidden: drawer.height }
            tryCompare(drawer, "y", expectedY[data.state])
        }

        function test_times() {
            const drawer = makeDrawer({ showTime: false })
            drawer.alarmCreated({ id: 1, name: "One" })
            drawer.alarmRemoved({ id: 1 })
            const row = drawer.alertsModel.get(0)
            compare(row.creationTime, "", "no raise time")
            verify(/^\d\d:\d\d \S+$/.test(row.deletionTime), row.deletionTime)

            const timed = makeDrawer()
            timed.alarmCreated({ id: 1, name: "One" })
            verify(/^\d\d:\d\d (AM|PM)$/.test(timed.alertsModel.get(0).creationTime))
            // The morning and afternoon of the language on screen.
            Translations.selectLanguage("zh")
            try {
                timed.alarmCreated({ id: 2, name: "Two" })
                const stamp = timed.alertsModel.get(1).creationTime
                verify(/^\d\d:\d\d (上午|下午)$/.test(stamp), stamp)
            } finally {
                Translations.selectLanguage("en")
            }
        }

        // Ids compare by type and value, and extra fields travel unchanged.
        function test_idsAndRecords() {
            const drawer = makeDrawer()
            drawer.alarmCreated({ id: 1, name: "Number", level: 2 })
            drawer.alarmCreated({ id: "1", name: "Text" })
            compare(drawer.numOfAlarms, 2)
            drawer.alarmRemoved({ id: "1" })
            compare(drawer.alertsModel.get(0).name, "Number")
            compare(drawer.alertsModel.get(0).deletionTime, "")
            compare(drawer.alarmAt(0).level, 2)
            compare(drawer.alertsModel.get(1).description, "", "missing fields become empty")
        }

        function test_previewCards() {
            const drawer = makeDrawer()
            const preview = findChild(drawer, "previewList")
            drawer.alarmCreated({ id: "a", name: "First", description: "Low battery" })
            tryVerify(() => drawer.closed && preview.shown)
            tryVerify(() => preview.y < 0, 2000, "the card stands above the bar")
            drawer.open()
            tryVerify(() => drawer.opened)
            drawer.handleRelease(-10)
            tryVerify(() => drawer.closed)
            verify(!preview.shown, "seen alerts leave no card")
            // A raise of the same id brings the card back.
            drawer.alarmCreated({ id: "a", name: "First" })
            tryVerify(() => preview.shown)
            // Withdrawn before it was seen: listed, but no card warns of it.
            drawer.alarmRemoved({ id: "a" })
            compare(drawer.numOfAlarms, 1)
            tryVerify(() => !preview.shown)
        }

        function test_release_data() {
            return [
                { tag: "flick up opens from low down", y: 500, velocity: 5, opened: true },
                { tag: "flick down closes from high up", y: 10, velocity: -5, opened: false },
                { tag: "slow release in the upper half opens", y: 320, velocity: 0, opened: true },
                { tag: "slow release in the lower half closes", y: 321, velocity: 4,
                  opened: false }
            ]
        }

        function test_release(data) {
            const drawer = makeDrawer()
            drawer.alarmCreated({ id: "a", name: "A" })
            settle(drawer)
            drawer.animate = false
            drawer.y = data.y
            drawer.handleRelease(data.velocity)
            compare(drawer.opened, data.opened)
            compare(drawer.closed, !data.opened)
        }

        function test_backKey() {
            const drawer = makeDrawer()
            drawer.alarmCreated({ id: "a", name: "A" })
            settle(drawer)
            let event = { accepted: false }
            appWindow.backRequested(event)
            verify(!event.accepted, "a collapsed drawer lets Back through")
            drawer.open()
            tryVerify(() => drawer.opened)
            event = { accepted: false }
            appWindow.backRequested(event)
            verify(event.accepted, "an open drawer takes Back")
            tryVerify(() => drawer.closed)
        }

        function test_links() {
            const drawer = makeDrawer()
            let deep = ""
            drawer.deepLinkClicked.connect((link) => deep = link)
            TestOpenedUrls.clear()
            drawer.linkHandler("vuru://PageProductInfo")
            compare(deep, "vuru://PageProductInfo")
            drawer.linkHandler("https://example.org/x")
            compare(TestOpenedUrls.urls, ["https://example.org/x"])
            drawer.linkHandler("file:///etc/passwd")
            compare(TestOpenedUrls.urls, ["https://example.org/x"], "only web links open")
        }

        // Outside text in a headline is text, not markup.
        function test_rowTexts() {
            const drawer = makeDrawer()
            drawer.alarmCreated({ id: "a", name: "<b>Bold</b> & co", advice: "Check the fuse" })
            settle(drawer)
            drawer.open()
            tryVerify(() => drawer.opened)
            const list = findChild(drawer, "fullList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const row = list.itemAtIndex(0)
            const name = findChild(row, "alertName")
            compare(name.textFormat, Text.PlainText)
            compare(name.text, "<b>Bold</b> & co")
            verify(findChild(row, "adviceBox").visible)
            compare(findChild(row, "adviceBox").height, 90, "one line of advice: 64 + 26")
            verify(!findChild(row, "clearedLine").visible)
            drawer.alarmRemoved({ id: "a" })
            tryVerify(() => findChild(list.itemAtIndex(0), "clearedLine").visible)
        }

        // An alert's picture shows on its row, whatever draws the scene (the
        // software renderer of pictures taken offscreen too).
        function test_iconDrawn() {
            const drawer = makeDrawer()
            drawer.alarmCreated({ id: "a", name: "A", icon: "qrc:/theme/ic_alarm_circle.svg" })
            settle(drawer)
            drawer.open()
            tryVerify(() => drawer.opened)
            const list = findChild(drawer, "fullList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const icon = findChild(list.itemAtIndex(0), "alertIcon")
            tryCompare(icon, "status", Image.Ready)
            waitForRendering(drawer)
            const image = grabImage(drawer)
            const at = icon.mapToItem(drawer, 0, 0)
            const ground = image.pixel(at.x, at.y)
            let drawn = 0
            for (let x = 0; x < icon.width; ++x) {
                for (let y = 0; y < icon.height; ++y) {
                    if (!Qt.colorEqual(image.pixel(at.x + x, at.y + y), ground))
                        ++drawn
                }
            }
            verify(drawn > 20, "the picture left blank (" + drawn + " pixels drawn)")
        }

        function test_resizeKeepsBar() {
            const drawer = makeDrawer()
            drawer.alarmCreated({ id: "a", name: "A" })
            settle(drawer)
            drawer.height = 500
            compare(drawer.y, 440, "jumps to the new bottom without sliding")
        }
    }
}
