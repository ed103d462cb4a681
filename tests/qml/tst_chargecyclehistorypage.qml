import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "CatalogueLanguages.js" as CatalogueLanguages

// The charge-cycle History tab over a smart charger's item set on the test
// tree: the tool bar per family, the totals, the full-screen mode, the
// reset dialog's single write and the table's texts whole in every language.
Item {
    id: top
    width: 800
    height: 700

    readonly property string service: "com.test.cyclehistory"

    Component {
        id: itemsComponent
        ZUdiItemsSmartCharger {}
    }

    Component {
        id: converterItemsComponent
        ZUdiItemsBuckBoost {}
    }

    Component {
        id: pageComponent
        PageHistoryChargeCycle { width: 800; height: 600 }
    }

    Component {
        id: totalsComponent
        PageHistoryChargeCycleCumulative { height: 400 }
    }

    QtObject {
        id: platform
        property var calls: []
        function setFullScreen(on) { calls.push(on) }
        function shareFile(url) {}
    }

    TestCase {
        id: testCase
        name: "ChargeCycleHistoryPage"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
            platform.calls = []
        }

        function cleanup() {
            TestTree.clear()
            if (Translations.selectedLanguage !== "en")
                Translations.selectLanguage("en")
        }

        function makePage(family) {
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            var page = createTemporaryObject(pageComponent, top, {
                                                 "bindPrefix": top.service, "items": items,
                                                 "productFamily": family, "platformHelper": platform
                                             })
            verify(page)
            return page
        }

        function test_resetButtonPerFamily_data() {
            return [
                { tag: "Tressan", family: "Tressan Charger", reset: true },
                { tag: "Alvest", family: "Smart Charger", reset: true },
                { tag: "Quendo", family: "Quendo XS", reset: true },
                { tag: "BRANVO-II", family: "BRANVO-II Smart", reset: false },
            ]
        }

        function test_resetButtonPerFamily(data) {
            var page = makePage(data.family)
            compare(findChild(page, "resetButton").visible, data.reset)
            verify(findChild(page, "exportButton").visible)
            verify(findChild(page, "fullScreenButton").visible)
        }

        function test_resetWritesOnceOnYes() {
            var page = makePage("Tressan Charger")
            findChild(page, "resetButton").clicked()
            var dialog = findChild(page, "clearHistoryDialog")
            tryVerify(function () { return dialog.opened })
            TestTree.clearWrites()
            dialog.accept()
            var writes = TestTree.writes()
            compare(writes.length, 1)
            compare(writes[0].uid, uid("/History/Clear"))
            compare(writes[0].value, 1)
            findChild(page, "resetButton").clicked()
            tryVerify(function () { return dialog.opened })
            dialog.reject()
            compare(TestTree.writes().length, 1)
        }

        // Closing calls twice (hidden, then closed); leaving the page while
        // the view is open leaves full screen too.
        function test_fullScreen() {
            var page = makePage("Tressan Charger")
            var view = findChild(Overlay.overlay, "fullScreenGraph")
            verify(view)
            mouseClick(findChild(page, "fullScreenButton"))
            tryCompare(view, "visible", true)
            view.close()
            compare(platform.calls, [true, false, false])
            platform.calls = []
            view.open()
            page.destroy()
            tryVerify(function () { return platform.calls.indexOf(false) !== -1 })
        }

        function test_totals_data() {
            return [
                { tag: "days", time: 90061, timeText: "1d 1h", completed: 45, started: 50, percent: "90.0%" },
                { tag: "hours", time: 3725, timeText: "1h 2m", completed: 2, started: 3, percent: "66.7%" },
                { tag: "seconds", time: 42, timeText: "42s", completed: 0, started: 3, percent: "0" },
                { tag: "nothing", time: undefined, timeText: "-", completed: 4, started: 0, percent: "0" },
            ]
        }

        function test_totals(data) {
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            if (data.time !== undefined)
                TestTree.produce(uid("/History/Cumulative/User/OperationTime"), data.time)
            TestTree.produce(uid("/History/Cumulative/User/CyclesCompleted"), data.completed)
            TestTree.produce(uid("/History/Cumulative/User/CyclesStarted"), data.started)
            TestTree.produce(uid("/History/Cumulative/User/ChargedAh"), 52.7)
            var pane = createTemporaryObject(totalsComponent, top, { "items": items, "width": 700 })
            compare(findChild(pane, "operationTime").text, data.timeText)
            compare(findChild(pane, "cyclesCompletedPercent").text, data.percent)
            compare(findChild(pane, "chargedAh").text, "52.70Ah")
        }

        function test_totalsColumns_data() {
            return [
                { tag: "679", width: 679, columns: 3 },
                { tag: "680", width: 680, columns: 4 },
                { tag: "1000", width: 1000, columns: 4 },
                { tag: "right pane", width: 359, columns: 2 },
            ]
        }

        function test_totalsColumns(data) {
            var pane = createTemporaryObject(totalsComponent, top, { "width": data.width })
            compare(findChild(pane, "totalsGrid").columns, data.columns)
        }

        // Every status and battery type a column of the family can show, one
        // per column, in each language of the program: the columns and the
        // headings beside them hold each text whole, at its size.
        function test_tableTextsWhole_data() {
            var rows = []
            var languages = CatalogueLanguages.codes
            for (var i = 0; i < languages.length; ++i) {
                rows.push({ tag: languages[i] + ", charger", language: languages[i], items: itemsComponent })
                rows.push({ tag: languages[i] + ", converter", language: languages[i],
                            items: converterItemsComponent })
            }
            return rows
        }

        // The texts shown under `item`.
        function shownTexts(item) {
            if (!item.visible)
                return []
            var out = typeof item.text === "string" && item.text !== "" && item.truncated !== undefined ? [item] : []
            for (var i = 0; i < item.children.length; ++i)
                out = out.concat(shownTexts(item.children[i]))
            return out
        }

        // Cut, elided or running past its width.
        function isCut(text) {
            return text.truncated || text.implicitWidth > text.width + 0.5
        }

        function test_tableTextsWhole(data) {
            var types = [0, 1, 2, 3, 4, 0xFE, 0xFF]
            TestTree.produce(uid("/History/Cycle/CyclesAvailable"), 8)
            for (var n = 0; n <= 8; ++n) {
                TestTree.produce(uid("/History/Cycle/" + n + "/TerminationReason"), n)
                TestTree.produce(uid("/History/Cycle/" + n + "/BatteryType"), types[n % types.length])
            }
            var items = createTemporaryObject(data.items, top, { "bindPrefix": top.service })
            var page = createTemporaryObject(pageComponent, top, {
                                                 "bindPrefix": top.service, "items": items,
                                                 "platformHelper": platform, "width": 2000
                                             })
            var graph = findChild(page, "historyGraph")
            // The language changes under the page, as from the settings.
            Translations.selectLanguage(data.language)
            graph.list.forceLayout()
            compare(graph.list.count, 9)
            var cut = []
            for (var i = 0; i < graph.list.count; ++i) {
                var column = graph.list.itemAtIndex(i)
                verify(column, "column " + i)
                cut = cut.concat(shownTexts(findChild(column, "infoColumn")),
                                 shownTexts(findChild(column, "batteryColumn")))
            }
            if (data.language !== "en")
                verify(findChild(graph.list.itemAtIndex(6), "batteryTypeRow").text !== "custom",
                       "the texts are translated")
            // The headings, in the room the page leaves them.
            for (var c = 0; c < graph.children.length; ++c) {
                if (graph.children[c].objectName === "cycleList")
                    continue
                var headings = shownTexts(graph.children[c])
                for (var h = 0; h < headings.length; ++h)
                    verify(headings[h].mapToItem(page, 0, 0).x >= 0, headings[h].text + " starts left of the page")
                cut = cut.concat(headings)
            }
            cut = cut.filter(isCut).map(function (t) { return t.text })
            compare(cut, [])
        }
    }
}
