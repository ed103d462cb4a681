import QtQuick
import QtTest
import qml

// The off-reason explainer into a real drawer: which bits reach it, in which
// order, with which texts, and that a second press rebuilds the list.
Item {
    id: top
    width: 400
    height: 900

    AlertNotificationDrawer {
        id: drawer
        width: 400
        height: 900
    }

    TestCase {
        id: testCase
        name: "OffReasons"
        when: windowShown

        Component { id: reasonsComponent; ChargeDischargeOffReasons {} }

        function rows() {
            var out = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                var row = drawer.alertsModel.get(i)
                out.push(JSON.parse(row.alarmKey) + " " + row.name.split(":")[0])
            }
            return out
        }

        function init() {
            drawer.removeAllNotifications()
        }

        function test_shown_data() {
            var all = []
            for (var n = 1; n <= 15; ++n)
                all.push(n)
            return [
                { tag: "only enabled reasons", enabled: [1, 3], raw: 0x0002, rows: [] },
                { tag: "0x8000 is no reason", enabled: all, raw: 0x8000, rows: [] },
                { tag: "ascending, ids by bit value", enabled: [1, 3, 12], raw: 0x0805,
                  rows: ["r1 #1", "r4 #3", "r2048 #12"] },
                { tag: "highest reason", enabled: all, raw: 0xC000, rows: ["r16384 #15"] }
            ]
        }

        function test_shown(data) {
            var props = { "offReasonRawValue": data.raw }
            for (var i = 0; i < data.enabled.length; ++i)
                props["r" + data.enabled[i] + "Enabled"] = true
            var reasons = createTemporaryObject(reasonsComponent, top, props)
            drawer.alarmCreated({ "id": "stale", "name": "old" })
            reasons.showOffReasonPopupAlarm(drawer)
            compare(rows(), data.rows)
            reasons.showOffReasonPopupAlarm(drawer)
            compare(rows(), data.rows, "a second press gives the same list")
        }

        function test_texts() {
            var reasons = createTemporaryObject(reasonsComponent, top, {
                                                    "offReasonRawValue": 0x0803, "r1Enabled": true,
                                                    "r2Enabled": true, "r12Enabled": true,
                                                    "r2Name": "#2: Alternator", "r2Description": "own"
                                                })
            reasons.showOffReasonPopupAlarm(drawer)
            compare(drawer.alertsModel.get(0).description,
                    "Battery prevents charging.This may occur if there is no communication with the battery (yet) or if the battery configuration is invalid.")
            compare(drawer.alertsModel.get(1).name, "#2: Alternator")
            compare(drawer.alertsModel.get(1).description, "own")
            compare(drawer.alertsModel.get(1).icon, "qrc:/theme/ic_alarm_bat_volt_high.svg")
            compare(drawer.alertsModel.get(2).description, "Charge current is too high")
            reasons.isChargeOffReason = false
            reasons.offReasonRawValue = 0x0801
            reasons.showOffReasonPopupAlarm(drawer)
            compare(drawer.alertsModel.get(0).description,
                    "Battery prevents discharging.This may occur if there is no communication with the battery (yet) or if the battery configuration is invalid.")
            compare(drawer.alertsModel.get(1).description, "Discharge current is too high")
            compare(drawer.alertsModel.count, 2)
        }
    }
}
