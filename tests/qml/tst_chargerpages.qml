import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Morrin and Branvo device pages and the chargers' debug page over the
// test tree. Run twice: as the build is, and as a debug build
// (TC_QML_DEBUG_BUILD=1), where the chopper section, the Branvo settings
// page and the debug page's purpose show.
Item {
    id: top
    width: 600
    height: 900

    readonly property string service: "com.test.chargerpages"
    readonly property bool debugBuild: PlatformHelper.isDebugBuild === true

    Component {
        id: morrinComponent
        PageMorrinCharger { width: 600; height: 900 }
    }
    Component {
        id: branvoLComponent
        PageBranvoLCharger { width: 600; height: 900 }
    }
    Component {
        id: branvoComponent
        PageBranvoCharger { width: 600; height: 900 }
    }
    Component {
        id: debugComponent
        PageDebugSmartCharger { width: 600; height: 1800 }
    }
    Component {
        id: smartItemsComponent
        ZUdiItemsSmartCharger {}
    }

    TestCase {
        id: testCase
        name: "ChargerPages"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
            TestTree.produce(uid("/Connected"), true)
        }

        function initTestCase() {
            Products.ProductsHelper = ProductsHelper
        }

        function cleanup() {
            TestTree.clear()
        }

        function makePage(component, productId, values) {
            TestTree.produce(uid("/ProductId"), productId)
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var page = createTemporaryObject(component, top, { "bindPrefix": top.service })
            verify(page)
            tryVerify(function () { return page.items !== null }, 5000)
            page.itemsLoadAllowed = true
            return page
        }

        function liveValues(page) {
            var values = null
            tryVerify(function () { return (values = findChild(page, "liveValues")) !== null })
            return values
        }

        function test_morrinOutputs_data() {
            return [
                { tag: "no count", outputs: undefined, first: "Output", second: false, third: false },
                { tag: "1", outputs: 1, first: "Output", second: false, third: false },
                { tag: "3", outputs: 3, first: "Output 1", second: true, third: true },
            ]
        }

        function test_morrinOutputs(data) {
            var values = {}
            if (data.outputs !== undefined)
                values["/NrOfOutputs"] = data.outputs
            var list = liveValues(makePage(morrinComponent, 0xA006, values))
            compare(findChild(list, "output1Section").description, data.first)
            compare(findChild(list, "output2Section").visible, data.second)
            compare(findChild(list, "output3Section").visible, data.third)
            compare(findChild(list, "batterySection").visible, false)
            compare(findChild(list, "relaySection").visible, true)
            compare(findChild(list, "acInputSection").visible, true)
        }

        function test_morrinRelayState_data() {
            return [
                { tag: "no value", relay: undefined, text: "--" },
                { tag: "open", relay: 0, text: "Open" },
                { tag: "closed", relay: 1, text: "Closed" },
            ]
        }

        function test_morrinRelayState(data) {
            var values = {}
            if (data.relay !== undefined)
                values["/Relay/0/State"] = data.relay
            var list = liveValues(makePage(morrinComponent, 0xA001, values))
            compare(findChild(list, "relayStateRow").text, data.text)
        }

        // Type 9 is the power supply: no tabs, the supply panel, no curve.
        function test_morrinPowerSupplyMode() {
            var page = makePage(morrinComponent, 0xA001, { "/Settings/BatteryType": 9, "/State": 11 })
            compare(page.chargerMode, false)
            compare(findChild(page, "tabBar").visible, false)
            compare(findChild(page, "mainSwipe").count, 1)
            var state = findChild(page, "statusStateWidget")
            compare(state.visible, false)
            // The panel reads the hidden widget's table.
            compare(findChild(page, "psuStateText").text, state.getState().text)
            verify(findChild(page, "psuStateText").text !== "")
            TestTree.produce(uid("/Settings/BatteryType"), 3)
            compare(page.chargerMode, true)
            tryCompare(findChild(page, "mainSwipe"), "count", 2)
            compare(findChild(page, "tabBar").visible, true)
        }

        function test_morrinStages() {
            var page = makePage(morrinComponent, 0xA001, { "/Settings/EqualizeVoltage": 0, "/Settings/StorageMode": 1,
                                    "/Settings/RepeatedAbsorptionTimeInterval": 0, "/Settings/BatteryType": 7 })
            var state = findChild(page, "statusStateWidget")
            compare(state.showRecondition, false)
            compare(state.showStorage, true)
            compare(state.isLithiumBattery, true)
            compare(page.hasRepeatedAbsorption, false)
            TestTree.produce(uid("/Settings/EqualizeVoltage"), 16.2)
            TestTree.produce(uid("/Settings/RepeatedAbsorptionTimeInterval"), 7)
            compare(state.showRecondition, true)
            compare(page.hasRepeatedAbsorption, true)
        }

        function test_branvoLChopperOnlyInDebugBuilds() {
            var page = makePage(branvoLComponent, 0xA37D, { "/Dc/0/Voltage": 13.5, "/Ostmer/Chopper/Frequency": 20000 })
            var output = null
            tryVerify(function () { return (output = findChild(page, "outputSection")) !== null })
            verify(output.visible)
            compare(findChild(page, "chopperSection").visible, top.debugBuild)
        }

        function test_branvoSettingsOnlyInDebugBuilds() {
            var page = makePage(branvoComponent, 0xA341, {})
            compare(page.settingsPage !== null, top.debugBuild)
        }

        function debugPage(values) {
            TestTree.produce(uid("/ProductId"), 0xA37D)
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var items = createTemporaryObject(smartItemsComponent, top, { "bindPrefix": top.service })
            return createTemporaryObject(debugComponent, top, { "bindPrefix": top.service, "items": items })
        }

        function test_debugProductName_data() {
            return [
                { tag: "NUL first", name: "\u0000\u0000garbage", text: "BRANVO-II L Smart BRANVO-II L Smart A37D (a37d)" },
                { tag: "empty", name: "", text: "BRANVO-II L Smart BRANVO-II L Smart A37D (a37d)" },
                { tag: "named", name: "<b>Charger</b>", text: "<b>Charger</b> (a37d)" },
            ]
        }

        // A name is shown as received, markup included, never interpreted.
        function test_debugProductName(data) {
            var page = debugPage({ "/ProductName": data.name })
            var row = findChild(page, "productRow")
            compare(row.text, data.text)
            compare(findChild(row, "valueLabel").textFormat, Text.PlainText)
        }

        function test_debugSerialAndVersionPreset() {
            var page = debugPage({ "/Serial": "HQ2250ABCDE", "/FirmwareVersion": 0x0109 })
            var row = findChild(page, "customNamePresetRow")
            TestTree.clearWrites()
            row.currentIndex = 1
            row.onAcceptedAction()
            compare(TestTree.writes(), [{ "uid": uid("/CustomName"), "value": "HQ2250ABCDE - v1.09" }])
        }

        function test_debugNetworkSwitchesCannotBeOperated() {
            var page = debugPage({ "/Link/NetworkStatus/GroupMaster": 1, "/Link/NetworkStatus/VSense": 0 })
            var group = findChild(page, "networkingGroup")
            var switches = 0
            var stack = [group]
            while (stack.length > 0) {
                var node = stack.pop()
                if (node.switchControl !== undefined) {
                    switches += 1
                    verify(!node.enabled, node.name)
                }
                for (var i = 0; i < node.children.length; ++i)
                    stack.push(node.children[i])
            }
            compare(switches, 7)
        }

        // Night mode drives the low-current mode item: 2 on, 0 off.
        function test_debugNightModeWritesTheMode() {
            var page = debugPage({ "/Lmw/LowCurrentMode/Mode": 0, "/Capabilities/HasNightMode": 1,
                                     "/Capabilities/HasLowCurrentMode": 1 })
            var row = findChild(page, "nightModeRow")
            verify(row.enabled)
            TestTree.clearWrites()
            row.switchControl.toggle()
            row.switchControl.toggled()
            compare(TestTree.writes(), [{ "uid": uid("/Lmw/LowCurrentMode/Mode"), "value": 2 }])
        }

        function test_debugBitsWithoutState() {
            var page = debugPage({})
            compare(findChild(page, "safeModeBitRow").text, "inactive")
            compare(findChild(page, "timeLeftRow").text, "---")
            compare(findChild(page, "acInputCurrentRow").visible, false)
        }
    }
}
