import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Morrin chargers over the test tree: what each family and firmware
// allows, the error code as one drawer entry, the rows the rotary switch
// locks, the relay thresholds of old IP firmware, the temperature
// compensation in Fahrenheit, and the on/off writes that carry the remote
// control mask.
Item {
    id: top
    width: 500
    height: 1600

    readonly property string service: "com.test.morrin"
    property var product: ({ "family": "Morrin-IP65", "model": "12/70 (1+1)" })

    // Stands in for the device page's alert drawer: the active alarms by id.
    property QtObject notifications: QtObject {
        property var active: ({})
        property int created: 0
        function alarmRemoved(alarm) {
            var next = Object.assign({}, active)
            delete next[alarm.id]
            active = next
        }
        function alarmCreated(alarm) {
            var next = Object.assign({}, active)
            next[alarm.id] = alarm
            active = next
            created += 1
        }
    }

    Component {
        id: itemsComponent
        ZUdiItemsMorrinCharger {}
    }
    Component {
        id: settingsComponent
        PageSettingsMorrinCharger { width: 500; height: 1600 }
    }
    Component {
        id: batteryComponent
        PageSettingsMorrinChargerBattery { width: 500; height: 1600 }
    }
    Component {
        id: relayComponent
        PageSettingsMorrinChargerRelay { width: 500; height: 1600 }
    }

    TestCase {
        id: testCase
        name: "MorrinCharger"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.addService(top.service)
            top.notifications.active = {}
            top.notifications.created = 0
        }

        function cleanup() {
            TestTree.clear()
            TemperatureUnitConverter.setTemperatureUnit(0)
        }

        function makeItems(family, model, values) {
            top.product = { "family": family, "model": model }
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            return createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
        }

        function page(component, items) {
            return createTemporaryObject(component, top, { "bindPrefix": top.service, "items": items })
        }

        function writesTo(path) {
            return TestTree.writes().filter(function (w) { return w.uid === uid(path) })
                    .map(function (w) { return w.value })
        }

        function test_familyLimits_data() {
            return [
                { tag: "Morrin-i 24/80 (3)", family: "Morrin-i", model: "24/80 (3)", fw: 0x0110, acMax: 16, acLimit: false,
                    unsupported: [6, 8], min2: 11.5, max2: 33.5, userType: 255, minFw: 0, quirk: 0, absOff: 0 },
                { tag: "Morrin-i 24/100 (1+1)", family: "Morrin-i", model: "24/100 (1+1)", fw: 0x0111, acMax: 20, acLimit: false,
                    unsupported: [6, 8], min2: 11.5, max2: 33.5, userType: 255, minFw: 0, quirk: 0, absOff: 0 },
                { tag: "Morrin-IP44", family: "Morrin-IP44", model: "12/30 (1+1)", fw: 0x0111, acMax: 8.5, acLimit: true,
                    unsupported: [], min2: 16, max2: 31.8, userType: 8, minFw: 0x0111, quirk: 0, absOff: 1 },
                { tag: "Morrin-IP65 0x0110", family: "Morrin-IP65", model: "12/70 (1+1)", fw: 0x0110, acMax: 10.5, acLimit: true,
                    unsupported: [], min2: 16, max2: 31.8, userType: 8, minFw: 0x0111, quirk: 1, absOff: 0 },
                { tag: "Morrin-IP65 beta 0x4111", family: "Morrin-IP65", model: "12/70 (1+1)", fw: 0x4111, acMax: 10.5, acLimit: true,
                    unsupported: [], min2: 16, max2: 31.8, userType: 8, minFw: 0x0111, quirk: 0, absOff: 1 },
                { tag: "no product yet", family: "", model: "", fw: 0x0110, acMax: 0, acLimit: true,
                    unsupported: [], min2: 0, max2: 0, userType: 255, minFw: 0, quirk: 0, absOff: 0 },
            ]
        }

        function test_familyLimits(data) {
            var items = makeItems(data.family, data.model, { "/FirmwareVersion": data.fw })
            compare(items.live_data.acInputCurrentLimitMax.value, data.acMax)
            compare(items.capabilities.hasAcInputCurrentLimit.value, data.acLimit)
            compare(Array.prototype.slice.call(items.relay_settings.relayModeUnsupportedList.value), data.unsupported)
            fuzzyCompare(items.getMinimumVoltage(2), data.min2, 1e-9)
            fuzzyCompare(items.getMaximumVoltage(2), data.max2, 1e-9)
            compare(items.battery_settings.batteryTypeUserDefined.value, data.userType)
            compare(items.settings.minFirmware.value, data.minFw)
            compare(items.capabilities.hasRelayVoltageQuirk.value, data.quirk)
            compare(items.capabilities.hasAbsorptionDisable.value, data.absOff)
        }

        // Both firmware capabilities read 0 until the version is known, and
        // the values follow a product that arrives late.
        function test_lateProductAndFirmware() {
            var items = makeItems("", "", {})
            compare(items.capabilities.hasRelayVoltageQuirk.value, 0)
            items.productRecord = { "family": "Morrin-IP65", "model": "12/70 (1+1)" }
            compare(items.capabilities.hasRelayVoltageQuirk.value, 0)
            compare(items.live_data.acInputCurrentLimitMax.value, 10.5)
            TestTree.produce(uid("/FirmwareVersion"), 0x0110)
            compare(items.capabilities.hasRelayVoltageQuirk.value, 1)
        }

        function test_errorAlarm() {
            var items = makeItems("Morrin-IP65", "12/70 (1+1)", { "/Settings/BulkMaxTime": 10 })
            var id = uid("/ErrorCode")
            var steps = [
                [2, "#2 Battery voltage too high", "qrc:/theme/ic_alarm_bat_volt_high.svg"],
                [17, "#17 Charger overheated despite reduced output current", "qrc:/theme/ic_alarm_over_temp.svg"],
                [4, "#4 Remote temperature sensor failure", "qrc:/theme/ic_alarm_remote_sensor_failure.svg"],
                [113, "#113 Internal error", "qrc:/theme/ic_alarm_circle.svg"],
                [250, "Error #250", "qrc:/theme/ic_alarm_circle.svg"],
                [20, "#20 Maximum Bulk-time exceeded", "qrc:/theme/ic_alarm_over_voltage.svg"],
            ]
            for (var i = 0; i < steps.length; ++i) {
                TestTree.produce(id, steps[i][0])
                compare(Object.keys(top.notifications.active), [id], "code " + steps[i][0])
                compare(top.notifications.active[id].name, steps[i][1])
                compare(top.notifications.active[id].icon, steps[i][2])
            }
            verify(top.notifications.active[id].description.indexOf("after 10.0 hours") !== -1)
            TestTree.produce(id, 0)
            compare(Object.keys(top.notifications.active), [])
            TestTree.produce(id, 3)
            compare(Object.keys(top.notifications.active), [id])
            TestTree.remove(id)
            tryCompare(top.notifications, "active", ({}))
        }

        function batteryPage(rotary, type) {
            var items = makeItems("Morrin-IP65", "12/70 (1+1)", {
                                      "/FirmwareVersion": 0x0111,
                                      "/Settings/BatteryVoltage": 12,
                                      "/Settings/BatteryType": type,
                                      "/Morrin/RotaryTypeUsed": rotary,
                                      "/Capabilities/HasRotaryEncoder": 1,
                                      "/Capabilities/HasManualEqualise": 1,
                                      "/Settings/EqualizeVoltage": 16.2,
                                      "/Settings/StorageMode": 1,
                                      "/Settings/RepeatedAbsorptionTimeInterval": 7,
                                      "/Settings/LowBatteryTempLevel": 5,
                                      "/Settings/LowBatteryTempCurrent": 0,
                                      "/Settings/PowerSupplyModeVoltage": 13.6
                                  })
            var p = page(batteryComponent, items)
            p.expertModeEnabled = true
            return p
        }

        // Each row: enabled with the user-defined type and the switch at 0,
        // and with the rotary switch in use.
        function test_rotaryLocks_data() {
            return [
                { tag: "preset", row: "presetRow", free: true, rotary: false },
                { tag: "charge current", row: "chargeCurrentRow", free: true, rotary: false },
                { tag: "absorption voltage", row: "absorptionRow", free: true, rotary: false },
                { tag: "float voltage", row: "floatRow", free: true, rotary: false },
                { tag: "storage voltage", row: "storageRow", free: true, rotary: false },
                { tag: "equalization voltage", row: "equalizationRow", free: true, rotary: false },
                { tag: "temperature compensation", row: "tempCompensationRow", free: true, rotary: false },
                { tag: "Caldrin", row: "caldrinRow", free: true, rotary: false },
                { tag: "watch function", row: "watchFunctionRow", free: true, rotary: false },
                { tag: "bulk time", row: "bulkTimeRow", free: true, rotary: false },
                { tag: "absorption duration", row: "absorptionModeRow", free: true, rotary: false },
                { tag: "absorption time", row: "absorptionTimeRow", free: true, rotary: false },
                { tag: "repeated absorption", row: "repeatedAbsorptionRow", free: true, rotary: false },
                { tag: "automatic equalization", row: "autoEqualizeRow", free: true, rotary: false },
                { tag: "float time", row: "floatTimeRow", free: true, rotary: false },
                { tag: "expert mode", row: "expertModeRow", free: true, rotary: true },
                { tag: "manual equalization", row: "manualEqualizationRow", free: true, rotary: true },
                { tag: "low temperature cut-off", row: "lowTemperatureRow", free: true, rotary: true },
            ]
        }

        function test_rotaryLocks(data) {
            var free = batteryPage(0, 8)
            compare(findChild(free, data.row).enabled, data.free, "user defined")
            compare(findChild(free, "rotaryCard").show, false)
            var rotary = batteryPage(1, 3)
            compare(findChild(rotary, data.row).enabled, data.rotary, "rotary switch")
            compare(findChild(rotary, "rotaryCard").show, true)
        }

        function test_powerSupplyKeepsItsOutput() {
            var p = batteryPage(1, 9)
            compare(findChild(p, "psuVoltageRow").enabled, true)
            compare(findChild(p, "psuCurrentRow").enabled, false)
            compare(findChild(p, "expertModeRow").visible, false)
            compare(findChild(p, "chargeCurrentRow").visible, false)
        }

        // Without the battery voltage there are no bounds: nothing that
        // writes a voltage can be used.
        function test_noVoltageFactorNoVoltageRows() {
            var items = makeItems("Morrin-IP44", "12/30 (1+1)", { "/Settings/BatteryType": 8 })
            var p = page(batteryComponent, items)
            compare(p.hasVoltageFactor, false)
            for (var name of ["presetRow", "absorptionRow", "floatRow", "storageRow", "equalizationRow", "tempCompensationRow"])
                compare(findChild(p, name).enabled, false, name)
            compare(findChild(p, "chargeCurrentRow").enabled, true)
            var relay = page(relayComponent, items)
            compare(findChild(relay, "lowVoltageRow").enabled, false)
        }

        function test_temperatureCompensationFahrenheit() {
            TemperatureUnitConverter.setTemperatureUnit(1)
            var items = makeItems("Morrin-IP65", "24/30 (3)", { "/Settings/BatteryVoltage": 24, "/Settings/BatteryType": 8,
                                      "/Settings/TemperatureCompensation": -32.4 })
            var row = findChild(page(batteryComponent, items), "tempCompensationRow")
            compare(row.unit, "mV/°F")
            fuzzyCompare(row.realFrom, -33.33, 1e-9)
            fuzzyCompare(row.defaultValue, -18, 1e-9)
            fuzzyCompare(row.getValueConversion(-32.4), -18, 1e-9)
            compare(row.setValueConversion(-18), -32.4)
        }

        function test_equalizationBelowRangeIsOff() {
            var items = makeItems("Morrin-IP44", "12/30 (1+1)", { "/Settings/BatteryVoltage": 12, "/Settings/BatteryType": 8,
                                      "/Settings/AbsorptionVoltage": 14.4 })
            var row = findChild(page(batteryComponent, items), "equalizationRow")
            compare(row.setValueConversion(7.9), 0)
            compare(row.setValueConversion(8), 8)
            fuzzyCompare(row.defaultValue, 15.9, 1e-9)
        }

        function test_builtInTypes_data() {
            return [
                { tag: "Morrin-i", family: "Morrin-i", model: "24/80 (3)", count: 9 },
                { tag: "Morrin-IP44", family: "Morrin-IP44", model: "12/30 (1+1)", count: 8 },
            ]
        }

        function test_builtInTypes(data) {
            var items = makeItems(data.family, data.model, { "/Settings/BatteryVoltage": 24 })
            var presets = findChild(page(batteryComponent, items), "presetRow").productPresets
            compare(presets.count, data.count)
            for (var i = 0; i < presets.count; ++i)
                verify(presets.get(i).value !== items.battery_settings.batteryTypeUserDefined.value)
        }

        function test_relayQuirk_data() {
            return [
                { tag: "0x0110", fw: 0x0110, card: true, editable: false },
                { tag: "0x0111", fw: 0x0111, card: false, editable: true },
            ]
        }

        function test_relayQuirk(data) {
            var items = makeItems("Morrin-IP65", "24/30 (3)", {
                                      "/FirmwareVersion": data.fw, "/Settings/BatteryVoltage": 24,
                                      "/Settings/Relay/0/LowVoltage": 22, "/Settings/Relay/0/LowVoltageClear": 24,
                                      "/Settings/Relay/0/Charger/Mode": 6, "/Capabilities/HasAlarmRelay1": 0,
                                      "/Settings/Display/BacklightIntensity": 5 })
            var settings = page(settingsComponent, items)
            compare(findChild(settings, "firmwareCard").show, data.card)
            compare(findChild(settings, "relayRow").visible, true)
            compare(findChild(settings, "displayRow").visible, true)
            var relay = page(relayComponent, items)
            var low = findChild(relay, "lowVoltageRow")
            compare(low.enabled, data.editable)
            fuzzyCompare(low.realFrom, 16, 1e-9)
            fuzzyCompare(low.realTo, 34.8, 1e-9)
            compare(findChild(relay, "conditionsGroup").footerText !== "", !data.editable)
            compare(findChild(relay, "relayModeRow").values.count, 9)
        }

        function test_morrinIRelay() {
            var items = makeItems("Morrin-i", "24/80 (3)", { "/Settings/Relay/0/Charger/Mode": 6 })
            var relay = page(relayComponent, items)
            var mode = findChild(relay, "relayModeRow")
            var offered = []
            for (var i = 0; i < mode.values.count; ++i)
                offered.push(mode.values.get(i).value)
            compare(offered, [0, 1, 2, 3, 4, 5, 7])
            // A value outside the pruned list: no button text, yet its line.
            compare(mode.buttonText, "")
            verify(findChild(relay, "relayModeExplanation").name.indexOf("battery temperature is < -20°C") !== -1)
            compare(findChild(relay, "conditionsGroup").show, false)
            var settings = page(settingsComponent, items)
            compare(findChild(settings, "acInputLimitRow").visible, false)
            compare(findChild(settings, "firmwareCard").show, false)
        }

        function switchRow(values) {
            var items = makeItems("Morrin-IP65", "12/70 (1+1)", values)
            var row = findChild(page(settingsComponent, items), "modeRow")
            TestTree.clearWrites()
            return row
        }

        // Bit 0x2 joins the device's own bits, and goes before /Mode.
        function test_switchOnWritesRemoteMaskFirst() {
            var row = switchRow({ "/Mode": 4, "/Settings/RemoteControlUsed": 0x5 })
            compare(row.checked, false)
            row.switchControl.toggle()
            row.switchControl.toggled()
            compare(TestTree.writes().map(function (w) { return [w.uid, w.value] }),
                    [[uid("/Settings/RemoteControlUsed"), 0x7], [uid("/Mode"), 1]])
        }

        // A mask that was never read is not written as 0x2, which would clear
        // the charger's other sources.
        function test_switchOnWithoutMaskWritesNothing() {
            var row = switchRow({ "/Mode": 4 })
            row.switchControl.toggle()
            row.switchControl.toggled()
            compare(TestTree.writes(), [])
            compare(row.checked, false)
        }

        function test_switchOffConfirmed() {
            var row = switchRow({ "/Mode": 1, "/Settings/RemoteControlUsed": 0x1 })
            row.switchControl.toggle()
            row.switchControl.toggled()
            var dialog = findChild(row, "chargerOffDialog")
            tryCompare(dialog, "opened", true)
            dialog.reject()
            compare(TestTree.writes(), [])
            tryCompare(row, "checked", true)
            row.switchControl.toggle()
            row.switchControl.toggled()
            tryCompare(dialog, "opened", true)
            dialog.accept()
            compare(writesTo("/Settings/RemoteControlUsed"), [0x3])
            compare(writesTo("/Mode"), [4])
        }
    }
}
