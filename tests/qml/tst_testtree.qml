import QtQuick
import QtTest
import com.tamselo.kxlib 1.0

// The test tree's stand-ins for a device that refuses or delays writes,
// which page tests lean on.
TestCase {
    id: testCase
    name: "TestTreeWrites"

    Component {
        id: itemComponent
        KxQuickItem { uid: "com.test.writes/Settings/Mode" }
    }

    function init() {
        TestTree.clear()
        TestTree.addService("com.test.writes")
        TestTree.produce("com.test.writes/Settings/Mode", 1, KxQuickItem.Synchronized)
    }

    function cleanupTestCase() {
        TestTree.clear()
    }

    function test_refused() {
        var item = createTemporaryObject(itemComponent, testCase)
        TestTree.refuseWrites = true
        item.value = 3
        compare(TestTree.writes().length, 1)
        compare(TestTree.writes()[0].value, 3)
        compare(item.value, 1)
        compare(item.state, KxQuickItem.Synchronized)
    }

    function test_delayedEcho() {
        var item = createTemporaryObject(itemComponent, testCase)
        TestTree.echoDelayMs = 100
        item.value = 2
        compare(item.state, KxQuickItem.Storing)
        tryCompare(item, "state", KxQuickItem.Synchronized)
        compare(item.value, 2)
    }

    function test_neverConfirmed() {
        var item = createTemporaryObject(itemComponent, testCase)
        TestTree.echoDelayMs = -1
        item.value = 2
        compare(item.state, KxQuickItem.Storing)
        compare(item.value, 1)
        // clear() ends the stand-in for the next test.
        TestTree.clear()
        compare(TestTree.echoDelayMs, 0)
    }
}
