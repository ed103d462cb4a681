import QtQuick
import QtTest
import qml

// The solar charger's daily history as drawn: the stage-split bar and its
// pop-up, the day column's rows and error badge, the detailed graph's scale
// and the 31-day overview's columns, over the charger's item set on the test
// tree.
Item {
    id: top
    width: 800
    height: 700

    TestCase {
        id: testCase
        name: "SolarHistory"
        when: windowShown

        readonly property string service: "com.test.solarhistory"

        Component {
            id: itemsComponent
            ZUdiItemsSolarCharger {}
        }
        Component {
            id: barComponent
            SolarChargerHistoryBar {}
        }
        Component {
            id: columnComponent
            DelegateSolarChargerHistory {}
        }
        Component {
            id: fullColumnComponent
            DelegateSolarChargerHistoryFullScreen {}
        }
        Component {
            id: errorsComponent
            SolarChargerHistoryErrorsDelegate {}
        }
        Component {
            id: graphComponent
            SolarChargerHistoryGraph {}
        }
        Component {
            id: fullGraphComponent
            SolarChargerHistoryGraphFullSceen {}
        }
        Component {
            id: boxComponent
            Item {}
        }

        function init() {
            TestTree.addService(service)
        }

        function cleanup() {
            TestTree.clear()
        }

        function makeItems() {
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": service })
            verify(items)
            return items
        }

        function day(d, field, value) {
            TestTree.produce(Utils.path(service, "/History/Daily/", d, "/", field), value)
        }

        // The pane takes its parent's size, as on the page: a box of that
        // size holds it, so the size asked for is the one laid out.
        function fullGraph(width, height, properties) {
            var box = createTemporaryObject(boxComponent, top, { "width": width, "height": height })
            var pane = createTemporaryObject(fullGraphComponent, box, properties)
            verify(pane)
            compare(pane.width, width)
            compare(pane.height, height)
            return pane
        }

        function find(parent, name) {
            return findChild(parent, name)
        }

        function children(parent, name) {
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

        // Drawn segments of a bar, bottom first (bulk, absorption, float).
        function segments(bar) {
            return children(bar, "segment").filter(function (s) { return s.visible }).reverse()
        }

        function test_segments_data() {
            return [
                { tag: "120/60/0 at 150", minutes: [120, 60, 0], maxHeight: 150, heights: [99.33, 49.67], stack: 150 },
                { tag: "600/1/0 at 100: floor of 2", minutes: [600, 1, 0], maxHeight: 100, heights: [98.84, 2], stack: 101.84 },
                { tag: "three equal at 92", minutes: [10, 10, 10], maxHeight: 92, heights: [30, 30, 30], stack: 92 },
                { tag: "float alone", minutes: [0, 0, 45], maxHeight: 40, heights: [40], stack: 40 },
            ]
        }

        function test_segments(data) {
            var bar = createTemporaryObject(barComponent, top, {
                "width": 56, "height": 200, "maxHeight": data.maxHeight, "timeInBulk": data.minutes[0],
                "timeInAbsorption": data.minutes[1], "timeInFloat": data.minutes[2] })
            var drawn = segments(bar)
            compare(drawn.length, data.heights.length)
            for (var i = 0; i < drawn.length; ++i)
                fuzzyCompare(drawn[i].height, data.heights[i], 0.01)
            fuzzyCompare(bar.stack.height, data.stack, 0.01)
            // Bulk stands on the bottom edge.
            fuzzyCompare(drawn[0].mapToItem(bar, 0, 0).y + drawn[0].height, bar.height, 0.01)
            verify(!find(bar, "undivided").visible)
        }

        // A yield without stage minutes still shows, as one undivided bar.
        function test_undividedBar() {
            var bar = createTemporaryObject(barComponent, top, { "width": 56, "height": 200, "maxHeight": 120 })
            compare(segments(bar).length, 0)
            var undivided = find(bar, "undivided")
            verify(undivided.visible)
            compare(undivided.height, 120)
            bar.timeInFloat = 30
            verify(!undivided.visible)
            compare(segments(bar).length, 1)
        }

        function test_popup_data() {
            return [
                { tag: "90/0/600", minutes: [90, 0, 600], maxHeight: 150, yieldValid: true,
                  durations: ["1h 30m", "0m", "10h 0m"], shares: ["13%", "0%", "87%"], rects: [22, 22, 130.43] },
                { tag: "equal", minutes: [5, 5, 5], maxHeight: 30, yieldValid: true,
                  durations: ["5m", "5m", "5m"], shares: ["33%", "33%", "33%"], rects: [22, 22, 22] },
                { tag: "no stage minutes", minutes: [0, 0, 0], maxHeight: 80, yieldValid: true,
                  durations: ["0m", "0m", "0m"], shares: ["0%", "0%", "0%"], rects: [22, 22, 22] },
                { tag: "durations of a day", minutes: [59, 1439, 1440], maxHeight: 80, yieldValid: true,
                  durations: ["59m", "23h 59m", "1d 0h"], shares: ["2%", "49%", "49%"], rects: [22, 39.18, 39.21] },
                { tag: "yield not reported", minutes: [10, 10, 10], maxHeight: 80, yieldValid: false },
            ]
        }

        function test_popup(data) {
            var bar = createTemporaryObject(barComponent, top, {
                "x": 100, "y": 100, "width": 56, "height": 200, "maxHeight": data.maxHeight,
                "timeInBulk": data.minutes[0], "timeInAbsorption": data.minutes[1], "timeInFloat": data.minutes[2],
                "yieldValid": data.yieldValid })
            mouseClick(bar, 20, bar.height - 2)
            if (!data.yieldValid) {
                compare(bar.popup, null)
                return
            }
            var popup = bar.popup
            verify(popup)
            tryCompare(popup, "opened", true)
            compare(popup.width, 150)
            compare(popup.height, Math.max(data.maxHeight, 66) + 24)
            var rects = children(popup.contentItem, "popupRect").reverse()
            compare(rects.length, 3)
            for (var i = 0; i < 3; ++i) {
                compare(find(rects[i], "stageDuration").text, data.durations[i])
                compare(find(rects[i], "stageShare").text, data.shares[i])
                fuzzyCompare(rects[i].height, data.rects[i], 0.01)
            }
            compare(find(rects[0], "stageName").text, "Bulk")
            // The content enlarges the bar in place: its left on the bar's left,
            // its bottom on the bar's bottom.
            var bottomLeft = popup.contentItem.mapToItem(bar, 0, popup.contentItem.height)
            fuzzyCompare(bottomLeft.x, 0, 0.5)
            fuzzyCompare(bottomLeft.y, bar.height, 0.5)
            popup.close()
        }

        function test_columnGeometry_data() {
            return [
                { tag: "300 px: a fifth", height: 300, area: 60, rows: 136 },
                { tag: "600 px: all but 255", height: 600, area: 345, rows: 421 },
            ]
        }

        function test_columnGeometry(data) {
            var items = makeItems()
            day(0, "Yield", 1.5)
            day(0, "MaxPower", 250)
            day(0, "MinBatteryVoltage", 12.3)
            var column = createTemporaryObject(columnComponent, top, { "height": data.height, "items": items, "maxYield": 3 })
            compare(column.barAreaHeight, data.area)
            compare(column.firstRowsY, data.rows)
            compare(column.maxHeight, data.area / 2)
            compare(column.barArea.y, 50)
            compare(column.barArea.width, 56)
            var solar = find(column, "solarRows")
            compare(solar.y, data.rows)
            compare(solar.children[0].text, "1.50kWh")
            compare(solar.children[1].text, "250W")
            // Not reported: the item's own invalid text.
            compare(solar.children[2].text, items.history.historyDay0MaxPvVoltage.text)
            var battery = find(column, "batteryRows")
            compare(battery.y, data.rows + 81)
            compare(battery.children[1].text, "12.30V")
        }

        function test_errorPlacement_data() {
            return [
                { tag: "load output", loadCurrent: 1, consumption: true, errorsY: 226 },
                { tag: "no load output", loadCurrent: 0, consumption: false, errorsY: 198 },
            ]
        }

        function test_errorPlacement(data) {
            var items = makeItems()
            TestTree.produce(Utils.path(service, "/Capabilities/HasLoadCurrent"), data.loadCurrent)
            day(0, "Consumption", 0.25)
            var column = createTemporaryObject(columnComponent, top, { "height": 300, "items": items })
            compare(find(column, "consumptionRow").visible, data.consumption)
            compare(find(column, "consumptionRow").text, "250Wh")
            compare(column.errors.y, data.errorsY + column.barAreaHeight)
            compare(column.consumption, 0.25)
        }

        function test_dayLabelAndStripe_data() {
            return [
                { tag: "today", day: 0, label: "Today", stripe: true },
                { tag: "yesterday", day: 1, label: "Yesterday", stripe: false },
                { tag: "two", day: 2, label: "2 days ago", stripe: true },
                { tag: "thirty", day: 30, label: "30 days ago", stripe: true },
            ]
        }

        function test_dayLabelAndStripe(data) {
            var column = createTemporaryObject(columnComponent, top, { "height": 300, "day": data.day })
            compare(column.children[0].text, data.label)
            compare(column.color.a > 0, data.stripe)
        }

        function test_noBarWithoutYield() {
            var items = makeItems()
            day(3, "Yield", 0)
            day(3, "TimeInBulk", 30)
            var column = createTemporaryObject(columnComponent, top, { "height": 300, "items": items, "day": 3, "maxYield": 2 })
            verify(!column.barArea.visible)
            compare(column.maxHeight, 0)
            mouseClick(column, 30, column.height * 0.5)
            compare(column.barArea.popup, null)
            compare(find(column, "solarRows").children[0].text, "0Wh")
        }

        // Yesterday not stored by the device: dashes, as its export writes,
        // not a yield of nothing.
        function test_dayWithoutValuesReadsDashes() {
            var items = makeItems()
            TestTree.produce(Utils.path(service, "/Capabilities/HasLoadCurrent"), 1)
            var column = createTemporaryObject(columnComponent, top, { "height": 300, "items": items, "day": 1 })
            compare(find(column, "solarRows").children[0].text, "--")
            compare(find(column, "consumptionRow").text, "--")
            verify(!column.barArea.visible)
        }

        function test_errors_data() {
            return [
                { tag: "none", codes: [0, 0, 0, 0], count: 0, texts: [] },
                { tag: "2 and 17", codes: [2, 17, 0, 0], count: 2, texts: ["#2 Battery high voltage", "#17 Charger high temperature"] },
                { tag: "four", codes: [1, 2, 17, 18], count: 4,
                  texts: ["#1 Battery high temperature", "#2 Battery high voltage", "#17 Charger high temperature", "#18 Charger excessive current"] },
                { tag: "not in the table", codes: [99, 0, 0, 0], count: 1, texts: ["#99 "] },
                { tag: "negative", codes: [-3, 0, 0, 0], count: 0, texts: [] },
            ]
        }

        function test_errors(data) {
            var items = makeItems()
            var badge = createTemporaryObject(errorsComponent, top, { "x": 100, "y": 100, "items": items, "day": 4 })
            compare(badge.numOfErrors, 0)
            // The history is read after the badge exists: it follows.
            for (var k = 0; k < 4; ++k)
                day(4, "LastError" + (k + 1), data.codes[k])
            compare(badge.numOfErrors, data.count)
            compare(find(badge, "dash").visible, data.count === 0)
            var ring = find(badge, "ring")
            compare(ring.visible, data.count > 0)
            mouseClick(ring, 9, 9)
            if (data.count === 0) {
                compare(badge.popup, null)
                return
            }
            compare(find(badge, "count").text, String(data.count))
            tryCompare(badge.popup, "opened", true)
            var rows = children(badge.popup.contentItem, "errorRow").filter(function (r) { return r.visible })
            compare(rows.map(function (r) { return find(r, "errorText").text }), data.texts)
            badge.popup.close()
        }

        function test_graphScaleOnlyRises() {
            var items = makeItems()
            TestTree.produce(Utils.path(service, "/History/Overall/DaysAvailable"), 31)
            var graph = createTemporaryObject(graphComponent, top, { "x": 71, "width": 700, "height": 400, "items": items,
                                                                         "bindPrefix": service })
            compare(find(graph, "scaleMax").text, "0Wh")
            day(0, "Yield", 1.5)
            day(1, "Yield", 0.4)
            // Scrolled far out of view, it still counts.
            day(30, "Yield", 1.2)
            tryCompare(graph, "maxYield", 1.5)
            compare(find(graph, "scaleMax").text, "1.50kWh")
            compare(find(graph, "scaleHalf").text, "750Wh")
            day(0, "Yield", 0.2)
            TestTree.produce(Utils.path(service, "/History/Overall/DaysAvailable"), 1)
            compare(graph.maxYield, 1.5)
            day(0, "Yield", 2)
            compare(graph.maxYield, 2)
            var list = graph.list
            tryCompare(list, "count", 1)
            compare(list.itemAtIndex(0).bindPrefix, service + "/History/Daily/0")
        }

        function test_graphLines_data() {
            return [
                { tag: "load output", loadCurrent: 1, errorsCaption: 226, errorsLine: true },
                { tag: "no load output", loadCurrent: 0, errorsCaption: 198, errorsLine: false },
            ]
        }

        function test_graphLines(data) {
            var items = makeItems()
            TestTree.produce(Utils.path(service, "/Capabilities/HasLoadCurrent"), data.loadCurrent)
            var graph = createTemporaryObject(graphComponent, top, { "x": 71, "width": 500, "height": 600, "items": items })
            var b = 345
            compare(find(graph, "topLine").y, 50)
            compare(find(graph, "middleLine").y, 51 + b / 2)
            compare(find(graph, "baseLine").y, 50 + b)
            compare(find(graph, "baseLine").opacity, 1)
            compare(find(graph, "batteryLine").y, 133 + b)
            compare(find(graph, "consumptionLine").y, 196 + b)
            compare(find(graph, "errorsLine").visible, data.errorsLine)
            compare(find(graph, "errorsCaption").y, data.errorsCaption + b)
            compare(find(graph, "consumptionCaption").visible, data.errorsLine)
        }

        function test_fullColumnBars_data() {
            return [
                { tag: "count 0: today only", days: 0, shown: [0] },
                { tag: "count 5: up to day 5", days: 5, shown: [0, 1, 2, 3, 4, 5] },
            ]
        }

        function test_fullColumnBars(data) {
            var items = makeItems()
            TestTree.produce(Utils.path(service, "/History/Overall/DaysAvailable"), data.days)
            for (var d = 0; d < 31; ++d)
                day(d, "Yield", 0.1 + d / 100)
            var pane = fullGraph(800, 500, { "items": items, "visible": true })
            var list = pane.list
            tryCompare(list, "count", 31)
            tryVerify(function () { return list.itemAtIndex(30) !== null })
            var shown = []
            var largest = 0
            for (var i = 0; i < 31; ++i) {
                var column = list.itemAtIndex(i)
                verify(column, "column " + i)
                verify(find(column, "baseLine").visible)
                if (column.barArea.visible) {
                    shown.push(i)
                    largest = Math.max(largest, column.yield)
                }
            }
            compare(shown, data.shown)
            // Only the bars drawn size the scale, so the tallest one fills it.
            compare(pane.maxYield, largest)
        }

        // From the narrowest pane the window allows (360: the compact
        // History tab at the window's minimum width, and the large page's
        // chart beside its 360 px side pane) to a wide one: every day's
        // column lies inside the list's visible area, none scrolled off,
        // and the day numbers shown never run into each other.
        function test_fullColumnsAllInView_data() {
            return [
                { tag: "360", width: 360 },
                { tag: "650 (16 px columns no longer fit)", width: 650 },
                { tag: "1000", width: 1000 },
                { tag: "1600", width: 1600 },
            ]
        }

        function test_fullColumnsAllInView(data) {
            var items = makeItems()
            TestTree.produce(Utils.path(service, "/History/Overall/DaysAvailable"), 30)
            for (var d = 0; d < 31; ++d)
                day(d, "Yield", 0.5)
            var pane = fullGraph(data.width, 400, { "items": items, "visible": true })
            var list = pane.list
            tryCompare(list, "count", 31)
            tryVerify(function () { return list.itemAtIndex(30) !== null })
            verify(list.contentWidth <= list.width + 0.5, list.contentWidth + " > " + list.width)
            // The first day number may reach into the scale's margin, whose
            // labels end 11 px left of the columns.
            var lastLabelEnd = -11
            for (var i = 0; i < 31; ++i) {
                var column = list.itemAtIndex(i)
                var left = column.mapToItem(list, 0, 0).x
                verify(left >= 0 && left + column.width <= list.width + 0.5,
                       "day " + i + " at " + left + ".." + (left + column.width) + " of " + list.width)
                verify(column.barArea.visible, "day " + i)
                verify(column.width > 2, "day " + i + " is " + column.width + " px wide")
                var label = column.dayOfMonth
                if (label.text === "")
                    continue
                var labelLeft = left + (column.width - label.contentWidth) / 2
                verify(labelLeft > lastLabelEnd, "day number " + i + " at " + labelLeft + " overlaps what lies left of it")
                verify(labelLeft + label.contentWidth <= list.width + 0.5,
                       "day number " + i + " ends at " + (labelLeft + label.contentWidth) + " of " + list.width)
                lastLabelEnd = labelLeft + label.contentWidth
            }
            // Today and at least every third day keep their numbers.
            verify(list.itemAtIndex(0).dayOfMonth.text !== "")
            verify(pane.dayLabelStep <= 3)
        }

        function test_monthMarkers_data() {
            // Noon, so that whole 24-hour steps land on the expected dates in any zone.
            return [
                { tag: "the 15th", now: new Date(2026, 4, 15, 12).getTime(), marked: [0, 15], names: ["May", "April"] },
                // The 30th of April is day 3, too close to today for a marker.
                { tag: "the 3rd", now: new Date(2026, 4, 3, 12).getTime(), marked: [0], names: ["May"] },
                // The interface's language, whatever the system speaks.
                { tag: "German", language: "de", now: new Date(2026, 11, 15, 12).getTime(), marked: [0, 15],
                  names: ["Dezember", "November"] },
                { tag: "Japanese", language: "ja", now: new Date(2026, 11, 15, 12).getTime(), marked: [0, 15],
                  names: ["12月", "11月"] },
                { tag: "Russian: the name alone", language: "ru", now: new Date(2026, 11, 15, 12).getTime(),
                  marked: [0, 15], names: ["декабрь", "ноябрь"] },
            ]
        }

        function test_monthMarkers(data) {
            var before = Translations.selectedLanguage
            if (data.language !== undefined)
                Translations.selectLanguage(data.language)
            var marked = []
            for (var d = 0; d < 31; ++d) {
                var column = createTemporaryObject(fullColumnComponent, top, { "height": 300, "day": d, "now": data.now })
                if (column.monthMarker) {
                    marked.push(d)
                    compare(find(column, "monthName").text, data.names[marked.length - 1])
                }
            }
            compare(marked, data.marked)
            if (data.language !== undefined)
                // English shows the sources, as no translation does.
                Translations.selectLanguage(before === "" ? "en" : before)
        }

        function test_fullColumnLayout() {
            var column = createTemporaryObject(fullColumnComponent, top, {
                "width": 20, "height": 300, "day": 28, "listSpacing": 3, "listWidth": 700,
                "now": new Date(2026, 4, 29, 12).getTime() })
            compare(column.barAreaHeight, 250)
            compare(column.dayOfMonth.text, "1")
            compare(column.dayOfMonth.y, 259)
            compare(find(column, "topLine").width, 23)
            compare(find(column, "topLine").y + 1, 0)
            compare(find(column, "baseLine").y + 2, 253)
            // Day 28 is the 1st; the 30th of April, day 29, ends a month. Day 28
            // itself: no marker.
            verify(!column.monthMarker)
            column.day = 29
            verify(column.monthMarker)
            // 23 × 29 + the badge passes 700 px: it turns left of its line.
            verify(column.monthBadge.x < 0)
            compare(column.monthBadge.x + column.monthBadge.width, 0)
            column.day = 0
            compare(column.monthBadge.x, 1)
        }
    }
}
