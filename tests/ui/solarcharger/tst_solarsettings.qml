import QtQuick
import QtTest
import qml

// The solar charger's settings subpages over items bound in the item tree:
// what each choice writes, and in which order (the tree's write log), when
// one choice sets several items or a level moves its partner.
Item {
    id: top
    width: 400
    height: 800

    readonly property string uid: "solar.0"

    // The confirmation's description as plain text, to count the lines it
    // would take with its tags shown.
    Component {
        id: plainTextComponent
        Text {
            textFormat: Text.PlainText
        }
    }

    Component {
        id: itemsComponent
        ZUdiItemsSolarCharger {
            bindPrefix: top.uid
        }
    }

    Component {
        id: relayPage
        PageSettingsSolarChargerRelay {
            width: 400
            height: 800
        }
    }
    Component {
        id: loadPage
        PageSettingsSolarChargerLoad {
            width: 400
            height: 800
        }
    }
    Component {
        id: streetLightPage
        PageSettingsSolarChargerStreetLight {
            width: 400
            height: 800
        }
    }

    Component {
        id: batteryPage
        PageSettingsSolarChargerBattery {
            width: 400
            height: 800
        }
    }
    Component {
        id: rxPortPage
        PageSettingsSolarChargerRxPort {
            width: 400
            height: 800
        }
    }
    Component {
        id: txPortPage
        PageSettingsSolarChargerTxPort {
            width: 400
            height: 800
        }
    }
    Component {
        id: settingsPage
        PageSettingsSolarCharger {
            width: 400
            height: 800
        }
    }

    TestCase {
        name: "SolarSettings"
        when: windowShown

        property var items: null

        function cleanupTestCase() {
            if (items)
                items.destroy()
        }

        // Values as the device holds them, by "group.member" of the items.
        function produce(values) {
            for (var key in values)
                TestTree.produce(member(key).uid, values[key])
        }

        function member(key) {
            var parts = key.split(".")
            return items[parts[0]][parts[1]]
        }

        // The items outlive the page that shows them, as on a device page:
        // each set goes when the next test's page is opened.
        function openPage(component, values) {
            var previous = items
            TestTree.clear()
            TestTree.addService(top.uid)
            items = itemsComponent.createObject(top)
            if (previous)
                previous.destroy()
            produce(values)
            var page = createTemporaryObject(component, top, {
                                                 "bindPrefix": top.uid,
                                                 "items": items
                                             })
            verify(page)
            return page
        }

        // The writes since the last clear, as ["group.member", value] pairs.
        function writes() {
            var names = {}
            for (var group in items) {
                var g = items[group]
                if (g === null || typeof g !== "object" || g.objectName !== "ZUdiItemGroup")
                    continue
                for (var name in g) {
                    var item = g[name]
                    if (item !== null && typeof item === "object" && item.objectName === "ZUdiItem")
                        names[item.uid] = group + "." + name
                }
            }
            var result = []
            var log = TestTree.writes()
            for (var i = 0; i < log.length; ++i)
                result.push([names[log[i].uid] || log[i].uid, log[i].value])
            return result
        }

        function row(page, name) {
            var found = findChild(page, name)
            verify(found, name)
            return found
        }

        function choose(page, rowName, value) {
            var r = row(page, rowName)
            r.dialog.open()
            tryCompare(r.dialog, "opened", true)
            for (var i = 0; i < r.values.count; ++i) {
                if (r.values.get(i).value === value)
                    r.currentIndex = i
            }
            r.dialog.accept()
            tryCompare(r.dialog, "visible", false)
        }

        function enter(page, rowName, value) {
            var r = row(page, rowName)
            r.clicked()
            tryCompare(r.dialog, "opened", true)
            r.dialog.realValue = value
            r.dialog.accept()
            tryCompare(r.dialog, "visible", false)
        }

        function compareWrites(expected) {
            var actual = writes()
            compare(actual.length, expected.length, JSON.stringify(actual))
            for (var i = 0; i < expected.length; ++i) {
                compare(actual[i][0], expected[i][0], JSON.stringify(actual))
                // undefined: no value, the register's all-ones pattern.
                if (expected[i][1] === undefined)
                    compare(actual[i][1], undefined, JSON.stringify(actual))
                else
                    fuzzyCompare(Number(actual[i][1]), expected[i][1], 1e-6)
            }
        }

        // --- Relay ---------------------------------------------------------

        function test_relayModes_data() {
            return [{
                    "tag": "without a virtual load",
                    "virtualLoad": 0,
                    "count": 11
                }, {
                    "tag": "with a virtual load",
                    "virtualLoad": 1,
                    "count": 12
                }]
        }

        function test_relayModes(data) {
            var page = openPage(relayPage, {
                                    "capabilities.hasVirtualLoadOutput": data.virtualLoad,
                                    "relay_settings.relayMode": 3
                                })
            compare(row(page, "relayModeRow").values.count, data.count)
        }

        function test_relayManualMode() {
            var page = openPage(relayPage, {
                                    "relay_settings.relayMode": 255,
                                    "live_data.relayState": 1,
                                    "relay_settings.relayControl": 0
                                })
            var mode = row(page, "relayModeRow")
            tryCompare(mode, "buttonText", "Manual control")
            verify(!row(page, "minimumClosedTimeRow").visible)
            // The live state shows, whatever the control holds.
            tryCompare(row(page, "relayStateRow"), "buttonText", "Closed")

            TestTree.clearWrites()
            choose(page, "relayModeRow", 3)
            choose(page, "relayModeRow", -1)
            compareWrites([["relay_settings.relayMode", 3], ["relay_settings.relayMode", 255]])
        }

        function test_relayMenuDismissed() {
            var page = openPage(relayPage, {
                                    "relay_settings.relayMode": 3
                                })
            var mode = row(page, "relayModeRow")
            mode.dialog.open()
            tryCompare(mode.dialog, "opened", true)
            mode.currentIndex = 0
            mode.dialog.reject()
            tryCompare(mode.dialog, "visible", false)
            compareWrites([])
            tryCompare(mode, "buttonText", "Battery voltage low")
        }

        function test_relayThresholds_data() {
            var low = "relay_settings.relayLowVoltage", lowClear = "relay_settings.relayLowVoltageClear"
            var high = "relay_settings.relayHighVoltage",
            highClear = "relay_settings.relayHighVoltageClear"
            var panel = "relay_settings.panelHighVoltage",
            panelClear = "relay_settings.panelHighVoltageClear"
            return [{
                    "tag": "low above its clear level",
                    "mode": 3,
                    "row": "lowVoltageRow",
                    "entered": 12.5,
                    "writes": [[lowClear, 12.6], [low, 12.5]]
                }, {
                    "tag": "low equal to its clear level",
                    "mode": 3,
                    "row": "lowVoltageRow",
                    "entered": 12.0,
                    "writes": [[lowClear, 12.1], [low, 12.0]]
                }, {
                    "tag": "low clear below the low level",
                    "mode": 3,
                    "row": "lowVoltageClearRow",
                    "entered": 10.8,
                    "writes": [[low, 10.7], [lowClear, 10.8]]
                }, {
                    "tag": "low clear at 0",
                    "mode": 3,
                    "row": "lowVoltageClearRow",
                    "entered": 0,
                    "writes": [[low, 0], [lowClear, 0]]
                }, {
                    "tag": "low within its pair",
                    "mode": 3,
                    "row": "lowVoltageRow",
                    "entered": 11.5,
                    "writes": [[low, 11.5]]
                }, {
                    "tag": "high below its clear level",
                    "mode": 7,
                    "row": "highVoltageRow",
                    "entered": 14.0,
                    "writes": [[highClear, 13.9], [high, 14.0]]
                }, {
                    "tag": "high clear above the high level",
                    "mode": 7,
                    "row": "highVoltageClearRow",
                    "entered": 15.2,
                    "writes": [[high, 15.3], [highClear, 15.2]]
                }, {
                    "tag": "high clear at the top",
                    "mode": 7,
                    "row": "highVoltageClearRow",
                    "entered": 95,
                    "writes": [[high, 95], [highClear, 95]]
                }, {
                    "tag": "panel clear at the charger's maximum",
                    "mode": 1,
                    "row": "panelHighVoltageClearRow",
                    "entered": 100,
                    "writes": [[panel, 100], [panelClear, 100]]
                }]
        }

        function test_relayThresholds(data) {
            var page = openPage(relayPage, {
                                    "relay_settings.relayMode": data.mode,
                                    "live_data.maxPvVoltage": 100,
                                    "relay_settings.relayLowVoltage": 11.0,
                                    "relay_settings.relayLowVoltageClear": 12.0,
                                    "relay_settings.relayHighVoltage": 15.0,
                                    "relay_settings.relayHighVoltageClear": 14.5,
                                    "relay_settings.panelHighVoltage": 90,
                                    "relay_settings.panelHighVoltageClear": 80
                                })
            tryCompare(row(page, data.row), "visible", true)
            TestTree.clearWrites()
            enter(page, data.row, data.entered)
            compareWrites(data.writes)
        }

        // --- Load output ---------------------------------------------------

        function test_loadModeKeepsOtherBits() {
            var page = openPage(loadPage, {
                                    "load_output_settings.loadOperationMode": 0x84,
                                    "battery_settings.batteryVoltageSetting": 12
                                })
            tryCompare(row(page, "operationModeRow"), "buttonText", "Always on")
            TestTree.clearWrites()
            choose(page, "operationModeRow", 6)
            compareWrites([["load_output_settings.loadOperationMode", 0x86]])
        }

        function test_loadLevels_data() {
            var low = "load_output_settings.loadLowVoltageLevel", high = "load_output_settings.loadHighVoltageLevel"
            return [{
                    "tag": "high at or below low",
                    "row": "highLevelRow",
                    "entered": 11.0,
                    "values": {
                        "load_output_settings.loadLowVoltageLevel": 11.5,
                        "load_output_settings.loadHighVoltageLevel": 13.0
                    },
                    "writes": [[low, 10.9], [high, 11.0]]
                }, {
                    "tag": "low at or above high, up to the bound",
                    "row": "lowLevelRow",
                    "entered": 17.35,
                    "values": {
                        "load_output_settings.loadLowVoltageLevel": 11.5,
                        "load_output_settings.loadHighVoltageLevel": 17.3
                    },
                    "writes": [[high, 17.39], [low, 17.35]]
                }, {
                    "tag": "high within its pair",
                    "row": "highLevelRow",
                    "entered": 14.0,
                    "values": {
                        "load_output_settings.loadLowVoltageLevel": 11.5,
                        "load_output_settings.loadHighVoltageLevel": 13.0
                    },
                    "writes": [[high, 14.0]]
                }]
        }

        function test_loadLevels(data) {
            data.values["load_output_settings.loadOperationMode"] = 5
            data.values["battery_settings.batteryVoltageSetting"] = 12
            var page = openPage(loadPage, data.values)
            tryCompare(row(page, data.row), "visible", true)
            TestTree.clearWrites()
            enter(page, data.row, data.entered)
            compareWrites(data.writes)
        }

        // --- Street light --------------------------------------------------

        function test_streetLightSwitch_data() {
            return [{
                    "tag": "on keeps the load mode and the device's bits",
                    "mode": 0x14,
                    "checked": false,
                    "written": 0x94
                }, {
                    "tag": "off clears bit 7 only",
                    "mode": 0x94,
                    "checked": true,
                    "written": 0x14
                }, {
                    "tag": "on with the load output always off",
                    "mode": 0,
                    "checked": false,
                    "written": 128
                }]
        }

        function test_streetLightSwitch(data) {
            var page = openPage(streetLightPage, {
                                    "load_output_settings.loadOperationMode": data.mode
                                })
            var control = findChild(row(page, "functionSwitch"), "switchControl")
            tryCompare(control, "checked", data.checked)
            TestTree.clearWrites()
            mouseClick(control)
            compareWrites([["load_output_settings.loadOperationMode", data.written]])
        }

        function test_streetLightClockOnOpening() {
            var before = new Date()
            openPage(streetLightPage, {
                         "load_output_settings.loadOperationMode": 0x80
                     })
            var log = writes()
            compare(log.length, 1)
            compare(log[0][0], "streetlights_settings.rtcTime")
            var minutes = log[0][1]
            verify(minutes >= 0 && minutes < 1440, minutes)
            var expected = Math.round(before.getHours() * 60 + before.getMinutes()
                                      + before.getSeconds() / 60) % 1440
            // The minute may turn between the two readings.
            verify(minutes === expected || minutes === (expected + 1) % 1440, minutes)
        }

        function test_streetLightChoices_data() {
            var e = function (n, field) {
                return "streetlights_settings.streetLightEvent" + n + field
            }
            var allZero = {}
            for (var n = 0; n < 4; ++n) {
                allZero[e(n, "Anchor")] = 0
                allZero[e(n, "Offset")] = 0
                allZero[e(n, "Dim")] = 0
            }
            var withPwm = Object.assign({}, allZero)
            withPwm["tx_port_settings.txPortFunction"] = 2
            withPwm[e(0, "Anchor")] = 1
            withPwm[e(0, "Dim")] = 40
            return [{
                    "tag": "fixed time without dimming",
                    "values": allZero,
                    "row": "sunsetRow",
                    "choice": 1,
                    "writes": [[e(3, "Anchor"), 2], [e(3, "Offset"), 0], [e(3, "Dim"), 0],
                        [e(0, "Dim"), 100], [e(0, "Anchor"), 1], [e(0, "Offset"), 0],
                        [e(1, "Dim"), 0], [e(1, "Anchor"), 1], [e(1, "Offset"), 60]]
                }, {
                    "tag": "till midnight keeps the sunset dim level",
                    "values": withPwm,
                    "row": "sunsetRow",
                    "choice": 3,
                    "writes": [[e(3, "Anchor"), 2], [e(3, "Offset"), 0], [e(3, "Dim"), 0],
                        [e(0, "Anchor"), 1], [e(0, "Offset"), 0], [e(1, "Anchor"), 3],
                        [e(1, "Offset"), 0], [e(1, "Dim"), 0]]
                }, {
                    "tag": "keep lights off",
                    "values": withPwm,
                    "row": "sunsetRow",
                    "choice": 0,
                    "writes": [[e(3, "Anchor"), 2], [e(3, "Offset"), 0], [e(3, "Dim"), 0],
                        [e(0, "Anchor"), 0], [e(0, "Offset"), 0], [e(0, "Dim"), 0],
                        [e(1, "Anchor"), 0], [e(1, "Offset"), 0], [e(1, "Dim"), 0]]
                }, {
                    "tag": "till sunrise",
                    "values": allZero,
                    "row": "sunsetRow",
                    "choice": 2,
                    "writes": [[e(3, "Anchor"), 2], [e(3, "Offset"), 0], [e(3, "Dim"), 0],
                        [e(0, "Dim"), 100], [e(0, "Anchor"), 1], [e(0, "Offset"), 0],
                        [e(1, "Anchor"), 0], [e(1, "Dim"), 0], [e(1, "Offset"), 0]]
                }, {
                    "tag": "on before sunrise",
                    "values": allZero,
                    "row": "sunriseRow",
                    "choice": 2,
                    "writes": [[e(2, "Dim"), 100], [e(2, "Offset"), -60], [e(3, "Anchor"), 2],
                        [e(3, "Dim"), 0], [e(3, "Offset"), 0], [e(2, "Anchor"), 2]]
                }, {
                    "tag": "off at sunrise",
                    "values": allZero,
                    "row": "sunriseRow",
                    "choice": 0,
                    "writes": [[e(3, "Anchor"), 2], [e(3, "Offset"), 0], [e(3, "Dim"), 0],
                        [e(2, "Anchor"), 0], [e(2, "Offset"), 0], [e(2, "Dim"), 0],
                        [e(2, "Anchor"), 0]]
                }]
        }

        function test_streetLightChoices(data) {
            data.values["load_output_settings.loadOperationMode"] = 0x80
            var page = openPage(streetLightPage, data.values)
            tryCompare(row(page, data.row), "visible", true)
            TestTree.clearWrites()
            choose(page, data.row, data.choice)
            compareWrites(data.writes)
        }

        function test_streetLightTimes() {
            var page = openPage(streetLightPage, {
                                    "load_output_settings.loadOperationMode": 0x80,
                                    "streetlights_settings.streetLightEvent2Anchor": 2,
                                    "streetlights_settings.streetLightEvent2Offset": -60
                                })
            var before = row(page, "beforeSunriseRow")
            tryCompare(findChild(before, "valueLabel"), "text", Utils.minutesToString(60))
        }

        function test_detectionLevels_data() {
            var night = "streetlights_settings.streetLighNightDetectionVoltage", day = "streetlights_settings.streetLighDayDetectionVoltage"
            return [{
                    "tag": "sunset level raises the sunrise level",
                    "row": "sunsetVoltageRow",
                    "entered": 20.0,
                    "night": 19.0,
                    "day": 20.3,
                    "writes": [[day, 20.5], [night, 20.0]]
                }, {
                    "tag": "sunrise level lowers the sunset level to 0",
                    "row": "sunriseVoltageRow",
                    "entered": 0.3,
                    "night": 0.2,
                    "day": 5,
                    "writes": [[night, 0], [day, 0.3]]
                }, {
                    "tag": "largest sunset level",
                    "row": "sunsetVoltageRow",
                    "entered": 499.5,
                    "night": 10,
                    "day": 20,
                    "writes": [[day, 500], [night, 499.5]]
                }, {
                    "tag": "far enough apart",
                    "row": "sunsetVoltageRow",
                    "entered": 15,
                    "night": 10,
                    "day": 20,
                    "writes": [[night, 15]]
                }]
        }

        function test_detectionLevels(data) {
            var page = openPage(streetLightPage, {
                                    "load_output_settings.loadOperationMode": 0x80,
                                    "streetlights_settings.streetLighNightDetectionVoltage": data.night,
                                    "streetlights_settings.streetLighDayDetectionVoltage": data.day
                                })
            tryCompare(row(page, data.row), "visible", true)
            TestTree.clearWrites()
            enter(page, data.row, data.entered)
            compareWrites(data.writes)
        }

        // --- Battery -------------------------------------------------------

        function test_batteryVoltageConfirmed_data() {
            var mode = "battery_settings.batteryVoltageMode", voltage = "battery_settings.batteryVoltageSetting"
            return [{
                    "tag": "detected voltage confirmed ends the detection",
                    "mode": 0,
                    "picked": 24,
                    "writes": [[mode, 24], [voltage, 24]]
                }, {
                    "tag": "another voltage while detecting",
                    "mode": 0,
                    "picked": 12,
                    "writes": [[voltage, 12]]
                }, {
                    "tag": "fixed voltage",
                    "mode": 24,
                    "picked": 24,
                    "writes": [[voltage, 24]]
                }]
        }

        function test_batteryVoltageConfirmed(data) {
            var page = openPage(batteryPage, {
                                    "battery_settings.batteryVoltageSetting": 24,
                                    "battery_settings.batteryVoltageMode": data.mode,
                                    "battery_settings.chargerMinVoltage": 12,
                                    "battery_settings.chargerMaxVoltage": 24
                                })
            var voltageRow = row(page, "voltageRow")
            tryCompare(voltageRow.values, "count", 2)
            tryCompare(voltageRow, "enabled", true)
            TestTree.clearWrites()
            choose(page, "voltageRow", data.picked)
            // The pick writes back only what the device holds.
            compareWrites([["battery_settings.batteryVoltageSetting", 24]])
            TestTree.clearWrites()

            var confirm = findChild(page, "confirmDialog")
            tryCompare(confirm, "opened", true)
            compare(confirm.code.length, 4)
            // Its line breaks are drawn: two blank lines more than the same
            // words with the tags shown as text would take.
            var description = findChild(confirm, "descriptionLabel")
            var plain = createTemporaryObject(plainTextComponent, top, {
                                                  "width": description.width,
                                                  "font": description.font,
                                                  "wrapMode": description.wrapMode,
                                                  "text": description.text
                                              })
            verify(description.lineCount >= plain.lineCount + 2,
                   description.lineCount + " lines against " + plain.lineCount + " as plain text")
            confirm.text = "0000"
            confirm.accept()
            tryCompare(findChild(page, "wrongCodeLabel"), "opacity", 1)
            tryCompare(confirm, "opened", true)
            compare(confirm.text, "")
            compareWrites([])

            confirm.text = confirm.code
            confirm.accept()
            tryCompare(confirm, "visible", false)
            compareWrites(data.writes)
        }

        function test_batteryVoltageChoices_data() {
            return [{
                    "tag": "12 to 48 V",
                    "range": [12, 48],
                    "trackers": 1,
                    "choices": 4
                }, {
                    "tag": "12 V only",
                    "range": [12, 12],
                    "trackers": 1,
                    "choices": 1
                }, {
                    "tag": "two trackers",
                    "range": [12, 48],
                    "trackers": 2,
                    "choices": 4
                }]
        }

        function test_batteryVoltageChoices(data) {
            var page = openPage(batteryPage, {
                                    "battery_settings.batteryVoltageSetting": 12,
                                    "battery_settings.chargerMinVoltage": data.range[0],
                                    "battery_settings.chargerMaxVoltage": data.range[1],
                                    "live_data.nrOfTrackers": data.trackers
                                })
            var choice = row(page, "voltageRow")
            tryCompare(choice.values, "count", data.choices)
            var readOnly = data.choices < 2 || data.trackers > 1
            compare(choice.visible, !readOnly)
            compare(row(page, "voltageTextRow").visible, readOnly)
        }

        function test_chargerOff_data() {
            return [{
                    "tag": "confirmed",
                    "values": {
                        "settings.mode": 1,
                        "settings.remoteControlUsed": 1
                    },
                    "accept": true,
                    "writes": [["settings.remoteControlUsed", 3], ["settings.mode", 4]]
                }, {
                    "tag": "cancelled",
                    "values": {
                        "settings.mode": 1,
                        "settings.remoteControlUsed": 1
                    },
                    "accept": false,
                    "writes": []
                }, {
                    "tag": "remote flag unknown",
                    "values": {
                        "settings.mode": 1
                    },
                    "accept": true,
                    "writes": []
                }]
        }

        function test_chargerOff(data) {
            var page = openPage(batteryPage, data.values)
            var control = findChild(row(page, "chargerEnabledRow"), "switchControl")
            tryCompare(control, "checked", true)
            TestTree.clearWrites()
            mouseClick(control)
            var dialog = findChild(page, "chargerOffDialog")
            tryCompare(dialog, "opened", true)
            if (data.accept)
                dialog.accept()
            else
                dialog.reject()
            tryCompare(dialog, "visible", false)
            compareWrites(data.writes)
            // Nothing written: the switch shows the device's mode again.
            if (data.writes.length === 0)
                tryCompare(control, "checked", true)
        }

        function test_lowTemperatureCutOff_data() {
            var current = "battery_settings.lowBatteryTempCurrent", level = "battery_settings.lowBatteryTempLevel"
            return [{
                    "tag": "switched off",
                    "current": 0,
                    "on": false,
                    "writes": [[current, undefined], [level, 5]]
                }, {
                    "tag": "switched on",
                    "current": 0xFFFF,
                    "on": true,
                    "writes": [[current, 0], [level, 5]]
                }]
        }

        function test_lowTemperatureCutOff(data) {
            var page = openPage(batteryPage, {
                                    "battery_settings.lowBatteryTempCurrent": data.current,
                                    "battery_settings.lowBatteryTempLevel": 5
                                })
            var cutOff = row(page, "lowTemperatureRow")
            TestTree.clearWrites()
            cutOff.clicked()
            tryCompare(cutOff.dialog, "opened", true)
            compare(cutOff.dialog.isEnabled, !data.on)
            cutOff.dialog.isEnabled = data.on
            cutOff.dialog.accept()
            tryCompare(cutOff.dialog, "visible", false)
            compareWrites(data.writes)
        }

        function test_absorptionTimeInHours() {
            var page = openPage(batteryPage, {
                                    "battery_settings.absorptionMaxTime": 6.33
                                })
            page.expertModeEnabled = true
            var time = row(page, "absorptionTimeRow")
            tryCompare(findChild(time, "valueLabel"), "text", Utils.minutesToString(380))
            TestTree.clearWrites()
            time.clicked()
            tryCompare(time.dialog, "opened", true)
            time.dialog.setTime(380)
            time.dialog.accept()
            tryCompare(time.dialog, "visible", false)
            compareWrites([["battery_settings.absorptionMaxTime", 380 / 60]])
        }

        // --- Ports and the settings page ------------------------------------

        function test_portFunctions_data() {
            return [{
                    "tag": "rx without load current",
                    "page": rxPortPage,
                    "row": "rxPortRow",
                    "values": {
                        "capabilities.hasLoadCurrent": 0
                    },
                    "offered": [0, 2, 3]
                }, {
                    "tag": "rx with load current",
                    "page": rxPortPage,
                    "row": "rxPortRow",
                    "values": {
                        "capabilities.hasLoadCurrent": 1
                    },
                    "offered": [0, 1, 2, 3]
                }, {
                    "tag": "tx with the solar timer",
                    "page": txPortPage,
                    "row": "txPortRow",
                    "values": {
                        "capabilities.hasSolarTimer": 1,
                        "capabilities.hasVirtualLoadOutput": 0
                    },
                    "offered": [0, 1, 2, 3]
                }, {
                    "tag": "tx with neither",
                    "page": txPortPage,
                    "row": "txPortRow",
                    "values": {
                        "capabilities.hasSolarTimer": 0,
                        "capabilities.hasVirtualLoadOutput": 0
                    },
                    "offered": [0, 1]
                }]
        }

        function test_portFunctions(data) {
            var page = openPage(data.page, data.values)
            var values = row(page, data.row).values
            var offered = []
            for (var i = 0; i < values.count; ++i)
                offered.push(values.get(i).value)
            compare(offered, data.offered)
        }

        // --- Battery presets and expert mode ------------------------------

        function test_batteryPresetMenu_data() {
            var type = "battery_settings.batteryType"
            return [{
                    "tag": "factory default on one tracker",
                    "trackers": 1,
                    "type": 255,
                    "entry": "firstEntry",
                    "writes": [[type, 1]]
                }, {
                    "tag": "user defined",
                    "trackers": 1,
                    "type": 1,
                    "entry": "userDefinedEntry",
                    "writes": [[type, 255]]
                }, {
                    "tag": "built-in preset of two trackers",
                    "trackers": 2,
                    "type": 1,
                    "entry": "firstEntry",
                    "builtIn": 1,
                    "writes": [[type, 2]]
                }]
        }

        function test_batteryPresetMenu(data) {
            var page = openPage(batteryPage, {
                                    "battery_settings.batteryVoltageSetting": 12,
                                    "battery_settings.batteryType": data.type,
                                    "live_data.nrOfTrackers": data.trackers
                                })
            var presets = row(page, "presetRow")
            tryCompare(presets, "batteryType", data.type)
            TestTree.clearWrites()
            presets.menu.open()
            tryCompare(presets.menu, "opened", true)
            var entry = findChild(presets.menu, data.entry)
            verify(entry.enabled)
            entry.triggered()
            if (data.builtIn !== undefined) {
                var builtIn = presets.builtInBatteryTypes
                tryCompare(builtIn, "opened", true)
                compare(builtIn.model.count, 3)
                builtIn.currentIndex = data.builtIn
                builtIn.accept()
                tryCompare(builtIn, "visible", false)
            }
            presets.menu.close()
            compareWrites(data.writes)
        }

        // A stored preset is per 12 V: the page scales its voltages to the
        // battery and a built-in tail current to the charger's size, and
        // every field reaches the charger's own item.
        function test_batteryPresetApplied_data() {
            return [{
                    "tag": "12 V, small charger",
                    "voltage": 12,
                    "maxCurrent": 15,
                    "factor": 1,
                    "tail": 1
                }, {
                    "tag": "24 V, large charger",
                    "voltage": 24,
                    "maxCurrent": 30,
                    "factor": 2,
                    "tail": 2
                }]
        }

        function test_batteryPresetApplied(data) {
            var page = openPage(batteryPage, {
                                    "battery_settings.batteryVoltageSetting": data.voltage,
                                    "battery_settings.batteryType": 255,
                                    "battery_settings.chargerMaxCurrent": data.maxCurrent
                                })
            var presets = row(page, "presetRow")
            tryCompare(presets, "batteryVoltageFactor", data.factor)
            presets.listModel.clear()
            presets.listModel.append({
                                         "name": "Gel",
                                         "builtin": 1,
                                         "abs_volt": 14.1,
                                         "abs_max_time": 8,
                                         "float_volt": 13.8,
                                         "storage_volt": 13.2,
                                         "eq_volt": 15.9,
                                         "eq_auto_interval": 0,
                                         "equalisation_auto_stop": 1,
                                         "equalisation_max_hours": 1,
                                         "equalisation_current_percentage": 8,
                                         "temp_comp": -16.2,
                                         "low_temp_current": 65535,
                                         "low_temp_level": 5,
                                         "rebulk_voltage_offset": 0.1,
                                         "tail_current": 1,
                                         "adaptive_mode": 1
                                     })
            TestTree.clearWrites()
            presets.applyPreset(0)
            var f = data.factor
            compareWrites([["battery_settings.batteryType", 255],
                           ["battery_settings.absorptionVoltage", 14.1 * f],
                           ["battery_settings.absorptionMaxTime", 8],
                           ["battery_settings.floatVoltage", 13.8 * f],
                           ["battery_settings.equalizationVoltage", 15.9 * f],
                           ["battery_settings.autoEqualize", 0],
                           ["battery_settings.equalisationAutoStop", 1],
                           ["battery_settings.equalisationDuration", 1],
                           ["battery_settings.equalisationCurrentPercentage", 8],
                           ["battery_settings.temperatureCompensation", -16.2 * f],
                           ["battery_settings.lowBatteryTempCurrent", undefined],
                           ["battery_settings.lowBatteryTempLevel", 5],
                           ["battery_settings.rebulkVoltageOffset", 0.1 * f],
                           ["battery_settings.tailCurrent", data.tail],
                           ["battery_settings.adaptiveMode", 1]])
        }

        function test_batteryPresetClip_data() {
            return [{
                    "tag": "two trackers",
                    "trackers": 2,
                    "clip": {
                        "eq_volt": [0, 15.5],
                        "equalisation_current_percentage": [0, 6]
                    }
                }, {
                    "tag": "24 V from the charger's range",
                    "trackers": 1,
                    "clip": {
                        "abs_volt": [10, 16],
                        "float_volt": [10, 16],
                        "eq_volt": [0, 16]
                    }
                }]
        }

        function test_batteryPresetClip(data) {
            var page = openPage(batteryPage, {
                                    "battery_settings.batteryVoltageSetting": 24,
                                    "live_data.nrOfTrackers": data.trackers,
                                    "live_data.minChargeVoltage": 20,
                                    "live_data.maxChargeVoltage": 32
                                })
            tryCompare(row(page, "presetRow"), "clipValues", data.clip)
        }

        function test_expertMode_data() {
            return [{
                    "tag": "confirmed",
                    "accept": true
                }, {
                    "tag": "cancelled",
                    "accept": false
                }]
        }

        // A page-only switch: nothing reaches the device either way.
        function test_expertMode(data) {
            var page = openPage(batteryPage, {
                                    "battery_settings.batteryType": 255,
                                    "battery_settings.rebulkVoltageOffset": 0.1
                                })
            var control = findChild(row(page, "expertModeRow"), "switchControl")
            var rebulk = row(page, "rebulkRow")
            compare(page.expertModeEnabled, false)
            verify(!rebulk.visible)
            TestTree.clearWrites()
            mouseClick(control)
            var dialog = findChild(page, "expertDialog")
            tryCompare(dialog, "opened", true)
            compare(page.expertModeEnabled, false)
            if (data.accept)
                dialog.accept()
            else
                dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(page.expertModeEnabled, data.accept)
            tryCompare(control, "checked", data.accept)
            tryCompare(rebulk, "visible", data.accept)
            if (data.accept) {
                mouseClick(control)
                compare(page.expertModeEnabled, false)
                tryCompare(rebulk, "visible", false)
                verify(!dialog.visible)
            }
            compareWrites([])
        }

        // --- Settings file card ---------------------------------------------

        function test_settingsFileCard_data() {
            return [{
                    "tag": "applied",
                    "button": "apply",
                    "writes": [["battery_settings.batteryType", 3]]
                }, {
                    "tag": "discarded",
                    "button": "discard",
                    "writes": []
                }]
        }

        // The program's settings manager restores a file into the charger's
        // items in preview; the card commits or discards it.
        function test_settingsFileCard(data) {
            var page = openPage(settingsPage, {
                                    "battery_settings.batteryType": 1
                                })
            TestTree.produce(top.uid + "/ProductId", 0xA042)
            TestTree.produce(top.uid + "/FirmwareVersion", 0x163)
            var card = row(page, "settingsFileCard")
            compare(card.show, false)
            var url = FileHandler.getTempLocation().toString() + "/solar-card-" + data.button + ".vozo"
            verify(FileHandler.writeFile(
                       '{"productid": "0xA042", "minfwversion": "0x100FF", "appversion": "v6.30", '
                       + '"structureversion": 1, "data": {"/FirmwareVersion": 355, '
                       + '"/Settings/BatteryType": 3}}', url))
            SettingsManager.loadSettings(top.uid, url.replace(/^file:\/\//, ""))
            tryCompare(card, "show", true)
            var type = member("battery_settings.batteryType")
            compare(type.inPreview, true)
            TestTree.clearWrites()
            if (data.button === "apply")
                card.accepted()
            else
                card.canceled()
            tryCompare(card, "show", false)
            compareWrites(data.writes)
            if (data.button === "discard") {
                compare(type.inPreview, false)
                compare(type.value, 1)
            }
            FileHandler.removeFile(url)
        }

        function test_settingsRows_data() {
            return [{
                    "tag": "single tracker, no features",
                    "values": {
                        "live_data.nrOfTrackers": 1
                    },
                    "shown": ["batteryRow"]
                }, {
                    "tag": "two trackers",
                    "values": {
                        "live_data.nrOfTrackers": 2
                    },
                    "shown": ["batteryRow", "solarRow"]
                }, {
                    "tag": "virtual load output and street light",
                    "values": {
                        "capabilities.hasVirtualLoadOutput": 1,
                        "capabilities.hasSolarTimer": 1
                    },
                    "shown": ["batteryRow", "loadRow", "streetLightRow"]
                }]
        }

        function test_settingsRows(data) {
            var page = openPage(settingsPage, data.values)
            var names = ["batteryRow", "solarRow", "loadRow", "relayRow", "streetLightRow",
                         "txPortRow", "rxPortRow", "auxInputRow", "displayRow", "networkingRow"]
            var shown = []
            for (var i = 0; i < names.length; ++i) {
                if (row(page, names[i]).visible)
                    shown.push(names[i])
            }
            compare(shown, data.shown)
        }
    }
}
