import QtQuick
import QtTest
import qml

// The bus inverter/charger's data items over the test tree: the switch-over
// reason texts, the derived flags, the overridden state, the late-bound
// active input limit and the alarms and bus errors in a drawer stand-in.
Item {
    id: top
    width: 400
    height: 400

    // The page's alert drawer, found by name.
    property var notifications: QtObject {
        property var log: []
        property var records: ({})
        function alarmCreated(a) { log.push("+" + a.id); records[a.id] = a }
        function alarmRemoved(a) { log.push("-" + a.id) }
    }

    TestCase {
        id: testCase
        name: "KxbusItems"
        when: windowShown

        readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_items"
        readonly property string demo: "com.duraraverodiz.inverter.faketarget_kxbus"

        Component { id: itemsComponent; ZUdiItemsSmartKxBus {} }

        function uid(path, prefix) {
            return Utils.path(prefix === undefined ? service : prefix, path)
        }
        function make(prefix) {
            var items = createTemporaryObject(itemsComponent, testCase,
                                              { "bindPrefix": prefix === undefined ? service : prefix })
            verify(items)
            return items
        }
        function init() {
            TestTree.addService(service)
            TestTree.addService(demo)
            top.notifications.log = []
            top.notifications.records = {}
        }
        function cleanup() {
            TestTree.clear()
        }

        function test_switchOverText_data() {
            return [
                { tag: "zero", val: 0, inputV: 230, text: "None" },
                { tag: "zero with the input gone", val: 0, inputV: 0, text: "None" },
                { tag: "bits 0 and 2", val: 0x05, inputV: 230,
                  text: "Rate of change of frecuency, Low AC frequency" },
                { tag: "bit 7", val: 0x80, inputV: 230, text: "Backfeed relay control count down" },
                { tag: "flags with the input gone", val: 0x05, inputV: 0, text: "AC input disconnected" },
                { tag: "invalid with the input gone", val: undefined, inputV: 0, text: "AC input disconnected" },
                { tag: "invalid", val: undefined, inputV: 230, text: "" },
                { tag: "negative", val: -3, inputV: 230, text: "" },
                { tag: "above 255 keeps the low bits", val: 0x102, inputV: 230, text: "High AC frequency" },
                { tag: "text", val: "abc", inputV: 230, text: "" }
            ]
        }
        function test_switchOverText(data) {
            TestTree.produce(uid("/Ac/ActiveIn/L2/V"), data.inputV)
            var items = make()
            compare(items.getSwitchOverInfoErrorFlagsText(data.val, 2), data.text)
        }

        function test_itemTextFollowsFlags() {
            TestTree.produce(uid("/Ac/ActiveIn/L1/V"), 231)
            TestTree.produce(uid("/Devices/0/ExtendStatus/SwitchoverInfo/ErrorFlags"), 0x08)
            var items = make()
            compare(items.switchOverInfoErrorFlagsL1.text, "Low AC voltage")
            TestTree.produce(uid("/Ac/ActiveIn/L1/V"), 0)
            compare(items.switchOverInfoErrorFlagsL1.text, "AC input disconnected")
        }

        function test_derivedFlags() {
            var items = make()
            verify(!items.isInverterCharger)
            TestTree.produce(uid("/Ac/NumberOfAcInputs"), 0)
            verify(!items.isInverterCharger)
            TestTree.produce(uid("/Ac/NumberOfAcInputs"), 2)
            verify(items.isInverterCharger)
            // No dongle: never limited.
            TestTree.produce(uid("/Interfaces/Kxbus/OperatingMode"), 2)
            verify(!items.limitedSecondaryMode)
            TestTree.addService("com.test.dongle")
            TestTree.produce("com.test.dongle/FirmwareVersion", 0x113FF)
            items.common.bleDongleFirmwareVersion.bind = "com.test.dongle/FirmwareVersion"
            verify(!items.limitedSecondaryMode)
            TestTree.produce("com.test.dongle/FirmwareVersion", 0x113FE)
            verify(items.limitedSecondaryMode)
        }

        function test_overriddenState_data() {
            return [
                { tag: "bulk, renewable", state: 4, renewable: 1, result: 0x101 },
                { tag: "float, renewable", state: 7, renewable: 1, result: 0x101 },
                { tag: "state 8", state: 8, renewable: 1, result: -1 },
                { tag: "no renewable", state: 4, renewable: 0, result: -1 }
            ]
        }
        function test_overriddenState(data) {
            TestTree.produce(uid("/State"), data.state)
            TestTree.produce(uid("/Dc/0/PreferRenewableEnergy"), data.renewable)
            var items = make()
            compare(items.getOverridenState(), data.result)
            compare(items.live_data.overridenState.value, data.result)
        }

        function test_activeLimitBoundLate() {
            var items = make(demo)
            compare(items.settings.activeInputCurrentLimit.bind, "")
            TestTree.produce(uid("/Ac/ActiveIn/CurrentLimit", demo), 16)
            TestTree.produceProperty(uid("/Ac/ActiveIn/CurrentLimit", demo), "max", 100)
            TestTree.produce(uid("/Mgmt/Connection", demo), "ZI.Var")
            compare(items.settings.activeInputCurrentLimit.bind, uid("/Ac/ActiveIn/CurrentLimit", demo))
            compare(items.settings.activeInputCurrentLimit.max, 50)

            var other = make()
            TestTree.produce(uid("/Ac/ActiveIn/CurrentLimit"), 16)
            TestTree.produceProperty(uid("/Ac/ActiveIn/CurrentLimit"), "max", 100)
            TestTree.produce(uid("/Mgmt/Connection"), "ZI.Var")
            compare(other.settings.activeInputCurrentLimit.max, 100)
        }

        function test_alarmsAndErrors() {
            TestTree.produce(uid("/Ac/NumberOfPhases"), 3)
            var items = make()
            TestTree.produce(uid("/Alarms/L1/Overload"), 2)
            compare(top.notifications.records["overloadAlarmL1"].name, "L1: Overload alarm")
            TestTree.produce(uid("/Alarms/L1/Overload"), 0)
            compare(top.notifications.log[top.notifications.log.length - 1], "-overloadAlarmL1")

            top.notifications.log = []
            TestTree.produce(uid("/KxbusError"), 17)
            verify(top.notifications.log.indexOf("+kxbusError17") !== -1, top.notifications.log)
            verify(top.notifications.log.indexOf("-kxbusError3") !== -1)
            compare(top.notifications.records["kxbusError17"].description,
                    "The number of devices in the ZI.Var system doesn't match the configuration.")
            TestTree.produce(uid("/KxbusError"), 25)
            compare(top.notifications.records["error"].name.indexOf("#25 "), 0)
            // The same number after a loss of validity is reported again.
            top.notifications.log = []
            TestTree.produce(uid("/KxbusError"), undefined, 1)
            TestTree.produce(uid("/KxbusError"), 25)
            verify(top.notifications.log.indexOf("+error") !== -1, top.notifications.log)
            TestTree.produce(uid("/KxbusError"), 0)
            compare(top.notifications.log[top.notifications.log.length - 1], "-error")
        }
    }
}
