import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The EV charging station's settings pages over a device service of the
// test tree: what their rows write (scaled values, whole lists, commands),
// the calibration steps, the time zone the region page sends, the Modbus
// whitelist's removals, and the gateway link's writes over a gateway.
Item {
    id: top
    width: 800
    height: 700

    TestCase {
        id: testCase
        name: "EvcsSettings"
        when: windowShown

        property var window: null
        property string service: "dev.evcs"

        Component { id: emptyPage; VPage {} }
        Component {
            id: gatewayPage
            VPage {
                objectName: "PageOrlinDevice"
                property bool reconnectOnActive: false
            }
        }
        Component {
            id: itemsComponent
            ZUdiItemsEVCSDevice { connected: true }
        }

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
                return w.uid.indexOf(service) === 0 && w.uid !== uid("/FirmwareUpdate/Check")
            }).map(function (w) {
                return [w.uid.substring(service.length), w.value]
            })
        }

        // `page` of qml/evcs/, over the station's full item set.
        function openPage(page, values, pid) {
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), pid || 0xC025)
            TestTree.produce(uid("/Connected"), true)
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: 700, height: 700 })
            window.stackView.push(service.indexOf(".mqtt") !== -1 ? gatewayPage : emptyPage, {},
                                  StackView.Immediate)
            var items = itemsComponent.createObject(window, { bindPrefix: service })
            window.stackView.push("qrc:/qml/evcs/" + page + ".qml", { bindPrefix: service, items: items },
                                  StackView.Immediate)
            tryCompare(window.stackView, "depth", 2)
            TestTree.clearWrites()
            return window.stackView.currentItem
        }

        function dialog(page, name) {
            var d = findChild(page, name)
            verify(d, name)
            return d
        }

        function test_scaledValuesAndReboot() {
            var page = openPage("PageSettingsEVCSGeneral", { "/EVCS/EnergyPrice": 13, "/EVCS/Reboot": 0 })
            var price = findChild(page, "energyPriceRow")
            tryCompare(findChild(price, "valueLabel"), "text", "0.13")
            findChild(price, "dialog").realValue = 0.57
            findChild(price, "dialog").accepted()
            compare(deviceWrites(), [["/EVCS/EnergyPrice", 57]])

            TestTree.clearWrites()
            var reboot = dialog(page, "rebootDialog")
            reboot.rejected()
            compare(deviceWrites(), [])
            reboot.accepted()
            compare(deviceWrites(), [["/EVCS/Reboot", 1]])
        }

        function test_inputCurrentLimitInTenths() {
            var page = openPage("PageSettingsEVCSnqDevice", { "/EVCS/Charger/Position": 1,
                                                              "/EVCS/NQ/InputCurrentLimitSett": 150,
                                                              "/EVCS/NQ/InputcurrentLimit": 135 })
            var row = findChild(page, "inputLimitSettRow")
            tryCompare(row, "visible", true)
            compare(findChild(page, "inputLimitRow").visible, false)
            compare(findChild(row, "valueLabel").text, "15.0")
            findChild(row, "dialog").realValue = 13.7
            findChild(row, "dialog").accepted()
            compare(deviceWrites(), [["/EVCS/NQ/InputCurrentLimitSett", 137]])
        }

        function test_calibrationSteps() {
            var page = openPage("PageSettingsEVCSGeneral", { "/EVCS/Calibration/Command": 0,
                                                             "/EVCS/Calibration/Status": 0 })
            var d = dialog(page, "calibrationDialog")
            compare(page.step, -1)
            compare(d.text, "Are you sure you want to recalibrate the CP line?")
            page.calibrationApply()
            page.calibrationApply()
            compare(deviceWrites(), [["/EVCS/Calibration/Command", 1], ["/EVCS/Calibration/Command", 2]])
            compare(page.step, 2)
            TestTree.produce(uid("/EVCS/Calibration/Status"), 2)
            tryCompare(page, "step", 3)
            verify(d.text.indexOf("Success!") === 0, d.text)
            compare(findChild(page, "calibrationApplyButton").text, "Reset")
        }

        // Leaving at the vehicle step tells the station to abort, not to
        // wait for a vehicle for ever.
        function test_calibrationCancelAfterFirstStepAborts() {
            var page = openPage("PageSettingsEVCSGeneral", { "/EVCS/Calibration/Command": 0,
                                                             "/EVCS/Calibration/Status": 0 })
            page.calibrationApply()
            page.calibrationHelp()
            compare(deviceWrites(), [["/EVCS/Calibration/Command", 1], ["/EVCS/Calibration/Command", 4]])
            compare(page.step, -1)
            // Cancel before anything was sent sends nothing.
            TestTree.clearWrites()
            page.calibrationHelp()
            compare(deviceWrites(), [])
        }

        // Only the first element is the user's: the rest goes back as read.
        function test_tagControlWritesWholeList() {
            var page = openPage("PageSettingsEVCSGeneral", { "/EVCS/InternalFlags": 16,
                                                             "/EVCS/ControlChargingByTag": [1, 7, 3] })
            var row = findChild(page, "tagRow")
            tryCompare(row, "visible", true)
            tryCompare(row, "buttonText", "Enabled")
            row.currentIndex = 0
            page.applyControlChargingByTagSettings()
            compare(deviceWrites(), [["/EVCS/ControlChargingByTag", [0, 7, 3]]])
        }

        function test_displayRowByModel_data() {
            return [
                { tag: "with display", pid: 0xC025, shown: true },
                { tag: "0xC026", pid: 0xC026, shown: false },
                { tag: "0xC070", pid: 0xC070, shown: false }
            ]
        }

        function test_displayRowByModel(data) {
            var page = openPage("PageSettingsEVCSGeneral", { "/EVCS/Display/ActiveBacklight": 80 }, data.pid)
            tryCompare(findChild(page, "displayRow"), "visible", data.shown)
        }

        function test_utcOffsetIsApplied() {
            var page = openPage("PageSettingsEVCSTimeZone", { "/EVCS/TimeZoneRegion": "UTC / +02:00",
                                                              "/EVCS/DateTime": "2026.01.14 13:45:32" })
            tryVerify(function () { return page.items.tzRegionsData.length === 11 })
            tryCompare(page, "selectedRegion", "UTC")
            compare(page.utcOffset, "+02:00")
            compare(findChild(page, "zoneRow").visible, false)
            compare(findChild(page, "dateTimeRow").description, "UTC +02:00")
            var offset = findChild(page, "offsetRow")
            compare(offset.setValueConversion(5, 30), "+05:30")
            page.applyTimezone()
            compare(deviceWrites(), [["/EVCS/TimeZoneRegion", "UTC / +05:30"]])
            compare(offset.setValueConversion(-3, 30), "-03:30")
            compare(offset.setValueConversion(0, 30), "+00:30")
        }

        function test_storedRegionSelectsItsZone() {
            var page = openPage("PageSettingsEVCSTimeZone",
                                { "/EVCS/TimeZoneRegion": "Europe / Central Europe Standard Time" })
            tryCompare(page, "selectedRegion", "Europe")
            compare(page.timeZoneLocations.length, 37)
            compare(page.selectedTimeZoneLocation, "Central Europe Standard Time")
            compare(page.selectedGMT, "(GMT +01:00)")
            compare(page.selectedTimeZoneLocationData.text.split("\n")[2], "Belgrade")
            TestTree.produce(uid("/EVCS/TimeZoneRegion"), "UTC / abc")
            tryCompare(page, "selectedRegion", "UTC")
            compare(page.utcOffset, "+00:00")
        }

        function test_utcRegionListsEachCountryOnce() {
            var items = createTemporaryObject(itemsComponent, testCase, { bindPrefix: service })
            compare(items.findRegionData("UTC"), null)
            tryVerify(function () { return items.tzRegionsData.length === 11 })
            var utc = items.findRegionData("UTC")
            compare(utc.countries.length, 227)
            compare(utc.timezones.length, 0)
            compare(utc.countries.filter(function (c) { return c.code === "NO" }).length, 1)
            verify(items.findRegionData("UTC") === utc)
            compare(items.findTimezone("Arctic", "W. Europe Standard Time").labelGMT, "GMT +01:00")
            compare(items.findTimezone("UTC", "GMT"), null)
        }

        function test_whitelistRemovals() {
            var page = openPage("PageSettingsEVCSmodbusTCP", { "/EVCS/NQ/WhiteListState": 0,
                                                               "/EVCS/NQ/WhiteList": ["192.0.2.1", "192.0.2.2",
                                                                                      "192.0.2.3"] })
            tryVerify(() => page.templist.length === 3)
            // The station has not reported the first removal yet.
            TestTree.echoDelayMs = -1
            page.removeAddress(0)
            page.removeAddress(0)
            compare(deviceWrites(), [["/EVCS/NQ/WhiteList", ["192.0.2.2", "192.0.2.3"]],
                                     ["/EVCS/NQ/WhiteList", ["192.0.2.3"]]])
        }

        function test_removingTheLastAddressDisablesFirst() {
            var page = openPage("PageSettingsEVCSmodbusTCP", { "/EVCS/NQ/WhiteListState": 1,
                                                               "/EVCS/NQ/WhiteList": ["192.0.2.1"] })
            tryVerify(() => page.templist.length === 1)
            page.removeAddress(0)
            compare(deviceWrites(), [])
            var d = dialog(page, "removeLastDialog")
            tryCompare(d, "opened", true)
            d.accepted()
            compare(deviceWrites(), [["/EVCS/NQ/WhiteListState", 0], ["/EVCS/NQ/WhiteList", []]])
        }

        function test_enablingAnEmptyWhitelistWritesNothing() {
            var page = openPage("PageSettingsEVCSmodbusTCP", { "/EVCS/NQ/WhiteListState": 0,
                                                               "/EVCS/NQ/WhiteList": [] })
            var row = findChild(page, "whitelistSwitch")
            tryCompare(row, "valueKnown", true)
            compare(row.writeWanted(1), false)
            compare(deviceWrites(), [])
            tryCompare(dialog(page, "listIsEmptyDialog"), "opened", true)
            compare(row.checked, false)
        }

        // Over a gateway: switched off only after the acknowledgement, then
        // back to the gateway's page to reconnect.
        function test_gatewayCommunicationOff() {
            service = "dev.mqtt_local.evcs"
            var page = openPage("PageSettingsEVCSnqDeviceComm", { "/EVCS/NQ/Settings": [1, "192.0.2.30", "0a1b2c"] })
            tryCompare(page, "nqip", "192.0.2.30")
            var row = findChild(page, "enableRow")
            tryCompare(row, "checked", true)
            compare(row.writeWanted(0), false)
            compare(deviceWrites(), [])
            var advice = dialog(page, "remoteConnectionAdviceDialog")
            tryCompare(advice, "opened", true)
            findChild(advice, "awareBox").checked = true
            advice.accepted()
            compare(deviceWrites(), [["/EVCS/NQ/Settings", [0, "192.0.2.30", "0a1b2c"]]])
            var helper = findChild(page, "remoteConnectionHelper")
            verify(helper.reconnectTimer.running)
            compare(helper.reconnectTimeOut, 6000)
            helper.reconnectTimer.triggered()
            var gateway = window.stackView.get(0)
            tryCompare(window.stackView, "depth", 1)
            compare(gateway.reconnectOnActive, true)
        }

        // The password goes into the command once and is then forgotten.
        function test_pairingForgetsThePassword() {
            var page = openPage("PageSettingsEVCSnqDeviceComm", { "/EVCS/NQ/Settings": [1, "192.0.2.30", "0a1b2c"],
                                                                  "/EVCS/NQ/CommType": 1,
                                                                  "/EVCS/NQ/PairStatus": [0, 0, 0, "", ""],
                                                                  "/EVCS/InternalFlags": 0 })
            tryCompare(findChild(page, "pairRow"), "visible", true)
            verify(page.items.nqcommunication.pairCmd.obfuscateLogSetValue)
            var d = dialog(page, "pairNqMqttDialog")
            d.text = "S3cret-xyz"
            d.accepted()
            compare(deviceWrites(), [["/EVCS/NQ/PairCmd", ["192.0.2.30", "0a1b2c", "S3cret-xyz"]]])
            compare(d.text, "")
            d.text = "other"
            d.rejected()
            compare(d.text, "")
        }

        function test_calibrationWaitTimesOut() {
            var page = openPage("PageSettingsEVCSGeneral", { "/EVCS/Calibration/Command": 0,
                                                             "/EVCS/Calibration/Status": 0 })
            page.calibrationTimeoutMs = 50
            page.calibrationApply()
            page.calibrationApply()
            compare(page.step, 2)
            tryCompare(page, "step", 5)
            compare(dialog(page, "calibrationDialog").text, "Error! Calibration failed.")
        }

        // A station that stops reporting leaves neither pairing nor
        // discovery under way: the page says so and offers the button again.
        function test_pairingAndDiscoveryWaitsTimeOut() {
            var page = openPage("PageSettingsEVCSnqDeviceComm", {})
            page.pairingTimeoutMs = 50
            page.discoveryTimeoutMs = 50
            // Answered once the set has asked for its items.
            wait(300)
            TestTree.produce(uid("/EVCS/NQ/CommType"), 1)
            TestTree.produce(uid("/EVCS/NQ/PairStatus"), [1, 0, 0, "", ""])
            TestTree.produce(uid("/EVCS/NQ/DiscoveryStatus"), [1, []])
            var pair = findChild(page, "pairButton")
            tryCompare(pair, "text", "PAIRING...")
            compare(pair.enabled, false)
            tryCompare(page, "pairingTimedOut", true)
            compare(pair.enabled, true)
            compare(findChild(page, "pairStatusRow").name,
                    "Communication not established:\nThe EVCS did not answer in time.")
            tryCompare(page, "discoveryTimedOut", true)
            compare(findChild(page, "discoveryErrorRow").visible, true)
            compare(findChild(page, "discoverButton").enabled, true)
            // A fresh status starts the wait again.
            TestTree.produce(uid("/EVCS/NQ/PairStatus"), [0, 0, 1, "192.0.2.30", "0a1b2c"])
            compare(page.pairingTimedOut, false)
            tryCompare(findChild(page, "pairStatusRow"), "name", "Communication established.")
        }

        // Discovered names are shown as written, never as markup.
        function test_discoveryResultsStayPlain() {
            var page = openPage("PageSettingsEVCSnqDeviceComm",
                                { "/EVCS/NQ/DiscoveryStatus": [2, [["<b>nq</b>", "192.0.2.40", "c0ffee"]]] })
            tryVerify(function () { return findChild(page, "resultRow0") !== null })
            var row = findChild(page, "resultRow0")
            compare(row.name, "Name: <b>nq</b>\nIP: 192.0.2.40\nQPN ID: c0ffee")
            var label = null
            var labels = []
            function walk(item) {
                if (item.text === row.name && item.textFormat !== undefined)
                    labels.push(item)
                for (var i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(row)
            verify(labels.length > 0)
            compare(labels[0].textFormat, Text.PlainText)
        }
    }
}
