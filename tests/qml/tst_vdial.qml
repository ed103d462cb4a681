import QtQuick
import QtTest
import qml

// The round gauge of a live value: a reading that moves it moves its arc in
// one step, so the page draws when a value changes and is at rest between
// readings. Each step of the arc paints its canvas, on the processor where
// there is no GPU: an arc that glided for most of the time between readings
// kept the page drawing all the time.
TestCase {
    id: testCase
    name: "VDial"
    width: 300
    height: 300
    when: windowShown

    readonly property string service: "com.test.vdial_1"

    Component {
        id: dialComponent
        VDial {
            bind: testCase.service + "/Yield/Power"
            unit: "W"
            maxValue: 500
        }
    }

    function init() {
        TestTree.addService(service)
        TestTree.produce(service + "/Yield/Power", 100)
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_readingMovesTheArcOnce() {
        const dial = createTemporaryObject(dialComponent, testCase)
        tryCompare(dial, "_value", 100, 3000)
        let steps = 0
        dial.valChanged.connect(() => ++steps)
        TestTree.produce(service + "/Yield/Power", 400)
        tryVerify(() => steps > 0, 3000, "the arc starts to move")
        tryCompare(dial, "_value", 400, 3000)
        compare(dial.valueUnit.value, "400")
        // The arc that glided for 600 ms of the 650 ms tick took some 36
        // steps at the animation driver's 60 a second.
        compare(steps, 1, "the arc's steps for one reading")
    }
}
