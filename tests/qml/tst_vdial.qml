import QtQuick
import QtTest
import qml

// The round gauge of a live value: a reading that moves it moves its arc once
// and briefly, so the page is at rest again long before the next reading.
// Each step of the arc paints its canvas, on the processor where there is no
// GPU: an arc that took most of the time between readings kept the page
// drawing all the time.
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

    function test_readingMovesTheArcBriefly() {
        const dial = createTemporaryObject(dialComponent, testCase)
        tryCompare(dial, "_value", 100, 3000)
        let steps = 0
        dial.valChanged.connect(() => ++steps)
        TestTree.produce(service + "/Yield/Power", 400)
        tryVerify(() => steps > 0, 3000, "the arc starts to move")
        tryCompare(dial, "_value", 400, 3000)
        compare(dial.valueUnit.value, "400")
        // At the animation driver's 60 steps a second an arc that moves for
        // a quarter of the 650 ms tick takes 10; the 600 ms it took, 36.
        verify(steps <= 20, "the arc took " + steps + " steps for one reading")
    }
}
