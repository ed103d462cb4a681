import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The energy meter's page over a device service of the test tree, pushed
// into a window that offers the application window's members: the error and
// alarm alerts, the role's counter titles, the shown phases, the dial's
// range, both layouts and the confirmed counter reset.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "EnergyMeter"
        when: windowShown

        property var window: null
        readonly property string service: "dev.meter"

        Component { id: emptyPage; VPage {} }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), 0xA1B1)
            TestTree.produce(uid("/Mgmt/Connection"), "ModbusUdp")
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
            TestTree.clear()
        }

        function openPage(width) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: width || 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/energymeter/PageEnergyMeter.qml", { bindPrefix: service })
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

        // Each step gives the error code (null: the item loses its value)
        // and the alerts active after it; `raised` counts every raise.
        function test_errorCodes_data() {
            return [
                { tag: "0 first", codes: [0], active: [], raised: 0 },
                { tag: "repeated polls", codes: [116, 116, 116, 116, 116, 116, 116, 116, 116, 116],
                  active: ["error116"], raised: 1 },
                { tag: "116 to 119", codes: [116, 119], active: ["error119"], raised: 2 },
                { tag: "119 to 0", codes: [119, 0], active: [], raised: 1 },
                { tag: "unknown code", codes: [123, 7], active: [], raised: 1 },
                { tag: "lost and back", codes: [116, null, 116], active: ["error116"], raised: 1 }
            ]
        }

        function test_errorCodes(data) {
            var page = openPage()
            var spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"alarmCreated\" }", testCase)
            spy.target = page.notifications
            for (var i = 0; i < data.codes.length; ++i) {
                if (data.codes[i] === null)
                    TestTree.remove(uid("/ErrorCode"))
                else
                    TestTree.produce(uid("/ErrorCode"), data.codes[i])
            }
            compare(activeAlerts(page.notifications), data.active)
            compare(spy.count, data.raised)
        }

        function test_phaseRotationAlarm() {
            var page = openPage()
            var table = page.items.alarmsAndErrors
            var item = page.items.alarms.phaseRotationWarning
            compare(table.getAlarmIfActive(item), undefined, "no value yet")
            TestTree.produce(uid("/Alarms/PhaseRotation"), 1)
            compare(activeAlerts(page.notifications), ["phaseRotation"])
            compare(table.getAlarmIfActive(item).name, "Wrong phase rotation detected")
            TestTree.produce(uid("/Alarms/PhaseRotation"), 2)
            compare(activeAlerts(page.notifications), [], "2 counts as active but has no entry")
            compare(table.getAlarmIfActive(item), "")
            TestTree.produce(uid("/Alarms/PhaseRotation"), 1)
            TestTree.produce(uid("/Alarms/PhaseRotation"), 0)
            compare(activeAlerts(page.notifications), [])
            compare(table.getAlarmIfActive(item), "")
        }

        function test_role_data() {
            return [
                { tag: "grid", role: 0, grid: true, producer: false, consumer: false, fwd: "Forward", rev: "Reverse" },
                { tag: "pv", role: 1, grid: false, producer: true, consumer: false, fwd: "Production", rev: "Consumption" },
                { tag: "generator", role: 2, grid: false, producer: true, consumer: false, fwd: "Production", rev: "Consumption" },
                { tag: "heat pump", role: 5, grid: false, producer: false, consumer: true, fwd: "Consumption", rev: "Production" },
                { tag: "water heater", role: 7, grid: false, producer: false, consumer: true, fwd: "Consumption", rev: "Production" },
                { tag: "unknown", role: 8, grid: false, producer: false, consumer: false, fwd: "Forward", rev: "Reverse" },
                { tag: "text", role: "0", grid: false, producer: false, consumer: false, fwd: "Forward", rev: "Reverse" },
                { tag: "no value", role: undefined, grid: false, producer: false, consumer: false, fwd: "Forward", rev: "Reverse" }
            ]
        }

        function test_role(data) {
            if (data.role !== undefined)
                TestTree.produce(uid("/Settings/EnergyMeter/Role"), data.role)
            var page = openPage()
            compare(page.isGridMeterRole(), data.grid)
            compare(page.isProducerRole(), data.producer)
            compare(page.isConsumerRole(), data.consumer)
            findChild(page, "tabBar").currentIndex = 1
            var view = null
            tryVerify(function () {
                view = findChild(page, "energySection0")
                return view !== null
            })
            compare(findChild(view, "forward").description, data.fwd)
            compare(findChild(view, "reverse").description, data.rev)
        }

        function test_phases_data() {
            return [
                { tag: "only L1", config: 0, shown: [true, false, false] },
                { tag: "2", config: 2, shown: [true, false, false] },
                { tag: "three", config: 3, shown: [true, true, true] },
                { tag: "split", config: 4, shown: [true, true, false] },
                { tag: "other", config: 9, shown: [true, true, true] },
                { tag: "no value", config: undefined, shown: [true, true, true] }
            ]
        }

        function test_phases(data) {
            if (data.config !== undefined)
                TestTree.produce(uid("/Settings/EnergyMeter/PhaseConfiguration"), data.config)
            var page = openPage()
            tryVerify(function () { return findChild(page, "phaseSection1") !== null })
            for (var p = 1; p <= 3; ++p)
                compare(findChild(page, "phaseSection" + p).visible, data.shown[p - 1], "L" + p)
            findChild(page, "tabBar").currentIndex = 1
            tryVerify(function () { return findChild(page, "energySection1") !== null })
            for (p = 1; p <= 3; ++p)
                compare(findChild(page, "energySection" + p).visible, data.shown[p - 1], "L" + p + " energy")
        }

        function test_values() {
            TestTree.produce(uid("/Ac/Frequency"), 50.04)
            TestTree.produce(uid("/Ac/PowerFactor"), 0.9421)
            TestTree.produce(uid("/PhaseSequence"), 1)
            TestTree.produce(uid("/Ac/Energy/Forward"), 74.16)
            TestTree.produce(uid("/Ac/Energy/Reverse"), 3.59)
            TestTree.produce(uid("/Ac/L1/Energy/Forward"), 0.03)
            TestTree.produce(uid("/Ac/L1/Energy/Reverse"), 90389.98)
            var page = openPage()
            var live = page.items.live_data
            compare(live.acFreq.text, "50.0Hz")
            compare(live.powerFactor.text, "0.942")
            tryVerify(function () { return findChild(page, "phaseSequenceRow") !== null })
            compare(findChild(page, "phaseSequenceRow").text, "L1-L3-L2")
            TestTree.produce(uid("/PhaseSequence"), 5)
            compare(findChild(page, "phaseSequenceRow").text, "-")
            findChild(page, "tabBar").currentIndex = 1
            tryVerify(function () { return findChild(page, "energySection1") !== null })
            compare(findChild(findChild(page, "energySection0"), "forward").text, "74.2kWh")
            compare(findChild(findChild(page, "energySection0"), "reverse").text, "3590Wh")
            compare(findChild(findChild(page, "energySection1"), "forward").text, "30Wh")
            compare(findChild(findChild(page, "energySection1"), "reverse").text, "90.4MWh")
            compare(findChild(findChild(page, "energySection2"), "forward").text, "--")
        }

        function test_dialRange() {
            var page = openPage()
            var dial = findChild(page, "dial")
            compare([dial.minValue, dial.maxValue], [-100, 100])
            TestTree.produce(uid("/Ac/Power"), 250)
            compare([dial.minValue, dial.maxValue], [-260, 260])
            TestTree.produce(uid("/Ac/Power"), 50)
            compare([dial.minValue, dial.maxValue], [-260, 260], "never narrows")
            TestTree.produce(uid("/Ac/Power"), -400)
            compare([dial.minValue, dial.maxValue], [-410, 410])
        }

        function test_layouts() {
            var page = openPage(480)
            var tabBar = findChild(page, "tabBar")
            verify(tabBar.visible)
            verify(!findChild(page, "landscapePane").visible)
            tabBar.currentIndex = 1
            tryVerify(function () { return findChild(page, "portraitEnergyLoader").item !== null })
            window.width = 1000
            tryVerify(function () { return findChild(page, "landscapePane").visible })
            verify(!tabBar.visible)
            compare(tabBar.currentIndex, 0, "hiding returns to Status")
            compare(findChild(page, "portraitEnergyLoader").item, null)
            verify(findChild(page, "sideValuesLoader").item !== null)
            window.width = 480
            tryVerify(function () { return !findChild(page, "landscapePane").visible })
            verify(tabBar.visible)
        }

        function resetWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid === uid("/Ac/Energy/ResetCounters")
            })
        }

        function openResetDialog(page) {
            findChild(page, "tabBar").currentIndex = 1
            var button = null
            tryVerify(function () {
                button = findChild(page, "resetButton")
                return button !== null
            })
            button.clicked()
            var dialog = findChild(page, "energyCountersResetDialog")
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_counterReset() {
            TestTree.produce(uid("/Ac/Energy/ResetCounters"), new ArrayBuffer(4))
            var page = openPage()
            var dialog = openResetDialog(page)
            var box = findChild(page, "energyCountersResetCheckBox")
            var buttons = findChild(page, "resetButtons")
            compare(buttons.standardButton(Dialog.Ok), null, "Cancel only")
            box.checked = true
            var ok = buttons.standardButton(Dialog.Ok)
            verify(ok)
            compare(ok.text, "RESET")
            verify(ok.enabled)
            box.checked = false
            compare(buttons.standardButton(Dialog.Ok), null)

            buttons.standardButton(Dialog.Cancel).clicked()
            tryCompare(dialog, "opened", false)
            compare(resetWrites().length, 0)

            dialog = openResetDialog(page)
            verify(!box.checked, "starts unticked")
            box.checked = true
            buttons.standardButton(Dialog.Ok).clicked()
            tryCompare(dialog, "opened", false)
            var writes = resetWrites()
            compare(writes.length, 1)
            var guard = Utils.fromHexStringToByteArray(page.counterResetGuard)
            compare(new Uint8Array(writes[0].value), new Uint8Array(guard))
            compare(writes[0].value.byteLength, 4)
            tryVerify(function () { return !box.checked }, 2000, "unticked when closed")
        }

        function test_ipSettingsPending_data() {
            return [
                { tag: "edit open", mode: 1, shown: true },
                { tag: "applied", mode: 2, shown: false }
            ]
        }

        function test_ipSettingsPending(data) {
            TestTree.produce(uid("/Settings/Network/Ipv4EditMode"), data.mode)
            var page = openPage()
            tryVerify(function () { return page.ipSettingsPendingItemLoaded })
            var dialog = findChild(page, "ipSettingsPendingDialog")
            compare(dialog !== null && dialog.visible, data.shown)
            compare(TestTree.writes().length, 0)
        }

        // Pictures for a person to look at, only when TC_SHOTS_DIR names a
        // folder: every page in the light and the dark theme.
        function saveShot(name) {
            wait(700)
            grabImage(window.contentItem).save(TestShotsDir + "/" + name + "-"
                                               + (VStyle.themeMode === 1 ? "light" : "dark") + ".png")
        }

        function test_shots_data() {
            return [
                { tag: "narrow light", width: 480, theme: 1 }, { tag: "narrow dark", width: 480, theme: 2 },
                { tag: "large light", width: 1100, theme: 1 }, { tag: "large dark", width: 1100, theme: 2 }
            ]
        }

        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            var values = {
                "/Ac/Power": 1840, "/Ac/Frequency": 50.02, "/Ac/PENVoltage": 0.4, "/Ac/N/Current": 0.3,
                "/Ac/PowerFactor": 0.97, "/PhaseSequence": 0, "/Settings/EnergyMeter/Role": 0,
                "/Settings/EnergyMeter/PhaseConfiguration": 3, "/Ac/Energy/Forward": 74.16, "/Ac/Energy/Reverse": 3.59,
                "/Settings/Network/EthernetState": 2, "/Settings/Network/DhcpConfiguration": 0,
                "/Settings/Network/Ipv4Address": new Uint8Array([10, 1, 168, 192]).buffer,
                "/Settings/Network/Ipv4SubnetMask": new Uint8Array([0, 255, 255, 255]).buffer,
                "/Settings/Network/Ipv4DefaultGateway": new Uint8Array([1, 1, 168, 192]).buffer,
                "/Settings/Network/MacAddress": new Uint8Array([0, 0x1a, 0xb2, 3, 4, 0xff]).buffer,
                "/Settings/AlarmLevel/PhaseRotation": 2, "/Settings/EnergyMeter/CT/PrimaryCurrent": 75,
                "/Settings/EnergyMeter/LedPulseConfiguration": 1, "/Settings/EnergyMeter/RegistrationMethod": 0
            }
            for (var l = 1; l <= 3; ++l) {
                values["/Ac/L" + l + "/Voltage"] = 229.6 + l
                values["/Ac/L" + l + "/VoltageLineToLine"] = 398.2 + l
                values["/Ac/L" + l + "/Current"] = 2.6 * l
                values["/Ac/L" + l + "/Power"] = 600 + l
                values["/Ac/L" + l + "/PowerFactor"] = 0.95
                values["/Ac/L" + l + "/Energy/Forward"] = 24.7 * l
                values["/Ac/L" + l + "/Energy/Reverse"] = 1.2 * l
            }
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var page = openPage(data.width)
            saveShot("energymeter-status-" + (data.width > 720 ? "large" : "narrow"))
            if (data.width < 720) {
                findChild(page, "tabBar").currentIndex = 1
                saveShot("energymeter-energy-narrow")
            }
            var settings = null
            tryVerify(function () {
                settings = findChild(page, "pageSettingsEnergyMeter")
                return settings !== null
            })
            findChild(page, "settingsButton").clicked()
            tryVerify(function () { return page.settingsPageIsActive })
            saveShot("energymeter-settings-" + (data.width > 720 ? "large" : "narrow"))
            VStyle.themeMode = 1
        }

        function test_unbound() {
            var items = createTemporaryQmlObject("import qml; ZUdiItemsEnergyMeter {}", testCase)
            compare(items.live_data.errorCode.bind, "")
            compare(items.settings.role.bind, "")
            compare(items.prevErrorCode, 0)
        }
    }
}
