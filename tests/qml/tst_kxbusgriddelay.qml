import QtQuick
import QtTest
import qml

// The grid-connect delay bar on a delay item of the test tree, its ticks
// driven by hand: the full scale it learns, the jump to the unit's position
// on the first tick, its own clock after that, and the clamped fill.
Item {
    id: top
    width: 200
    height: 50

    readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_delay"

    Component { id: itemComponent; ZUdiItem {} }
    Component { id: barComponent; ProgressBarKxbusGridDelay { width: 100; height: 5 } }

    TestCase {
        name: "KxbusGridDelay"
        when: windowShown

        function init() {
            TestTree.addService(top.service)
        }
        function cleanup() {
            TestTree.clear()
        }

        function make(value) {
            var path = top.service + "/Devices/0/ExtendStatus/SwitchoverInfo/Delay"
            if (value !== undefined)
                TestTree.produce(path, value)
            var item = createTemporaryObject(itemComponent, top, { bind: path })
            var bar = createTemporaryObject(barComponent, top, { item: item })
            verify(bar)
            // Ticks come from the test, not from the clock.
            bar.ticker.interval = 3600000
            return { "bar": bar, "path": path }
        }

        function test_nothingSeen() {
            var b = make().bar
            compare(b.delayMax, 0)
            verify(!b.ticker.running)
            compare(b.fillWidth, 0)
        }

        function test_fortyThenThirtyNine() {
            var m = make(40)
            var b = m.bar
            compare(b.delayMax, 40)
            verify(!b.ticker.running)
            TestTree.produce(m.path, 39)
            verify(b.ticker.running)
            b.tick()
            compare(b._secondsElapsed.toFixed(1), "1.1")
            // Its own clock from now on, whatever the unit says.
            TestTree.produce(m.path, 10)
            b.tick()
            compare(b._secondsElapsed.toFixed(1), "1.2")
            compare(b.delayMax, 40)
            // The unit back at the full scale stops it where it is.
            TestTree.produce(m.path, 40)
            verify(!b.ticker.running)
            compare(b._secondsElapsed.toFixed(1), "1.2")
        }

        function test_invalidRunsToFull() {
            var m = make(5)
            var b = m.bar
            TestTree.produce(m.path, undefined, 1)
            compare(b.delayItemValue, 0)
            verify(b.ticker.running)
            for (var i = 0; i < 100 && b.ticker.running; ++i)
                b.tick()
            verify(!b.ticker.running)
            compare(b._secondsElapsed, 5)
            compare(b.fillWidth, 80 - 3)
        }

        function test_hideAndShowResets() {
            var m = make(20)
            var b = m.bar
            TestTree.produce(m.path, 15)
            b.tick()
            b.tick()
            verify(b._secondsElapsed > 5)
            b.visible = false
            verify(!b.ticker.running)
            b.visible = true
            compare(b._secondsElapsed, 0)
            TestTree.produce(m.path, 12)
            b.tick()
            compare(b._secondsElapsed.toFixed(1), "8.1")
        }

        function test_hostileValues_data() {
            return [
                { tag: "negative", value: -7 },
                { tag: "text", value: "soon" },
                { tag: "huge", value: 1e12 }
            ]
        }
        function test_hostileValues(data) {
            var b = make(data.value).bar
            verify(b.delayItemValue >= 0)
            b._secondsElapsed = 1e15
            verify(b.fillWidth >= 0 && b.fillWidth <= 80 - 3)
        }
    }
}
