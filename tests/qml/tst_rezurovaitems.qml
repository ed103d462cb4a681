import QtQuick
import QtTest
import qml

// The rezur OVA and current-limiter item sets over the test tree, raising
// into real drawers: one that keeps listed entries (as the rezur OVA page
// sets it) and one that replaces them (the current-limiter page).
Item {
    id: top
    width: 400
    height: 900

    property bool isDemoProduct: false
    property bool keepListed: true

    AlertNotificationDrawer {
        id: notifications
        width: 400
        height: 900
        replaceExistingNotification: !top.keepListed
    }

    TestCase {
        id: testCase
        name: "RezurOvaItems"
        when: windowShown

        readonly property string service: "com.test.rezurova"

        Component { id: rezurComponent; ZUdiItemsRezurOva {} }
        Component { id: limiterComponent; ZUdiItemsZezurOroDA {} }
        Component { id: rezurTable; AlarmsAndErrorsRezurOva {} }
        Component { id: limiterTable; AlarmsAndErrorsZezurOroDA {} }

        function uid(path) {
            return Utils.path(service, path)
        }

        function makeItems(limiter) {
            var items = createTemporaryObject(limiter ? limiterComponent : rezurComponent, testCase,
                                              { "bindPrefix": service })
            verify(items)
            return items
        }

        function active() {
            var ids = []
            for (var i = 0; i < notifications.alertsModel.count; ++i) {
                var row = notifications.alertsModel.get(i)
                if (row.deletionTime === "")
                    ids.push(JSON.parse(row.alarmKey))
            }
            return ids.sort()
        }

        function entry(id) {
            var i = notifications.getExistingAlarm(id)
            return i === -1 ? null : notifications.alertsModel.get(i)
        }

        function init() {
            TestTree.addService(service)
            notifications.removeAllNotifications()
            top.keepListed = true
        }

        function cleanup() {
            TestTree.clear()
        }

        function test_flags() {
            makeItems(false)
            TestTree.produce(uid("/Bms/Flags"), 0x1000)
            compare(active(), ["bmsWarningUnderVoltage"])
            TestTree.produce(uid("/Bms/Flags"), 0x8800)
            compare(active(), ["bmsAlarmOverTemperature", "bmsAlarmUnderVoltage"])
            TestTree.remove(uid("/Bms/Flags"))
            compare(active(), ["bmsAlarmOverTemperature", "bmsAlarmUnderVoltage"], "unknown flags leave them")
            TestTree.produce(uid("/Bms/Flags"), 0)
            compare(active(), [])
        }

        function test_sharedErrorId_data() {
            return [
                { tag: "keeping drawer", keep: true, name: "E-B119: Settings data invalid/corrupt" },
                { tag: "replacing drawer", keep: false, name: "E-B119: Settings data invalid/corrupt" }
            ]
        }

        // The later code clears the shared id first and raises it last, so
        // its entry is the active one in either drawer (a drawer that keeps
        // listed entries brings a cleared one back).
        function test_sharedErrorId(data) {
            top.keepListed = data.keep
            makeItems(false)
            TestTree.produce(uid("/Bms/Error"), 31)
            TestTree.produce(uid("/Bms/Error"), 119)
            compare(active(), ["bmsErrorInvalidSettings"])
            compare(entry("bmsErrorInvalidSettings").name, data.name)
            TestTree.produce(uid("/Bms/Error"), 0)
            compare(active(), [])
        }

        function test_shortCircuit() {
            top.keepListed = false
            makeItems(false)
            TestTree.produce(uid("/Alarms/ShortCircuit"), 1)
            compare(entry("bmsAlarmShortCircuit").name, "W-A12: Short circuit")
            TestTree.produce(uid("/Alarms/ShortCircuit"), 2)
            compare(entry("bmsAlarmShortCircuit").name, "A-A12: Short circuit")
            compare(active(), ["bmsAlarmShortCircuit"])
            TestTree.produce(uid("/Alarms/ShortCircuit"), 0)
            compare(active(), [])
        }

        function test_tables_data() {
            return [
                { tag: "rezur OVA", limiter: false, e116: "E-B116: Calibration lost", warningLevel: 1,
                  advice: "Rezur OVA requires replacement" },
                { tag: "current limiter", limiter: true, e116: "E-B30: Calibration lost", warningLevel: 2,
                  advice: "Zezur ORO DA requires replacement" }
            ]
        }

        function test_tables(data) {
            var t = createTemporaryObject(data.limiter ? limiterTable : rezurTable, testCase, { "drawer": null })
            compare(t.chargerErrors["116"].name, data.e116)
            compare(t.chargerErrors["120"].name, "E-B33: Reference Voltage failure")
            verify(t.chargerErrors["120"].advice.endsWith(data.advice), t.chargerErrors["120"].advice)
            compare(t.bmsFlags["12"].level, data.warningLevel)
            var high = t.getAlarmIfActive({ "bind": "x/Alarms/HighInternalTemperature", "value": 1 })
            compare(high.name, "A-B15: Over temperature")
            compare(high.level, AlarmsAndErrors.EventLevel.Warning)
            compare(t.getAlarmIfActive({ "bind": "x/Alarms/LowCellVoltage", "value": 3 }), undefined)
            compare(t.bmsErrors["30"].description, undefined)
        }

        function test_texts_data() {
            return [
                { tag: "device off 0", path: "/DeviceOffReason", item: "deviceOffReason", value: 0, text: "Device Off" },
                { tag: "device off 5", path: "/DeviceOffReason", item: "deviceOffReason", value: 5, text: "Device Off" },
                { tag: "load state 4", path: "/Load/State", item: "loadState", value: 4, text: "--" },
                { tag: "load state 2", path: "/Load/State", item: "loadState", value: 2, text: "Charging enabled" },
                { tag: "charge off 0x48", path: "/ChargeOffReason", item: "chargeOffReason", value: 0x48,
                  text: "REMOTE disconnected,Battery voltage above charge limit" },
                { tag: "allow 0x90", path: "/AllowToChargeOffReason", item: "allowToChargeOffReason", value: 0x90,
                  text: "Disabled by user,Internal reason" }
            ]
        }

        function test_texts(data) {
            var items = makeItems(false)
            TestTree.produce(uid(data.path), data.value)
            compare(items.live_data[data.item].text, data.text)
        }

        // Without the Ziviru+ output the live data waits for 13 items.
        function test_limiterLiveData() {
            var items = makeItems(true)
            compare(items.live_data.systemVoltage.bind, "")
            compare(items.live_data.charge2OffReason.bind, "")
            compare(items.live_data.loadState.bind, "")
            TestTree.produce(uid("/Bms/Flags"), 0x1000)
            compare(entry("bmsWarningUnderVoltage").name, "W-B12: Under voltage warning")
            compare(JSON.parse(entry("bmsWarningUnderVoltage").record).level, AlarmsAndErrors.EventLevel.Alarm)
        }
    }
}
