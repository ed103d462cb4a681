import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The smart-meter reader's page and settings page over a device service of
// the test tree: whole-unit values, the Connections texts, the active Wi-Fi
// service worked out without a write, the settings counting as fetched
// beside write-only network commands, the QPN switch and the auto-update
// channel writes, and the age of the last transmission.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "Tolvik"
        when: windowShown

        property var window: null
        readonly property string service: "dev.tolvik"

        Component { id: emptyPage; VPage {} }
        Component { id: connectionsComponent; TolvikConnections {} }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), 0xC02F)
            TestTree.produce(uid("/Mgmt/Connection"), "MQTT")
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

        // The reader's writes: the frame's own connection commands left out.
        function deviceWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid !== uid("/Connect")
            }).map(function (w) {
                return [w.uid.substring(service.length), w.value]
            })
        }

        function produceAll(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
        }

        function openPage(values, width) {
            produceAll(values || {})
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: width || 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/energymeter/PageTolvik.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(uid("/ConnectionProgress"), 1)
            TestTree.produce(uid("/Connected"), true)
            tryCompare(page, "itemsLoadAllowed", true)
            verify(page.items)
            return page
        }

        function settingsOf(page) {
            var settings = null
            tryVerify(function () {
                settings = findChild(page, "pageSettingsTolvik")
                return settings !== null
            })
            return settings
        }

        function test_wholeUnits() {
            var page = openPage({ "/Ac/L1/Voltage": 229.6, "/Ac/L1/Current": 3.46, "/Ac/Energy/Forward": 871.38,
                                  "/Settings/EnergyMeter/PhaseConfiguration": 4 })
            var live = page.items.live_data
            compare(live.acInL1Volt.text, "230V")
            compare(live.acInL1Curr.text, "3A")
            compare(live.acTotForwardEnergy.text, "871kWh")
            tryVerify(function () { return findChild(page, "phaseSection3") !== null })
            compare([1, 2, 3].map(function (p) { return findChild(page, "phaseSection" + p).visible }),
                    [true, true, false])
            var energy = findChild(findChild(page, "energyLoader"), "energySection0")
            compare(findChild(energy, "forward").description, "Forward")
            compare(findChild(energy, "forward").text, "871kWh")
            verify(!findChild(findChild(page, "energyLoader"), "resetButton").visible)
        }

        function test_dialPositiveOnly() {
            var page = openPage()
            var dial = findChild(page, "dial")
            compare([dial.minValue, dial.maxValue], [0, 100])
            TestTree.produce(uid("/Ac/Power"), 250)
            compare([dial.minValue, dial.maxValue], [0, 260])
            TestTree.produce(uid("/Ac/Power"), -400)
            compare([dial.minValue, dial.maxValue], [0, 260])
        }

        // One table of the Connections texts: each row sets items of a
        // fresh view and reads one text.
        function test_connections_data() {
            var ext = "/Strevin/ExternalDevices/"
            return [
                { tag: "1 of 2", values: { [ext + "Enabled"]: { a: true, b: true, c: false },
                                           [ext + "LastSeen"]: { a: 12, b: 200 } },
                  row: "externalDevicesRow", text: "1 of 2 Connected" },
                { tag: "0 and 179.4 count", values: { [ext + "Enabled"]: { a: true, b: true, c: true },
                                                     [ext + "LastSeen"]: { a: 0, b: 179.4, c: 179.5 } },
                  row: "externalDevicesRow", text: "2 of 3 Connected" },
                { tag: "null last seen", values: { [ext + "Enabled"]: { a: true }, [ext + "LastSeen"]: { a: null } },
                  row: "externalDevicesRow", text: "0 of 1 Connected" },
                { tag: "none enabled", values: { [ext + "Enabled"]: { a: false } },
                  row: "externalDevicesRow", text: "Not configured" },
                { tag: "enabled invalid", values: { [ext + "LastSeen"]: { a: 3 } },
                  row: "externalDevicesRow", text: "Not configured" },
                { tag: "usb-c wins", values: { "/P1/UsbC/Power": 1, "/P1/In/Power": 1 }, row: "poweredByRow", text: "USB-C" },
                { tag: "p1 in", values: { "/P1/UsbC/Power": 0, "/P1/In/Power": 1 }, row: "poweredByRow", text: "P1 In" },
                { tag: "no power", values: { "/P1/UsbC/Power": 0, "/P1/In/Power": 0 }, row: "poweredByRow", text: "--" },
                { tag: "power invalid", values: {}, row: "poweredByRow", text: "--" },
                { tag: "age 3", values: { "/P1/In/LastSeen": 3 }, row: "inputLastSeenRow", text: "a few seconds ago" },
                { tag: "age 5", values: { "/P1/In/LastSeen": 5 }, row: "inputLastSeenRow", text: "5s" },
                { tag: "age 125", values: { "/P1/In/LastSeen": 125 }, row: "inputLastSeenRow", text: "2m 5s" },
                { tag: "never read", values: { "/P1/In/LastSeen": 4294967295 }, row: "inputLastSeenRow", text: "Never" },
                { tag: "requested", values: { "/P1/Out/Requested": 1 }, row: "outputRow", text: "Requested" },
                { tag: "not requested", values: { "/P1/Out/Requested": 0 }, row: "outputRow", text: "Not requested" },
                { tag: "output invalid", values: {}, row: "outputRow", text: "--" }
            ]
        }

        function test_connections(data) {
            var page = openPage(data.values)
            var view = findChild(page, "connectionsLoader").item
            verify(view)
            compare(findChild(view, data.row).text, data.text)
        }

        function test_activeWifiWithoutWrite_data() {
            return [
                { tag: "one online", list: [{ state: "online", networkHandle: "wifi_a" },
                                            { state: "idle", networkHandle: "wifi_b" }], handle: "wifi_a" },
                { tag: "online and ready", list: [{ state: "online", networkHandle: "wifi_a" },
                                                  { state: "ready", networkHandle: "wifi_b" }], handle: "" }
            ]
        }

        function test_activeWifiWithoutWrite(data) {
            var page = openPage()
            TestTree.produce(uid("/Network/WifiServices"), data.list)
            TestTree.produce(uid("/Network/EthernetService"), { networkHandle: "ethernet_1" })
            compare(page.items.activeWifiHandle, data.handle)
            compare(TestTree.writes().filter(function (w) { return w.uid === uid("/Network/SelectedService") }), [])
        }

        function test_uniqueId_data() {
            return [
                { tag: "bluetooth", connection: "Bluetooth", replaced: false },
                { tag: "mqtt", connection: "MQTT", replaced: true }
            ]
        }

        function test_uniqueId(data) {
            TestTree.produce(uid("/Mgmt/Connection"), data.connection)
            var page = openPage({ "/Description2": "c0ffee BLE" })
            TestTree.produce(uid("/QpnId"), "hq2301abcd")
            compare(page.items.uniqueId === "hq2301abcd", data.replaced)
        }

        // The device answers the page's fetch of every setting, but never
        // reports a value for the write-only network commands.
        function test_settingsFetchedBesideCommands() {
            var page = openPage()
            verify(!page.items.allSettingsFetched)
            produceAll({
                "/AutoUpdate/Enabled": 1, "/AutoUpdate/Feed": 0, "/Led/Brightness": 1000,
                "/Settings/EnergyMeter/PhaseConfiguration": 3, "/Ac/Energy/ResetCounters": new ArrayBuffer(4),
                "/Network/AccessPointPassphrase": "", "/Network/AccessPointSsid": "reader",
                "/Network/SelectedService": "", "/Settings/RestoreDefaults": 0
            })
            tryCompare(page.items, "allSettingsFetched", true)
        }

        function qpnRowsShown(settings) {
            return ["autoUpdateRow", "lastTransmissionRow", "qpnErrorRow"].map(function (n) {
                return findChild(settings, n).show
            })
        }

        function test_qpnSwitch() {
            var page = openPage({ "/Qpn/Enabled": 1, "/AutoUpdate/Feed": 0, "/AutoUpdate/Enabled": 1 })
            var settings = settingsOf(page)
            var toggle = findChild(findChild(settings, "qpnSwitchRow"), "switchControl")
            tryCompare(toggle, "checked", true)
            compare(qpnRowsShown(settings), [true, true, true])
            TestTree.echoDelayMs = -1
            toggle.toggle()
            toggle.toggled()
            compare(qpnRowsShown(settings), [false, false, false], "rows follow the switch at once")
            compare(deviceWrites(), [["/Qpn/Enabled", 0]])
            compare(findChild(settings, "qpnSwitchRow").name, "QPN connection disabled")
        }

        function test_autoUpdate_data() {
            return [
                { tag: "disable", enabled: 1, feed: 1, choose: 9,
                  writes: [["/AutoUpdate/Enabled", 0], ["/AutoUpdate/Feed", 0]] },
                { tag: "beta while off", enabled: 0, feed: 0, choose: 1,
                  writes: [["/AutoUpdate/Enabled", 1], ["/AutoUpdate/Feed", 1]] },
                { tag: "channel while on", enabled: 1, feed: 0, choose: 1, writes: [["/AutoUpdate/Feed", 1]] }
            ]
        }

        function test_autoUpdate(data) {
            var page = openPage({ "/Qpn/Enabled": 1, "/AutoUpdate/Enabled": data.enabled, "/AutoUpdate/Feed": data.feed })
            var settings = settingsOf(page)
            var row = findChild(settings, "autoUpdateRow")
            tryCompare(row, "buttonText", data.enabled === 0 ? "Disabled"
                                                              : (data.feed === 1 ? "Beta release" : "Official release (stable)"))
            compare(row.values.get(3).hideElement(), true, "Testing only in a debug build")
            for (var i = 0; i < row.values.count; ++i) {
                if (row.values.get(i).value === data.choose)
                    row.currentIndex = i
            }
            row.onAcceptedAction()
            compare(deviceWrites(), data.writes)
        }

        // The text counts on locally from the reported age; a loaded machine
        // may tick late, so the minutes case allows for a few seconds.
        function test_lastTransmission_data() {
            return [
                { tag: "never first", age: 4294967295, text: /^Never$/ },
                { tag: "3", age: 3, text: /^a few seconds ago$/ },
                { tag: "75", age: 75, text: /^1m (1[5-9]|2[0-9])s$/ },
                { tag: "90061", age: 90061, text: /^1d 1h$/ }
            ]
        }

        function test_lastTransmission(data) {
            var page = openPage({ "/Qpn/Enabled": 1 })
            var settings = settingsOf(page)
            TestTree.produce(uid("/Qpn/LastTransmission"), data.age)
            if (data.age === 4294967295) {
                wait(250)
                verify(!findChild(settings, "qpnTimer").running)
            } else {
                tryVerify(function () { return settings.qpnText !== "Never" })
            }
            verify(data.text.test(settings.qpnText), settings.qpnText)
        }

        function test_qpnError_data() {
            return [
                { tag: "no value", value: undefined, text: "---" },
                { tag: "empty", value: "", text: "No error" },
                { tag: "error", value: "Timeout", text: "Timeout" }
            ]
        }

        function test_qpnError(data) {
            var values = { "/Qpn/Enabled": 1 }
            if (data.value !== undefined)
                values["/Qpn/LastErrorMessage"] = data.value
            var settings = settingsOf(openPage(values))
            compare(findChild(settings, "qpnErrorText").text, data.text)
        }
        function saveShot(name) {
            wait(700)
            grabImage(window.contentItem).save(TestShotsDir + "/" + name + "-"
                                               + (VStyle.themeMode === 1 ? "light" : "dark") + ".png")
        }

        // Pictures for a person to look at, only when TC_SHOTS_DIR names a
        // folder.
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
                "/Ac/Power": 1840, "/Ac/Energy/Forward": 871.38, "/Ac/Energy/Reverse": 12.6,
                "/Settings/EnergyMeter/PhaseConfiguration": 3, "/Qpn/Enabled": 1, "/Qpn/LastTransmission": 75,
                "/Qpn/LastErrorMessage": "", "/AutoUpdate/Enabled": 1, "/AutoUpdate/Feed": 0,
                "/Strevin/ExternalDevices/Enabled": { a: true, b: true }, "/Strevin/ExternalDevices/LastSeen": { a: 12, b: 400 },
                "/P1/UsbC/Power": 0, "/P1/In/Power": 1, "/P1/In/LastSeen": 3, "/P1/Out/Requested": 0
            }
            for (var l = 1; l <= 3; ++l) {
                values["/Ac/L" + l + "/Voltage"] = 229.6 + l
                values["/Ac/L" + l + "/Current"] = 2.6 * l
                values["/Ac/L" + l + "/Power"] = 600 + l
            }
            var page = openPage(values, data.width)
            var size = data.width > 720 ? "large" : "narrow"
            saveShot("tolvik-status-" + size)
            if (size === "narrow") {
                findChild(page, "tabBar").currentIndex = 2
                saveShot("tolvik-connections-narrow")
            }
            settingsOf(page)
            findChild(page, "settingsButton").clicked()
            tryVerify(function () { return page.settingsPageIsActive })
            saveShot("tolvik-settings-" + size)
            VStyle.themeMode = 1
        }
    }
}
