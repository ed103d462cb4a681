import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.settings
import qml
import "FocusMarks.js" as FocusMarks

// The program's window by the keys alone, as a user without a mouse meets
// it: the main menu's rows, its close button and the first start's tour,
// the device list's search and refresh; and the one focus mark, which is
// where the keys are (after a dialog too) and not where the pointer hovers.
Item {
    id: root
    width: 400
    height: 300

    // The window's store, written before each window is made.
    Settings {
        id: store
    }

    Component {
        id: pageComponent
        VPage {
            title: "Page"
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        id: testCase
        name: "KeyboardReach"
        when: windowShown

        function setOnboardingSeen(seen) {
            for (const key of ["onboardingGeneralSeen", "onboardingDevicesSeen", "onboardingDemoSeen",
                               "onboardingSettingsFilesSeen", "onboardingOrlinLogConverterSeen"])
                store.setValue(key, seen)
            store.setValue("lastSeenHighlightsVersion", "0.0")
            store.sync()
        }

        function init() {
            setOnboardingSeen(true)
            TestOpenedUrls.clear()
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

        // Tab (or Shift+Tab) until `reached` holds; each stop on the way is
        // drawn, and only there.
        function tabUntil(window, reached, what, backward) {
            for (let i = 0; i < 25 && !reached(); ++i) {
                keyClick(Qt.Key_Tab, backward ? Qt.ShiftModifier : Qt.NoModifier)
                const item = window.activeFocusItem
                verify(item && FocusMarks.frames(item), "the focus on " + item + " is not drawn")
            }
            verify(reached(), "Tab never reaches " + what + "; the keys are on " + window.activeFocusItem)
        }

        function row(window, index) {
            const list = findChild(window.drawerPanelItem, "leftPanelList")
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index)
        }

        // The menu opened from the device list's menu button by Return, the
        // row reached by Tab and Down, pressed by Return or Space.
        function openRowByKeys(window, index, key) {
            const menu = findChild(window.stackView.currentItem, "toolButton")
            tabUntil(window, () => menu.activeFocus, "the menu button")
            keyClick(Qt.Key_Return)
            tryVerify(() => window._drawerItem.opened)
            tabUntil(window, () => row(window, 0).activeFocus, "the menu's first row")
            for (let i = 0; i < index; ++i) {
                keyClick(Qt.Key_Down)
                verify(FocusMarks.frames(window.activeFocusItem))
            }
            compare(window.activeFocusItem, row(window, index))
            keyClick(key)
        }

        function test_menuRowsByKeys_data() {
            return [
                { tag: "Demo library", index: 1, key: Qt.Key_Return, page: "PageDemoProducts" },
                { tag: "Orlin log converter", index: 2, key: Qt.Key_Space, page: "PageToolSqliteToXlsx" },
                { tag: "Open settings file", index: 3, key: Qt.Key_Return, fileDialog: true },
                { tag: "Batch program", index: 4, key: Qt.Key_Return, page: "PageBatchProgram" },
                { tag: "Settings", index: 5, key: Qt.Key_Space, page: "PageSettingsTamseloConnect" },
                { tag: "Help", index: 6, key: Qt.Key_Return, link: true },
                { tag: "Help, no web browser", index: 6, key: Qt.Key_Space, noBrowser: true }
            ]
        }
        function test_menuRowsByKeys(data) {
            const window = makeWindow()
            TestOpenedUrls.withoutBrowser(data.noBrowser === true)
            openRowByKeys(window, data.index, data.key)
            TestOpenedUrls.withoutBrowser(false)
            if (data.page) {
                tryVerify(() => !window.stackView.busy && window.stackView.depth === 2)
                verify(String(window.stackView.currentItem).indexOf(data.page) === 0,
                       String(window.stackView.currentItem))
            } else if (data.fileDialog) {
                tryVerify(() => TestFileDialog.shown(), 3000, "the open dialog")
                compare(TestFileDialog.title(), "Open settings file")
                verify(TestFileDialog.pressEscape())
                tryVerify(() => !TestFileDialog.shown())
            } else if (data.noBrowser) {
                // Said on screen, with where the page is.
                const info = window.appEventsItem.genericDialog
                tryVerify(() => info !== null && info.opened)
                verify(info.text.indexOf("No web browser could be opened") === 0, info.text)
                verify(info.text.indexOf("/TamseloConnect-manual") !== -1, info.text)
                compare(TestOpenedUrls.urls.length, 0)
                keyClick(Qt.Key_Return)
                tryVerify(() => !info.visible)
            } else {
                compare(TestOpenedUrls.urls.length, 1)
                verify(TestOpenedUrls.urls[0].indexOf("/TamseloConnect-manual") !== -1)
            }
            compare(window.drawerPanelItem.currentIndex, data.index)
        }

        // At the first start the menu is open under the tour. The tour has
        // the keys: Return presses its NEXT, and SKIP; the devices' set that
        // follows has them too. Then Tab and Down reach the menu's rows and
        // Shift+Tab goes back; Return presses the menu's close button.
        function test_firstStartByKeys() {
            setOnboardingSeen(false)
            const window = makeWindow()
            const popup = window.onboardingPopupItem
            tryVerify(() => popup.opened && window.onboardingLoaderItem.item !== null)
            tryVerify(() => window._drawerItem.opened)
            const tour = window.onboardingLoaderItem.item
            const next = findChild(tour, "onboardingNextButton")
            tryVerify(() => next.activeFocus, 2000, "the keys are on " + window.activeFocusItem)
            keyClick(Qt.Key_Return)
            compare(window.drawerPanelItem.currentIndex, 1, "NEXT went on")
            tryVerify(() => FocusMarks.frames(next), 5000, "NEXT is not drawn")
            const skip = findChild(tour, "onboardingSkipButton")
            tabUntil(window, () => skip.activeFocus, "the tour's SKIP")
            keyClick(Qt.Key_Return)
            // The devices' set follows at once in the same popup, the keys
            // on it: Tab and Shift+Tab stay between its NEXT and SKIP, never
            // the page behind, and Return on NEXT goes on. Escape ends it.
            tryVerify(() => popup.opened && window.onboardingLoaderItem.item !== tour)
            const devices = window.onboardingLoaderItem.item
            tryVerify(() => devices.nextButton.activeFocus, 2000, "the keys are on " + window.activeFocusItem)
            tryVerify(() => FocusMarks.frames(devices.nextButton), 5000, "the devices' NEXT is not drawn")
            const devicesSkip = findChild(devices, "onboardingSkipButton")
            for (const [key, to] of [[Qt.Key_Tab, devicesSkip], [Qt.Key_Tab, devices.nextButton],
                                     [Qt.Key_Backtab, devicesSkip], [Qt.Key_Backtab, devices.nextButton]]) {
                keyClick(key)
                compare(window.activeFocusItem, to, "Tab left the devices' set")
                verify(FocusMarks.frames(to))
            }
            compare(devices.swipeView.currentIndex, 0)
            keyClick(Qt.Key_Return)
            compare(devices.swipeView.currentIndex, 1, "NEXT went on")
            verify(popup.visible && devices.nextButton.activeFocus)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !popup.visible)

            window._drawerItem.open()
            tryVerify(() => window._drawerItem.opened)
            tabUntil(window, () => row(window, 2).activeFocus, "the third row")
            keyClick(Qt.Key_Down)
            compare(window.activeFocusItem, row(window, 3))
            tabUntil(window, () => row(window, 1).activeFocus, "the second row, backwards", true)
            compare(window.drawerPanelItem.currentIndex, 0, "the focus walks, the current row stays")
            const close = findChild(window.drawerPanelItem, "leftPanelCloseButton")
            tabUntil(window, () => close.activeFocus, "the menu's close button")
            keyClick(Qt.Key_Return)
            tryVerify(() => !window._drawerItem.visible)
        }

        // The device list's search field and refresh button are in the Tab
        // chain: typed text searches, Return starts a scan.
        function test_deviceListByKeys() {
            const window = makeWindow()
            const list = window.stackView.currentItem
            const search = findChild(list, "searchPane")
            const refresh = findChild(list, "refreshControl")
            tryVerify(() => !refresh.scanning, 5000)
            const spy = createTemporaryObject(spyComponent, testCase,
                                              { target: refresh, signalName: "refreshRequested" })
            const inSearch = () => {
                for (let it = window.activeFocusItem; it; it = it.parent) {
                    if (it === search)
                        return true
                }
                return false
            }
            tabUntil(window, inSearch, "the search field")
            for (const ch of "abc")
                keyClick(ch)
            compare(search.text, "abc")
            tabUntil(window, () => refresh.activeFocus, "the refresh button")
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
        }

        // The mark follows the keys, not the pointer: a hovered row is not
        // marked, a press of the mouse takes the mark away. After a
        // question answered by the keys, they are back where they were,
        // drawn; the close question opens on "Keep open", drawn.
        function test_markIsWhereTheKeysAre() {
            const window = makeWindow()
            window._drawerItem.open()
            tryVerify(() => window._drawerItem.opened)
            tabUntil(window, () => row(window, 1).activeFocus, "the second row")
            const mark = FocusMarks.markOf(row(window, 1))
            mouseMove(row(window, 4))
            if (row(window, 4).hoverEnabled)
                tryVerify(() => row(window, 4).hovered)
            verify(FocusMarks.frames(row(window, 1)))
            verify(!FocusMarks.frames(row(window, 4)), "the hovered row is marked")
            mousePress(row(window, 4))
            verify(!mark.visible, "a click leaves the mark")
            mouseRelease(row(window, 4))
            tryVerify(() => !window.stackView.busy && window.stackView.depth === 2)

            const page = window.stackView.currentItem
            page.closeCost = "The device is left without firmware."
            tryVerify(() => !window._drawerItem.visible)
            const back = findChild(page, "backButton")
            tabUntil(window, () => back.activeFocus, "the page's back button")
            const question = window.closeQuestionItem
            window.close()
            tryCompare(question, "opened", true)
            const keep = question.standardButton(Dialog.Cancel)
            verify(keep.activeFocus, "the question opens on " + window.activeFocusItem)
            // The mark is placed as each frame is drawn: the question's last
            // step of opening may come before the frame that draws it.
            tryVerify(() => FocusMarks.frames(keep), 5000, "Keep open is not drawn")
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            verify(window.visible)
            compare(window.activeFocusItem, back)
            tryVerify(() => FocusMarks.frames(back), 5000, "the keys came back unmarked")
            page.closeCost = ""
        }
    }
}
