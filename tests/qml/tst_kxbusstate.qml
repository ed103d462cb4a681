import QtQuick
import QtTest
import qml

// The bus units' state table and state widget over the test tree.
Item {
    id: top
    width: 400
    height: 300

    readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_state"

    Component { id: tableComponent; SystemStateKxBus {} }
    Component { id: widgetComponent; KxBusStateWidget { width: 360 } }

    TestCase {
        name: "KxbusState"
        when: windowShown

        function init() {
            TestTree.addService(top.service)
        }
        function cleanup() {
            TestTree.clear()
        }

        function test_texts_data() {
            return [
                { tag: "AES", value: 0x01, mode: -1, text: "AES - Load below threshold" },
                { tag: "external", value: 0xFC, mode: -1, text: "Ext. control" },
                { tag: "unknown while initialising", value: 0x42, mode: 0, text: "Initialising" },
                { tag: "unknown in secondary mode", value: 0x42, mode: 2, text: "Unknown" },
                { tag: "text is no state", value: "4", mode: -1, text: "Unknown" }
            ]
        }
        function test_texts(data) {
            var t = createTemporaryObject(tableComponent, top, { interfaceOperatingMode: data.mode })
            compare(t.getStateText(data.value), data.text)
        }

        function test_override() {
            var t = createTemporaryObject(tableComponent, top, { overrideState: 0x101 })
            compare(t.getStateText(3), "Sustain")
        }

        function test_widget() {
            TestTree.produce(top.service + "/State", 3)
            TestTree.produce(top.service + "/Dc/0/PreferRenewableEnergy", 1)
            var w = createTemporaryObject(widgetComponent, top, { bindPrefix: top.service })
            compare(findChild(w, "stateTitle").text, "Sustain")
            compare(w.stateIcon(), "qrc:/theme/ic_kpl_battery_storage.svg")
            TestTree.produce(top.service + "/Dc/0/PreferRenewableEnergy", 0)
            compare(findChild(w, "stateTitle").text, "Bulk charge")
            compare(w.stateIcon(), "qrc:/theme/ic_kpl_battery_bulk.svg")
            w.switchState = 4
            compare(findChild(w, "stateTitle").text, "Off")
            TestTree.clearWrites()
            w.switchState = 3
            TestTree.produce(top.service + "/State", 9)
            compare(findChild(w, "stateTitle").text, "Inverting")
            // It only reads.
            compare(TestTree.writes().length, 0)
        }
    }
}
