import QtQuick
import QtTest
import qml

// The ion BMS item set over the test tree, raising into a real alert drawer:
// warnings by flag bit, one error at a time, texts and the current choice.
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
        name: "TavokIonBmsItems"
        when: windowShown

        readonly property string service: "com.test.ion"
        readonly property string mqttService: "com.test.ion.mqtt_x"

        Component { id: itemsComponent; ZUdiItemsTavokIonBMS {} }
        Component { id: historyComponent; PageHistoryTavokIonBms { height: 900 } }
        Component { id: settingsComponent; PageSettingsTavokIonBMS { width: 400; height: 900 } }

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

        function init() {
            TestTree.addService(service)
            TestTree.addService(mqttService)
            notifications.removeAllNotifications()
        }
        function cleanup() {
            top.isDemoProduct = false
            TestTree.clear()
        }

        function test_flags_data() {
            return [
                { tag: "bits 10 and 16", value: 0x10400, active: ["bmsWarningOverTemperature", "bmsWarningOverVoltage"] },
                { tag: "bit 11 alone is no warning", value: 0x800, active: [] },
                { tag: "negative reads as unsigned", value: -1,
                  active: ["bmsWarningChargeCurrent", "bmsWarningDischargeCurrent", "bmsWarningLowSoc",
                           "bmsWarningOverTemperature", "bmsWarningOverVoltage",
                           "bmsWarningUnderTemperatureCharge", "bmsWarningUnderTemperatureDischarge",
                           "bmsWarningUnderVoltage"] }
            ]
        }

        function test_flags(data) {
            makeItems()
            TestTree.produce(uid("/Bms/Flags"), data.value)
            compare(active(), data.active)
            TestTree.remove(uid("/Bms/Flags"))
            compare(active(), data.active, "an invalid value leaves the warnings")
            TestTree.produce(uid("/Bms/Flags"), 0)
            compare(active(), [])
        }

        function test_errors_data() {
            return [
                { tag: "29", code: 29, active: ["bmsErrorSlaveUpdateUnavailable"], text: "Slave update unavailable" },
                { tag: "5 has its own entry", code: 5, active: ["bmsErrorNrOfBatteries"], text: "Number of batteries connected incorrect" },
                { tag: "3 has none", code: 3, active: [], text: "Unknown error" },
                { tag: "0", code: 0, active: [], text: "No Error" }
            ]
        }

        function test_errors(data) {
            var items = makeItems()
            TestTree.produce(uid("/Bms/Error"), 4)
            compare(active(), ["bmsErrorBatteriesIncompatible"])
            TestTree.produce(uid("/Bms/Error"), data.code)
            compare(active(), data.active)
            compare(items.live_data.bmsError.text, data.text)
        }

        function test_values() {
            var items = makeItems()
            TestTree.produce(uid("/Dc/0/Voltage"), 52.0)
            TestTree.produce(uid("/Dc/0/Current"), -10.5)
            compare(items.live_data.batteryPower.text, "-546W")
            TestTree.produce(uid("/Dc/0/Current_ma"), -10.512)
            compare(items.live_data.batteryCurrent.text, "-10.51A")
            compare(items.stateToText(8), "--")
            compare(items.stateToText(13), "Updating battery firmware")
            TestTree.produce(uid("/Diagnostics/LastErrors/1/Time"), 0)
            compare(items.history.lastError1Time.text, Qt.formatDateTime(new Date(0), "yyyy-MM-dd hh:mm"))
            compare(items.history.lastError2Time.text, "")

            var remote = makeItems(mqttService)
            TestTree.produce(uid("/Dc/0/Current", mqttService), -10.5)
            TestTree.produce(uid("/Dc/0/Current_ma", mqttService), -10.512)
            compare(remote.live_data.batteryCurrent.text, "-10.5A")
        }

        function test_historyColumns_data() {
            return [
                { tag: "339", width: 339, columns: 1 },
                { tag: "340", width: 340, columns: 2 },
                { tag: "680", width: 680, columns: 4 }
            ]
        }

        function test_historyColumns(data) {
            var items = makeItems()
            var page = createTemporaryObject(historyComponent, top, { "items": items, "width": data.width })
            compare(findChild(page, "dischargeGrid").columns, data.columns)
            compare(findChild(page, "energyGrid").columns, 2)
            TestTree.produce(uid("/Diagnostics/LastErrors/2/Error"), 12)
            TestTree.produce(uid("/Diagnostics/LastErrors/2/Time"), 1709647620)
            TestTree.produce(uid("/Diagnostics/LastErrors/3/Time"), 0)
            compare(findChild(page, "lastError2Value").text, "12 - Watchdog error")
            compare(findChild(page, "lastError2Value").name,
                    "2nd last error<br>" + Qt.formatDateTime(new Date(1709647620 * 1000), "yyyy-MM-dd hh:mm"))
            compare(findChild(page, "lastError3Value").text, "--")
            compare(findChild(page, "lastError3Value").name, "3rd last error")
        }

        function test_settingsBehindPassword() {
            var items = makeItems()
            var page = createTemporaryObject(settingsComponent, top, { "items": items })
            verify(page.requirePassword)
            verify(!page.rowsColumn.enabled, "rows wait for the password")
            verify(page._checkPassword("kvt"))
            verify(page.rowsColumn.enabled)

            // A battery count switched off writes 0: the BMS counts them itself.
            TestTree.produce(uid("/Settings/NrOfSeriesBatteries"), 8)
            var row = findChild(page, "seriesRow")
            TestTree.clearWrites()
            row.dialog.open()
            tryVerify(function () { return row.dialog.opened })
            compare(row.dialog.isEnabled, true)
            var toggle = findChild(row.dialog, "enableSwitch")
            toggle.checked = false
            toggle.toggled()
            row.dialog.accept()
            tryVerify(function () { return TestTree.writes().length > 0 })
            compare(TestTree.writes()[0].uid, uid("/Settings/NrOfSeriesBatteries"))
            compare(Number(TestTree.writes()[0].value), 0)

            TestTree.produce(uid("/Info/MaxChargeCurrent"), 150.25)
            compare(findChild(page, "cclRow").text, "150.3A")

            top.isDemoProduct = true
            var demo = createTemporaryObject(settingsComponent, top, { "items": items })
            verify(demo.rowsColumn.enabled, "a demo device needs no password")
        }
    }
}
