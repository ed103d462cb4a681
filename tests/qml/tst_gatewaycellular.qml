import QtQuick
import QtTest
import qml

// The cellular gateway's data items and operator name: the SIM and link
// status texts, the masked SIM PIN, and the operator's name from a reported
// name or a network code of five or six digits in the vendored table.
TestCase {
    id: testCase
    name: "GatewayCellular"
    when: windowShown

    readonly property string service: "com.test.strevin.ble_6"

    Component {
        id: itemSetComponent
        ZUdiItemsStrevin {}
    }
    Component {
        id: operatorComponent
        CellularOperatorName {}
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_statusTexts_data() {
        return [
            { tag: "sim 0", sim: 0, simText: "Error", link: 0, linkText: "Disconnected" },
            { tag: "sim 2", sim: 2, simText: "SIM PIN required", link: 3, linkText: "Connected" },
            { tag: "sim 13", sim: 13, simText: "SIM PUK2 insufficient retries", link: 2,
              linkText: "Connecting to Internet" },
            { tag: "out of range", sim: 14, simText: "--", link: 4, linkText: "--" },
            { tag: "no value", sim: undefined, simText: "--", link: undefined, linkText: "--" }
        ]
    }

    function test_statusTexts(data) {
        TestTree.addService(service)
        if (data.sim !== undefined)
            TestTree.produce(service + "/Cellular/SimStatus", data.sim)
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        tryCompare(set.atcommands.cellularSimStatus, "text", data.simText)
        compare(set.getCellularStatus(data.link), data.linkText)
        verify(set.atcommands.cellularSimPin.obfuscateLogSetValue)
        verify(set.external_devices.blekey.obfuscateLogSetValue)
    }

    function test_operatorName_data() {
        return [
            { tag: "six digits", value: "208500", name: "EDF" },
            { tag: "five digits", value: "20400", name: "Intovoice B.V." },
            { tag: "a name", value: "Harbour Mobile", name: "Harbour Mobile" },
            { tag: "seven digits are a name", value: "2085001", name: "2085001" },
            { tag: "empty", value: "", name: "--" },
            { tag: "unknown code", value: "99999", name: "--" }
        ]
    }

    function test_operatorName(data) {
        var op = createTemporaryObject(operatorComponent, testCase)
        op.resolve(data.value)
        if (data.name !== "--") {
            tryCompare(op, "opName", data.name)
            return
        }
        // A code without a match keeps the earlier name: look it up after a
        // known one and wait for that one to arrive first.
        op.resolve("20400")
        tryCompare(op, "opName", "Intovoice B.V.")
        op.resolve(data.value)
        if (data.value === "")
            compare(op.opName, "--")
        else
            tryVerify(() => op.opName === "Intovoice B.V.")
    }
}
