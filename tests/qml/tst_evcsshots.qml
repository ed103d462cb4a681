import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the EV charging station's device page and settings pages at
// 700 and 1280 wide, in the light and the dark theme, for a person to look
// at; only when TC_SHOTS_DIR names a folder.
Item {
    id: top
    width: 400
    height: 300

    TestCase {
        id: testCase
        name: "EvcsShots"
        when: windowShown

        property var window: null
        readonly property string service: "com.test.shots.evcs"

        Component { id: emptyPage; VPage {} }
        Component {
            id: itemsComponent
            ZUdiItemsEVCSDevice { connected: true }
        }

        function initTestCase() {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TestTree.clear()
            VStyle.themeMode = 1
        }

        function station() {
            var now = Math.floor(Date.now() / 1000)
            var values = {
                "/ProductId": 0xC025, "/Mgmt/Connection": "Bluetooth", "/Connect": "idle",
                "/CustomName": "Garage charger", "/Serial": "HQ0000TEST1", "/FirmwareVersion": 0x0208FF,
                "/Status": 2, "/IsStopAllowed": 1, "/StartStop": 1, "/Mode": 0, "/SetCurrent": 16,
                "/Current": 15.5, "/Ac/L1/Power": 3610, "/Ac/L2/Power": 3590, "/Ac/L3/Power": 3620,
                "/Session/Time": 5430, "/Session/Energy": 12.37, "/Session/Cost": 1.61, "/Session/SavedCost": 0.42,
                "/Ac/Energy/Forward": 1834.5, "/Timers/StartIn": 0, "/Timers/StopIn": 1800,
                "/EvData/DeviceInstance": 1, "/EvData/CustomName": "Family car", "/EvData/Soc": 64,
                "/EvData/TargetSoc": 80, "/EvData/RangeToGo": 231, "/EvData/LastUpdated": now - 120,
                "/EvData/ChargingState": 3, "/EVCS/InternalFlags": 16,
                "/EVCS/MinChargingCurrent": 6, "/EVCS/MaxChargingCurrent": 32,
                "/EVCS/Charger/Position": 1, "/EVCS/Charger/AutoStart": 1, "/EVCS/Charger/ContactorActiveWhenCharged": 0,
                "/EVCS/ControlChargingByTag": [1], "/EVCS/Charger/PowerCalibration": 1.0, "/EVCS/EnergyPrice": 13,
                "/EVCS/Calibration/CpAutoCalibrationState": 0, "/EVCS/Display/ActiveBacklight": 100,
                "/EVCS/Display/IdleBacklight": 10, "/EVCS/Display/ActiveTimeout": 120, "/EVCS/Display/Lock": 0,
                "/EVCS/Display/WifiCredentials": 0, "/EVCS/TimeZoneRegion": "Europe / Central Europe Standard Time",
                "/EVCS/DateTime": "2026.01.14 13:45:32", "/EVCS/NQ/Settings": [1, "192.0.2.30", "0a1b2c3d4e5f"],
                "/EVCS/NQ/CommType": 0, "/EVCS/NQ/CheckStatus": 3, "/EVCS/Charger/SocStartCharging": 95,
                "/EVCS/Charger/MinSocAllowCharging": 20, "/EVCS/NQ/AllowBattGrid": 1, "/EVCS/NQ/BattGridTimeout": 30,
                "/EVCS/NQ/OverloadProtection": 0, "/EVCS/NQ/InputCurrentLimitSett": 150,
                "/EVCS/NQ/DiscoveryStatus": [2, [["nq-garage", "192.0.2.30", "0a1b2c3d4e5f"]]],
                "/EVCS/NQ/WhiteListState": 1, "/EVCS/NQ/WhiteList": ["192.0.2.30", "192.0.2.31"]
            }
            TestTree.addService(service)
            for (var path in values)
                TestTree.produce(service + path, values[path])
        }

        function save(name, width, theme) {
            wait(700)
            var done = false
            var ok = false
            window.stackView.grabToImage(function (result) {
                ok = result.saveToFile(TestShotsDir + "/evcs-" + name + "-" + width + "-"
                                       + (theme === 1 ? "light" : "dark") + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }

        // The station answers what the page asks for, as a real one would,
        // so that the page leaves its "Fetching data" state.
        function answerGroup(group) {
            for (var key in group) {
                var item = group[key]
                if (item === null || typeof item !== "object" || item.objectName !== "ZUdiItem" || item.uid === "")
                    continue
                var value = item.valid ? item.value : 0
                TestTree.setState(item.uid, 0)
                TestTree.produce(item.uid, value)
            }
        }

        function openWindow(width) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: width, height: 780 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
        }

        function test_devicePage_data() {
            var rows = []
            var widths = [700, 1280]
            for (var w = 0; w < widths.length; ++w)
                for (var theme = 1; theme <= 2; ++theme)
                    rows.push({ tag: widths[w] + "-" + theme, width: widths[w], theme: theme })
            return rows
        }

        function test_devicePage(data) {
            // A skip in initTestCase does not stop the data rows.
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            station()
            TestTree.produce(service + "/Connected", false)
            openWindow(data.width)
            window.stackView.push("qrc:/qml/evcs/PageEVCSDevice.qml", { bindPrefix: service })
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(service + "/ConnectionProgress", 1)
            TestTree.produce(service + "/Connected", true)
            TestTree.produce(service + "/EVCS/Ethernet/Status/PortStatus", 4)
            tryCompare(page, "isItemsComponentSet", true)
            tryCompare(page, "itemsLoadAllowed", true)
            tryVerify(function () { return page.items && page.items.live_data !== undefined })
            answerGroup(page.items.live_data)
            answerGroup(page.items.ev_data)
            tryCompare(page.items, "liveDataReady", true)
            tryCompare(findChild(page, "stateText"), "text", "Charging")
            save("device", data.width, data.theme)
        }

        function test_settingsPages_data() {
            var pages = ["PageSettingsEVCS", "PageSettingsEVCSGeneral", "PageSettingsEVCSDisplay",
                         "PageSettingsEVCSTimeZone", "PageSettingsEVCSnqDevice", "PageSettingsEVCSnqDeviceComm",
                         "PageSettingsEVCSmodbusTCP", "PageSettingsEVCSOnlineUpdate"]
            var rows = []
            for (var p = 0; p < pages.length; ++p)
                for (var w = 700; w <= 1280; w += 580)
                    for (var theme = 1; theme <= 2; ++theme)
                        rows.push({ tag: pages[p] + "-" + w + "-" + theme, page: pages[p], width: w, theme: theme })
            return rows
        }

        function test_settingsPages(data) {
            // A skip in initTestCase does not stop the data rows.
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            station()
            TestTree.produce(service + "/Connected", true)
            openWindow(data.width)
            var items = itemsComponent.createObject(window, { bindPrefix: service })
            tryVerify(function () { return items.tzRegionsData.length === 11 })
            window.stackView.push("qrc:/qml/evcs/" + data.page + ".qml", { bindPrefix: service, items: items },
                                  StackView.Immediate)
            save(data.page.replace("PageSettingsEVCS", "settings").toLowerCase(), data.width, data.theme)
        }

        // The network, access, scheduler, light ring and debug pages and each
        // step of the first-use setup, over a station that has them.
        function test_newPages_data() {
            var wifi = [0, [[0, "Home WiFi", "home-secret", true], [1, "Workshop", "shop-secret", false]], 60, 10, 0,
                        "192.0.2.20", "255.255.255.0", "192.0.2.1", "192.0.2.53", "EVCS-HQ0000TEST1", "ap-secret",
                        "192.168.4.1", "255.255.255.0"]
            var common = {
                "/EVCS/Network/Settings": wifi,
                "/EVCS/Network/Status": [0, 2, "02:00:00:00:00:01", "02:00:00:00:00:02", true, "Home WiFi", -52,
                                         "192.0.2.20"],
                "/EVCS/Network/ScanState": ["idle"],
                "/EVCS/Network/ScanResults": [[3, "Home WiFi", 0, -52, 2], [4, "Neighbours", 0, -75, 2],
                                              [5, "Cafe guest", 0, -88, 0]],
                "/EVCS/Ethernet/Settings": [1, 0, "192.0.2.40", "255.255.255.0", "192.0.2.1", "192.0.2.53"],
                "/EVCS/Ethernet/Status/PortStatus": 4, "/EVCS/Ethernet/Status/SettingsStatus": 0,
                "/EVCS/Ethernet/Status/MacAddress": "02:00:00:00:00:03", "/EVCS/Ethernet/Status/IpAddress": "192.0.2.40",
                "/EVCS/Ethernet/Status/IpMask": "255.255.255.0", "/EVCS/Ethernet/Status/Gateway": "192.0.2.1",
                "/EVCS/Ethernet/Status/Dns": "192.0.2.53",
                "/EVCS/Access": ["admin", "web-secret-1"],
                "/EVCS/Scheduler/Scenes": [[22, 0, 6, 0, 16, 62, 1], [10, 0, 14, 0, 10, 65, 0], [8, 0, 9, 30, 32, 20, 1]],
                "/EVCS/Scheduler/State": [0, -1],
                "/EVCS/LightRing/BrightnessLimit": 80,
                "/EVCS/LightRing/Scenes": [[0, 0, 1000, 50, [0, 0, 255], 1], [7, 2, 2000, 80, [0, 255, 0], 1],
                                           [9, 1, 500, 100, [255, 0, 0], 1]],
                "/EVCS/Debug/TestStatus": 5, "/EVCS/Debug/MultiphaseState": 1, "/EVCS/Debug/Power3phase": 4140,
                "/EVCS/Debug/Power1phase": 1380, "/EVCS/Debug/PhaseTimeout": 300, "/EVCS/Charger/AutoModeType": 0,
                "/BootloaderVersion": 0x0102FF, "/HardwareVersion": "2"
            }
            var pages = [["PageSettingsEVCSNetwork", "network", {}],
                         ["PageSettingsEVCSEthernet", "ethernet", {}],
                         ["PageSettingsEVCSAccess", "access", {}],
                         ["PageSettingsEVCSScheduler", "scheduler", {}],
                         ["PageSettingsEVCSlightring", "lightring", {}],
                         ["PageDebugEVCS", "debug", {}],
                         ["PageSettingsEVCS", "firstuse-location", { "/Settings/FirstUseSetup/Step4": 1 }],
                         ["PageSettingsEVCS", "firstuse-offpeak", { "/Settings/FirstUseSetup/Step5": 1 }],
                         ["PageSettingsEVCS", "firstuse-wifi", { "/Settings/FirstUseSetup/Step1": 1 }],
                         ["PageSettingsEVCS", "firstuse-credentials", { "/Settings/FirstUseSetup/Step2": 1 }],
                         ["PageSettingsEVCS", "firstuse-current", { "/Settings/FirstUseSetup/Step3": 1 }],
                         ["PageSettingsEVCS", "firstuse-waiting", {}]]
            var rows = []
            for (var p = 0; p < pages.length; ++p) {
                var values = {}
                for (var k in common)
                    values[k] = common[k]
                for (var e in pages[p][2])
                    values[e] = pages[p][2][e]
                if (pages[p][1].indexOf("firstuse") === 0) {
                    values["/Settings/FirstUseSetup/Pending"] = 1
                    values["/EVCS/InternalFlags"] = 0x22
                    values["/EVCS/CountryCode"] = ["", 0]
                    values["/EVCS/OffPeakCharging"] = [1]
                }
                for (var theme = 1; theme <= 2; ++theme)
                    rows.push({ tag: pages[p][1] + "-" + theme, page: pages[p][0], name: pages[p][1], values: values,
                                theme: theme })
            }
            return rows
        }

        function test_newPages(data) {
            // A skip in initTestCase does not stop the data rows.
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            TestTree.answerReads = true
            station()
            for (var path in data.values)
                TestTree.produce(service + path, data.values[path])
            TestTree.produce(service + "/Connected", true)
            openWindow(700)
            var items = itemsComponent.createObject(window, { bindPrefix: service })
            tryVerify(function () { return items.tzRegionsData.length === 11 })
            window.stackView.push("qrc:/qml/evcs/" + data.page + ".qml", { bindPrefix: service, items: items },
                                  StackView.Immediate)
            if (data.name === "scheduler") {
                findChild(window.stackView.currentItem, "addScheduleRow").open()
                tryCompare(window.stackView, "depth", 3)
                save("scheduledetails", 700, data.theme)
                window.stackView.pop(StackView.Immediate)
            }
            save(data.name, 700, data.theme)
        }
    }
}
