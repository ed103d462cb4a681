import QtQuick
import QtTest
import qml

// The irradiance sensor's data items over a service of the item tree: error
// codes and alarm levels as alerts of a real drawer, the look-up of an
// active alarm, the clock check and what it writes, and the texts the page
// shows.
Item {
    id: top
    width: 400
    height: 600

    // What a device page offers the items object by name.
    property alias notifications: drawer

    AlertNotificationDrawer {
        id: drawer
        width: top.width
        height: top.height
        showTime: false
    }

    Component {
        id: itemsComponent
        ZUdiItemsBrevan {
            bindPrefix: "sensor.0"
        }
    }

    TestCase {
        name: "IrradianceSensor"

        property var items: null

        function init() {
            drawer.removeAllNotifications()
            TestTree.clear()
            TestTree.addService("sensor.0")
            items = createTemporaryObject(itemsComponent, top)
            verify(items)
        }

        // A value as the device gives it; none makes the item Offline.
        function produce(item, value) {
            TestTree.produce(item.uid, value, value === undefined ? 1 : 4)
        }

        // Names of the alerts the drawer shows as not ended.
        function activeAlerts() {
            var names = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                var row = drawer.alertsModel.get(i)
                if (row.deletionTime === "")
                    names.push(row.name)
            }
            return names.sort()
        }

        function test_errorCodes_data() {
            return [{
                    "tag": "known code posts its entry",
                    "codes": [119],
                    "shown": ["#119 Settings data invalid/corrupt"]
                }, {
                    "tag": "a later 0 ends it",
                    "codes": [119, 0],
                    "shown": []
                }, {
                    "tag": "another code replaces it",
                    "codes": [116, 122],
                    "shown": ["#122 History data is invalid"]
                }, {
                    "tag": "code outside the table",
                    "codes": [120, 7],
                    "shown": []
                }, {
                    "tag": "lost value keeps the alert",
                    "codes": [121, undefined],
                    "shown": ["#121 Tester fail"]
                }, {
                    "tag": "same code again after a lost value",
                    "codes": [121, undefined, 121],
                    "shown": ["#121 Tester fail"]
                }]
        }

        function test_errorCodes(data) {
            for (var i = 0; i < data.codes.length; ++i)
                produce(items.live_data.error, data.codes[i])
            compare(activeAlerts(), data.shown)
        }

        function test_alarmLevels_data() {
            return [{
                    "tag": "warning",
                    "levels": [1],
                    "shown": ["Low battery voltage warning"]
                }, {
                    "tag": "warning then alarm replaces it",
                    "levels": [1, 2],
                    "shown": ["Low battery voltage alarm"]
                }, {
                    "tag": "alarm then 0 ends it",
                    "levels": [1, 2, 0],
                    "shown": []
                }, {
                    "tag": "another number ends it",
                    "levels": [2, 3],
                    "shown": []
                }, {
                    "tag": "a text ends it",
                    "levels": [2, "2"],
                    "shown": []
                }]
        }

        function test_alarmLevels(data) {
            for (var i = 0; i < data.levels.length; ++i)
                produce(items.alarms.lowVoltageAlarm, data.levels[i])
            compare(activeAlerts(), data.shown)
        }

        function test_twoPathsTwoAlerts() {
            var low = items.alarms.lowTemperatureAlarm
            var incomplete = items.alarms.configurationIncomplete
            produce(low, 1)
            produce(incomplete, 2)
            compare(activeAlerts(), ["Configuration incomplete alarm", "Low temperature warning"])
            produce(low, 0)
            compare(activeAlerts(), ["Configuration incomplete alarm"])
        }

        function test_activeAlarmLookUp_data() {
            return [{
                    "tag": "no value",
                    "value": undefined,
                    "expected": undefined
                }, {
                    "tag": "zero",
                    "value": 0,
                    "expected": ""
                }, {
                    "tag": "warning",
                    "value": 1,
                    "expected": "Configuration incomplete warning"
                }, {
                    "tag": "alarm",
                    "value": 2,
                    "expected": "Configuration incomplete alarm"
                }]
        }

        function test_activeAlarmLookUp(data) {
            var item = items.alarms.configurationIncomplete
            produce(item, data.value)
            var found = items.alarmsAndErrors.getAlarmIfActive(item)
            if (data.expected === undefined || data.expected === "")
                compare(found, data.expected)
            else
                compare(found.name, data.expected)
        }

        function test_clockCheck_data() {
            var now = Math.floor(Date.now() / 1000)
            // Ahead of the host: the test's own run time only shrinks the
            // difference.
            return [{
                    "tag": "299 s ahead",
                    "clock": now + 299,
                    "set": false
                }, {
                    "tag": "301 s behind",
                    "clock": now - 301,
                    "set": true
                }, {
                    "tag": "no clock",
                    "clock": undefined,
                    "set": true
                }]
        }

        function test_clockCheck(data) {
            produce(items.live_data.deviceRtcTimestamp, data.clock)
            TestTree.clearWrites()
            var before = Math.floor(Date.now() / 1000)
            items.allSettingsFetched = true
            var after = Math.ceil(Date.now() / 1000)
            var log = TestTree.writes()
            if (!data.set) {
                compare(log.length, 0)
                return
            }
            compare(log.length, 1)
            compare(log[0].uid, items.live_data.deviceRtcSet.uid)
            var written = log[0].value
            compare(written.length, 2)
            verify(written[0] >= before && written[0] <= after, written[0])
            compare(written[1], -new Date().getTimezoneOffset() * 60)
        }

        function test_texts() {
            produce(items.live_data.timeSinceLastSun, 90)
            compare(items.live_data.timeSinceLastSun.text, Utils.secondsToString(5400))
            produce(items.live_data.irradiance, 523.44)
            compare(items.live_data.irradiance.text, "523.4W/m2")
        }
    }
}
