import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "FocusMarks.js" as FocusMarks

// A demo product opened from the demo library as the user opens it (family,
// then file), in the narrow and the wide window: the device page's back arrow
// returns to the file list while the settings page is still being built
// behind the page, and once the settings are open their close button shuts
// the side panel and nothing more. No click logs an error.
TestCase {
    id: testCase
    name: "DemoSettingsNav"
    when: windowShown

    // The demo screen's lock, as far as the library registers a demo with it.
    Component {
        id: lockComponent
        QtObject {
            function enterDemoScreen(file, pid) {
            }
        }
    }

    property var window: null

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        if (window)
            window.destroy()
        window = null
        TestTree.clear()
    }

    function families() {
        var rows = []
        for (var width of [480, 1280]) {
            for (var family of ["EV Charging Station", "Energy Meter", "Solar chargers", "Pramel", "Smart Guldren",
                                "Tavok Rezur OVA"])
                rows.push({ tag: family + (width === 1280 ? " wide" : ""), family: family, width: width })
        }
        return rows
    }

    // The visible row of `list` (a ListView) for which `accept` holds,
    // scrolled into view.
    function rowOf(list, accept) {
        var found = null
        tryVerify(function () {
            for (var i = 0; i < list.count && found === null; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                var row = list.itemAtIndex(i)
                if (row && row.visible && row.height > 0 && accept(row))
                    found = row
            }
            return found !== null
        })
        return found
    }

    // The demo library in a window of the user's size, the family's folder
    // opened from it, and the first file of the folder's list opened: by
    // clicks, or with `data.keys` by Tab to each row, drawn, and Return.
    // Returns the device page settled (its slide in over, its values shown
    // and its settings page made) and the file list.
    function openFromLibrary(data) {
        var harness = Qt.createComponent("DeviceListHarness.qml")
        verify(harness.status === Component.Ready, harness.errorString())
        window = harness.createObject(null, { "firstPage": null, "width": data.width,
                                                "height": data.height || 800 })
        verify(window)
        tryCompare(VStyle, "windowWidth", window.width)
        var lock = createTemporaryObject(lockComponent, testCase)
        window.pushPage(window.pageArgument("PageDemoProducts.qml", { "_lock": lock }))
        tryCompare(window.stackView, "busy", false)
        var library = window.stackView.currentItem
        tryVerify(function () { return library.indexReady })
        var family = rowOf(findChild(library, "demoList"), function (row) { return row.lines[0] === data.family })
        press(findChild(family, "rowButton"), data.keys)
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView, "busy", false)
        var fileList = window.stackView.currentItem
        var file = rowOf(findChild(fileList, "fileList"), function (row) { return true })
        press(findChild(file, "rowButton"), data.keys)
        tryCompare(window.stackView, "depth", 3)
        tryCompare(window.stackView, "busy", false)
        var page = window.stackView.currentItem
        tryCompare(page, "itemsLoadAllowed", true)
        tryCompare(page, "blurVisible", false)
        tryVerify(function () { return findChild(page, "pageHeader").settingsEnabled })
        var loader = settingsLoader(page)
        verify(loader)
        tryVerify(function () { return loader.status === Loader.Ready || loader.children.length > 0 })
        return { "page": page, "fileList": fileList }
    }

    function press(button, byKeys) {
        if (!byKeys) {
            mouseClick(button)
            return
        }
        tabTo(button)
        verify(FocusMarks.frames(button), "the focus on " + button + " is not drawn")
        keyClick(Qt.Key_Return)
    }

    // The device page's loader of its settings page: the settings are built
    // there while the page is shown.
    function settingsLoader(page) {
        for (var i = 0; i < page.contentItem.children.length; ++i) {
            var child = page.contentItem.children[i]
            if (child instanceof Loader && child.sourceComponent === page.settingsPage)
                return child
        }
        return null
    }

    // Whether the middle of `item` is inside the window and inside every
    // ancestor that clips it.
    function inSight(item) {
        var c = item.mapToItem(null, item.width / 2, item.height / 2)
        if (c.x < 0 || c.y < 0 || c.x > window.width || c.y > window.height)
            return false
        for (var p = item.parent; p; p = p.parent) {
            if (!p.clip)
                continue
            var l = p.mapFromItem(null, c.x, c.y)
            if (l.x < 0 || l.y < 0 || l.x > p.width || l.y > p.height)
                return false
        }
        return true
    }

    function within(item, ancestor) {
        for (var p = item; p; p = p.parent) {
            if (p === ancestor)
                return true
        }
        return false
    }

    // A setting row or a row that leads to a page of settings.
    function isSettingRow(item) {
        return (item.acceptMouseEvents !== undefined && item.writeRefused !== undefined)
                || (item.subPage !== undefined && typeof item.open === "function")
    }

    // Tab round the chain from where the focus is, until it comes back to
    // an item it reached:
    // every item reached is shown, in the panel when the panel covers the
    // page, else in the panel or beside it. Returns the rows reached.
    function tabRound(panel, covers) {
        var rows = []
        var reached = []
        for (var i = 0; i < 150; ++i) {
            keyClick(Qt.Key_Tab)
            var item = window.activeFocusItem
            verify(item, "Tab " + i + " reaches an item")
            if (reached.indexOf(item) >= 0)
                return rows
            reached.push(item)
            verify(item.visible && inSight(item), "Tab " + i + " reaches " + item + ", shown")
            if (covers)
                verify(within(item, panel), "Tab " + i + " reaches " + item + " in the panel over the page")
            else
                verify(within(item, panel) || item.mapToItem(null, item.width / 2, 0).x < panel.x,
                       "Tab " + i + " reaches " + item + " beside the panel")
            if (isSettingRow(item) && rows.indexOf(item) < 0)
                rows.push(item)
        }
        fail("Tab comes back round")
    }

    function tabTo(item) {
        for (var k = 0; k < 150 && window.activeFocusItem !== item; ++k)
            keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, item)
    }

    function test_keysReachTheSettings_data() {
        return [{ tag: "narrow", family: "Solar chargers", width: 480 },
                { tag: "wide", family: "Solar chargers", width: 1280 }]
    }

    // With the settings open, Tab goes round what is shown and nothing else:
    // under a panel that covers the page, nothing of the page; beside it,
    // nothing of a tab page outside the window. The rows are on the way:
    // Return on "Battery" opens its page, Space on a number row there opens
    // its dialog, and what is typed at once and confirmed with Return is
    // written.
    function test_keysReachTheSettings(data) {
        var opened = openFromLibrary(data)
        var page = opened.page
        var panel = findChild(page, "sidePanel")
        mouseClick(findChild(page, "settingsButton"))
        tryCompare(panel, "state", "expanded")
        tryCompare(panel.anchors, "rightMargin", 0)
        var covers = panel.x <= 0
        var rows = tabRound(panel, covers)
        var battery = rows.find(function (r) { return r.objectName === "batteryRow" })
        verify(battery, "Tab reaches the Battery row among " + rows.length)
        tabTo(battery)
        keyClick(Qt.Key_Return)
        tryCompare(panel, "depth", 2)
        tryCompare(panel, "busy", false)
        rows = tabRound(panel, covers)
        var row = rows.find(function (r) { return r.objectName === "chargeCurrentRow" })
        verify(row, "Tab reaches the charge current among " + rows.length)
        verify(row.item.valid)
        tabTo(row)
        var value = Math.round(row.realFrom) === Number(row.item.value) ? Math.round(row.realTo)
                                                                          : Math.round(row.realFrom)
        keyClick(Qt.Key_Space)
        for (var ch of String(value))
            keyClick(ch)
        keyClick(Qt.Key_Return)
        tryCompare(row.dialog, "visible", false)
        var written = createTemporaryObject(readerComponent, testCase, { "bind": row.item.bind })
        tryCompare(written, "value", value)
    }

    // Whether the whole of `item` stands clear of the demo banner: a row
    // the keys bring into sight is not left partly under it.
    function clearOfBanner(item, banner) {
        var r = item.mapToItem(null, 0, 0, item.width, item.height)
        var b = banner.mapToItem(null, 0, 0, banner.width, banner.height)
        var across = r.x < b.x + b.width && b.x < r.x + r.width
        return !banner.visible || !across || r.y + r.height <= b.y + 0.5
    }

    function test_keysScrollRowsClearOfTheBanner_data() {
        return [{ tag: "narrow", family: "Solar chargers", width: 480, height: 480, key: Qt.Key_Tab },
                { tag: "narrow, Down", family: "Solar chargers", width: 480, height: 480, key: Qt.Key_Down },
                { tag: "wide", family: "Solar chargers", width: 1280, height: 480, key: Qt.Key_Tab }]
    }

    // Tab or Down through a page of settings longer than the panel: each
    // row it scrolls to at the bottom shows whole above the banner.
    function test_keysScrollRowsClearOfTheBanner(data) {
        var page = openFromLibrary(data).page
        var panel = findChild(page, "sidePanel")
        var banner = findChild(page, "demoProductRect")
        verify(banner.visible)
        mouseClick(findChild(page, "settingsButton"))
        tryCompare(panel, "state", "expanded")
        tryCompare(panel.anchors, "rightMargin", 0)
        var battery = tabRound(panel, panel.x <= 0).find(function (r) { return r.objectName === "batteryRow" })
        tabTo(battery)
        keyClick(Qt.Key_Return)
        tryCompare(panel, "depth", 2)
        tryCompare(panel, "busy", false)
        for (var k = 0; k < 10 && !isSettingRow(window.activeFocusItem); ++k)
            keyClick(Qt.Key_Tab)
        verify(isSettingRow(window.activeFocusItem), "Tab reaches a row of the battery's page")
        var scrolled = false
        var seen = []
        for (var i = 0; i < 60; ++i) {
            var before = window.activeFocusItem
            keyClick(data.key)
            var item = window.activeFocusItem
            if (seen.indexOf(item) >= 0 || item === before)
                break
            seen.push(item)
            var flick = null
            for (var p = item.parent; p && !flick; p = p.parent) {
                if (p instanceof Flickable && p.contentHeight > p.height)
                    flick = p
            }
            scrolled = scrolled || (flick !== null && flick.contentY > 0)
            verify(clearOfBanner(item, banner), "key " + i + " leaves " + item + " under the banner")
        }
        verify(scrolled, "the keys never scrolled the page")
    }

    Component {
        id: readerComponent
        ZUdiItem {}
    }

    // By the keys alone: the cog takes them into the settings panel, not
    // under it, and they come back to it, drawn, when Escape closes it.
    function test_cogTakesTheKeysIntoThePanel() {
        var opened = openFromLibrary({ family: "Solar chargers", width: 480, keys: true })
        var page = opened.page
        var panel = findChild(page, "sidePanel")
        var cog = findChild(page, "settingsButton")
        tabTo(cog)
        verify(FocusMarks.frames(cog))
        keyClick(Qt.Key_Space)
        tryCompare(panel, "state", "expanded")
        verify(within(window.activeFocusItem, panel), "the keys stay on " + window.activeFocusItem)
        tryCompare(panel.anchors, "rightMargin", 0)
        tryVerify(function () { return FocusMarks.frames(window.activeFocusItem) })
        keyClick(Qt.Key_Escape)
        tryCompare(panel, "state", "")
        compare(window.activeFocusItem, cog)
        tryVerify(function () { return FocusMarks.frames(cog) })
    }

    function test_backArrowReturnsToTheList_data() {
        return families()
    }

    function test_backArrowReturnsToTheList(data) {
        failOnWarning(/TypeError/)
        var opened = openFromLibrary(data)
        mouseClick(findChild(opened.page, "deviceBackButton"))
        tryCompare(window.stackView, "depth", 2)
        compare(window.stackView.currentItem, opened.fileList)
    }

    function test_settingsCloseShutsThePanel_data() {
        return families()
    }

    function test_settingsCloseShutsThePanel(data) {
        failOnWarning(/TypeError/)
        var opened = openFromLibrary(data)
        var panel = findChild(opened.page, "sidePanel")
        mouseClick(findChild(opened.page, "settingsButton"))
        tryCompare(panel, "state", "expanded")
        tryVerify(function () { return panel.depth === 1 && panel.currentItem !== null })
        var settings = panel.currentItem
        // The transition over, the close button stands where it is drawn.
        tryCompare(panel.anchors, "rightMargin", 0)
        var close = findChild(settings, "settingsCloseButton") || findChild(settings, "backButton")
        verify(close && close.visible)
        mouseClick(close)
        tryCompare(panel, "state", "")
        compare(window.stackView.depth, 3)
        compare(panel.currentItem, settings)
        tryCompare(panel.anchors, "rightMargin", -panel.width)
        mouseClick(findChild(opened.page, "deviceBackButton"))
        tryCompare(window.stackView, "depth", 2)
        compare(window.stackView.currentItem, opened.fileList)
    }
}
