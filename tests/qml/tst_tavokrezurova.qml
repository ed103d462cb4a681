import QtQuick
import QtTest
import qml

// The modular BMS item set over the test tree, raising into a real alert
// drawer that, as on the device page, does not replace entries: errors and
// alarm levels, lost distributors, blown fuses by name and by the older bit
// word, power, the gateway choices, error times and the demo reactions.
Item {
    id: top
    width: 400
    height: 900

    property bool isDemoProduct: false
    // The page's name for its item set: null while the set is being made.
    property var items: null

    AlertNotificationDrawer {
        id: notifications
        width: 400
        height: 900
        replaceExistingNotification: false
    }

    TestCase {
        id: testCase
        name: "TavokRezurOvaItems"
        when: windowShown

        readonly property string service: "com.test.rezur"
        readonly property string mqttService: "com.test.rezur.mqtt_x"

        Component { id: itemsComponent; ZUdiItemsTavokRezurOVA {} }
        Component { id: tableComponent; AlarmsAndErrorsTavokRezurOVA {} }
        Component { id: distributorsComponent; PageDistributorsTavokRezurOva { width: 400; height: 900 } }
        Component { id: historyComponent; PageHistoryTavokRezurOva { width: 400; height: 900 } }
        Component { id: settingsComponent; PageSettingsTavokRezurOVA { width: 400; height: 900 } }
        Component {
            id: bmsItemsComponent
            ProductZUdiItems {
                id: bmsItems
                readonly property ZUdiItemGroup settings: ZUdiItemGroup {
                    readonly property ZUdiItem bmsPresent: ZUdiItem { bind: Utils.path(bmsItems.bindPrefix, "/Settings/BmsPresent") }
                }
            }
        }
        Component { id: fusePageComponent; PageSettingsDistributor { width: 400; height: 900 } }
        Component { id: bmsControlComponent; PageSettingsBmsControl { width: 400; height: 900 } }

        function uid(path, prefix) {
            return Utils.path(prefix === undefined ? service : prefix, path)
        }

        function makeItems(prefix) {
            var items = createTemporaryObject(itemsComponent, testCase,
                                              { "bindPrefix": prefix === undefined ? service : prefix })
            verify(items)
            top.items = items
            return items
        }

        // Active entries by id, in the drawer's order.
        function active() {
            var ids = []
            for (var i = 0; i < notifications.alertsModel.count; ++i) {
                var row = notifications.alertsModel.get(i)
                if (row.deletionTime === "")
                    ids.push(JSON.parse(row.alarmKey))
            }
            return ids
        }

        function entry(id) {
            var i = notifications.getExistingAlarm(id)
            return i === -1 ? null : notifications.alertsModel.get(i)
        }

        function init() {
            TestTree.addService(service)
            TestTree.addService(mqttService)
            notifications.removeAllNotifications()
            top.isDemoProduct = false
        }

        function cleanup() {
            top.items = null
            TemperatureUnitConverter.setTemperatureUnit(0)
            TestTree.clear()
            if (Translations.selectedLanguage !== "en")
                Translations.selectLanguage("en")
        }

        function test_bmsErrors() {
            var items = makeItems()
            TestTree.produce(uid("/Bms/Error"), 25)
            compare(active(), ["bmsErrorPreCharge"])
            compare(items.live_data.bmsError.text, "Pre-charger error")
            TestTree.produce(uid("/Bms/Error"), 0)
            compare(active(), [])
            compare(items.live_data.bmsError.text, "No Error")
            TestTree.produce(uid("/Bms/Error"), 13)
            compare(active(), [], "a code without a record raises nothing")
            compare(items.live_data.bmsError.text, "Overvoltage")
            TestTree.produce(uid("/Bms/Error"), 250)
            compare(items.live_data.bmsError.text, "Error #250")
            TestTree.produce(uid("/Bms/Error"), 116)
            compare(entry("bmsErrorB116CalibrationLost").name, "E-B116: Calibration lost")
            TestTree.remove(uid("/Bms/Error"))
            compare(active(), ["bmsErrorB116CalibrationLost"], "an undefined code leaves the drawer alone")
            compare(items.live_data.bmsError.text, "Unknown error")
        }

        function test_alarmLevels_data() {
            return [
                { tag: "low SOC 2, 1, 0", path: "/Alarms/LowSoc", values: [2, 1, 0],
                  after: [["alarmLowSocAlarm"], ["alarmLowSocAlarm", "alarmLowSocWarning"], []] },
                { tag: "BMS cable warning is an alarm", path: "/Alarms/BmsCable", values: [1, 0],
                  after: [["bmsCableDisconnected"], []], level: 2 },
                { tag: "a level without a record clears", path: "/Alarms/Contactor", values: [2, 3],
                  after: [["bmsContactorAlarm"], []] },
                { tag: "repeat keeps one entry", path: "/Alarms/HighCellVoltage", values: [1, 1],
                  after: [["highCellVoltageWarning"], ["highCellVoltageWarning"]] }
            ]
        }

        function test_alarmLevels(data) {
            makeItems()
            for (var i = 0; i < data.values.length; ++i) {
                TestTree.produce(uid(data.path), data.values[i])
                compare(active(), data.after[i], "after " + data.values[i])
            }
            if (data.level !== undefined) {
                TestTree.produce(uid(data.path), 1)
                compare(JSON.parse(entry(active()[0]).record).level, data.level)
            }
        }

        function test_getAlarmIfActive() {
            // Headless, as the read-out cache asks it: plain records.
            var table = createTemporaryObject(tableComponent, testCase, { "drawer": null })
            compare(table.getAlarmIfActive({ "bind": "x/Alarms/Contactor", "value": 0 }), "")
            compare(table.getAlarmIfActive({ "bind": "x/Alarms/Contactor", "value": 2 }).id, "bmsContactorAlarm")
            compare(table.getAlarmIfActive({ "bind": "x/Alarms/Contactor", "value": undefined }), undefined)
            compare(table.getAlarmIfActive({ "bind": "x/Alarms/Unknown", "value": 1 }), "")
            compare(table.bmsErrors["25"].level, AlarmsAndErrors.EventLevel.Error)
            verify(table.alarmsAndWarnings["/Alarms/FirmwareUpdateFailure"]["1"].advice.indexOf("/ngut'") !== -1)
            table.notifyBmsErrors(9)
            table.notifyAlarms({ "bind": "x/Alarms/LowSoc", "value": 2 })
        }

        function test_fuses() {
            var items = makeItems()
            var g = items.distributor_settings_and_live_data
            TestTree.produce(uid("/Distributor/B/Fuse/2/Name"), "Inverter")
            TestTree.produce(uid("/Distributor/B/Fuse/2/Status"), 3)
            compare(entry("fuseB3Blown").name, "A-FB3: Fuse \"Inverter\" is blown")
            compare(g.fuseStatusB3.text, "Blown")
            // A new name renews the entry in the no-replace drawer.
            TestTree.produce(uid("/Distributor/B/Fuse/2/Name"), "")
            compare(entry("fuseB3Blown").name, "A-FB3: Fuse \"B3\" is blown")
            TestTree.produce(uid("/Distributor/B/Fuse/2/Status"), 2)
            compare(active(), [])

            // A fuse without its own state: the older word decides A1 to D4.
            TestTree.produce(uid("/Distributor/FuseStatus"), 0x0001)
            compare(active(), ["fuseA1Blown"])
            TestTree.produce(uid("/Distributor/E/Fuse/0/Status"), 0)
            compare(active(), ["fuseA1Blown"])
            TestTree.produce(uid("/Distributor/FuseStatus"), 0x8000)
            compare(active(), ["fuseD4Blown"])
            TestTree.produce(uid("/Distributor/FuseStatus"), 0)
            compare(active(), [])

            // A fuse with a state of its own keeps its alert when another
            // fuse without one runs the older evaluation.
            TestTree.produce(uid("/Distributor/B/Fuse/2/Status"), 3)
            TestTree.produce(uid("/Distributor/E/Fuse/1/Status"), 0)
            compare(active(), ["fuseB3Blown"])
        }

        function test_fuseWhileItemsAreMade() {
            makeItems()
            top.items = null
            TestTree.produce(uid("/Distributor/FuseStatus"), 0x0001)
            TestTree.produce(uid("/Distributor/A/Fuse/0/Status"), 3)
            compare(active(), [], "without the page's set nothing is blown")
        }

        function test_distributors() {
            var items = makeItems()
            TestTree.produce(uid("/Distributor/G/Status"), 3)
            compare(entry("distributorGLost").name, "W-D07: Communication with distributor \"G\" lost")
            compare(items.distributor_settings_and_live_data.distributorGStatus.text, "Communication Lost")
            TestTree.produce(uid("/Distributor/G/Status"), 1)
            compare(active(), [])
            compare(items.distributor_settings_and_live_data.distributorGStatus.text, "Connected")
            TestTree.produce(uid("/Distributor/G/Status"), 7)
            compare(items.distributor_settings_and_live_data.distributorGStatus.text, "--")
        }

        function test_powerAndCurrent_data() {
            return [
                { tag: "direct, milliamperes", prefix: "", ma: -3.5, plain: -3.4, power: "-45W", current: "-3.50A" },
                { tag: "direct, plain only", prefix: "", ma: undefined, plain: -3.5, power: "-45W", current: "-3.5A" },
                { tag: "gateway ignores milliamperes", prefix: "mqtt", ma: -3.46, plain: -3.5, power: "-45W", current: "-3.5A" }
            ]
        }

        function test_powerAndCurrent(data) {
            var prefix = data.prefix === "mqtt" ? mqttService : service
            var items = makeItems(prefix)
            compare(items.live_data.batteryPower.value, undefined)
            TestTree.produce(uid("/Dc/0/Voltage", prefix), 12.80)
            TestTree.produce(uid("/Dc/0/Current", prefix), data.plain)
            if (data.ma !== undefined)
                TestTree.produce(uid("/Dc/0/Current_ma", prefix), data.ma)
            compare(items.live_data.batteryCurrent.text, data.current)
            compare(items.live_data.batteryPower.text, data.power)
        }

        function test_errorTimes() {
            var local = makeItems()
            TestTree.produce(uid("/Uptime"), 1000)
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Timestamp"), 400)
            var expected = Qt.formatDateTime(new Date((Math.floor(Date.now() / 1000) - 600) * 1000),
                                             "yyyy-MM-dd hh:mm")
            compare(local.lastErrorTimeText(1), expected)
            TestTree.produce(uid("/Diagnostics/LastErrors/2/Timestamp"), 0)
            compare(local.lastErrorTimeText(2), "")
            TestTree.produce(uid("/Diagnostics/LastErrors/3/Timestamp"), 5000)
            compare(local.lastErrorTimeText(3), "before last restart")
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Error"), 31)
            compare(local.history.lastError1.text, "Settings invalid")

            var remote = makeItems(mqttService)
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Time", mqttService), 1709647620)
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Timestamp", mqttService), 5)
            compare(remote.lastErrorTimeText(1),
                    Qt.formatDateTime(new Date(1709647620 * 1000), "yyyy-MM-dd hh:mm"))
        }

        function test_historyTexts() {
            var items = makeItems()
            TestTree.produce(uid("/History/MinCellVoltage"), 655.35)
            TestTree.produce(uid("/History/MaxCellVoltage"), 3.456)
            compare(items.history.minCellVoltage.text, items.history.minCellVoltage.invalidText)
            compare(items.history.maxCellVoltage.text, "3.46V")
            TemperatureUnitConverter.setTemperatureUnit(1)
            TestTree.produce(uid("/History/MinimumTemperature"), 10)
            compare(items.history.minTemp.text, "50.0°F")
        }

        function test_texts() {
            var items = makeItems()
            var cases = [[3, "On"], [4, "Off"], [0xFC, "Standby"], [5, "--"]]
            for (var i = 0; i < cases.length; ++i)
                compare(items.getModeText(cases[i][0]), cases[i][1])
            compare(items.stateToText(17), "Contactor check")
            compare(items.stateToText(undefined), "--")
        }

        function test_demoReactions_data() {
            return [
                { tag: "demo 24 to 48 V", demo: true, volts: [24, 48], charged: 28.4 },
                { tag: "demo first voltage only sets the base", demo: true, volts: [24], charged: 14.2 },
                { tag: "not a demo", demo: false, volts: [24, 48], charged: 14.2 }
            ]
        }

        function test_demoReactions(data) {
            top.isDemoProduct = data.demo
            var items = makeItems()
            TestTree.produce(uid("/Settings/ChargedVoltage"), 14.2)
            TestTree.clearWrites()
            for (var i = 0; i < data.volts.length; ++i)
                TestTree.produce(uid("/Settings/BatteryVoltage"), data.volts[i])
            var writes = TestTree.writes().filter(function (w) { return String(w.uid).indexOf("ChargedVoltage") !== -1 })
            if (data.charged === 14.2)
                compare(writes.length, 0)
            else
                fuzzyCompare(Number(writes[writes.length - 1].value), data.charged, 1e-9)

            TestTree.clearWrites()
            TestTree.produce(uid("/Mode"), 0xFC)
            var byPath = {}
            TestTree.writes().forEach(function (w) { byPath[String(w.uid).substring(service.length)] = w.value })
            if (data.demo) {
                compare(byPath["/Bms/State"], 14)
                compare(byPath["/Io/AllowToCharge"], 0)
                compare(byPath["/Io/AllowToDischarge"], 0)
            } else {
                compare(Object.keys(byPath).length, 0)
            }
        }

        function test_deviceOffReasons() {
            var items = makeItems()
            TestTree.produce(uid("/DeviceOffReason"), 0x4D)
            var log = []
            items.checkDeviceOffReason({ "alarmCreated": function (a) { log.push(a.id + " " + a.name.split(":")[0]) } })
            compare(log, ["r1 #OR1", "r3 #OR3", "r4 #OR4", "r7 #OR7"])
        }

        function cell(page, name) {
            var c = findChild(page, name)
            verify(c, name)
            return c
        }

        // In German the status cells name the distributors with the word of
        // the tab and of the fuse headers, not the word for a dealer.
        function test_distributorsTabInGerman() {
            Translations.selectLanguage("de")
            var items = makeItems()
            var page = createTemporaryObject(distributorsComponent, top, { "items": items })
            TestTree.produce(uid("/Distributor/E/Status"), 1)
            compare(cell(page, "fuseSectionE").description, "Sicherungen von Verteiler E")
            for (var letter of ["A", "B", "C", "D", "E"])
                compare(cell(page, "distributorCell" + letter).description, "Verteiler " + letter)
        }

        function test_distributorsTab() {
            var items = makeItems()
            var page = createTemporaryObject(distributorsComponent, top, { "items": items })
            TestTree.produce(uid("/Distributor/A/Status"), 1)
            TestTree.produce(uid("/Distributor/B/Status"), 2)
            TestTree.produce(uid("/Distributor/C/Status"), 3)
            TestTree.produce(uid("/Distributor/D/Status"), 0)
            TestTree.produce(uid("/Distributor/E/Status"), 1)
            compare(cell(page, "distributorCellA").text, "Connected")
            compare(cell(page, "distributorCellC").text, "Communication Lost")
            compare(cell(page, "distributorCellD").text, "Not Available")
            verify(cell(page, "distributorCellD").visible)
            verify(cell(page, "distributorCellE").visible)
            verify(!cell(page, "distributorCellF").visible)
            verify(!cell(page, "fuseSectionD").visible)
            verify(cell(page, "fuseSectionE").visible)

            // Named A2, no state of its own: the older word decides.
            TestTree.produce(uid("/Distributor/A/Fuse/1/Name"), "Fridge")
            TestTree.produce(uid("/Distributor/A/Fuse/1/Status"), 1)
            TestTree.produce(uid("/Distributor/FuseStatus"), 0x0002)
            compare(cell(page, "fuseCellA2").description, "Fridge")
            compare(cell(page, "fuseCellA2").text, "Blown")
            TestTree.produce(uid("/Distributor/FuseStatus"), 0)
            compare(cell(page, "fuseCellA2").text, "Ok")
            // A5 named but without a state above 1 is hidden; a state of 5 shows "--".
            TestTree.produce(uid("/Distributor/A/Fuse/4/Name"), "Pump")
            verify(!cell(page, "fuseCellA5").visible)
            TestTree.produce(uid("/Distributor/A/Fuse/6/Status"), 3)
            compare(cell(page, "fuseCellA7").description, "Fuse A7")
            compare(cell(page, "fuseCellA7").text, "Blown")
            TestTree.produce(uid("/Distributor/A/Fuse/7/Status"), 5)
            compare(cell(page, "fuseCellA8").text, "--")
            // Without bus power or contact the fuses' own states do not count.
            TestTree.produce(uid("/Distributor/B/Fuse/0/Status"), 2)
            compare(cell(page, "fuseCellB1").text, "No bus power")
            TestTree.produce(uid("/Distributor/C/Fuse/0/Status"), 2)
            compare(cell(page, "fuseCellC1").text, "--")
            TestTree.produce(uid("/Distributor/E/Fuse/0/Name"), "Lights")
            verify(cell(page, "fuseCellE1").visible)
            compare(cell(page, "fuseCellE1").text, "--")
            // A long name from another client is shown as plain text.
            TestTree.produce(uid("/Distributor/A/Fuse/0/Name"), "<b>x</b>")
            compare(cell(page, "fuseCellA1").description, "<b>x</b>")
        }

        function test_historyTab_data() {
            return [
                { tag: "plain", demo: false, alert: false, reset: true },
                { tag: "demo, alert", demo: true, alert: true, reset: false }
            ]
        }

        function test_historyTab(data) {
            top.isDemoProduct = data.demo
            var items = makeItems()
            var page = createTemporaryObject(historyComponent, top, { "items": items, "alertActive": data.alert })
            compare(cell(page, "resetHistoryButton").visible, data.reset)
            var flick = cell(page, "historyFlickable")
            var col = cell(page, "historyColumn")
            compare(flick.contentHeight, col.height + (data.alert ? 60 : 10))

            TestTree.produce(uid("/Diagnostics/LastErrors/1/Error"), 0)
            TestTree.produce(uid("/Diagnostics/LastErrors/2/Error"), 0)
            TestTree.produce(uid("/Diagnostics/LastErrors/3/Error"), 35)
            verify(cell(page, "lastError1Cell").visible)
            compare(cell(page, "lastError1Cell").text, "No Error")
            verify(!cell(page, "lastError2Cell").visible)
            verify(cell(page, "lastError3Cell").visible)
            verify(cell(page, "lastError4Cell").visible, "a value not yet known is not 0")
            compare(cell(page, "lastError4Cell").text, "Unknown error")
            compare(cell(page, "lastError1Cell").description, "Last error")
            TestTree.produce(uid("/Uptime"), 100)
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Timestamp"), 200)
            compare(cell(page, "lastError1Cell").description, "Last error\nbefore last restart")

            verify(!cell(page, "cellVoltageSection").visible)
            TestTree.produce(uid("/History/MinCellVoltage"), 3.1)
            verify(cell(page, "cellVoltageSection").visible)

            TestTree.clearWrites()
            page.items.history.clearHistory.setValue(1)
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].uid, uid("/History/Clear"))
        }

        function writesOf(path) {
            return TestTree.writes().filter(function (w) { return w.uid === uid(path) }).map(function (w) { return Number(w.value) })
        }

        function test_settingsBitRows() {
            var items = makeItems()
            var page = createTemporaryObject(settingsComponent, top, { "items": items })
            var preAlarm = findChild(page, "preAlarmRow")
            var limit = findChild(page, "dischargeLimitRow")
            TestTree.produce(uid("/Capabilities/HasPreAlarm"), 1)
            verify(!preAlarm.enabled, "no word yet")
            TestTree.produce(uid("/Settings/Bms"), 0x8A)
            verify(preAlarm.enabled)
            compare(preAlarm.buttonText, "Disabled")
            compare(limit.buttonText, "Yes")
            TestTree.clearWrites()
            // Two rows before the device answers: the second keeps the first's bit.
            preAlarm.currentIndex = 1
            preAlarm.onAcceptedAction()
            limit.currentIndex = 0
            limit.onAcceptedAction()
            compare(writesOf("/Settings/Bms"), [0x8B, 0x83])
        }

        function test_settingsFloorAndWarning_data() {
            return [
                { tag: "warning 10 under floor 20", floor: 20, warning: 30, row: "lowSocWarningRow", value: 10,
                  path: "/Settings/LowSoc", written: [9] },
                { tag: "warning 0 at floor 0", floor: 0, warning: 30, row: "lowSocWarningRow", value: 0,
                  path: "/Settings/LowSoc", written: [0] },
                { tag: "warning above floor", floor: 10, warning: 30, row: "lowSocWarningRow", value: 40,
                  path: "/Settings/LowSoc", written: [] },
                { tag: "floor off under warning 0", floor: 10, warning: 0, row: "dischargeFloorRow", value: 0,
                  path: "/Settings/LowSocClear", written: [1] },
                // As written: a floor of 99 takes the warning to 99 as well.
                { tag: "floor 99", floor: 10, warning: 50, row: "dischargeFloorRow", value: 99,
                  path: "/Settings/LowSocClear", written: [99] }
            ]
        }

        function test_settingsFloorAndWarning(data) {
            var items = makeItems()
            var page = createTemporaryObject(settingsComponent, top, { "items": items })
            TestTree.produce(uid("/Settings/LowSoc"), data.floor)
            TestTree.produce(uid("/Settings/LowSocClear"), data.warning)
            TestTree.clearWrites()
            compare(findChild(page, data.row).setValueConversion(data.value), data.value)
            compare(writesOf(data.path), data.written)
        }

        function test_settingsRows() {
            var items = makeItems()
            var page = createTemporaryObject(settingsComponent, top, { "items": items, "isNG": true })
            verify(!findChild(page, "capacityRow").enabled)
            verify(!findChild(page, "parallelRow").visible)
            TestTree.produce(uid("/Settings/BatteryVoltage"), 36)
            var voltage = findChild(page, "batteryVoltageRow")
            compare(voltage.buttonText, "36V")
            verify(voltage.values.get(2).hideElement(), "36 V not offered without the capability")
            TestTree.produce(uid("/Capabilities/Has36VSystemSupport"), 1)
            verify(!voltage.values.get(2).hideElement())

            TestTree.produce(uid("/Bms/RelayMode"), 1)
            verify(!findChild(page, "alarmRelayModeRow").visible)
            TestTree.produce(uid("/Bms/RelayMode"), 0)
            verify(findChild(page, "alarmRelayModeRow").visible)

            var absorption = findChild(page, "absorptionTimeRow")
            TestTree.produce(uid("/Settings/RepeatedAbsorptionDuration"), 1.337)
            fuzzyCompare(absorption.getValueConversion(1.337), 80.4, 1e-9)
            fuzzyCompare(absorption.setValueConversion(140), 140 / 60, 1e-12)
            var interval = findChild(page, "repeatIntervalRow")
            var cases = [[1, "Every day"], [7, "Every 7 days"], [2.5, "Every 2.5 days"]]
            for (var i = 0; i < cases.length; ++i) {
                TestTree.produce(uid("/Settings/RepeatedAbsorptionTimeInterval"), cases[i][0])
                compare(interval.valueText, cases[i][1])
            }

            var group = findChild(page, "distributorGroup")
            verify(!group.visible)
            TestTree.produce(uid("/Distributor/C/Status"), 3)
            verify(group.visible)
            verify(findChild(page, "distributorRowC").visible)
            TestTree.produce(uid("/Distributor/C/Status"), 0)
            verify(group.visible, "the group stays once seen")
            verify(!findChild(page, "distributorRowC").visible)
        }

        // Characters of 1 to 4 bytes; the field never holds more than 15 bytes.
        function test_fuseNameLimit_data() {
            return [
                { tag: "15 one-byte, 16th refused", typed: "abcdefghijklmnop", kept: "abcdefghijklmno", warn: true },
                { tag: "7 two-byte and one byte", typed: "ééééééé" + "a", kept: "ééééééé" + "a", warn: false },
                { tag: "7 two-byte, a second two-byte refused", typed: "éééééééé", kept: "ééééééé", warn: false },
                { tag: "5 three-byte fill it", typed: "€€€€€€", kept: "€€€€€", warn: false },
                { tag: "astral characters stay whole", typed: "😀😀😀😀", kept: "😀😀😀", warn: false },
                { tag: "long name from another client", typed: "a very long fuse name", kept: "a very long fus", warn: true },
                { tag: "blanks kept", typed: " pump ", kept: " pump ", warn: false }
            ]
        }

        function test_fuseNameLimit(data) {
            var items = makeItems()
            TestTree.produce(uid("/Distributor/A/Status"), 1)
            TestTree.produce(uid("/Distributor/A/Fuse/0/Name"), data.typed)
            var page = createTemporaryObject(fusePageComponent, top, { "items": items, "distributor": "A" })
            var row = findChild(page, "fuseRow1")
            verify(row.visible)
            var dialog = findChild(page, "fuseNameDialog")
            dialog.openFor(row)
            compare(dialog.text, data.kept)
            verify(Utils.utf8Length(dialog.text) <= 15)
            compare(dialog.description !== "", data.warn)
            TestTree.clearWrites()
            dialog.accept()
            compare(TestTree.writes()[0].value, data.kept)
        }

        function test_fuseNameRandomStrings() {
            var pool = ["a", "Z", " ", "é", "ß", "€", "中", "😀", "𝄞", "\u00a0"]
            for (var n = 0; n < 300; ++n) {
                var s = ""
                var len = Math.floor(Math.random() * 20)
                for (var k = 0; k < len; ++k)
                    s += pool[Math.floor(Math.random() * pool.length)]
                var cut = Utils.truncateUtf8(s, 15)
                verify(Utils.utf8Length(cut) <= 15, s)
                verify(s.substring(0, cut.length) === cut, "a prefix of " + JSON.stringify(s) + " " + JSON.stringify(cut))
                verify(!/[\uD800-\uDBFF]$/.test(cut), "no half character: " + s)
                // The longest such prefix: one more code point would not fit.
                if (cut.length < s.length) {
                    var next = s.codePointAt(cut.length) > 0xFFFF ? 2 : 1
                    verify(Utils.utf8Length(s.substring(0, cut.length + next)) > 15, s)
                }
            }
        }

        function test_fuseRows() {
            var items = makeItems()
            var page = createTemporaryObject(fusePageComponent, top, { "items": items, "distributor": "B" })
            for (var f = 0; f < 8; ++f)
                TestTree.produce(uid("/Distributor/B/Fuse/" + f + "/Name"), f === 0 ? "Pump" : "")
            verify(!findChild(page, "fuseRow1").visible, "not connected")
            TestTree.produce(uid("/Distributor/B/Status"), 1)
            verify(findChild(page, "fuseRow1").visible)
            verify(findChild(page, "fuseRow1").checked)
            verify(findChild(page, "fuseRow4").visible)
            verify(!findChild(page, "fuseRow6").visible)
            TestTree.produce(uid("/Distributor/B/Fuse/5/Status"), 2)
            verify(findChild(page, "fuseRow6").visible)

            // Switched off, the dialog clears the name; the switch starts from
            // the row's state again on the next opening.
            var dialog = findChild(page, "fuseNameDialog")
            var row = findChild(page, "fuseRow1")
            dialog.openFor(row)
            verify(dialog.isEnabled)
            dialog.isEnabled = false
            TestTree.clearWrites()
            dialog.accept()
            compare(TestTree.writes()[0].value, "")
            dialog.openFor(row)
            compare(dialog.isEnabled, row.checked)
            TestTree.produce(uid("/Distributor/B/Fuse/0/Name"), "Pump")
            dialog.openFor(row)
            verify(dialog.isEnabled)
            dialog.reject()
        }

        function test_bmsControl_data() {
            return [
                { tag: "invalid", value: undefined, text: "No", reset: false },
                { tag: "2", value: 2, text: "No", reset: false },
                { tag: "1", value: 1, text: "Yes", reset: true }
            ]
        }

        function test_bmsControl(data) {
            var holder = createTemporaryObject(bmsItemsComponent, testCase, { "bindPrefix": service })
            if (data.value !== undefined)
                TestTree.produce(uid("/Settings/BmsPresent"), data.value)
            var page = createTemporaryObject(bmsControlComponent, top, { "items": holder })
            compare(findChild(page, "bmsControlledRow").text, data.text)
            compare(findChild(page, "bmsResetRow").visible, data.reset)
            if (!data.reset)
                return
            TestTree.clearWrites()
            var dialog = findChild(page, "resetDialog")
            dialog.open()
            dialog.reject()
            compare(TestTree.writes().length, 0)
            dialog.open()
            dialog.accept()
            compare(writesOf("/Settings/BmsPresent"), [0])
        }
    }
}
