import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.settings
import qml
import "FocusMarks.js" as FocusMarks

// Links of the window's pages and dialogs on a desktop where no web browser
// can be started: the window says so once, with the page's address,
// whichever page's link it was and however it was followed. With a browser
// the link opens and nothing is said.
Item {
    id: root
    width: 400
    height: 300

    // The window's store, written before each window is made.
    Settings {
        id: store
    }

    // The device page's request to connect.
    ZUdiItem {
        id: connectItem
    }

    TestCase {
        id: testCase
        name: "LinksWithoutBrowser"
        when: windowShown

        readonly property string uid: "dev.links"

        function init() {
            for (const key of ["onboardingGeneralSeen", "onboardingDevicesSeen", "onboardingDemoSeen",
                               "onboardingSettingsFilesSeen", "onboardingOrlinLogConverterSeen"])
                store.setValue(key, true)
            store.setValue("lastSeenHighlightsVersion", "0.0")
            store.sync()
            TestOpenedUrls.clear()
        }

        function cleanup() {
            TestOpenedUrls.withoutBrowser(false)
            connectItem.bind = ""
            // The tree is shared by the test files.
            TestTree.clear()
        }

        function makeWindow() {
            const component = Qt.createComponent("qrc:/qml/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            const window = createTemporaryObject(component, null)
            verify(window)
            tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
            tryVerify(() => window.shellReady && window.drawerPanelItem !== null)
            return window
        }

        function holdsKeys(window, item) {
            for (let it = window.activeFocusItem; it; it = it.parent) {
                if (it === item)
                    return true
            }
            return false
        }

        // Clicks the first link of a rich-text label where it is drawn.
        function clickLink(label) {
            for (let y = 2; y < label.height; y += 4) {
                for (let x = 2; x < label.width; x += 4) {
                    const link = label.linkAt(x, y)
                    if (link !== "") {
                        mouseClick(label, x, y)
                        return link
                    }
                }
            }
            fail("no link drawn in " + label.text)
        }

        // -- The roads to a link; each follows one and gives where it leads.

        // The menu's Settings by the mouse, then on the page the manual's
        // link by Tab and Return.
        function settingsManualByKeys(window) {
            mouseClick(findChild(window.stackView.currentItem, "toolButton"))
            tryVerify(() => window._drawerItem.opened)
            const list = findChild(window.drawerPanelItem, "leftPanelList")
            tryVerify(() => list.itemAtIndex(5) !== null)
            mouseClick(list.itemAtIndex(5))
            tryVerify(() => !window.stackView.busy && window.stackView.depth === 2)
            tryVerify(() => !window._drawerItem.visible)
            const page = window.stackView.currentItem
            verify(String(page).indexOf("PageSettingsTamseloConnect") === 0, String(page))
            const manual = findChild(page, "manualLink")
            for (let i = 0; i < 40 && !holdsKeys(window, manual); ++i)
                keyClick(Qt.Key_Tab)
            verify(holdsKeys(window, manual), "Tab never reaches the manual's link")
            verify(FocusMarks.frames(window.activeFocusItem))
            keyClick(Qt.Key_Return)
            return { link: Utils.manualLink, over: null }
        }

        function openDevicePage(window) {
            TestTree.addService(uid)
            TestTree.produce(uid + "/ProductId", 0xE000)
            TestTree.produce(uid + "/Mgmt/Connection", "Bluetooth")
            TestTree.produce(uid + "/Connect", "idle")
            TestTree.produce(uid + "/Connected", false)
            TestTree.produce(uid + "/Disconnected", false)
            TestTree.produce(uid + "/ConnectionProgress", 0)
            connectItem.bind = uid + "/Connect"
            window.stackView.push("qrc:/qml/deviceframe/PageGenericDevice.qml", { bindPrefix: uid })
            tryVerify(() => window.stackView.depth === 2 && !window.stackView.busy)
            const page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            tryCompare(connectItem, "value", true)
            return page
        }

        // The device page gave up connecting: its advice's troubleshooting
        // guide, a link in a rich-text label under the message.
        function deviceTroubleshooting(window) {
            const page = openDevicePage(window)
            for (let attempt = 0; attempt < 3; ++attempt) {
                tryCompare(connectItem, "value", true)
                TestTree.produce(uid + "/ConnectionProgress", 0.3)
                TestTree.produce(uid + "/Connect", false)
                TestTree.produce(uid + "/Disconnected", true)
                TestTree.produce(uid + "/Disconnected", false)
            }
            tryVerify(() => page._dialogUnableToConnect !== null && page._dialogUnableToConnect.opened)
            const dialog = page._dialogUnableToConnect
            const link = clickLink(findChild(dialog.contentItem, "troubleshootingLabel"))
            compare(link, Utils.troubleshootingLink)
            return { link: link, over: dialog }
        }

        // Bluetooth busy: the manual's advice, a link in the message itself.
        function bluetoothBusyManual(window) {
            const page = openDevicePage(window)
            TestTree.produce(uid + "/Connectable", false)
            let dialog = null
            tryVerify(() => {
                dialog = findChild(page, "bluetoothBusyDialog")
                return dialog !== null && dialog.opened
            })
            const link = clickLink(findChild(dialog.contentItem, "messageLabel"))
            compare(link, Utils.troubleshootingLink)
            return { link: link, over: dialog }
        }

        function test_linkWithoutBrowser_data() {
            const rows = []
            for (const road of ["settingsManualByKeys", "deviceTroubleshooting", "bluetoothBusyManual"]) {
                rows.push({ tag: road + ", no browser", road: road, noBrowser: true })
                rows.push({ tag: road + ", browser", road: road, noBrowser: false })
            }
            return rows
        }

        function test_linkWithoutBrowser(data) {
            const window = makeWindow()
            TestOpenedUrls.withoutBrowser(data.noBrowser)
            const followed = testCase[data.road](window)
            TestOpenedUrls.withoutBrowser(false)
            const info = window.appEventsItem.genericDialog
            if (!data.noBrowser) {
                compare(TestOpenedUrls.urls.length, 1)
                verify(TestOpenedUrls.urls[0].indexOf(followed.link) === 0, TestOpenedUrls.urls[0])
                verify(info === null || !info.visible, "a notice with a browser")
                return
            }
            compare(TestOpenedUrls.urls.length, 0)
            tryVerify(() => info !== null && info.opened, 3000, "no notice")
            verify(info.text.indexOf("No web browser could be opened") === 0, info.text)
            verify(info.text.indexOf(followed.link) !== -1, info.text)
            // Over what the link was on, with the keys: Return answers the
            // notice and leaves the dialog below it open.
            keyClick(Qt.Key_Return)
            tryVerify(() => !info.visible)
            if (followed.over)
                verify(followed.over.visible, "the dialog of the link went with the notice")
        }
    }
}
