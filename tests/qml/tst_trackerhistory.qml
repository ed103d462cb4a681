import QtQuick
import QtTest
import qml

// The per-tracker history: a day's bar split between the trackers and the
// remainder, its pop-up, the values column's lines, and the graph's scale,
// remainder flag, legend and scrolling, over the charger's item set on the
// test tree.
Item {
    id: top
    width: 900
    height: 700

    // The values column reads the graph's items from the scope it is made in.
    property var items: null

    TestCase {
        id: testCase
        name: "TrackerHistory"
        when: windowShown

        readonly property string service: "com.test.trackers"

        Component {
            id: itemsComponent
            ZUdiItemsSolarCharger {}
        }
        Component {
            id: dayComponent
            DelegateSolarTrackerHistory {}
        }
        Component {
            id: valuesComponent
            DelegateSolarTrackerHistoryValues {}
        }
        Component {
            id: graphComponent
            MpptTrackerHistoryGraph {}
        }

        function init() {
            TestTree.addService(service)
            items = createTemporaryObject(itemsComponent, top, { "bindPrefix": service })
        }

        function cleanup() {
            items = null
            TestTree.clear()
        }

        function produce(path, value) {
            TestTree.produce(Utils.path(service, path), value)
        }

        function day(d, field, value) {
            produce("/History/Daily/" + d + "/" + field, value)
        }

        // Yields of day 0: the total and trackers 1 to 4 (undefined: not reported).
        function fillDay(total, trackers) {
            if (total !== undefined)
                day(0, "Yield", total)
            for (var t = 0; t < trackers.length; ++t) {
                if (trackers[t] !== undefined)
                    day(0, "Pv/" + t + "/Yield", trackers[t])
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

        function test_remainder_data() {
            return [
                { tag: "exactly 0.100", total: 1.1, trackers: [0.6, 0.4], rest: -1, text: "--" },
                { tag: "0.101", total: 1.101, trackers: [0.6, 0.4], rest: 0.101, text: "101Wh" },
                { tag: "no tracker data", total: 2, trackers: [], rest: 2, text: "2.00kWh" },
                { tag: "no total", total: undefined, trackers: [0.6, 0.4], rest: -1, text: "--" },
                { tag: "trackers above the total", total: 1, trackers: [0.9, 0.4], rest: -1, text: "--" },
            ]
        }

        function test_remainder(data) {
            fillDay(data.total, data.trackers)
            var column = createTemporaryObject(dayComponent, top, { "index": 0, "height": 250, "items": items, "maxYield": 4 })
            var values = createTemporaryObject(valuesComponent, top, { "index": 0, "showPvInverterData": true })
            fuzzyCompare(column.pvInverterYield, data.rest, 1e-9)
            fuzzyCompare(values.pvInverterYield, data.rest, 1e-9)
            compare(values.scaledPvInverterYield, data.text)
            compare(named(values, "remainder")[0].text, data.text)
        }

        function test_barAndPopup_data() {
            return [
                { tag: "3 + 1 of 4 kWh at 200 px", height: 250, maxYield: 4, total: 4, trackers: [3, 1],
                  bar: [149, 49], popup: [150, 50], popupHeight: 234 },
                { tag: "three equal at 30 px", height: 80, maxYield: 3, total: 3, trackers: [1, 1, 1],
                  bar: [9, 9, 9], popup: [22, 22, 22], popupHeight: 100 },
                { tag: "remainder only", height: 150, maxYield: 2, total: 2, trackers: [],
                  bar: [99], popup: [100], popupHeight: 134 },
                { tag: "a tracker at 0", height: 150, maxYield: 2, total: 2, trackers: [2, 0],
                  bar: [99, 0], popup: [100, 22], popupHeight: 156 },
            ]
        }

        function test_barAndPopup(data) {
            fillDay(data.total, data.trackers)
            var column = createTemporaryObject(dayComponent, top, {
                "index": 0, "x": 200, "items": items, "maxYield": data.maxYield })
            column.height = data.height
            var drawn = named(column.barArea, "segment").filter(function (s) { return s.visible }).reverse()
            compare(drawn.map(function (s) { return s.height }), data.bar)
            // Tracker 1 at the bottom of the stack.
            if (data.trackers.length > 0)
                compare(drawn[0].color, column.tr0Color)
            mouseClick(column.barArea, 20, column.barArea.height - 1)
            var popup = column.popup
            verify(popup)
            tryCompare(popup, "opened", true)
            compare(popup.height, data.popupHeight)
            var shown = named(popup.contentItem, "popupSegment").filter(function (s) { return s.visible })
            compare(shown.map(function (s) { return s.height }), data.popup)
            // Tracker 1 sits on the bottom edge, any other segment a pixel
            // above what lies under it.
            compare(shown[0].y + shown[0].height, popup.contentItem.height - (data.trackers.length > 0 ? 0 : 1))
            for (var i = 1; i < shown.length; ++i)
                compare(shown[i].y + shown[i].height, shown[i - 1].y - 1)
            popup.close()
        }

        function test_popupTexts() {
            produce("/Pv/1/Name", "East")
            fillDay(1.5, [0.45, 0.5])
            var column = createTemporaryObject(dayComponent, top, { "index": 0, "height": 250, "items": items, "maxYield": 2 })
            mouseClick(column.barArea, 20, column.barArea.height - 1)
            tryCompare(column.popup, "opened", true)
            var rows = named(column.popup.contentItem, "popupSegment").filter(function (s) { return s.visible })
            var texts = rows.map(function (r) {
                return named(r, "segmentName")[0].text + "=" + named(r, "segmentValue")[0].text
            })
            compare(texts, ["Solar 1=0.45kWh", "East=0.50kWh", "Pv Inverter=550Wh"])
            column.popup.close()
        }

        function test_nothingToClick() {
            fillDay(2, [1, 1])
            var column = createTemporaryObject(dayComponent, top, { "index": 1, "height": 250, "items": items })
            compare(column.maxHeight, 0)
            compare(column.color.a, 0)
            mouseClick(column, 36, column.height - 1)
            compare(column.popup, null)
        }

        function test_valuesHeight_data() {
            return [
                { tag: "no tracker count", trackers: undefined, height: 112, withRest: 160, restY: 129 },
                { tag: "two trackers", trackers: 2, height: 237, withRest: 285, restY: 254 },
                { tag: "four trackers", trackers: 4, height: 391, withRest: 439, restY: 408 },
            ]
        }

        function test_valuesHeight(data) {
            if (data.trackers !== undefined)
                produce("/NrOfTrackers", data.trackers)
            var values = createTemporaryObject(valuesComponent, top, { "index": 0 })
            compare(values.height, data.height)
            values.showPvInverterData = true
            compare(values.height, data.withRest)
            compare(named(values, "remainder")[0].y, data.restY)
        }

        function test_valuesLines() {
            produce("/NrOfTrackers", 2)
            fillDay(0.9996, [0.9996, 1])
            var values = createTemporaryObject(valuesComponent, top, { "index": 0 })
            var totals = named(values, "totals")[0]
            compare(totals.y, 25)
            compare(totals.children[0].text, "1000Wh")
            var groups = named(values, "trackers")[0].children
            groups = Array.prototype.filter.call(groups, function (c) { return c.children.length === 3 })
            compare(groups.length, 2)
            compare(groups[0].mapToItem(values, 0, 0).y, 101)
            compare(groups[1].mapToItem(values, 0, 0).y, 178)
            compare(groups[0].children[0].text, "1.00kWh")
        }

        function test_graph() {
            produce("/NrOfTrackers", 2)
            produce("/History/Overall/DaysAvailable", 31)
            var graph = createTemporaryObject(graphComponent, top, { "x": 71, "width": 700, "height": 600,
                                                                         "items": items, "bindPrefix": service })
            tryCompare(graph.list, "count", 31)
            tryVerify(function () { return graph.list.itemAtIndex(30) !== null })
            compare(graph.hasPvInverterData, false)
            compare(named(graph, "pvInverterColumn")[0].height, 0)
            var titles = named(graph, "trackerTitle").map(function (t) { return t.text })
            compare(titles, ["Solar 1", "Solar 2"])
            day(0, "Yield", 2)
            day(0, "Pv/0/Yield", 1)
            day(0, "Pv/1/Yield", 1)
            day(20, "Yield", 3)
            compare(graph.maxYield, 3)
            compare(named(graph, "scaleMax")[0].text, "3.00kWh")
            compare(named(graph, "scaleHalf")[0].text, "1.50kWh")
            // Day 20 has no tracker data: its whole yield is a remainder.
            verify(graph.hasPvInverterData)
            verify(named(graph, "pvInverterColumn")[0].height > 0)
            var listHeight = graph.list.height
            day(20, "Yield", 0.5)
            compare(graph.maxYield, 3)
            // The remainder's legend block leaves the day list its height.
            compare(graph.list.height, listHeight)
            // Bars and values move together, either way round.
            graph.list.contentX = 300
            compare(graph.valuesList.contentX, 300)
            compare(graph.list.itemAtIndex(3).bindPrefix, service + "/History/Daily/3")
        }

        function test_graphGate_data() {
            return [
                { tag: "one tracker", trackers: 1, columns: 0, legends: 0 },
                { tag: "six trackers: four", trackers: 6, columns: 3, legends: 4 },
            ]
        }

        function test_graphGate(data) {
            produce("/NrOfTrackers", data.trackers)
            produce("/History/Overall/DaysAvailable", 3)
            var graph = createTemporaryObject(graphComponent, top, { "x": 71, "width": 700, "height": 600, "items": items })
            tryCompare(graph.list, "count", data.columns)
            compare(named(graph, "trackerTitle").length, data.legends)
            compare(named(graph, "scaleMax")[0].text, "0Wh")
        }
    }
}
