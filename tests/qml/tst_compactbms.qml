import QtQuick
import QtTest
import qml

// The compact BMS item set over the test tree, raising into a real alert
// drawer that replaces entries as the family's page leaves it: error codes
// with shared ids, alarm levels, the short circuit, the product flags, the
// reason and sentinel texts and the gateway choices.
Item {
    id: top
    width: 400
    height: 900

    property bool isDemoProduct: false

    AlertNotificationDrawer {
        id: notifications
        width: 400
        height: 900
    }

    TestCase {
        id: testCase
        name: "CompactBmsItems"
        when: windowShown

        readonly property string service: "com.test.pimbrel"
        readonly property string mqttService: "com.test.pimbrel.mqtt_x"

        Component { id: itemsComponent; ZUdiItemsPimbrel {} }
        Component { id: tableComponent; AlarmsAndErrorsBms {} }

        function uid(path, prefix) {
            return Utils.path(prefix === undefined ? service : prefix, path)
        }

        function makeItems(prefix) {
            var items = createTemporaryObject(itemsComponent, testCase,
                                              { "bindPrefix": prefix === undefined ? service : prefix })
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
            TestTree.addService(mqttService)
            notifications.removeAllNotifications()
        }

        function cleanup() {
            TemperatureUnitConverter.setTemperatureUnit(0)
            TestTree.clear()
        }

        function test_errorCodes_data() {
            return [
                { tag: "shared id: 30 then 116 then 0", values: [30, 116, 0],
                  names: ["E-B30: Calibration lost", "E-B116: Calibration lost", ""],
                  texts: ["E-B30: Calibration lost", "E-B116: Calibration lost", "No error"] },
                { tag: "31 then 119", values: [31, 119],
                  names: ["E-B31: Settings data invalid/corrupt", "E-B119: Settings data invalid/corrupt"],
                  texts: ["E-B31: Settings invalid", "E-B119: Settings invalid"] },
                { tag: "described without a record", values: [26, 2],
                  names: ["E-B26: Contactor error", ""], texts: ["E-B26: Contactor error", "E-B02: No battery found"] },
                { tag: "neither record nor text", values: [15, 7],
                  names: ["E-B15: High temperature", ""], texts: ["E-B15", "E-B07"] }
            ]
        }

        function test_errorCodes(data) {
            var items = makeItems()
            for (var i = 0; i < data.values.length; ++i) {
                TestTree.produce(uid("/Bms/Error"), data.values[i])
                var ids = active()
                if (data.names[i] === "") {
                    compare(ids, [], "after " + data.values[i])
                } else {
                    compare(ids.length, 1, "one entry after " + data.values[i])
                    compare(entry(ids[0]).name, data.names[i])
                }
                compare(items.alarmsAndErrors.bmsError.text, data.texts[i])
            }
            TestTree.remove(uid("/Bms/Error"))
            compare(items.alarmsAndErrors.bmsError.text, "Unknown error")
        }

        function test_alarmLevels_data() {
            return [
                { tag: "low SOC 1, 2, 0", path: "/Alarms/LowSoc", values: [1, 2, 0],
                  after: [["alarmLowSocWarning"], ["alarmLowSocAlarm", "alarmLowSocWarning"], []] },
                { tag: "firmware failure keeps the warning name", path: "/Alarms/FirmwareUpdateFailure", values: [2],
                  after: [["firmwareUpdateFailureAlarm"]], name: "W-B11: Pending battery firmware update" },
                { tag: "a level without a record clears", path: "/Alarms/CellMeasurementsFault", values: [2, 3],
                  after: [["invalidMeasurementsAlarm"], []] }
            ]
        }

        function test_alarmLevels(data) {
            makeItems()
            for (var i = 0; i < data.values.length; ++i) {
                TestTree.produce(uid(data.path), data.values[i])
                compare(active(), data.after[i], "after " + data.values[i])
            }
            if (data.name !== undefined)
                compare(entry(data.after[0][0]).name, data.name)
            // An item that goes away leaves its alerts as they were.
            TestTree.remove(uid(data.path))
            compare(active(), data.after[data.after.length - 1])
        }

        function test_headlessTable() {
            var table = createTemporaryObject(tableComponent, testCase, { "drawer": null })
            compare(table.getAlarmIfActive({ "bind": "x/Alarms/Contactor", "value": 1 }).name, "W-B04: Bad contactor")
            compare(table.getAlarmIfActive({ "bind": "x/Alarms/Contactor", "value": 3 }), undefined)
            compare(table.getAlarmIfActive({ "bind": "x/Alarms/Unknown", "value": 1 }), undefined)
            compare(table.bmsErrors["27"].level, AlarmsAndErrors.EventLevel.Error)
            compare(table.bmsErrors["27"].description, undefined)
            compare(table.bmsErrors["26"].id, "bmsConcatorError")
            verify(table.alarmsAndWarnings["/Alarms/FirmwareUpdateFailure"]["2"].advice.indexOf(
                       Utils.shortLink("ngut")) !== -1)
            table.notifyBmsErrors(9)
            table.notifyAlarms({ "bind": "x/Alarms/LowSoc", "value": 2 })
        }

        // Two units listed on one gateway page share its drawer: each keeps
        // its own entry, named after its device.
        function test_sharedDrawer() {
            var a = createTemporaryObject(tableComponent, testCase, { "sharedDrawer": true, "bindPrefix": "dev.a",
                                              "deviceName": "Unit A" })
            var b = createTemporaryObject(tableComponent, testCase, { "sharedDrawer": true, "bindPrefix": "dev.b",
                                              "deviceName": "Unit B" })
            a.notifyAlarms({ "bind": "dev.a/Alarms/LowSoc", "value": 1 })
            b.notifyAlarms({ "bind": "dev.b/Alarms/LowSoc", "value": 1 })
            compare(active(), ["dev.a:alarmLowSocWarning", "dev.b:alarmLowSocWarning"])
            compare(JSON.parse(entry("dev.b:alarmLowSocWarning").record).device, "Unit B")
            a.notifyAlarms({ "bind": "dev.a/Alarms/LowSoc", "value": 0 })
            compare(active(), ["dev.b:alarmLowSocWarning"])
        }

        function test_shortCircuit() {
            var items = makeItems()
            TestTree.produce(uid("/Alarms/ShortCircuit"), 1)
            compare(active(), ["bmsAlarmShortCircuit"])
            var e = entry("bmsAlarmShortCircuit")
            compare(e.name, "A-A12: Short circuit")
            compare(e.icon, "qrc:/theme/ic_alarm_short_circuit.svg")
            TestTree.produce(uid("/Alarms/ShortCircuit"), 0)
            compare(active(), [])
            TestTree.produce(uid("/Alarms/ShortCircuit"), 2)
            TestTree.remove(uid("/Alarms/ShortCircuit"))
            compare(active(), [], "an item that goes away clears it")
        }

        function test_productFlags_data() {
            return [
                { tag: "not reported", pid: undefined, name: "Rezur OVA NG", soc: true, standby: false, heater: false },
                { tag: "0xC0F0", pid: 0xC0F0, name: "Rezur OVA NG", soc: true, standby: false, heater: false },
                { tag: "0xA1C2", pid: 0xA1C2, name: "Nuvrel NG KX.Can", soc: false, standby: true, heater: true },
                { tag: "0xA1D4", pid: 0xA1D4, name: "Nuvrel NG", soc: false, standby: false, heater: true,
                  alwaysOff: true },
                { tag: "0xA3E9", pid: 0xA3E9, name: "Rezur OVA NG 12-200", soc: true, standby: false, heater: false },
                { tag: "0xA3EC", pid: 0xA3EC, name: "pimbrel", soc: true, standby: false, heater: false },
                { tag: "0xA3ED", pid: 0xA3ED, name: "ZE.Vez IDE VU", soc: true, standby: false, heater: false }
            ]
        }

        function test_productFlags(data) {
            if (data.pid !== undefined)
                TestTree.produce(uid("/ProductId"), data.pid)
            TestTree.produce(uid("/Capabilities/HasHeatingDisallowedSupport"), 1)
            TestTree.produce(uid("/Capabilities/HasAuxOutputMode3Support"), true)
            var items = makeItems()
            compare(items.productName, data.name)
            compare(items.isSocChangeSupported, data.soc)
            compare(items.isStandbySupported, data.standby)
            compare(items.isHeaterSupported, data.heater)
            compare(items.isHeatingAlwaysOffSupported, data.alwaysOff === true)
            compare(items.isExternalAlarmSignalSupported, data.alwaysOff === true)
        }

        function test_reasonTexts_data() {
            return [
                { tag: "charge 0x81", path: "/ChargeOffReason", item: "chargeOffReason", value: 0x81,
                  text: "Not allowed by battery,Disabled by user" },
                { tag: "charge 0x20", path: "/ChargeOffReason", item: "chargeOffReason", value: 0x20, text: "" },
                { tag: "system charge 0x06", path: "/Charge2OffReason", item: "systemChargeOffReason", value: 0x06,
                  text: "Alternator/Starter voltage too low,Temperature too high" },
                { tag: "allow 0x99 in its own order", path: "/AllowToChargeOffReason",
                  item: "allowToChargeOffReason", value: 0x99,
                  text: "Not allowed by battery,REMOTE disconnected,Disabled by user,Internal reason" },
                { tag: "allow drops charge-only bits", path: "/AllowToDischargeOffReason",
                  item: "allowToDischargeOffReason", value: 0x46, text: "" }
            ]
        }

        function test_reasonTexts(data) {
            var items = makeItems()
            TestTree.produce(uid(data.path), data.value)
            var fn = data.path === "/AllowToChargeOffReason" || data.path === "/AllowToDischargeOffReason"
                    ? items.getAllowToChargeOffReasonText : items.getChargeOffReasonText
            compare(fn(data.value), data.text)
            if (data.text !== "")
                compare(items.live_data[data.item].text, data.text)
        }

        function test_sentinels() {
            var items = makeItems()
            var d = items.live_data
            TestTree.produce(uid("/System/MinCellVoltage"), 655.35)
            compare(d.cellVoltageMin.text, d.cellVoltageMin.invalidText)
            TestTree.produce(uid("/System/MinCellVoltage"), 655.34)
            compare(d.cellVoltageMin.text, "655.34V")
            for (var unit = 0; unit < 2; ++unit) {
                TemperatureUnitConverter.setTemperatureUnit(unit)
                TestTree.produce(uid("/System/MinCellTemperature"), 20)
                TestTree.produce(uid("/System/MinCellTemperature"), 382.2)
                compare(d.cellTemperatureMin.text, d.cellTemperatureMin.invalidText, "unit " + unit)
            }
            TestTree.produce(uid("/System/MinCellTemperature"), 20)
            compare(d.cellTemperatureMin.text, "68°F")
        }

        function test_gatewayChoices_data() {
            return [
                { tag: "direct", prefix: "com.test.pimbrel", current: "/Dc/0/Current_ma", time: "" },
                { tag: "gateway", prefix: "com.test.pimbrel.mqtt_x", current: "/Dc/0/Current",
                  time: Qt.formatDateTime(new Date(0), "yyyy-MM-dd hh:mm") }
            ]
        }

        function test_gatewayChoices(data) {
            var items = makeItems(data.prefix)
            TestTree.produce(uid("/Dc/0/Current", data.prefix), -10.5)
            TestTree.produce(uid("/Dc/0/Current_ma", data.prefix), -10.55)
            TestTree.produce(uid("/Dc/0/Voltage", data.prefix), 13.2)
            compare(items.live_data.batteryCurrent.bind, uid(data.current, data.prefix))
            var current = data.current === "/Dc/0/Current" ? -10.5 : -10.55
            fuzzyCompare(items.live_data.batteryPower.value, 13.2 * current, 1e-9)
            compare(items.live_data.batteryPower.text, "-139W")
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Time", data.prefix), 0)
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Timestamp", data.prefix), 0)
            var time = items.history.lastError1Time
            compare(time.bind, uid(data.time === "" ? "/Diagnostics/LastErrors/1/Timestamp"
                                                     : "/Diagnostics/LastErrors/1/Time", data.prefix))
            if (data.time === "")
                compare(items.uptimeTimeStampToDate(time.value), "")
            else
                compare(time.text, data.time)
        }

        function test_uptimeTimestamp() {
            var items = makeItems()
            TestTree.produce(uid("/Diagnostics/LastErrors/2/Timestamp"), 100)
            compare(items.uptimeTimeStampToDate(100), "", "no uptime yet")
            TestTree.produce(uid("/Uptime"), 3700)
            TestTree.produce(uid("/Diagnostics/LastErrors/2/Timestamp"), 101)
            var expected = Qt.formatDateTime(new Date(Date.now() - 3599 * 1000), "yyyy-MM-dd hh:mm")
            var text = items.history.lastError2Time.text
            // The minute may turn between the two readings of the clock.
            verify(text === expected || text === Qt.formatDateTime(new Date(Date.now() - 3659 * 1000),
                                                                    "yyyy-MM-dd hh:mm"), text)
        }

        function test_preAlarm() {
            var items = makeItems()
            TestTree.produce(uid("/Bms/Flags"), 1 << 27)
            verify(items.preAlarm)
            TestTree.remove(uid("/Bms/Flags"))
            verify(items.preAlarm, "kept while unknown")
            TestTree.produce(uid("/Bms/Flags"), 1 << 26)
            verify(!items.preAlarm)
        }

        function test_modeAndStateTexts() {
            var items = makeItems()
            var cases = [["/Mode", "mode", 0xFC, "Standby"], ["/Mode", "mode", 5, "--"],
                         ["/Bms/State", "bmsState", 17, "Contactor check"], ["/State", "state", 0xFB, "Test mode"],
                         ["/Balancer/Status", "balancerStatus", 3, "Imbalance"], ["/Balancer/Status", "balancerStatus", 4, "--"]]
            for (var i = 0; i < cases.length; ++i) {
                TestTree.produce(uid(cases[i][0]), cases[i][2])
                var group = cases[i][1] === "mode" ? items.settings : items.live_data
                compare(group[cases[i][1]].text, cases[i][3], cases[i][0] + " " + cases[i][2])
            }
        }
    }
}
