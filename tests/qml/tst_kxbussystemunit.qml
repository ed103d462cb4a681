import QtQuick
import QtTest
import qml

// One unit of the bus system configuration over the test tree: the values
// and the order of the writes of every position in every system type, the
// position-less and standalone defaults, and the LED write alone.
Item {
    id: top

    TestCase {
        id: testCase
        name: "KxbusSystemUnit"
        when: windowShown

        readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_unit"
        readonly property string prefix: service + "/SystemConfig/Devices/1"

        Component { id: unitComponent; ZUdiItemsKxbusSystemConfig {} }

        function init() {
            TestTree.addService(service)
            TestTree.clearWrites()
        }
        function cleanup() {
            TestTree.clear()
        }
        function make() {
            var unit = createTemporaryObject(unitComponent, testCase, { "bindPrefix": prefix })
            verify(unit)
            return unit
        }
        // The writes since the last clear, as "<path below the unit>=<value>".
        function written() {
            return TestTree.writes().map(function (w) {
                return w.uid.substring(prefix.length + 1) + "=" + Number(w.value)
            })
        }
        function configWrites(red, mask, rel, multi, id) {
            return ["FlashLeds=0", "Config/InvertRedundacy=" + red, "Config/ChargeRedundacy=" + red,
                    "Config/ExpectedDevices=" + mask, "Config/RelativePhase=" + rel,
                    "Config/MultiPhase=" + multi, "Config/ShortId=" + id]
        }

        function test_configure_data() {
            return [
                { tag: "parallel 2, master", type: "parallel", n: 2, pos: 1, red: 2, mask: 0x09, rel: 0, multi: 0xF0, id: 0 },
                { tag: "parallel 2, slave", type: "parallel", n: 2, pos: 2, red: 255, mask: 0x09, rel: 0, multi: 0xF0, id: 3 },
                { tag: "parallel 3, master", type: "parallel", n: 3, pos: 1, red: 3, mask: 0x49, rel: 0, multi: 0xF0, id: 0 },
                { tag: "parallel 3, slave 2", type: "parallel", n: 3, pos: 2, red: 255, mask: 0x49, rel: 0, multi: 0xF0, id: 3 },
                { tag: "parallel 3, slave 3", type: "parallel", n: 3, pos: 3, red: 255, mask: 0x49, rel: 0, multi: 0xF0, id: 6 },
                { tag: "three phase L1", type: "threePhase", n: 3, pos: 1, red: 1, mask: 0x07, rel: 0, multi: 0xF8, id: 0 },
                { tag: "three phase L2", type: "threePhase", n: 3, pos: 2, red: 1, mask: 0x07, rel: 4, multi: 0xF9, id: 1 },
                { tag: "three phase L3", type: "threePhase", n: 3, pos: 3, red: 1, mask: 0x07, rel: 8, multi: 0xFA, id: 2 },
                { tag: "split 120 L1", type: "splitPhase120", n: 2, pos: 1, red: 1, mask: 0x03, rel: 0, multi: 0xF4, id: 0 },
                { tag: "split 120 L2", type: "splitPhase120", n: 2, pos: 2, red: 1, mask: 0x03, rel: 4, multi: 0xF5, id: 1 },
                { tag: "split 180 L1", type: "splitPhase180", n: 2, pos: 1, red: 1, mask: 0x03, rel: 0, multi: 0xF4, id: 0 },
                { tag: "split 180 L2", type: "splitPhase180", n: 2, pos: 2, red: 1, mask: 0x03, rel: 6, multi: 0xF5, id: 1 },
                { tag: "split 240 L1", type: "splitPhase240", n: 2, pos: 1, red: 1, mask: 0x03, rel: 0, multi: 0xF4, id: 0 },
                { tag: "split 240 L2", type: "splitPhase240", n: 2, pos: 2, red: 1, mask: 0x03, rel: 8, multi: 0xF5, id: 1 },
                { tag: "split 180 auto L1", type: "splitPhase180Auto", n: 2, pos: 1, red: 1, mask: 0x03, rel: 0xC0, multi: 0xF4, id: 0 },
                { tag: "split 180 auto L2", type: "splitPhase180Auto", n: 2, pos: 2, red: 1, mask: 0x03, rel: 0xC6, multi: 0xF5, id: 1 },
            ]
        }
        function test_configure(data) {
            var unit = make()
            TestTree.clearWrites()
            compare(unit.configured, false)
            unit.configure(data.type, data.pos, data.n)
            compare(unit.configured, true)
            compare(written(), configWrites(data.red, data.mask, data.rel, data.multi, data.id))
        }

        function test_defaults_data() {
            return [
                { tag: "no position", fn: "reset", id: 255 },
                { tag: "standalone", fn: "resetToStandalone", id: 0 },
            ]
        }
        function test_defaults(data) {
            var unit = make()
            unit.configure("threePhase", 2, 3)
            TestTree.clearWrites()
            unit[data.fn]()
            compare(written(), ["Config/ChargeRedundacy=1", "Config/ExpectedDevices=1",
                                "Config/InvertRedundacy=1", "Config/MultiPhase=240",
                                "Config/RelativePhase=0", "Config/ShortId=" + data.id])
            // Neither undoes the first configuration's flag.
            compare(unit.configured, true)
        }

        function test_flashLedsWritesOnlyTheLeds() {
            var unit = make()
            TestTree.clearWrites()
            unit.flashLeds(1)
            compare(written(), ["FlashLeds=1"])
        }
    }
}
