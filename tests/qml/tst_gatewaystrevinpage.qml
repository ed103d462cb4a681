import QtQuick
import QtTest
import qml

// The cellular gateway page over a gateway of the test tree and a clock of
// the test: the last transmission and port texts as time passes, the
// Bluetooth sensor summary, the operator's name and the signal row.
TestCase {
    id: testCase
    name: "GatewayStrevinPage"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.strevin.ble_8"
    readonly property Item host: parent
    property double now: 1000000

    Component {
        id: pageComponent
        PageStrevin {
            width: 480
            height: 800
            clock: function () {
                return testCase.now
            }
        }
    }

    function init() {
        now = 1000000
        TestTree.addService(service)
        TestTree.produce(service + "/ProductId", 0xC021)
        TestTree.produce(service + "/Mgmt/Connection", "Bluetooth LE")
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage() {
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: service })
        TestTree.produce(service + "/Connected", 1)
        tryVerify(() => page.items !== null && page.itemsLoadAllowed)
        return page
    }

    function test_sensorCounts_data() {
        return [
            { tag: "one of two near", enabled: { "a": true, "b": true, "c": false }, seen: { "a": 0 }, result: { "enabled": 2, "nearby": 1 } },
            { tag: "seen too long ago", enabled: { "a": true }, seen: { "a": 179.6 }, result: { "enabled": 1, "nearby": 0 } },
            { tag: "none enabled", enabled: { "a": false }, seen: { "a": 3 }, result: null },
            { tag: "no map", enabled: undefined, seen: undefined, result: null }
        ]
    }

    function test_sensorCounts(data) {
        compare(StrevinStatus.sensorCounts(data.enabled, data.seen), data.result)
    }

    function test_lastTransmissionCounts() {
        var page = makePage()
        compare(page.lastTransmissionText, "Never")
        TestTree.produce(service + "/Qpn/LastTransmission", 0xFFFFFFFF)
        wait(150)
        compare(page.lastTransmissionText, "Never")
        TestTree.produce(service + "/Qpn/LastTransmission", 5)
        tryCompare(page, "lastTransmissionText", "a few seconds ago")
        now += 6000
        tryCompare(page, "lastTransmissionText", Utils.secondsToString(11))
        compare(page.widgetLastTransmission, 5)
        TestTree.produce(service + "/Qpn/LastTransmission", 3700)
        tryCompare(page, "lastTransmissionText", Utils.secondsToString(3700))
    }

    function test_portConnectedWhileRecent() {
        var page = makePage()
        TestTree.produce(service + "/Strevin/KXDirect1/LastSeen", 170)
        TestTree.produce(service + "/Strevin/KXDirect2/LastSeen", 0xFFFFFFFF)
        tryVerify(() => page.portText(1) === "Connected")
        compare(page.portText(2), "Not Connected")
        now += 11000
        tryVerify(() => page.portText(1) === "Not Connected")
    }

    function test_sensorsAndOperatorRows() {
        var page = makePage()
        compare(page.sensorsText(), "--")
        TestTree.produce(service + "/Strevin/ExternalDevices/Enabled", { "a": true, "b": true })
        TestTree.produce(service + "/Strevin/ExternalDevices/LastSeen", { "a": 0 })
        tryCompare(findChild(page, "sensorsRow"), "text", "1 of 2 Connected")
        TestTree.produce(service + "/Cellular/Operator", "26201")
        tryCompare(findChild(page, "operatorRow"), "text", "Telekom Deutschland GmbH")
        TestTree.produce(service + "/Cellular/Operator", "Carrier 5")
        tryCompare(page, "opName", "Carrier 5")
    }

    function test_signalRow() {
        var page = makePage()
        var row = findChild(page, "signalRow")
        compare(row.text, "--")
        TestTree.produce(service + "/Cellular/Rssi", 0x7FFF)
        tryVerify(() => row.item.valid)
        compare(row.text, "--")
        TestTree.produce(service + "/Cellular/Rssi", -71)
        tryCompare(row, "text", "-71dB")
    }
}
