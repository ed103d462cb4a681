import QtQuick
import QtTest
import qml

// The charge-cycle graph and its columns over a charger's cycle items on the
// test tree: the phase stack, the rows, the pop-up, the error marker, the
// column count and the scale that only grows.
Item {
    id: top
    width: 900
    height: 700

    TestCase {
        id: testCase
        name: "ChargeCycleHistory"
        when: windowShown

        readonly property string service: "com.test.charger"
        readonly property var fields: ["StartTime", "BulkTime", "AbsorptionTime", "ReconditionTime", "FloatTime",
            "StorageTime", "BulkCharge", "AbsorptionCharge", "ReconditionCharge", "FloatCharge", "StorageCharge",
            "StartVoltage", "EndVoltage", "BatteryType", "TerminationReason", "Error"]

        Component {
            id: itemComponent
            ZUdiItem {}
        }
        // What a charger's item set offers the graph: the cycle count, the
        // output count and the items of cycles 0 to 11.
        Component {
            id: itemsComponent
            QtObject {
                property var history: ({})
                property var live_data: ({})
                function getTerminationReason(reason) {
                    return reason === 1 ? "Completed" : "--"
                }
                function getBatteryType(type) {
                    return type === 4 ? "li-ion" : "unknown"
                }
            }
        }
        Component {
            id: columnComponent
            DelegateChargeCycleHistory {}
        }
        Component {
            id: graphComponent
            ChargeCycleHistoryGraph {}
        }
        Component {
            id: fullScreenComponent
            ChargeCycleHistoryGraphFullScreen {}
        }
        // The history tab's pane as its page lays it out: the graph with the
        // margin for its headings.
        Component {
            id: hostComponent
            Rectangle {
                property alias graph: hostedGraph
                width: 900
                height: 600
                color: VStyle.secondaryColor
                ChargeCycleHistoryGraph {
                    id: hostedGraph
                    anchors.fill: parent
                    anchors.leftMargin: hostedGraph.captionMargin
                }
            }
        }
        SignalSpy {
            id: openedSpy
            signalName: "opened"
        }
        SignalSpy {
            id: closedSpy
            signalName: "closed"
        }

        property var items: null

        function bound(path, extra) {
            var props = { "bind": Utils.path(service, path) }
            for (var key in extra)
                props[key] = extra[key]
            return createTemporaryObject(itemComponent, top, props)
        }

        function init() {
            TestTree.addService(service)
            items = createTemporaryObject(itemsComponent, top)
            var history = { "historyAvailableCycles": bound("/History/Cycle/CyclesAvailable") }
            for (var n = 0; n < 12; ++n) {
                for (var f = 0; f < fields.length; ++f) {
                    var field = fields[f]
                    var volt = field.indexOf("Voltage") !== -1
                    history["historyCycle" + n + field] = bound("/History/Cycle/" + n + "/" + field,
                                                                volt ? { "unit": "V", "decimals": 2 } : {})
                }
            }
            items.history = history
            items.live_data = { "nrOfOutputs": bound("/NrOfOutputs") }
        }

        function cleanup() {
            items = null
            TestTree.clear()
        }

        function produce(path, value) {
            TestTree.produce(Utils.path(service, path), value)
        }

        // Cycle n's phases, bulk first: [seconds, Ah] per phase.
        function fillCycle(n, phases) {
            var names = ["Bulk", "Absorption", "Recondition", "Float", "Storage"]
            produce("/History/Cycle/" + n + "/StartTime", 1000)
            for (var i = 0; i < 5; ++i) {
                produce("/History/Cycle/" + n + "/" + names[i] + "Time", phases[i][0])
                produce("/History/Cycle/" + n + "/" + names[i] + "Charge", phases[i][1])
            }
        }

        function named(parent, name) {
            var found = []
            function walk(item) {
                for (var i = 0; i < item.children.length; ++i) {
                    var c = item.children[i]
                    if (c.objectName === name)
                        found.push(c)
                    walk(c)
                }
            }
            walk(parent)
            return found
        }

        function column(n, maxCharge) {
            // 455 high: a bar area of 200 px.
            return createTemporaryObject(columnComponent, top, { "cycle": n, "items": items, "height": 455,
                                             "maxCharge": maxCharge })
        }

        function test_stack_data() {
            return [
                { tag: "all five phases", maxCharge: 20,
                  phases: [[60, 4], [60, 4], [60, 4], [60, 4], [60, 4]], heights: [39.2, 39.2, 39.2, 39.2, 39.2] },
                { tag: "bulk and float", maxCharge: 10,
                  phases: [[60, 7.5], [0, 0], [0, 0], [60, 2.5], [0, 0]], heights: [149.25, -1, -1, 49.75, -1] },
                { tag: "time without charge is 2 px", maxCharge: 10,
                  phases: [[60, 10], [60, 0], [0, 0], [0, 0], [0, 0]], heights: [199, 2, -1, -1, -1] },
                { tag: "charge without time takes no room", maxCharge: 10,
                  phases: [[60, 8], [0, 2], [0, 0], [0, 0], [0, 0]], heights: [159.2, -1, -1, -1, -1] },
            ]
        }

        function test_stack(data) {
            fillCycle(0, data.phases)
            var c = column(0, data.maxCharge)
            compare(c.bar.height, 200)
            var total = 0
            var shown = 0
            for (var i = 0; i < 5; ++i) {
                var block = named(c.bar, "block" + i)[0]
                fuzzyCompare(block.height, data.heights[i], 0.001, "phase " + i)
                if (block.visible) {
                    total += block.height
                    ++shown
                }
            }
            // The shown blocks and their gaps fill exactly the stack's height.
            fuzzyCompare(total + shown - 1, c.bar.stack.height, 0.001)
            if (data.tag === "all five phases" || data.tag === "bulk and float")
                fuzzyCompare(c.bar.stack.height, c.maxHeight, 0.001)
        }

        function test_rows_data() {
            return [
                { tag: "hours", phases: [[5400, 10], [1800, 2.34], [0, 0], [0, 1], [0, 0]], elapsed: "2h 0m",
                  charge: "12.3Ah", maintain: "1.0Ah" },
                { tag: "seconds", phases: [[45, 1500], [0, 0], [0, 0], [0, 0], [0, 0]], elapsed: "45s",
                  charge: "2kAh", maintain: "0.0Ah" },
            ]
        }

        function test_rows(data) {
            fillCycle(1, data.phases)
            produce("/History/Cycle/1/TerminationReason", 1)
            produce("/History/Cycle/1/BatteryType", 4)
            produce("/History/Cycle/1/StartVoltage", 12.5)
            var c = column(1, 2000)
            compare(named(c, "cycleLabel")[0].text, "Cycle 1")
            compare(c.color.a, 0)
            compare(named(c, "elapsedRow")[0].text, data.elapsed)
            compare(named(c, "chargeRow")[0].text, data.charge)
            compare(named(c, "maintainRow")[0].text, data.maintain)
            compare(named(c, "statusRow")[0].text, "Completed")
            compare(named(c, "batteryTypeRow")[0].text, "li-ion")
            compare(named(c, "startVoltageRow")[0].text, "12.50V")
            compare(named(c, "endVoltageRow")[0].text, "--")
        }

        // A cycle without a charge record: no bar, sums "--", the data-item
        // object's texts for missing codes, a dash for the error.
        function test_missingRecord() {
            produce("/History/Cycle/0/BulkTime", 60)
            var c = column(0, 10)
            compare(named(c, "cycleLabel")[0].text, "Active cycle")
            verify(c.color.a > 0)
            compare(c.totalCharge, -1)
            verify(!c.bar.visible)
            compare(named(c, "elapsedRow")[0].text, "1m 0s")
            compare(named(c, "chargeRow")[0].text, "--")
            compare(named(c, "maintainRow")[0].text, "--")
            compare(named(c, "statusRow")[0].text, "--")
            compare(named(c, "batteryTypeRow")[0].text, "unknown")
            verify(named(c, "dash")[0].visible)
        }

        function test_errorBadge() {
            produce("/History/Cycle/2/Error", 2)
            var c = column(2, 10)
            var errors = named(c, "errors")[0]
            compare(errors.numOfErrors, 1)
            compare(named(errors, "count")[0].text, "1")
            produce("/History/Cycle/2/Error", 0)
            compare(errors.numOfErrors, 0)
        }

        // A 40 px stack opens a pop-up of 66 + 24 px whose blocks are at
        // least 22 px; without a start time a click opens nothing.
        function test_popup() {
            fillCycle(0, [[60, 2], [60, 1], [60, 0.5], [60, 0.5], [0, 0]])
            var c = column(0, 20)
            compare(c.maxHeight, 40)
            c.bar.openPopup()
            var popup = c.bar.popup
            verify(popup)
            tryCompare(popup, "opened", true)
            compare(popup.height, 90)
            for (var i = 0; i < 5; ++i)
                verify(named(popup.contentItem, "popupBlock" + i)[0].height >= 22)
            compare(named(named(popup.contentItem, "popupBlock0")[0], "phaseCharge")[0].text, "2.0Ah")
            popup.close()

            produce("/History/Cycle/1/BulkCharge", 5)
            var noStart = column(1, 20)
            verify(noStart.bar.visible)
            noStart.bar.openPopup()
            verify(!noStart.bar.popup)
        }

        function test_graphColumnsAndScale() {
            var graph = createTemporaryObject(graphComponent, top, { "x": 71, "width": 800, "height": 455,
                                                  "items": items })
            compare(graph.list.count, 0)
            compare(named(graph, "scaleMax")[0].text, "0.0Ah")
            compare(named(graph, "scaleHalf")[0].text, "0.0Ah")
            verify(!named(graph, "infoIcon")[0].visible)

            produce("/History/Cycle/CyclesAvailable", 0)
            compare(graph.list.count, 1)
            produce("/History/Cycle/CyclesAvailable", 40)
            compare(graph.list.count, 41)
            verify(graph.list.contentWidth > graph.list.width)

            fillCycle(1, [[60, 80], [0, 0], [0, 0], [0, 0], [0, 0]])
            compare(graph.maxCharge, 80)
            fillCycle(2, [[60, 120], [0, 0], [0, 0], [0, 0], [0, 0]])
            compare(graph.maxCharge, 120)
            compare(named(graph, "scaleMax")[0].text, "120.0Ah")
            compare(named(graph, "scaleHalf")[0].text, "60.0Ah")
            produce("/History/Cycle/2/BulkCharge", 100)
            compare(graph.maxCharge, 120)
            // Fewer cycles rebuild the columns; the scale keeps its top.
            produce("/History/Cycle/CyclesAvailable", 1)
            compare(graph.list.count, 2)
            compare(graph.maxCharge, 120)
            fillCycle(0, [[60, 1500], [0, 0], [0, 0], [0, 0], [0, 0]])
            compare(named(graph, "scaleMax")[0].text, "2kAh")
            compare(named(graph, "scaleHalf")[0].text, "750.0Ah")

            produce("/NrOfOutputs", 3)
            verify(named(graph, "infoIcon")[0].visible)
            graph.startVoltLabel = "V<sub>begin</sub>"
            compare(named(graph, "startVoltCaption")[0].text, "V<sub>begin</sub>")
        }

        function fullScreen(width) {
            var view = createTemporaryObject(fullScreenComponent, top, { "items": items, "bindPrefix": service })
            // The host's size replaces the parent's.
            view.width = width
            view.height = 600
            return view
        }

        // Columns share the width while they fit, else stay 32 px and scroll.
        function test_fullScreenColumns_data() {
            return [
                { tag: "11 fit", cycles: 10, columnWidth: 1000 / 11 - 3, content: 997, scrolls: false },
                { tag: "41 scroll", cycles: 40, columnWidth: 32, content: 1432, scrolls: true },
            ]
        }

        function test_fullScreenColumns(data) {
            produce("/History/Cycle/CyclesAvailable", data.cycles)
            var view = fullScreen(1058)
            view.open()
            tryCompare(view.list, "width", 1000)
            compare(view.list.count, data.cycles + 1)
            fuzzyCompare(view.list.itemAtIndex(0).width, data.columnWidth, 0.001)
            tryVerify(function () {
                return Math.abs(view.list.contentWidth - data.content) < 0.001
            }, 1000, "content " + view.list.contentWidth)
            compare(named(view, "scrollBar")[0].visible, data.scrolls)
            compare(named(view, "title")[0].text, "Last " + data.cycles + " cycles")
        }

        function test_fullScreenSummary_data() {
            return [
                { tag: "681", width: 681, columns: 3 },
                { tag: "680", width: 680, columns: 2 },
                { tag: "481", width: 481, columns: 2 },
                { tag: "480", width: 480, columns: 1 },
            ]
        }

        function test_fullScreenSummary(data) {
            var view = fullScreen(1058)
            view.summaryGrid.width = data.width
            compare(view.summaryGrid.columns, data.columns)
        }

        // Opening and closing, the lifetime totals, a column without charge
        // and the scale that keeps its top after the history is cleared.
        function test_fullScreenView() {
            produce("/History/Cycle/CyclesAvailable", 2)
            produce("/History/Cumulative/User/OperationTime", 90061)
            produce("/History/Cumulative/User/ChargedAh", 1234)
            var view = fullScreen(1058)
            openedSpy.target = view
            closedSpy.target = view
            openedSpy.clear()
            closedSpy.clear()
            verify(!view.visible)
            view.open()
            verify(view.visible)
            compare(openedSpy.count, 1)
            compare(named(view, "operationTime")[0].text, "1d 1h")
            compare(named(view, "charged")[0].text, "1234Ah")

            fillCycle(0, [[60, 30], [60, 10], [0, 0], [0, 0], [0, 0]])
            // The list makes its columns when it next lays out, before the
            // next frame, which a loaded machine can hold back.
            view.list.forceLayout()
            var active = view.list.itemAtIndex(0)
            compare(view.maxCharge, 40)
            compare(named(active, "cycleNumber")[0].text, "0")
            active.bar.openPopup()
            tryCompare(active.bar.popup, "opened", true)
            compare(named(active.bar.popup.contentItem, "popupTitle")[0].children[0].text, "Cycle 0")
            active.bar.popup.close()

            var empty = view.list.itemAtIndex(1)
            verify(!empty.bar.visible)
            verify(named(empty, "baseLine")[0].visible)
            produce("/History/Cycle/0/BulkCharge", 0)
            produce("/History/Cycle/0/AbsorptionCharge", 0)
            compare(view.maxCharge, 40)

            named(view, "exitButton")[0].clicked()
            verify(!view.visible)
            compare(closedSpy.count, 1)
        }

        function shot(item, name) {
            wait(100)
            grabImage(item).save(ShotsDir + "/" + name + ".png")
        }

        function test_shots_data() {
            return [ { tag: "light", themeMode: 1 }, { tag: "dark", themeMode: 2 } ]
        }

        // Pictures of the graph, a column's pop-up and the full-window view,
        // when TC_SHOTS_DIR names a folder.
        function test_shots(data) {
            if (!ShotsDir)
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.themeMode
            produce("/History/Cycle/CyclesAvailable", 11)
            produce("/NrOfOutputs", 3)
            produce("/History/Cumulative/User/OperationTime", 3700)
            produce("/History/Cumulative/User/ChargedAh", 4321)
            produce("/History/Cumulative/User/CyclesStarted", 57)
            for (var n = 0; n < 12; ++n) {
                var bulk = 20 + (n * 7) % 30
                fillCycle(n, [[3600 + n * 60, bulk], [1800, 5 + n % 4], [n % 3 === 0 ? 600 : 0, n % 3 === 0 ? 2 : 0],
                              [7200, 3 + n % 5], [n % 2 ? 3600 : 0, n % 2 ? 1.5 : 0]])
                produce("/History/Cycle/" + n + "/TerminationReason", 1)
                produce("/History/Cycle/" + n + "/BatteryType", 4)
                produce("/History/Cycle/" + n + "/StartVoltage", 12.4 + n / 100)
                produce("/History/Cycle/" + n + "/EndVoltage", 14.2)
                produce("/History/Cycle/" + n + "/Error", n === 3 ? 2 : 0)
            }
            var host = createTemporaryObject(hostComponent, top, { "x": 0 })
            host.graph.items = items
            tryVerify(function () { return host.graph.list.itemAtIndex(8) !== null })
            shot(host, "cycles-graph-" + data.tag)
            var first = host.graph.list.itemAtIndex(1)
            first.bar.openPopup()
            tryCompare(first.bar.popup, "opened", true)
            shot(host, "cycles-popup-" + data.tag)
            first.bar.popup.close()
            host.destroy()

            var view = fullScreen(1100)
            view.height = 700
            view.open()
            tryVerify(function () { return view.list.itemAtIndex(11) !== null })
            shot(view, "cycles-fullscreen-" + data.tag)
            VStyle.themeMode = 0
        }
    }
}
