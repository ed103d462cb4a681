import QtQuick
import QtTest
import qml

// The pieces the energy-flow overviews are drawn from: dot counts and
// positions along a path, the shared clock's pass length, the connector dot's
// drive, the bubble's layout and the battery's fill.
TestCase {
    id: testCase
    name: "FlowPrimitives"
    width: 400
    height: 300
    visible: true
    when: windowShown

    QtObject {
        id: fixedClock
        property real phase: 0
    }

    Component { id: dotsComponent; FlowDots { coordinator: fixedClock; active: true } }
    Component {
        id: hostComponent
        Item {
            property alias line: ownClockLine
            anchors.fill: parent
            FlowDots { id: ownClockLine; active: true; speed: 200; points: [Qt.point(0, 0), Qt.point(90, 0)] }
        }
    }
    Component { id: clockComponent; FlowCoordinator { running: false } }
    Component { id: connectorComponent; BubbleConnector {} }
    Component { id: bubbleComponent; BubbleValue { x: 50; y: 50 } }
    Component { id: batteryComponent; BatterySocIcon {} }

    function init() {
        fixedClock.phase = 0
    }

    function child(item, name) {
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = child(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // The dots the line shows, wherever they hang below it, in the order
    // of their distance along the path.
    function dots(line) {
        var result = []
        function walk(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var c = item.children[i]
                if (!c.visible)
                    continue
                if (c.radius !== undefined && c.width === line.size)
                    result.push(c)
                else
                    walk(c)
            }
        }
        walk(line)
        return result
    }

    // Their centres in the line's frame, sorted by x, then y.
    function centres(line) {
        var list = dots(line).map(function (d) {
            var p = d.mapToItem(line, d.width / 2, d.height / 2)
            return { "x": p.x, "y": p.y }
        })
        list.sort(function (a, b) { return a.x - b.x || a.y - b.y })
        return list
    }

    function test_dotCount_data() {
        return [
            { tag: "100 long", points: [Qt.point(0, 0), Qt.point(100, 0)], count: 3, step: 100 / 3 },
            { tag: "75 long rounds up", points: [Qt.point(0, 0), Qt.point(75, 0)], count: 3, step: 25 },
            { tag: "10 long", points: [Qt.point(0, 0), Qt.point(10, 0)], count: 1, step: 10 },
            { tag: "bent 60 + 30", points: [Qt.point(0, 0), Qt.point(0, 60), Qt.point(30, 60)], count: 3, step: 30 },
            { tag: "all on one point", points: [Qt.point(5, 5), Qt.point(5, 5)], count: 1, step: 0 },
        ]
    }

    function test_dotCount(data) {
        var line = createTemporaryObject(dotsComponent, testCase, { "points": data.points })
        compare(line.count, data.count)
        fuzzyCompare(line._step, data.step, 1e-9)
        tryCompare(line, "visible", true)
        compare(dots(line).length, data.count)
    }

    function test_hiddenLineHoldsNoDots_data() {
        return [
            { tag: "inactive", active: false, points: [Qt.point(0, 0), Qt.point(90, 0)] },
            { tag: "one point", active: true, points: [Qt.point(0, 0)] },
            { tag: "no points", active: true, points: [] },
        ]
    }

    function test_hiddenLineHoldsNoDots(data) {
        var line = createTemporaryObject(dotsComponent, testCase, { "points": data.points, "active": data.active })
        compare(line.visible, false)
        compare(dots(line).length, 0)
    }

    // A 90 long line: step 30, dots at distances 0, 30 and 60 at phase 0;
    // a bent line of 60 down and 30 across: the dots turn the corner.
    function test_dotPositions_data() {
        var straight = [Qt.point(0, 10), Qt.point(90, 10)]
        var bent = [Qt.point(0, 0), Qt.point(0, 60), Qt.point(30, 60)]
        return [
            { tag: "dir 1, a quarter through, the first dot wraps", points: straight, dir: 1, phase: 0.25,
              at: [[22.5, 10], [52.5, 10], [82.5, 10]] },
            { tag: "dir -1 a quarter through", points: straight, dir: -1, phase: 0.25,
              at: [[7.5, 10], [37.5, 10], [67.5, 10]] },
            { tag: "dir 0 holds", points: straight, dir: 0, phase: 0.5, at: [[0, 10], [30, 10], [60, 10]] },
            { tag: "negative phase", points: straight, dir: -1, phase: -0.25, at: [[22.5, 10], [52.5, 10], [82.5, 10]] },
            { tag: "phase 1 is 0", points: straight, dir: 1, phase: 1, at: [[0, 10], [30, 10], [60, 10]] },
            { tag: "bent, on the corner", points: bent, dir: -1, phase: 0, at: [[0, 0], [0, 30], [0, 60]] },
            { tag: "bent, one past the corner", points: bent, dir: -1, phase: 0.5,
              at: [[0, 15], [0, 45], [15, 60]] },
            { tag: "bent, back round the start", points: bent, dir: 1, phase: 0.5,
              at: [[0, 15], [0, 45], [15, 60]] },
            { tag: "bent, near the end", points: bent, dir: -1, phase: 0.9,
              at: [[0, 27], [0, 57], [27, 60]] },
            { tag: "bent, a repeated corner point", points: [Qt.point(0, 0), Qt.point(0, 60), Qt.point(0, 60),
                                                              Qt.point(30, 60)], dir: -1, phase: 0.5,
              at: [[0, 15], [0, 45], [15, 60]] },
            { tag: "bent, a dot on the repeated corner", points: [Qt.point(0, 0), Qt.point(0, 60), Qt.point(0, 60),
                                                                   Qt.point(30, 60)], dir: -1, phase: 0,
              at: [[0, 0], [0, 30], [0, 60]] },
            { tag: "all on one point", points: [Qt.point(5, 5), Qt.point(5, 5)], dir: 1, phase: 0.5, at: [[5, 5]] },
        ]
    }

    function test_dotPositions(data) {
        fixedClock.phase = data.phase
        var line = createTemporaryObject(dotsComponent, testCase, { "points": data.points, "dir": data.dir })
        tryCompare(line, "visible", true)
        var got = centres(line)
        compare(got.length, data.at.length, JSON.stringify(got))
        for (var i = 0; i < got.length; ++i) {
            fuzzyCompare(got[i].x, data.at[i][0], 1e-6)
            fuzzyCompare(got[i].y, data.at[i][1], 1e-6)
        }
    }

    // A step of the clock slides each straight run of dots as one: the dots
    // themselves keep their places in it.
    function test_aStepMovesNoDot() {
        var line = createTemporaryObject(dotsComponent, testCase,
                                         { "points": [Qt.point(0, 0), Qt.point(0, 60), Qt.point(30, 60)], "dir": 1 })
        tryCompare(line, "visible", true)
        fixedClock.phase = 0.2
        var before = dots(line).map(function (d) { return [d.x, d.y] })
        var moved = centres(line)
        fixedClock.phase = 0.3
        var after = dots(line).map(function (d) { return [d.x, d.y] })
        compare(JSON.stringify(after), JSON.stringify(before))
        verify(JSON.stringify(centres(line)) !== JSON.stringify(moved), "the row did not move")
    }

    // Without a coordinator a shown line runs its own clock; a hidden widget's
    // line holds no dots and stops it.
    function test_ownClockOnlyWhileShown() {
        var host = createTemporaryObject(hostComponent, testCase)
        var line = host.line
        tryVerify(function () { return line._ownPhase > 0 }, 2000)
        compare(dots(line).length, 3)
        host.visible = false
        compare(dots(line).length, 0)
        var held = line._ownPhase
        wait(50)
        compare(line._ownPhase, held)
    }

    function test_clockPass_data() {
        return [
            { tag: "defaults", speed: 20, spacing: 30, ms: 1500 },
            { tag: "slow counts as 1", speed: 0.5, spacing: 30, ms: 30000 },
            { tag: "floor of one frame", speed: 20000, spacing: 30, ms: 16 },
            { tag: "fractions dropped", speed: 7, spacing: 30, ms: 4285 },
        ]
    }

    function test_clockPass(data) {
        var clock = createTemporaryObject(clockComponent, testCase, { "speed": data.speed, "dotSpacing": data.spacing })
        compare(clock.passDuration, data.ms)
    }

    function test_clockRunsAndHolds() {
        var clock = createTemporaryObject(clockComponent, testCase, { "speed": 300 })
        clock.running = true
        tryVerify(function () { return clock.phase > 0 }, 2000)
        clock.running = false
        var held = clock.phase
        wait(50)
        compare(clock.phase, held)
    }

    function test_connectorDot_data() {
        return [
            { tag: "no flow", drive: 0, opacity: 1 },
            { tag: "reverse", drive: -0.25, opacity: 0.75 },
            { tag: "forward", drive: 0.25, opacity: 0.25 },
        ]
    }

    function test_connectorDot(data) {
        var c = createTemporaryObject(connectorComponent, testCase, { "dotOpacity": data.drive })
        fuzzyCompare(child(c, "dot").opacity, data.opacity, 1e-9)
    }

    function test_bubbleIconSide_data() {
        return [
            { tag: "icon left", left: false, iconX: 0, textX: 31 },
            { tag: "icon right of a left connector", left: true, iconX: 100 - 1 - 23, textX: 10 },
        ]
    }

    function test_bubbleIconSide(data) {
        var b = createTemporaryObject(bubbleComponent, testCase,
                                      { "icon": "qrc:/theme/ic_ac_power.svg", "showLeftConnector": data.left, "text": "250W" })
        compare(child(b, "iconBlock").x, data.iconX)
        compare(child(b, "mainText").x, data.textX)
        compare(child(b, "leftConnector").visible, data.left)
    }

    function test_bubbleSubTexts() {
        var b = createTemporaryObject(bubbleComponent, testCase, { "subTextArray": ["L1 100W", "", "L3 300W"], "showSubTexts": true })
        var column = child(b, "subTexts")
        verify(column.visible)
        waitForRendering(b)
        var shown = []
        for (var i = 0; i < column.children.length; ++i) {
            if (column.children[i].visible && column.children[i].height > 0)
                shown.push(column.children[i])
        }
        compare(shown.length, 2)
        compare(shown[1].y - shown[0].y, b.height + 4)
        // A click on the bubble toggles the column.
        mouseClick(b)
        compare(b.showSubTexts, false)
        compare(column.visible, false)
    }

    function test_batteryFill() {
        var battery = createTemporaryObject(batteryComponent, testCase, { "soc": 50 })
        tryCompare(battery, "status", Image.Ready)
        var bar = child(battery, "socBar")
        fuzzyCompare(bar.height, 24.8, 1e-9)
        fuzzyCompare(battery.height - (bar.y + bar.height), 11.2, 1e-9)
        verify(Math.abs(battery.width - 118) < 1.5, "width " + battery.width)
    }
}
