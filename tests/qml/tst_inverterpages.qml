import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib
import qml

// The QF and HS device pages on a window's stack over the test tree: the
// solar tabs with and without trackers and across a reconnection, the
// caption of the off-reason button, the hand-switched relay, the overview's
// taps on the two drawers, closing after the History tab was added, and the
// overviews' flow signs and geometry.
Item {
    id: top
    width: 800
    height: 800

    // The overview widgets read the page's items by name.
    property var items: null
    property string bindPrefix: ""

    TestCase {
        id: testCase
        name: "InverterPages"
        when: windowShown

        readonly property string service: "com.test.inverterpage"
        readonly property string demo: "com.test.inverterpage.faketarget_1"
        property var window: null

        Component {
            id: emptyPage
            Item {}
        }
        Component {
            id: hsItemsComponent
            ZUdiItemsDorvaHS {}
        }
        Component {
            id: qfItemsComponent
            ZUdiItemsRodavaviDA {}
        }
        Component {
            id: hsWidget
            WidgetDorvaHs {}
        }
        Component {
            id: qfWidget
            WidgetRodavaviDa {}
        }

        function produce(uid, values) {
            for (var path in values)
                TestTree.produce(Utils.path(uid, path), values[path])
        }

        // On the stack by URL, as the device list opens it.
        function openPage(file, uid, width) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { "firstPage": null, "width": width || 600, "height": 800 })
            verify(window)
            VStyle.windowWidth = width || 600
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/inverterpages/" + file, { "bindPrefix": uid })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            tryVerify(function () { return page.items !== null })
            return page
        }

        // A real unit answers every item of its live values: those the test
        // did not give come back as not offered. After a reconnection the
        // items ask again when the page gets to it, which on a loaded machine
        // can be after a first round of answers: answer until all are in.
        function answerTheRest(page) {
            tryVerify(function () {
                var live = page.items.live_data
                for (var name in live) {
                    var item = live[name]
                    if (item && item.objectName === "ZUdiItem" && item.bind !== "" && !item.isSynchronized)
                        TestTree.setState(item.bind, KxQuickItem.Offline)
                }
                return page.items.liveDataReady
            }, 10000)
        }

        // The tabs that take room; a bar that is not shown lays nothing out,
        // so all of its tabs count.
        function tabTexts(bar) {
            var texts = []
            for (var i = 0; i < bar.count; ++i) {
                var b = bar.itemAt(i)
                if (b.width > 0 || !bar.visible)
                    texts.push(b.text)
            }
            return texts
        }

        function column(page) {
            var loader = findChild(page, page.large ? "rightPanelLoader" : "valuesLoader")
            tryVerify(function () { return loader.item !== null })
            return loader.item
        }

        function writesOf(uid, path) {
            return TestTree.writes().filter(function (w) { return w.uid === Utils.path(uid, path) }).map(function (w) {
                return Number(w.value)
            })
        }

        function init() {
            TestTree.clearWrites()
        }

        function cleanup() {
            // The window goes before its items, so no page reacts to their loss.
            if (window) {
                window.destroy()
                wait(50)
            }
            window = null
            top.items = null
            TestTree.clear()
            VStyle.windowWidth = 0
        }

        function test_qfSolarTabs_data() {
            return [
                { tag: "no trackers", trackers: 0, tabs: ["Overview", "Status", "Trends"], side: ["Status", "Trends"],
                  sections: 0 },
                { tag: "two trackers", trackers: 2, tabs: ["Overview", "Status", "History", "Trends"],
                  side: ["Status", "History", "Trends"], sections: 2 }
            ]
        }

        // Each tab selects the page at its own position; trackers get their
        // sections only above one.
        function test_qfSolarTabs(data) {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA441, "/Connected": 1, "/NrOfTrackers": data.trackers,
                            "/Pv/0/Name": "<b>Roof</b> east", "/Pv/0/Enabled": 1, "/Pv/1/Enabled": 1 })
            var page = openPage("PageRodavaviDA.qml", demo)
            tryCompare(page, "connected", true)
            tryCompare(page, "nrOfTrackersReady", 1)
            compare(page.hasSolar, data.trackers > 0)
            var bar = findChild(page, "tabBar")
            compare(tabTexts(bar), data.tabs)
            compare(tabTexts(findChild(page, "righPanelTabBar")), data.side)
            var view = findChild(page, "swipeView")
            bar.currentIndex = data.tabs.length - 1
            compare(view.currentItem, findChild(page, "graphsLoader"))
            if (data.trackers > 0) {
                bar.currentIndex = 2
                compare(view.currentItem.objectName, "historyLoader")
                verify(page.historyEverShown)
            }
            bar.currentIndex = 1
            var col = column(page)
            var titles = []
            for (var k = 1; k <= 4; ++k) {
                var s = findChild(col, "trackerSection" + k)
                if (s && s.visible) {
                    titles.push(s.description)
                    // A name from the device is shown as it is, never as markup.
                    compare(findChild(s, "titleLabel").textFormat, Text.PlainText)
                }
            }
            compare(titles.length, data.sections)
            if (data.sections === 2)
                compare(titles, ["<b>Roof</b> east", "Solar 2"])
        }

        function test_qfOffReasonCaption_data() {
            return [
                { tag: "r1 with solar", trackers: 1, raw: 0x0001, text: "Why are the inverter and the solar charger off?" },
                { tag: "r11", trackers: 1, raw: 0x0400, text: "Why is the solar charger off?" },
                { tag: "r17", trackers: 1, raw: 0x10000, text: "Why is the solar charger off?" },
                { tag: "r12", trackers: 1, raw: 0x0800, text: "Why is the inverter off?" },
                { tag: "r2", trackers: 1, raw: 0x0002, text: "Why is the device off?" },
                { tag: "r5 is not enabled", trackers: 1, raw: 0x0010, text: "" },
                { tag: "r1 without solar", trackers: 0, raw: 0x0001, text: "" },
                { tag: "top bit and r12", trackers: 0, raw: 0x80000800, text: "Why is the inverter off?" }
            ]
        }

        function test_qfOffReasonCaption(data) {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA441, "/Connected": 1, "/NrOfTrackers": data.trackers,
                            "/DeviceOffReason": data.raw })
            var page = openPage("PageRodavaviDA.qml", demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            findChild(page, "tabBar").currentIndex = 1
            var section = findChild(column(page), "showOffReasonSection")
            compare(section.visible, data.text !== "")
            if (data.text !== "")
                compare(findChild(section, "showOffReasonButton").text, data.text)
        }

        function test_hsOffReasonCaption_data() {
            return [
                { tag: "r1 alone", raw: 0x0001, text: "Why are the inverter and the solar charger off?" },
                { tag: "r1 and r11", raw: 0x0401, text: "Why is the solar charger off?" },
                { tag: "r12 and r19", raw: 0x40800, text: "Why is the inverter off?" },
                { tag: "r11 and r12", raw: 0x0C00, text: "Why is the solar charger off?" },
                { tag: "r20", raw: 0x80000, text: "Why is the solar charger off?" },
                { tag: "r2", raw: 0x0002, text: "Why is the device off?" },
                { tag: "r17 is not enabled", raw: 0x10000, text: "" }
            ]
        }

        function test_hsOffReasonCaption(data) {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA480, "/Connected": 1, "/NrOfTrackers": 1, "/DeviceOffReason": data.raw })
            var page = openPage("PageDorvaHS.qml", demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            findChild(page, "tabBar").currentIndex = 1
            var section = findChild(column(page), "showOffReasonSection")
            compare(section.visible, data.text !== "")
            if (data.text !== "")
                compare(findChild(section, "showOffReasonButton").text, data.text)
        }

        // The countdown bar is nearly full at the longest wait seen, shrinks
        // as it runs and forgets that wait at 0.
        function test_qfConnectCountdown() {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA446, "/Connected": 1, "/NrOfTrackers": 0, "/Ac/In/ConnectCountdown": 30 })
            var page = openPage("PageRodavaviDA.qml", demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            findChild(page, "tabBar").currentIndex = 1
            var col = column(page)
            var section = findChild(col, "gridDisconnectSection")
            tryCompare(section, "visible", true)
            compare(findChild(col, "connectingRow").text, "30s")
            verify(!findChild(col, "gridDisconnectButton").visible)
            var bar = findChild(col, "gridConnectWaitingItem")
            var light = findChild(bar, "waitingBar")
            tryVerify(function () { return bar.width > 0 })
            compare(light.width, Math.floor(bar.width) - 3)
            TestTree.produce(Utils.path(demo, "/Ac/In/ConnectCountdown"), 15)
            tryCompare(light, "width", Math.floor(bar.width * 15 / 30) - 3)
            TestTree.produce(Utils.path(demo, "/Ac/In/ConnectCountdown"), 0)
            tryCompare(section, "visible", false)
            compare(col.maxWaitingTime, 0)
            TestTree.produce(Utils.path(demo, "/Ac/In/ConnectCountdown"), 10)
            tryCompare(col, "maxWaitingTime", 10)
        }

        // Manual mode: a new choice writes the state once; the entry already
        // shown writes nothing.
        function test_relayByHand() {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA441, "/Connected": 1, "/NrOfTrackers": 0,
                            "/Capabilities/HasAlarmRelay1": 1, "/Settings/Relay/0/Mode": 2, "/Relay/0/State": 0 })
            var page = openPage("PageRodavaviDA.qml", demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            findChild(page, "tabBar").currentIndex = 1
            var col = column(page)
            var selector = findChild(col, "relaySelector")
            tryCompare(selector, "visible", true)
            verify(!findChild(col, "relayStateRow").visible)
            selector.currentIndex = 0
            selector.popupClosed()
            compare(writesOf(demo, "/Relay/0/State"), [])
            selector.currentIndex = 1
            selector.popupClosed()
            compare(writesOf(demo, "/Relay/0/State"), [1])
        }

        // A tap on the open relay closes an open off-reason drawer and fills
        // the grid drawer; a tap while it is open does nothing.
        function test_qfOverviewTaps() {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA441, "/Connected": 1, "/NrOfTrackers": 1, "/DeviceOffReason": 0x0800 })
            var page = openPage("PageRodavaviDA.qml", demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            TestTree.produce(Utils.path(demo, "/Ac/In/1/DisconnectionReason"), 0x80000000)
            tryCompare(page, "showGridDisconnectReason", true)
            var overview = findChild(page, "overview")
            overview.mpptDisabledClicked()
            tryCompare(page.offReasonPanel, "opened", true)
            compare(page.offReasonPanel.numOfAlarms, 1)
            overview.acInputDisconnectedClicked()
            tryCompare(page.gridDisconnectionReasonPanel, "opened", true)
            tryCompare(page.offReasonPanel, "closed", true)
            compare(page.gridDisconnectionReasonPanel.numOfAlarms, 1)
            compare(page.gridDisconnectionReasonPanel.alertsModel.get(0).name, "Internal AC input monitoring")
            overview.acInputDisconnectedClicked()
            compare(page.gridDisconnectionReasonPanel.numOfAlarms, 1)
        }

        function test_closeAfterHistory_data() {
            return [
                { tag: "qf with history", file: "PageRodavaviDA.qml", pid: 0xA441, trackers: 2 },
                { tag: "qf without", file: "PageRodavaviDA.qml", pid: 0xA441, trackers: 0 },
                { tag: "hs with history", file: "PageDorvaHS.qml", pid: 0xA480, trackers: 2 }
            ]
        }

        // Closing the page after the History pages went into the views gives
        // them back first: no warning, no crash.
        function test_closeAfterHistory(data) {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": data.pid, "/Connected": 1, "/NrOfTrackers": data.trackers })
            var page = openPage(data.file, demo, 1000)
            tryCompare(page, "nrOfTrackersReady", 1)
            var side = findChild(page, "righPanelTabBar")
            if (data.trackers > 0) {
                side.currentIndex = 1
                tryVerify(function () { return findChild(page, "historyLoaderRightPanel").item !== null })
            }
            failOnWarning(/.*/)
            window.stackView.pop(StackView.Immediate)
            tryCompare(window.stackView, "depth", 1)
            wait(50)
            window.destroy()
            window = null
            wait(50)
        }

        // Tracker count 0, then 2 after a reconnection: History comes in
        // before Trends; the output total sums the valid phases.
        function test_hsTrackersAcrossReconnect() {
            TestTree.addService(service)
            produce(service, { "/ProductId": 0xA480, "/Connected": 1, "/NrOfTrackers": 0,
                               "/Ac/Out/L1/P": 1000, "/Ac/Out/L2/P": 1200 })
            var page = openPage("PageDorvaHS.qml", service)
            page.itemsLoadAllowed = true
            tryCompare(page, "connected", true)
            answerTheRest(page)
            tryCompare(page, "nrOfTrackersReady", 1)
            compare(page.hasSolar, false)
            var bar = findChild(page, "tabBar")
            compare(tabTexts(bar), ["Overview", "Status", "Trends"])
            bar.currentIndex = 2
            compare(findChild(page, "swipeView").currentItem.objectName, "graphsLoader")
            compare(findChild(page, "overview").acOutputTotal, 2200)
            compare(findChild(findChild(page, "overview"), "acOutBubble").text, "2200W")

            TestTree.produce(Utils.path(service, "/Connected"), 0)
            tryCompare(page, "nrOfTrackersReady", 0)
            TestTree.produce(Utils.path(service, "/NrOfTrackers"), 2)
            TestTree.produce(Utils.path(service, "/Connected"), 1)
            answerTheRest(page)
            tryCompare(page, "nrOfTrackersReady", 1)
            compare(page.hasSolar, true)
            compare(tabTexts(bar), ["Overview", "Status", "History", "Trends"])
            tryCompare(bar, "currentIndex", 0)
            compare(findChild(page, "swipeView").currentIndex, 0)
            bar.currentIndex = 2
            compare(findChild(page, "swipeView").currentItem.objectName, "historyLoader")
            bar.currentIndex = 3
            compare(findChild(page, "swipeView").currentItem.objectName, "graphsLoader")
            // A device that stops answering takes every tab out of the bar,
            // History with the rest.
            TestTree.produce(Utils.path(service, "/Connected"), 0)
            tryCompare(page, "connected", false)
            compare(tabTexts(bar), [])
        }

        function test_clocksRunOnlyOnTheOverview_data() {
            return [
                { tag: "qf", file: "PageRodavaviDA.qml", pid: 0xA441, clocks: ["flowClock"] },
                { tag: "hs", file: "PageDorvaHS.qml", pid: 0xA480, clocks: ["flowClock"] }
            ]
        }

        // The flow clock runs only while the Overview tab shows.
        function test_clocksRunOnlyOnTheOverview(data) {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": data.pid, "/Connected": 1, "/NrOfTrackers": 0 })
            var page = openPage(data.file, demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            var overview = findChild(page, "overview")
            var bar = findChild(page, "tabBar")
            for (var i = 0; i < data.clocks.length; ++i)
                tryVerify(function () { return findChild(overview, data.clocks[i]).running }, 2000, data.clocks[i])
            bar.currentIndex = 1
            for (var j = 0; j < data.clocks.length; ++j)
                compare(findChild(overview, data.clocks[j]).running, false, data.clocks[j])
            bar.currentIndex = 0
            for (var k = 0; k < data.clocks.length; ++k)
                compare(findChild(overview, data.clocks[k]).running, true, data.clocks[k])
        }

        // The overview's dots stand still while the window is minimised.
        function test_dotsStopInAMinimisedWindow() {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA480, "/Connected": 1, "/NrOfTrackers": 0 })
            var page = openPage("PageDorvaHS.qml", demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            var clock = findChild(findChild(page, "overview"), "flowClock")
            tryCompare(clock, "running", true)
            window.showMinimized()
            tryCompare(clock, "running", false)
            window.showNormal()
            tryCompare(clock, "running", true)
        }

        // The settings page, made in the side panel while it is closed, shows
        // no scroll bar for the moment before it is laid out: that bar's
        // fading out ran for seconds, drawing frames of a page nobody saw.
        function test_settingsPageStillOnOpening() {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": 0xA441, "/Connected": 1, "/NrOfTrackers": 0 })
            var page = openPage("PageRodavaviDA.qml", demo)
            var panel = findChild(page, "sidePanel")
            tryVerify(function () { return panel.currentItem !== null && findChild(panel.currentItem, "generalEntry") !== null },
                      10000)
            var settings = panel.currentItem
            var bar = null
            tryVerify(function () {
                var kids = settings.contentItem.children
                for (var i = 0; i < kids.length; ++i) {
                    if (kids[i].ScrollBar.vertical)
                        bar = kids[i].ScrollBar.vertical
                }
                return bar !== null
            })
            for (var t = 0; t < bar.transitions.length; ++t)
                compare(bar.transitions[t].running, false, "transition " + t)
        }

        function test_dotsMoveOverAnUntouchedCanvas_data() {
            return [
                { tag: "qf", file: "PageRodavaviDA.qml", pid: 0xA441, canvas: "bgCanvas" },
                { tag: "hs", file: "PageDorvaHS.qml", pid: 0xA480, canvas: "canvas" }
            ]
        }

        // The dots step along their lines on the shown overview while the
        // canvas of the faint lines under them is left as it was painted.
        function test_dotsMoveOverAnUntouchedCanvas(data) {
            TestTree.addService(demo)
            produce(demo, { "/ProductId": data.pid, "/Connected": 1, "/NrOfTrackers": 0, "/Dc/0/Current": 5 })
            var page = openPage(data.file, demo)
            tryCompare(page, "nrOfTrackersReady", 1)
            var canvas = findChild(findChild(page, "overview"), data.canvas)
            var widget = canvas.parent
            tryCompare(widget, "batteryFlow", 1)
            // Whatever the values above moved is painted first.
            wait(300)
            var paints = 0
            var onPainted = function () { ++paints }
            canvas.painted.connect(onPainted)
            var phases = {}
            var clock = findChild(widget, "flowClock")
            // Longer than a second: any repaint by the clock shows.
            var watched = Date.now()
            tryVerify(function () {
                phases[clock.phase] = true
                return Object.keys(phases).length >= 8 && Date.now() - watched >= 1200
            }, 5000, "the dots stood still")
            canvas.painted.disconnect(onPainted)
            compare(paints, 0)
        }

        Component {
            id: qfColumn
            RodavaviDAStatusColumn { width: 400 }
        }
        Component {
            id: offReasonsComponent
            DeviceOffReasons {}
        }

        // The status column of a QF unit over the test tree, for a page of
        // the given kind.
        function qfColumnFor(prefix, values, pvi, demoPage) {
            TestTree.addService(prefix)
            produce(prefix, values)
            var items = createTemporaryObject(qfItemsComponent, testCase, { "bindPrefix": prefix })
            var fakePage = {
                "items": items, "bindPrefix": prefix, "isDemoProduct": demoPage === true, "hasSolar": true,
                "showPvInverterData": pvi === true, "showGridDisconnectReason": false,
                "gridDisconnectReasonValue": 0, "whyIsTheDeviceOffText": "",
                "deviceOffReasonsHandler": createTemporaryObject(offReasonsComponent, testCase)
            }
            return createTemporaryObject(qfColumn, top, { "page": fakePage })
        }

        function shownSections(col, names) {
            return names.filter(function (n) {
                var s = findChild(col, n)
                return s !== null && s.visible
            })
        }

        function test_qfStatusSections_data() {
            var base = { "/Ac/NumberOfAcInputs": 1, "/Ac/In/1/L1/V": 230, "/Ac/Out/L1/P": 400, "/Ac/Out/L3/P": 333,
                         "/Settings/System/AcPhase": 0, "/Dc/0/Voltage": 52, "/Ac/L1/Power": 900 }
            function withValues(extra) {
                var v = {}
                for (var k in base) v[k] = base[k]
                for (var e in extra) v[e] = extra[e]
                return v
            }
            var all = ["pviGeneralDataSection", "pviAcTotalsDataSection", "pviL1DataSection", "inputL1Section",
                       "acOutput1Section", "acOutput2Section", "solarSection", "batterySection"]
            return [
                { tag: "ordinary", values: base, all: all,
                  shown: ["inputL1Section", "acOutput1Section", "solarSection", "batterySection"], title: "AC Output 1 + 2" },
                { tag: "pv inverter only over a gateway", values: base, pvi: true, all: all,
                  shown: ["pviGeneralDataSection", "pviAcTotalsDataSection", "pviL1DataSection"] },
                { tag: "phase invalid", values: withValues({ "/Settings/System/AcPhase": undefined }), all: ["acOutput1Section"],
                  shown: [] },
                { tag: "three phase L3", values: withValues({ "/Settings/System/AcPhase": 2,
                                                             "/Settings/System/Configuration": 0x30 }),
                  all: ["acOutput1Section"], shown: ["acOutput1Section"], title: "AC Output 1 + 2 (L3)", power: "333W" },
                { tag: "second output", values: withValues({ "/Ac/ActiveIn/ActiveInput": 1 }),
                  all: ["acOutput1Section", "acOutput2Section"], shown: ["acOutput1Section", "acOutput2Section"],
                  title: "AC Output 1" }
            ]
        }

        function test_qfStatusSections(data) {
            var values = {}
            for (var k in data.values) {
                if (data.values[k] !== undefined)
                    values[k] = data.values[k]
            }
            var col = qfColumnFor(service, values, data.pvi)
            tryVerify(function () { return shownSections(col, ["batterySection", "pviGeneralDataSection",
                                                                 "acOutput1Section"]).length > 0
                                    || data.shown.length === 0 })
            compare(shownSections(col, data.all), data.shown)
            if (data.title !== undefined)
                compare(findChild(col, "acOutput1Section").description, data.title)
            if (data.power !== undefined)
                compare(findChild(col, "acOutput1Section").power.text, data.power)
        }

        // Without a valid solar power the total reads 0 and the current
        // goes; a demo without link power shows the network total as not
        // available.
        function test_qfSolarReadings() {
            var col = qfColumnFor(demo, { "/Pv/V": 180 }, false, true)
            var power = findChild(col, "pvPower")
            compare(power.text, "0W")
            verify(!findChild(col, "pvCurrent").visible)
            var network = findChild(col, "networkTotalPower")
            verify(network.visible)
            compare(network.text, "--")
            TestTree.produce(Utils.path(demo, "/Yield/Power"), 900)
            tryCompare(power, "text", "900W")
            tryCompare(findChild(col, "pvCurrent"), "visible", true)
            compare(findChild(col, "pvCurrent").text, "5.0A")
        }

        function hsItems(values) {
            TestTree.addService(service)
            produce(service, values)
            var items = createTemporaryObject(hsItemsComponent, testCase, { "bindPrefix": service })
            top.items = items
            return items
        }

        function test_hsFlowSigns_data() {
            return [
                { tag: "out 10 W", values: { "/Ac/Out/L1/P": 10 }, acFlow: 0, total: 10 },
                { tag: "out 11 W", values: { "/Ac/Out/L1/P": 11 }, acFlow: 1, total: 11 },
                { tag: "out 10.9 W counts as 10", values: { "/Ac/Out/L1/P": 10.9 }, acFlow: 0, total: 10 },
                { tag: "out -10 W", values: { "/Ac/Out/L1/P": -10 }, acFlow: 0, total: -10 },
                { tag: "out -11 W", values: { "/Ac/Out/L1/P": -11 }, acFlow: -1, total: -11 },
                { tag: "in 10.5 W is not cut", values: { "/Ac/In/1/L1/P": 10.5 }, acInFlow: 1 },
                { tag: "pv 1 W is not charging", values: { "/Yield/Power": 1, "/NrOfTrackers": 1 }, charging: false },
                { tag: "pv 2 W charges", values: { "/Yield/Power": 2, "/NrOfTrackers": 1 }, charging: true },
                { tag: "a hostile tracker count gives four rows", values: { "/NrOfTrackers": 60000 }, rows: 4 },
                { tag: "input 0 adds nothing", values: { "/Ac/Out/L1/P": 100, "/Ac/In/1/L1/P": 50,
                                                          "/Ac/ActiveIn/ActiveInput": 0 }, total: 100 },
                { tag: "input 240 adds the input", values: { "/Ac/Out/L1/P": 100, "/Ac/In/1/L1/P": 50,
                                                              "/Ac/ActiveIn/ActiveInput": 240 }, total: 150 }
            ]
        }

        function test_hsFlowSigns(data) {
            hsItems(data.values)
            var w = createTemporaryObject(hsWidget, top, { "width": 450, "height": 700, "animate": false })
            if (data.total !== undefined)
                compare(w.acOutputTotal, data.total)
            if (data.acFlow !== undefined)
                compare(w.acFlow, data.acFlow)
            if (data.acInFlow !== undefined)
                compare(w.acInFlow, data.acInFlow)
            if (data.rows !== undefined)
                compare(findChild(w, "panelsBubble").subTextArray.length, data.rows)
            if (data.charging !== undefined) {
                compare(w.mpptCharging, data.charging)
                compare(findChild(w, "panelsBubble").topDotOpacity, data.charging ? w.pos : 0)
            }
        }

        // The flows of one paint: which are drawn, their dot spacing and the
        // way the dots run.
        function test_hsFlowsDrawn() {
            hsItems({ "/Ac/Out/L1/P": 500, "/Dc/0/Current": -5, "/NrOfTrackers": 1, "/Yield/Power": 0 })
            var w = createTemporaryObject(hsWidget, top, { "width": 450, "height": 700, "animate": false })
            var flows = w.flows()
            // Output, converter to join point (battery discharging into the
            // load: toward the join point), battery.
            compare(flows.length, 3)
            compare(flows[0].balls, 3)
            compare(flows[0].s, 1)
            compare(flows[1].s, -1)
            compare(flows[2].s, 1)
            // A dot for each ball, one spacing apart.
            var lines = findChild(w, "flowLines")
            compare(lines.count, 3)
            compare(lines.itemAt(0).count, 3)
            compare(lines.itemAt(2).count, 3)
        }

        // Rows of pure white along a column of a canvas grab: the dots, not
        // the faint lines under them.
        function dotRows(image, x, fromY, toY) {
            var rows = []
            var inDot = false
            for (var y = fromY; y <= toY; ++y) {
                var white = Qt.colorEqual(image.pixel(x, y), "white")
                if (white && !inDot)
                    rows.push(y)
                inDot = white
            }
            return rows
        }

        Component {
            id: blackHost
            Rectangle { width: 450; height: 700; color: "black" }
        }

        // The picture with the dots a sixtieth of a pass apart for each step.
        function paintAt(w, step) {
            findChild(w, "flowClock").phase = step / 60
            waitForRendering(w)
            return grabImage(w.parent)
        }

        // A charging battery: three dots on the battery line that move down
        // by a sixth of a dot period when the clock is a sixth through its
        // cycle (the other way they would move five sixths).
        function test_hsBatteryDotsRunDown() {
            hsItems({ "/Dc/0/Current": 5 })
            // On black, so the faint line under the dots is not white too.
            var host = createTemporaryObject(blackHost, top)
            var w = createTemporaryObject(hsWidget, host, { "width": 450, "height": 700, "animate": false })
            var x = Math.round(w.convertersJoinPointX)
            var fromY = Math.ceil(w.convertersJoinPointY + 7 + 4)
            var toY = Math.floor(findChild(w, "batteryIcon").y - 2)
            var first = dotRows(paintAt(w, 0), x, fromY, toY)
            var half = dotRows(paintAt(w, 10), x, fromY, toY)
            var len = findChild(w, "batteryIcon").y + 12 - (w.convertersJoinPointY + 7)
            verify(first.length >= 2 && first.length <= 4, "dots at 0: " + first)
            verify(half.length >= 2 && half.length <= 4, "dots at 10: " + half)
            var period = len / 3
            // Evenly spaced: one dot period between neighbours.
            for (var d = 1; d < first.length; ++d)
                verify(Math.abs(first[d] - first[d - 1] - period) <= 3,
                       "gap " + (first[d] - first[d - 1]) + " of a period " + period)
            // The lowest dot: the top one may just be coming in at the
            // line's start, cut by the edge of the strip looked at.
            var moved = half[half.length - 1] - first[first.length - 1]
            if (moved < 0)
                moved += period
            verify(Math.abs(moved - period / 6) <= 3, "moved " + moved + " of a period " + period)
        }

        // At 450 wide the unit is 180 wide, centred; the bubbles stand by it.
        function test_qfGeometryAt450() {
            TestTree.addService(service)
            produce(service, { "/Ac/NumberOfAcInputs": 1, "/NrOfTrackers": 1, "/Ac/PvInverterAvailable": 0 })
            top.items = createTemporaryObject(qfItemsComponent, testCase, { "bindPrefix": service })
            var w = createTemporaryObject(qfWidget, top, { "width": 450, "height": 700, "animate": false })
            compare(w.unitWidth, 180)
            fuzzyCompare(w.unitHeight, 180 * 72.181229 / 56.402832, 1e-6)
            compare(w.unitX, 135)
            compare(w.a, 36)
            fuzzyCompare(w.acOutY, 48 + 0.3 * w.unitHeight, 1e-6)
            compare(w.centerAnchor, 225)
            compare(w.acOutConnector, 135 + 180 + 16)
            var acdc = findChild(w, "acdcIcon")
            compare(acdc.x, 135 + 72)
            var input = findChild(w, "acInputBubble")
            verify(input.visible)
            compare(input.x + input.width, 127)
            fuzzyCompare(input.y + input.height, acdc.y - 32, 1e-6)
            var out = findChild(w, "acOutBubble")
            compare(out.x, 135 + 180 + 8)
            fuzzyCompare(out.y + out.height / 2, w.acOutY, 1e-6)
            var mppt = findChild(w, "mpptIcon")
            compare(mppt.x, 135 + 18)
            fuzzyCompare(mppt.y + mppt.height / 2, w.convertersMidPoint, 1e-6)
            fuzzyCompare(findChild(w, "batteryIcon").y, 48 + w.unitHeight + 16, 1e-6)
        }

        // The QF overview's faint lines on a canvas grab: the solar leg only
        // with a tracker, the input leg only on an inverter/charger, and the
        // thin broken leg while the input relay is open.
        function test_qfBackgroundLines_data() {
            return [
                { tag: "inverter without solar", values: { "/Ac/NumberOfAcInputs": 0, "/NrOfTrackers": 0 },
                  solar: false, input: false },
                { tag: "inverter/charger with solar", values: { "/Ac/NumberOfAcInputs": 1, "/NrOfTrackers": 1 },
                  solar: true, input: true },
                { tag: "input relay open", values: { "/Ac/NumberOfAcInputs": 1, "/NrOfTrackers": 0,
                                                     "/Ac/ActiveIn/ActiveInput": 240 },
                  solar: false, input: true, thin: true }
            ]
        }

        function test_qfBackgroundLines(data) {
            TestTree.addService(service)
            produce(service, { "/Ac/PvInverterAvailable": 0 })
            produce(service, data.values)
            top.items = createTemporaryObject(qfItemsComponent, testCase, { "bindPrefix": service })
            var host = createTemporaryObject(blackHost, top)
            var w = createTemporaryObject(qfWidget, host, { "width": 450, "height": 700, "animate": false })
            var canvas = findChild(w, "bgCanvas")
            var painted = false
            canvas.painted.connect(function () { painted = true })
            w._repaintAll()
            tryVerify(function () { return painted })
            var image = grabImage(host)
            function lit(x, y) {
                return image.red(Math.round(x), Math.round(y)) > 20
            }
            // The centre line between the converters is always there.
            var acdc = findChild(w, "acdcIcon")
            var dcdc = findChild(w, "dcdcIcon")
            verify(lit(w.cx, (acdc.y + acdc.height + dcdc.y) / 2), "converter line")
            var mppt = findChild(w, "mpptIcon")
            var solarX = (mppt.x + mppt.width + w.cx) / 2
            compare(lit(solarX, w.convertersMidPoint), data.solar, "solar line")
            // The input's horizontal leg, between the bubble and the relay.
            var input = findChild(w, "acInputBubble")
            var legY = acdc.y - 8
            var inX = input.x + input.width / 2
            compare(lit(inX, legY - 10), data.input, "input line")
            if (data.thin !== undefined) {
                // 4 wide, not 7: three pixels off its middle is dark.
                verify(lit(inX, legY - 10))
                compare(lit(inX + 3, legY - 10), false, "thin input line")
            } else if (data.input) {
                verify(lit(inX + 3, legY - 10), "full input line")
            }
        }

        // Every picture of both overviews loads, and the drawings keep the
        // proportions the layout is computed from.
        Component {
            id: plainImage
            // Drawn 1000 wide: the ratio is then that of the drawing size in whole pixels.
            Image { sourceSize.width: 1000 }
        }

        function test_overviewPictures() {
            var sources = {}
            function walk(item) {
                if (item.source !== undefined && item.status !== undefined && String(item.source) !== "")
                    sources[String(item.source)] = item
                for (var i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            var values = { "/Ac/NumberOfAcInputs": 1, "/NrOfTrackers": 2, "/Ac/PvInverterAvailable": 0 }
            var builds = [[qfItemsComponent, qfWidget], [hsItemsComponent, hsWidget]]
            var socWidth = 0
            for (var b = 0; b < builds.length; ++b) {
                TestTree.addService(service)
                produce(service, values)
                var set = builds[b][0].createObject(testCase, { "bindPrefix": service })
                top.items = set
                var w = builds[b][1].createObject(top, { "width": 450, "height": 700, "animate": false })
                sources = {}
                walk(w)
                verify(Object.keys(sources).length >= 5, Object.keys(sources))
                for (var url in sources)
                    tryCompare(sources[url], "status", Image.Ready, 2000, url)
                // Shown 80 high, the battery outline is about 118 wide.
                fuzzyCompare(findChild(w, "batterySocIcon").width, 80 * 192 / 130, 1)
                w.destroy()
                top.items = null
                set.destroy()
                wait(0)
            }
            var ratios = [
                { source: "widget_inverter_qf", heightPerWidth: 72.18 / 56.40 },
                { source: "ic_battery_outline", heightPerWidth: 130 / 192 },
                { source: "ic_dcac_converter", heightPerWidth: 1 },
                { source: "ic_dcdc_converter", heightPerWidth: 1 }
            ]
            for (var r = 0; r < ratios.length; ++r) {
                var image = createTemporaryObject(plainImage, top, { "source": "qrc:/theme/" + ratios[r].source + ".svg" })
                tryCompare(image, "status", Image.Ready)
                fuzzyCompare(image.implicitHeight / image.implicitWidth, ratios[r].heightPerWidth, 0.01,
                             ratios[r].source)
            }
        }

        function test_qfFlowFlags_data() {
            return [
                { tag: "in 10 W no flow", values: { "/Ac/In/1/L1/P": 10 }, acInFlow: 0 },
                { tag: "in -11 W feeds back", values: { "/Ac/In/1/L1/P": -11 }, acInFlow: -1 },
                { tag: "out 1 W flows", values: { "/Ac/Out/L1/P": 1 }, acFlow: 1 },
                { tag: "relay open", values: { "/Ac/ActiveIn/ActiveInput": 240, "/Ac/In/1/L1/P": 30,
                                               "/Ac/Out/L1/P": 100.7 }, disconnected: true, total: 130 },
                { tag: "no output power", values: { "/Ac/ActiveIn/ActiveInput": 240, "/Ac/In/1/L1/P": 30 },
                  disconnected: true, total: 0 }
            ]
        }

        // The QF output has no dead band; an open input relay shows its mark.
        function test_qfFlowFlags(data) {
            TestTree.addService(service)
            produce(service, { "/Ac/NumberOfAcInputs": 1, "/Settings/System/AcPhase": 0 })
            produce(service, data.values)
            top.items = createTemporaryObject(qfItemsComponent, testCase, { "bindPrefix": service })
            var w = createTemporaryObject(qfWidget, top, { "width": 450, "height": 700, "animate": false })
            if (data.acInFlow !== undefined)
                compare(w.acInFlow, data.acInFlow)
            if (data.acFlow !== undefined)
                compare(w.acFlow, data.acFlow)
            if (data.disconnected !== undefined) {
                compare(w.isActiveInputDisconnected, true)
                verify(findChild(w, "acInputRelayOpened").visible)
                compare(w.acOutputTotal, data.total)
            }
        }
    }
}
