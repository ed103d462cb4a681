import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The lithium battery's status page, pushed into a window that offers the
// application window's members, over a device service of the test tree: the
// status and permission texts with the drawer alerts of both flag words, the
// cell tiles and balancer rows, the cell-balance explainer, the one-time
// trend clear of the one release that needs it, and the settings page.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "Pramel"
        when: windowShown

        property var window: null
        readonly property string service: "dev.pramel"

        Component {
            id: emptyPage
            VPage {}
        }
        Component { id: cellComponent; BatteryCell {} }
        Component { id: settingsComponent; PageSettingsPramel { width: 400; height: 800 } }
        Component { id: itemsComponent; ZUdiItemsPramel {} }
        Component { id: debugComponent; PageDebugPramel { width: 400; height: 800 } }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), 0xA0E0)
            TestTree.produce(uid("/Mgmt/Connection"), "Bluetooth")
            TestTree.produce(uid("/Connect"), "idle")
            TestTree.produce(uid("/Connected"), false)
            TestTree.produce(uid("/ConnectionProgress"), 0)
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TemperatureUnitConverter.setTemperatureUnit(0)
            TestTree.clear()
        }

        function openPage() {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null })
            verify(window)
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/lithium/PagePramel.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(uid("/ConnectionProgress"), 1)
            TestTree.produce(uid("/Connected"), true)
            tryCompare(page, "itemsLoadAllowed", true)
            verify(page.items)
            return page
        }

        function activeAlerts(drawer) {
            var ids = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                var row = drawer.alertsModel.get(i)
                if (row.deletionTime === "")
                    ids.push(JSON.parse(row.alarmKey))
            }
            return ids.sort()
        }

        function test_flags_data() {
            return [
                { tag: "both permissions", flags: 0x6000000, status: "Ready for use", permission: "",
                  alarm: false, alerts: [] },
                { tag: "pre-alarm alone", flags: 0x6001000, status: "Ready for use", permission: "",
                  alarm: false, alerts: ["undervoltagewarning"] },
                { tag: "over temperature, no charging", flags: 0x4008000, status: "Alarm",
                  permission: "Charging disabled", alarm: true, alerts: ["overtempalarm"] },
                { tag: "no permissions", flags: 0, status: "Ready for use",
                  permission: "Charging disabled & Discharging disabled", alarm: false, alerts: [] },
                { tag: "all ones", flags: 0xFFFFFFFF, status: "Alarm", permission: "", alarm: true,
                  alerts: ["hardwarefailurealarm", "overtempalarm", "overvoltagealarm", "undertempalarm",
                           "undervoltagealarm", "undervoltagewarning"] }
            ]
        }

        function test_flags(data) {
            var page = openPage()
            var status = findChild(page, "statusText")
            compare(status.text, "--")
            compare(findChild(page, "permissionText").text, "")
            TestTree.produce(uid("/Bms/Flags"), data.flags)
            compare(status.text, data.status)
            compare(findChild(page, "permissionText").text, data.permission)
            compare(page.inAlarm, data.alarm)
            compare(String(findChild(page, "statusImage").source),
                    data.alarm ? "qrc:/theme/ic_pramel_empty.svg" : "qrc:/theme/ic_pramel_charged.svg")
            compare(activeAlerts(page.notifications), data.alerts)
            // A value no longer known keeps the picture and the alerts.
            TestTree.remove(uid("/Bms/Flags"))
            compare(status.text, "--")
            compare(page.inAlarm, data.alarm)
            compare(activeAlerts(page.notifications), data.alerts)
        }

        function test_errorWord() {
            var page = openPage()
            TestTree.produce(uid("/Errors/PramelErrors"), 0x81)
            compare(activeAlerts(page.notifications), ["E-SL1", "E-SL119"])
            TestTree.produce(uid("/Errors/PramelErrors"), 0)
            compare(activeAlerts(page.notifications), [])
        }

        function test_alarmTableLevels() {
            var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": "" })
            var table = items.alarmsAndErrors
            compare(table.bmsFlags["12"].level, AlarmsAndErrors.EventLevel.PreAlarm)
            compare(table.bmsFlags["22"].level, AlarmsAndErrors.EventLevel.Alarm)
            verify(!("advice" in table.bmsFlags["22"]), "the under-temperature alarm has no advice")
            compare(table.slFlags["7"].id, "E-SL119")
            compare(table.slFlags["7"].level, AlarmsAndErrors.EventLevel.Error)
        }

        function test_cells_data() {
            return [
                { tag: "unknown", cells: undefined, tiles: 4, balancers: 0, threshold: "13.8V" },
                { tag: "four", cells: 4, tiles: 4, balancers: 3, threshold: "13.8V" },
                { tag: "eight", cells: 8, tiles: 8, balancers: 7, threshold: "27.6V" },
                { tag: "none", cells: 0, tiles: 0, balancers: 0, threshold: "13.8V" },
                { tag: "out of range is clamped", cells: 255, tiles: 16, balancers: 15, threshold: "55.2V" }
            ]
        }

        function test_cells(data) {
            if (data.cells !== undefined)
                TestTree.produce(uid("/System/NrOfCellsPerBattery"), data.cells)
            var page = openPage()
            var values = findChild(page, "liveValues")
            verify(values)
            compare(findChild(values, "cellTiles").count, data.tiles)
            compare(findChild(values, "balancerRows").count, data.balancers)
            if (data.balancers > 1) {
                var row = findChild(values, "balancerRow1")
                verify(!row.visible, "no progress reported")
                TestTree.produce(uid("/Balancer/1/UpdateProgress"), 40)
                verify(row.visible)
                compare(row.text, "40%")
            }
            TestTree.produce(uid("/Balancer/Status"), 0)
            page.items.checkDeviceOffReason(page.balancerStatusPanel)
            var entry = page.balancerStatusPanel.alertsModel.get(0)
            compare(JSON.parse(entry.alarmKey), "balancerStatus")
            verify(entry.description.indexOf(data.threshold) !== -1, entry.description)
        }

        function test_balancerPanel() {
            var page = openPage()
            var values = findChild(page, "liveValues")
            var button = findChild(values, "moreInfoButton")
            verify(!button.visible)
            TestTree.produce(uid("/Balancer/Status"), 7)
            compare(findChild(values, "cellStatusRow").text, "--")
            page.items.checkDeviceOffReason(page.balancerStatusPanel)
            compare(page.balancerStatusPanel.alertsModel.count, 0, "an unknown status posts nothing")
            TestTree.produce(uid("/Balancer/Status"), 2)
            compare(findChild(values, "cellStatusRow").text, "Balancing")
            verify(button.visible)
            mouseClick(button)
            compare(page.balancerStatusPanel.title, "Cell balance status")
            compare(page.balancerStatusPanel.alertsModel.count, 1)
            var entry = page.balancerStatusPanel.alertsModel.get(0)
            compare(entry.name, "Balancing")
            verify(/tc_pramel_balancing'>.*<\/a>$/.test(entry.description), entry.description)
            verify(entry.advice.indexOf("Float state") !== -1)
            tryCompare(page.balancerStatusPanel, "opened", true)
        }

        function test_lastFullCharge_data() {
            return [
                { tag: "unknown", seconds: undefined, text: "Unknown" },
                { tag: "just charged", seconds: 0, text: "Charged" },
                { tag: "a day and a half", seconds: 129600, text: "1d 12h" }
            ]
        }

        function test_lastFullCharge(data) {
            var page = openPage()
            if (data.seconds !== undefined)
                TestTree.produce(uid("/History/TimeSinceLastFullCharge"), data.seconds)
            compare(findChild(findChild(page, "liveValues"), "lastFullChargeRow").text, data.text)
        }

        // Every live value, answered after the page asked, so it counts its
        // live data as ready.
        function produceLiveData() {
            TestTree.produce(uid("/Dc/0/Voltage"), 26.4)
            TestTree.produce(uid("/System/NrOfCellsPerBattery"), 8)
            TestTree.produce(uid("/Bms/Flags"), 0x6000000)
            TestTree.produce(uid("/Dc/0/Temperature"), 21)
            TestTree.produce(uid("/Balancer/Status"), 1)
            TestTree.produce(uid("/History/TimeSinceLastFullCharge"), 60)
        }

        function clearWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid === uid("/Trends/ClearData")
            })
        }

        function test_trendsClearAsksOncePerBattery_data() {
            return [
                { tag: "yes", accept: true, written: 1 },
                { tag: "no", accept: false, written: 0 }
            ]
        }

        function test_trendsClearAsksOncePerBattery(data) {
            var serial = "HQTEST" + (data.accept ? "Y" : "N") + Date.now()
            TestTree.produce(uid("/FirmwareVersion"), 0x127FF)
            TestTree.produce(uid("/Serial"), serial)
            var page = openPage()
            produceLiveData()
            tryCompare(page, "liveDataFetched", true)
            var dialog = findChild(page, "trendsClearDialog")
            tryCompare(dialog, "opened", true)
            compare(clearWrites().length, 0, "nothing is cleared before the user answers")
            if (data.accept)
                dialog.accept()
            else
                dialog.reject()
            compare(clearWrites().length, data.written)
            if (data.written)
                compare(clearWrites()[0].value, 0xFE)
            // A reconnection of the same page clears nothing again.
            TestTree.produce(uid("/Connected"), false)
            TestTree.produce(uid("/Connected"), true)
            compare(clearWrites().length, data.written)

            // The next opening keeps the answer and does not ask.
            window.destroy()
            window = null
            wait(0)
            init()
            TestTree.produce(uid("/FirmwareVersion"), 0x127FF)
            TestTree.produce(uid("/Serial"), serial)
            page = openPage()
            produceLiveData()
            tryCompare(page, "liveDataFetched", true)
            compare(findChild(page, "trendsClearDialog").opened, false)
            compare(clearWrites().length, data.written)
        }

        function test_trendsClearOnlyForTheOneRelease() {
            TestTree.produce(uid("/FirmwareVersion"), 0x128FF)
            TestTree.produce(uid("/Serial"), "HQOTHER")
            var page = openPage()
            produceLiveData()
            tryCompare(page, "liveDataFetched", true)
            compare(findChild(page, "trendsClearDialog").opened, false)
            compare(clearWrites().length, 0)
        }

        function test_cellTile_data() {
            return [
                { tag: "first", prefix: service, nr: 0, label: "Cell 1", path: "/Dc/0/0/Voltage", voltage: 3.2, text: "3.20V" },
                { tag: "eighth", prefix: service, nr: 7, label: "Cell 8", path: "/Dc/0/7/Voltage", voltage: 3.284, text: "3.28V" },
                { tag: "unbound", prefix: "", nr: 0, label: "Cell 1", path: "", voltage: undefined, text: "--" }
            ]
        }

        function test_cellTile(data) {
            var tile = createTemporaryObject(cellComponent, top, { "bindPrefix": data.prefix, "cellNr": data.nr })
            compare(findChild(tile, "cellLabel").text, data.label)
            compare(tile.voltage.bind, data.path === "" ? "" : uid(data.path))
            if (data.voltage !== undefined)
                TestTree.produce(uid(data.path), data.voltage)
            compare(findChild(tile, "cellVoltage").text, data.voltage === undefined ? tile.voltage.invalidText : data.text)
        }

        function makeSettings() {
            var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
            return createTemporaryObject(settingsComponent, top, { "bindPrefix": service, "items": items })
        }

        function test_settingsTemperatures_data() {
            return [
                { tag: "celsius", unit: 0, minText: "5°C", from: 0, to: 20, warn: "5°C",
                  offsetFrom: -10, offsetTo: 10, offsetText: "2°C", entered: 3, written: 3 },
                { tag: "fahrenheit", unit: 1, minText: "41°F", from: 32, to: 68, warn: "41°F",
                  offsetFrom: -18, offsetTo: 18, offsetText: "4°F", entered: 9, written: 5 }
            ]
        }

        function test_settingsTemperatures(data) {
            TemperatureUnitConverter.setTemperatureUnit(data.unit)
            TestTree.produce(uid("/Settings/AllowedToChargeMinTemp"), 5)
            TestTree.produce(uid("/Settings/BatteryTemperatureOffset"), 2)
            var page = makeSettings()
            var minRow = findChild(page, "minChargeTemperatureRow")
            compare(findChild(minRow, "valueLabel").text, data.minText)
            compare(minRow.realFrom, data.from)
            compare(minRow.realTo, data.to)
            verify(minRow.dialogDescription.indexOf("below " + data.warn) !== -1, minRow.dialogDescription)

            var offsetRow = findChild(page, "temperatureOffsetRow")
            compare(offsetRow.realFrom, data.offsetFrom)
            compare(offsetRow.realTo, data.offsetTo)
            compare(findChild(offsetRow, "valueLabel").text, data.offsetText)
            offsetRow.clicked()
            offsetRow.dialog.realValue = data.entered
            offsetRow.dialog.accept()
            var writes = TestTree.writes()
            compare(writes[writes.length - 1].uid, uid("/Settings/BatteryTemperatureOffset"))
            fuzzyCompare(writes[writes.length - 1].value, data.written, 1e-9)
        }

        function test_settingsOffsetNotSet() {
            TestTree.produce(uid("/Dc/0/Temperature"), 22)
            TestTree.produce(uid("/Settings/BatteryTemperatureOffset"), 32767)
            var page = makeSettings()
            var offsetRow = findChild(page, "temperatureOffsetRow")
            compare(findChild(offsetRow, "valueLabel").text, "0°C")
            offsetRow.clicked()
            compare(offsetRow.dialog.realValue, 0)
            offsetRow.dialog.realValue = 3
            verify(offsetRow.dialogDescription.indexOf("Resulting temperature: 25°C") !== -1, offsetRow.dialogDescription)
            offsetRow.dialog.reject()

            TestTree.produce(uid("/Settings/BatteryTemperatureOffset"), 2)
            offsetRow.clicked()
            offsetRow.dialog.realValue = 3
            verify(offsetRow.dialogDescription.indexOf("Resulting temperature: 23°C") !== -1, offsetRow.dialogDescription)
            offsetRow.dialog.reject()

            TestTree.remove(uid("/Settings/BatteryTemperatureOffset"))
            compare(findChild(offsetRow, "valueLabel").text, "0°C")
        }

        function test_settingsPreAlarmRowFollowsTheDevice() {
            var page = makeSettings()
            var row = findChild(page, "preAlarmRow")
            verify(!row.show)
            TestTree.produce(uid("/Settings/CellUnderVoltagePreAlarmThreshold"), 3.0)
            verify(row.show)
            compare(findChild(row, "valueLabel").text, "3.00V")
        }

        function test_debugPage() {
            TestTree.produce(uid("/Interfaces/ChildDevices"), "bal.a,bal.b,bal.c")
            TestTree.produce(uid("/Bms/Flags"), 0x6001000)
            TestTree.addService("bal.b")
            TestTree.produce("bal.b/ErrorCode", 2)
            var page = createTemporaryObject(debugComponent, top, { "bindPrefix": service })
            compare(findChild(page, "cellRows").count, 4)
            compare(findChild(page, "childCards").count, 3)
            compare(findChild(findChild(page, "bmsStatusRow"), "valueLabel").text, "6001000")
            tryVerify(function () {
                var cards = findChild(page, "childCards")
                var row = findChild(cards.itemAt(1), "chargerErrorRow")
                return row && findChild(row, "valueLabel").text === "#2 Battery high voltage"
            })
            TestTree.produce(uid("/Interfaces/ChildDevices"), "")
            compare(findChild(page, "cellRows").count, 1)
            compare(findChild(page, "childCards").count, 0)
        }
    }
}
