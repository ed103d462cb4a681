import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The EV charging station's device page over a device service of the test
// tree: which item set it chooses, what its controls show and write, where
// errors, warnings and notifications go, and the text of the dialog shown
// when the station cannot take a firmware file from here.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "EvcsPage"
        when: windowShown

        property var window: null
        property string service: "dev.evcs"

        Component { id: emptyPage; VPage {} }

        function uid(path) {
            return service + path
        }

        function init() {
            service = "dev.evcs"
            TestTree.clear()
            TestTree.clearWrites()
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TestTree.clear()
        }

        function deviceWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid !== uid("/Connect") && w.uid.indexOf(service) === 0
            }).map(function (w) {
                return [w.uid.substring(service.length), w.value]
            })
        }

        function produceAll(values) {
            for (var path in values) {
                var v = values[path]
                if (v !== null && typeof v === "object" && !Array.isArray(v) && v.state !== undefined)
                    TestTree.produce(uid(path), v.value, v.state)
                else
                    TestTree.produce(uid(path), v)
            }
        }

        // The page, connected; `after` is produced once connected, as the
        // station's answers to the reads the connection starts.
        function openPage(before, after, width) {
            TestTree.addService(service)
            produceAll({ "/ProductId": 0xC025, "/Mgmt/Connection": "Bluetooth", "/Connect": "idle",
                         "/Connected": false, "/ConnectionProgress": 0 })
            produceAll(before || {})
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: width || 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/evcs/PageEVCSDevice.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(uid("/ConnectionProgress"), 1)
            TestTree.produce(uid("/Connected"), true)
            tryCompare(page, "connected", true)
            produceAll(after || {})
            return page
        }

        function regularPage(values) {
            var page = openPage({ "/FirmwareVersion": 0x0208FF },
                                { "/EVCS/Ethernet/Status/PortStatus": 4 })
            tryCompare(page, "isItemsComponentSet", true)
            tryVerify(function () { return page.items && page.items.isAnEvcs === true })
            tryCompare(page, "itemsLoadAllowed", true)
            produceAll(values || {})
            return page
        }

        function itemKind(page) {
            if (!page.isItemsComponentSet)
                return "none"
            if (!page.items)
                return "loading"
            return page.items.isAnEvcs === true ? "regular"
                                                : page.items.checkHttpConnection !== undefined ? "reduced" : "generic"
        }

        // 1 Offline, 4 Synchronized.
        function test_itemSetChoice_data() {
            return [
                { tag: "two-byte 1.24, port refused", fw: 0x0124, fwState: 4, port: undefined, portState: 1,
                  kind: "reduced" },
                { tag: "1.25, port refused", fw: 0x0125FF, fwState: 4, port: undefined, portState: 1, kind: "reduced" },
                { tag: "1.26", fw: 0x012600, fwState: 4, port: undefined, portState: 1, kind: "regular" },
                { tag: "old firmware with a port", fw: 0x0110FF, fwState: 4, port: 0, portState: 4, kind: "regular" },
                { tag: "port without value", fw: 0x0124FF, fwState: 4, port: "", portState: 4, kind: "none" },
                { tag: "firmware offline, value kept", fw: 0x0208FF, fwState: 1, port: undefined, portState: 1,
                  kind: "regular" },
                { tag: "no firmware", fw: 0, fwState: 4, port: 4, portState: 4, kind: "none" }
            ]
        }

        function test_itemSetChoice(data) {
            var page = openPage({ "/FirmwareVersion": { value: data.fw, state: data.fwState } })
            TestTree.produce(uid("/EVCS/Ethernet/Status/PortStatus"), data.port, data.portState)
            if (data.kind === "none") {
                wait(50)
                compare(itemKind(page), "none")
                return
            }
            tryCompare(page, "isItemsComponentSet", true)
            tryVerify(function () { return itemKind(page) === data.kind }, 3000, itemKind(page))
        }

        // Made once per page: a reconnection with other firmware keeps it.
        function test_choiceIsMadeOnce() {
            var page = openPage({ "/FirmwareVersion": 0x0124FF })
            TestTree.produce(uid("/EVCS/Ethernet/Status/PortStatus"), undefined, 1)
            tryVerify(function () { return itemKind(page) === "reduced" })
            TestTree.produce(uid("/Connected"), false)
            tryCompare(page, "portStatusRequested", false)
            TestTree.produce(uid("/FirmwareVersion"), 0x0208FF)
            TestTree.produce(uid("/Connected"), true)
            TestTree.produce(uid("/EVCS/Ethernet/Status/PortStatus"), 4)
            tryCompare(page, "portStatusRequested", true)
            wait(50)
            compare(itemKind(page), "reduced")
        }

        function test_demoChoosesFromItsFirmware() {
            service = "dev.faketarget.evcs"
            TestTree.addService(service)
            produceAll({ "/ProductId": 0xC025, "/FirmwareVersion": 0x0208FF })
            var component = Qt.createComponent("DeviceListHarness.qml")
            window = component.createObject(null, { firstPage: null, width: 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/evcs/PageEVCSDevice.qml", { bindPrefix: service })
            var page = window.stackView.currentItem
            tryVerify(function () { return itemKind(page) === "regular" }, 5000)
            verify(!TestTree.isWatched(uid("/EVCS/Ethernet/Status/PortStatus")) || !page.portStatusRequested)
        }

        // On a narrow window a long name elides before the gear instead of
        // running under it.
        function test_longTitleEndsBeforeTheGear() {
            var page = openPage({ "/FirmwareVersion": 0x0208FF,
                                  "/CustomName": "EV Charging Station EVCS 32A in the garage" },
                                { "/EVCS/Ethernet/Status/PortStatus": 4 }, 400)
            compare(page.width, 400)
            var gear = findChild(page, "settingsButton")
            var header = gear
            while (header && header.titleTextItem === undefined)
                header = header.parent
            var title = header.titleTextItem
            tryCompare(title, "text", "EV Charging Station EVCS 32A in the garage")
            verify(gear.visible && title.visible)
            var titleRight = title.mapToItem(null, title.width, 0).x
            var gearLeft = gear.mapToItem(null, 0, 0).x
            verify(titleRight <= gearLeft, "title ends at " + titleRight + ", the gear starts at " + gearLeft)
            verify(title.truncated)
        }

        function test_stateAndStartStop_data() {
            return [
                { tag: "stop allowed", allowed: 1, button: "Stop", write: 0 },
                { tag: "start allowed", allowed: 0, button: "Start", write: 1 },
                { tag: "other value", allowed: 7, button: "Stop", write: undefined }
            ]
        }

        function test_stateAndStartStop(data) {
            var page = regularPage({ "/Status": 2, "/IsStopAllowed": data.allowed, "/StartStop": 1 })
            tryCompare(findChild(page, "stateText"), "text", "Charging")
            var row = findChild(page, "startStopRow")
            verify(row)
            tryCompare(row, "text", data.button)
            TestTree.clearWrites()
            row.clicked()
            compare(deviceWrites(), data.write === undefined ? [] : [["/StartStop", data.write]])
        }

        function test_stateTexts() {
            var page = regularPage({ "/Status": 25 })
            tryCompare(findChild(page, "stateText"), "text", "Standby")
            TestTree.produce(uid("/Status"), 5)
            tryCompare(findChild(page, "stateText"), "text", "Waiting for Tag")
            TestTree.produce(uid("/Status"), 17)
            tryCompare(findChild(page, "stateText"), "text", "Unknown state (17)")
        }

        function test_modeRows_data() {
            return [
                { tag: "manual", mode: 0, manual: true, auto: false, text: "" },
                { tag: "auto", mode: 1, manual: false, auto: true, text: "7.25A" },
                { tag: "scheduled", mode: 2, manual: false, auto: true, text: "7A" },
                { tag: "unknown", mode: 5, manual: false, auto: false, text: "" }
            ]
        }

        function test_modeRows(data) {
            var page = regularPage({ "/Mode": data.mode, "/Current": 7.25, "/SetCurrent": 10,
                                     "/EVCS/MinChargingCurrent": 8, "/EVCS/MaxChargingCurrent": 16 })
            var manual = findChild(page, "manualCurrentRow")
            var auto = findChild(page, "autoCurrentRow")
            tryCompare(manual, "visible", data.manual)
            compare(auto.visible, data.auto)
            if (data.auto)
                compare(auto.text, data.text)
            if (data.manual) {
                compare(manual.from, 8)
                compare(manual.to, 16)
                compare(findChild(manual, "valueButton").text, "10A")
            }
        }

        function test_modeChoiceWrites() {
            var page = regularPage({ "/Mode": 0 })
            var row = findChild(page, "modeRow")
            tryCompare(row, "visible", true)
            TestTree.clearWrites()
            row.currentIndex = 1
            row.popupClosed()
            compare(deviceWrites(), [["/Mode", 1]])
        }

        function activeAlarms(drawer) {
            var names = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                var row = drawer.alertsModel.get(i)
                if (row.deletionTime === "")
                    names.push(row.name)
            }
            return names
        }

        function test_errorsReachTheAlertDrawer() {
            var page = regularPage()
            // Bits 0 and 33, beyond 32 bits.
            TestTree.produce(uid("/Devices/0/Errors"), 8589934593)
            tryCompare(page.notifications.alertsModel, "count", 2)
            compare(activeAlarms(page.notifications), ["E-01: GND not present.", "E-34"])
            TestTree.produce(uid("/Devices/0/Errors"), 0)
            tryVerify(function () { return activeAlarms(page.notifications).length === 0 })
            TestTree.produce(uid("/Devices/0/Warnings"), 8192)
            tryVerify(function () { return activeAlarms(page.notifications).indexOf("W-114") !== -1 })
        }

        function test_notificationsReachTheirDrawer() {
            var page = regularPage()
            var drawer = page.notificationWindow
            TestTree.produce(uid("/Devices/0/Notifications"), 0x4003)
            tryCompare(drawer.alertsModel, "count", 1)
            compare(drawer.alertsModel.get(0).name, "N-303: Car disconnected - can't start charging")
            compare(drawer.alertsModel.get(0).description, "Connect the car.")
            TestTree.produce(uid("/Devices/0/Notifications"), 0)
            wait(20)
            compare(drawer.alertsModel.count, 1)
            TestTree.produce(uid("/Devices/0/Notifications"), 9)
            tryCompare(drawer.alertsModel.get(0), "name", "N-309")
            compare(drawer.alertsModel.count, 1)
            compare(drawer.alertsModel.get(0).description, "")
        }

        function test_evSectionAndTimers() {
            var now = Math.floor(Date.now() / 1000)
            var page = regularPage({ "/EvData/DeviceInstance": -1, "/Timers/StartIn": 0,
                                     "/Session/Energy": 1.5 })
            var section = findChild(page, "evSection")
            tryCompare(section, "visible", false)
            compare(findChild(page, "startInRow").visible, false)
            compare(findChild(page, "sessionEnergyRow").text, "1.50kWh")
            compare(findChild(page, "sessionTimeRow").text, "")
            produceAll({ "/EvData/DeviceInstance": 3, "/EvData/CustomName": "Van", "/EvData/ChargingState": 255,
                         "/EvData/LastUpdated": now - 3, "/Timers/StartIn": 3600 })
            tryCompare(section, "visible", true)
            compare(section.description, "EV Integration: Van")
            compare(findChild(page, "evStateRow").visible, false)
            compare(findChild(page, "evLastUpdateRow").text, "Just now")
            compare(findChild(page, "startInRow").text, "1h 0m")
            // The age is rounded up: 9.5 s and a little show as 10 s.
            TestTree.produce(uid("/EvData/LastUpdated"), Date.now() / 1000 - 9.5)
            tryCompare(findChild(page, "evLastUpdateRow"), "text", "10s")
            TestTree.produce(uid("/EvData/ChargingState"), 3)
            tryCompare(findChild(page, "evStateRow"), "visible", true)
        }

        // Only a station that can update online is asked to look for a
        // version, once, and again after a failed look.
        function test_onlineCheckNeedsTheFlag() {
            var page = regularPage({ "/EVCS/InternalFlags": 0, "/FirmwareUpdate/CheckStatus": [0, 0, "", ""] })
            TestTree.clearWrites()
            wait(50)
            var checks = function () {
                return deviceWrites().filter(function (w) { return w[0] === "/FirmwareUpdate/Check" })
            }
            compare(checks(), [])
            TestTree.produce(uid("/EVCS/InternalFlags"), 4)
            tryCompare(page.items, "checkRequestDone", true)
            compare(checks(), [["/FirmwareUpdate/Check", 1]])
            TestTree.produce(uid("/FirmwareUpdate/CheckStatus"), [4, 1, "", ""])
            tryCompare(page.items, "checkRequestHasFailed", true)
            TestTree.produce(uid("/FirmwareUpdate/CheckStatus"), [2, 0, "2.10", "notes"])
            tryCompare(page.items, "checkRequestAnswered", true)
            compare(page.items.onlineFirmwareVersion, 0x0210FF)
            compare(page.items.isOnlineUpdateAvailable, true)
            compare(checks().length, 1)
        }

        function test_unreachableText_data() {
            return [
                { tag: "v2 both", values: { "/EVCS/Network/Status": [0, 2, "", "", true, "Home", 0, "192.0.2.5"],
                                            "/EVCS/Ethernet/Status/IpAddress": "192.0.2.6" },
                  has: ["WiFi network '<b>Home</b>'", "Ethernet network (IP: <b>192.0.2.6</b>)",
                        "either of these networks"], hasNot: ["can also be reached"] },
                { tag: "v2 ethernet only", values: { "/EVCS/Network/Status": [0, 1, "", "", false, "", 0, ""],
                                                     "/EVCS/Ethernet/Status/IpAddress": "192.0.2.6" },
                  has: ["Ethernet network", "through this network",
                        "The EVCS can also be reached via WiFi, but the WiFi connection"], hasNot: ["WiFi network '"] },
                // The station's own name, with a NUL and markup.
                { tag: "v2 access point, hostile name", port: 0,
                  values: { "/EVCS/Network/Status": [1, 2, "", "", false, "", 0, ""],
                            "/EVCS/Network/Settings": [1, [], 0, 0, 1, "", "", "", "", "EV\u0000<i>CS</i>\u00e9", "", "", ""] },
                  has: ["WiFi access point '<b>EV&lt;i&gt;CS&lt;/i&gt;</b>'", "The EVCS can also be reached via Ethernet"],
                  hasNot: ["<i>", "\u0000", "\u00e9"] },
                { tag: "v2 nothing", port: 1, values: { "/EVCS/Network/Status": [0, 1, "", "", false, "", 0, ""] },
                  has: ["The EVCS cannot be reached through any network."], hasNot: [] }
            ]
        }

        function test_unreachableText(data) {
            var values = data.values
            values["/EVCS/Ethernet/Status/PortStatus"] = data.port !== undefined ? data.port : 4
            var page = regularPage(values)
            tryVerify(function () { return page.isAnV2Evcs })
            var text = page.unreachableText()
            verify(text.indexOf("This phone cannot establish a network connection with the EVCS, so the update cannot proceed.<br><br>") === 0, text)
            for (var i = 0; i < data.has.length; ++i)
                verify(text.indexOf(data.has[i]) !== -1, data.has[i] + " in " + text)
            for (var j = 0; j < data.hasNot.length; ++j)
                verify(text.indexOf(data.hasNot[j]) === -1, data.hasNot[j] + " in " + text)
        }

        function test_unreachableTextFirstGeneration() {
            var page = openPage({ "/FirmwareVersion": 0x0124FF,
                                  "/EVCS/Network/Status": [1, 0, "", "", false, "", 0, "192.0.2.5"] })
            TestTree.produce(uid("/EVCS/Ethernet/Status/PortStatus"), undefined, 1)
            tryVerify(function () { return itemKind(page) === "reduced" })
            var text = page.unreachableText()
            verify(text.indexOf("The EVCS is operating as a WiFi access point (SSID: '<b></b>').") !== -1, text)
            TestTree.produce(uid("/EVCS/Network/Status"), [2, 1, "", "", false, "", 0, ""])
            compare(page.items.showUnreachableHttpServiceDialog, true)
        }
    }
}
