import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Alvest smart charger over the test tree: its fixed capabilities, its
// settings page by function, and the relay page's thresholds, whose
// temperature off value never collides with a typed 0 degrees.
Item {
    id: top
    width: 500
    height: 1200

    readonly property string service: "com.test.alvest"
    property var product: ({ "model": "IP43 24 | 16 (1+1) 230V", "family": "Smart Charger", "remark": "Rev2" })

    Component {
        id: itemsComponent
        ZUdiItemsAlvestSmartCharger {}
    }

    Component {
        id: settingsComponent
        PageSettingsAlvestSmartCharger { width: 500; height: 1200 }
    }

    Component {
        id: relayComponent
        PageSettingsAlvestSmartChargerRelay { width: 500; height: 1200 }
    }

    TestCase {
        id: testCase
        name: "AlvestCharger"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
        }

        function cleanup() {
            TestTree.clear()
        }

        function makeItems(values, remark) {
            top.product = { "model": "IP43 24 | 16 (1+1) 230V", "family": "Smart Charger",
                "remark": remark === undefined ? "Rev2" : remark }
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            return createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
        }

        function test_capabilities_data() {
            return [
                { tag: "Rev2", remark: "Rev2", repAbs: 1 },
                { tag: "Rev1", remark: "Rev1", repAbs: 0 },
                { tag: "no remark", remark: "", repAbs: 0 },
            ]
        }

        function test_capabilities(data) {
            var items = makeItems({}, data.remark)
            var c = items.capabilities
            compare(c.hasRepeatedAbsorptionDisable.value, data.repAbs)
            compare(c.hasFullCurrentRange.value, 1)
            compare(c.hasRebulkCurrent.value, 0)
            compare(c.hasOffMode.value, 1)
            compare(items.live_data.bulkMaxTimeDefault.value, 600)
            verify(items.relay_settings.relayMode.uid.indexOf("/Settings/Relay/0/Mode") !== -1)
        }

        function test_settingsByFunction_data() {
            return [
                { tag: "charger", fn: 0, battery: true, psu: false, switchName: "Charger enabled" },
                { tag: "power supply", fn: 1, battery: false, psu: true, switchName: "Output enabled" },
            ]
        }

        function test_settingsByFunction(data) {
            var items = makeItems({ "/Settings/Function": data.fn, "/Capabilities/HasNoDeviceOffMode": 0, "/Mode": 1 })
            var page = createTemporaryObject(settingsComponent, top, { "bindPrefix": top.service, "items": items })
            compare(findChild(page, "modeRow").name, data.switchName)
            tryCompare(findChild(page, "batteryRow"), "visible", data.battery)
            tryCompare(findChild(page, "psuVoltageRow"), "visible", data.psu)
            compare(findChild(page, "acInputLimitRow").visible, false)
            compare(page.maxBatteryVoltage, 96)
        }

        function makeRelay(values) {
            var items = makeItems(values)
            return createTemporaryObject(relayComponent, top, { "bindPrefix": top.service, "items": items })
        }

        function test_relayRowsByMode_data() {
            return [
                { tag: "alarm", mode: 0, timers: true, low: true, temperature: true, state: false },
                { tag: "manual", mode: 2, timers: false, low: false, temperature: false, state: true },
                { tag: "always open", mode: 3, timers: false, low: false, temperature: false, state: false },
                { tag: "charging", mode: 8, timers: true, low: true, temperature: false, state: false },
            ]
        }

        function test_relayRowsByMode(data) {
            var page = makeRelay({ "/Settings/Relay/0/Mode": data.mode, "/Settings/BatteryVoltage": 24 })
            compare(findChild(page, "minimumClosedTimeRow").visible, data.timers)
            tryCompare(findChild(page, "lowVoltageRow"), "visible", data.low)
            compare(findChild(page, "highTemperatureRow").visible, data.temperature)
            tryCompare(findChild(page, "relayStateRow"), "visible", data.state)
        }

        function test_relayVoltageDefaults() {
            var page = makeRelay({ "/Settings/Relay/0/Mode": 0, "/Settings/BatteryVoltage": 24 })
            var low = findChild(page, "lowVoltageRow")
            var high = findChild(page, "highVoltageRow")
            compare(low.setDefaultValue.toFixed(2), "23.10")
            compare(low.clearDefaultValue.toFixed(2), "24.00")
            compare(high.setDefaultValue.toFixed(2), "34.20")
            compare(high.clearDefaultValue.toFixed(2), "33.50")
        }

        // The device's -273.15 reads as off; off writes -273.15; a typed 0
        // degrees is written as 0.
        function test_relayTemperature() {
            var page = makeRelay({
                                     "/Settings/Relay/0/Mode": 0,
                                     "/Settings/Relay/0/HighBatteryTemperature": -273.15,
                                     "/Settings/Relay/0/HighBatteryTemperatureClear": -273.15
                                 })
            var row = findChild(page, "highTemperatureRow")
            compare(row._disabled, true)
            compare(row.setValueConversion(row.disabledValue), -273.15)
            compare(row.setValueConversion(0), 0)
            compare(row.getValueConversion(0), 0)
            TestTree.produce(uid("/Settings/Relay/0/HighBatteryTemperature"), 0)
            TestTree.produce(uid("/Settings/Relay/0/HighBatteryTemperatureClear"), -2)
            compare(row._disabled, false)
        }
    }
}
