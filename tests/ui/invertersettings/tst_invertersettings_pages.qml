import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The inverter/charger settings pages besides the grid page: battery,
// inverter, aux inputs, AC input control, system, relay, ESS, general and
// battery charge, with their pictures when TC_SHOTS_DIR is set.
InverterSettingsWindow {
    id: top

    InverterSettingsCase {
        name: "InverterSettings"

        // --- Battery -------------------------------------------------------

        function test_batteryVoltageBounds_data() {
            return [{
                    "tag": "no battery voltage",
                    "values": {},
                    "factor": 1,
                    "min": 0,
                    "max": 1000
                }, {
                    "tag": "12 V",
                    "values": {
                        "battery_settings.batteryVoltageSetting": 12
                    },
                    "factor": 1,
                    "min": 9,
                    "max": 17.39
                }, {
                    "tag": "24 V",
                    "values": {
                        "battery_settings.batteryVoltageSetting": 24
                    },
                    "factor": 2,
                    "min": 18,
                    "max": 34.78
                }, {
                    "tag": "48 V",
                    "values": {
                        "battery_settings.batteryVoltageSetting": 48
                    },
                    "factor": 4,
                    "min": 36,
                    "max": 69.56
                }]
        }

        function test_batteryVoltageBounds(data) {
            var page = openPage(batteryPage, qfItems, data.values)
            tryCompare(page, "batteryVoltageFactor", data.factor)
            fuzzyCompare(page.minBatteryVoltage, data.min, 1e-6)
            fuzzyCompare(page.maxBatteryVoltage, data.max, 1e-6)
        }

        function test_batteryType_data() {
            return [{
                    "tag": "live, no type",
                    "defaults": false
                }, {
                    "tag": "live, preset 1",
                    "type": 1,
                    "defaults": true
                }, {
                    "tag": "live, user defined",
                    "type": 255,
                    "defaults": false
                }, {
                    "tag": "demo, user defined",
                    "demo": true,
                    "type": 255,
                    "defaults": false
                }, {
                    "tag": "demo, no type",
                    "demo": true,
                    "defaults": false
                }]
        }

        // A user-defined battery keeps its charge rows open on a live
        // device and a demo alike.
        function test_batteryType(data) {
            top.isDemoProduct = data.demo === true
            var values = {
                "battery_settings.battteryChemistry": 1
            }
            if (data.type !== undefined)
                values["battery_settings.batteryType"] = data.type
            var page = openPage(batteryPage, qfItems, values)
            tryCompare(page, "usingDefaultSettings", data.defaults)
            compare(row(page, "chemistryRow").enabled, !data.defaults)
            compare(row(page, "remoteModeRow").enabled, !data.defaults)
            compare(row(page, "restartVoltageRow").enabled, !data.defaults)
            compare(row(page, "chargeDetectRow").enabled, !data.defaults)
        }

        function enter(page, rowName, value) {
            var r = row(page, rowName)
            r.clicked()
            tryCompare(r.dialog, "opened", true)
            r.dialog.realValue = value
            r.dialog.accept()
            tryCompare(r.dialog, "visible", false)
        }

        function writtenPairs() {
            var names = {}
            var groups = ["battery_settings", "dyncutoff_settings"]
            for (var g = 0; g < groups.length; ++g) {
                var group = items[groups[g]]
                for (var name in group) {
                    var it = group[name]
                    if (it !== null && typeof it === "object" && it.objectName === "ZUdiItem")
                        names[it.uid] = name
                }
            }
            return TestTree.writes().map(w => [names[w.uid] || w.uid, Math.round(Number(w.value) * 100) / 100])
        }

        function test_batteryLinkedLevels_data() {
            return [{
                    "tag": "shutdown SOC 60 over restart 55",
                    "row": "socShutdownLevelRow",
                    "value": 60,
                    "writes": [["socLowRestart", 61], ["socLowShutdown", 60]]
                }, {
                    "tag": "shutdown SOC 99 over restart 99",
                    "row": "socShutdownLevelRow",
                    "value": 99,
                    "restart": 99,
                    "writes": [["socLowRestart", 99], ["socLowShutdown", 99]]
                }, {
                    "tag": "restart SOC 20 under shutdown 25",
                    "row": "socRestartLevelRow",
                    "value": 20,
                    "shutdown": 25,
                    "writes": [["socLowShutdown", 19.9], ["socLowRestart", 20]]
                }, {
                    "tag": "restart SOC above shutdown",
                    "row": "socRestartLevelRow",
                    "value": 30,
                    "writes": [["socLowRestart", 30]]
                }, {
                    "tag": "shut-down 46 V over restart 45 V",
                    "row": "shutdownVoltageRow",
                    "value": 46,
                    "writes": [["lowBatteryVoltageAlarm", 46.1], ["lowBatteryShutdownVoltage", 46]]
                }, {
                    "tag": "restart 43 V at the shut-down",
                    "row": "restartVoltageRow",
                    "value": 43,
                    "writes": [["lowBatteryShutdownVoltage", 42.9], ["lowBatteryVoltageAlarm", 43]]
                }]
        }

        function test_batteryLinkedLevels(data) {
            var page = openPage(batteryPage, qfItems, {
                                    "battery_settings.socLowShutdownEnabled": 1,
                                    "battery_settings.socLowShutdown": data.shutdown !== undefined ? data.shutdown : 20,
                                    "battery_settings.socLowRestart": data.restart !== undefined ? data.restart : 55,
                                    "battery_settings.lowBatteryShutdownVoltage": 43,
                                    "battery_settings.lowBatteryVoltageAlarm": 45,
                                    "battery_settings.dcOutMinVoltageSetpoint": 36,
                                    "battery_settings.dcOutMaxVoltageSetpoint": 64,
                                    "dyncutoff_settings.dynCutoffVoltageEnabled": 0
                                })
            tryCompare(row(page, data.row), "enabled", true)
            TestTree.clearWrites()
            enter(page, data.row, data.value)
            compare(JSON.stringify(writtenPairs()), JSON.stringify(data.writes))
        }

        function test_batteryDynamicCutoff() {
            var page = openPage(batteryPage, qfItems, {
                                    "battery_settings.lowBatteryShutdownVoltage": 43,
                                    "dyncutoff_settings.dynCutoffVoltageEnabled": 1
                                })
            var shutdown = row(page, "shutdownVoltageRow")
            tryCompare(findChild(shutdown, "valueLabel"), "text", "Dynamic")
            verify(!shutdown.enabled)
            compare(row(page, "dynCutoffRow").value, "Enabled")
        }

        function test_dynCutoffPage() {
            var page = openPage(dynCutoffPage, qfItems, {
                                    "dyncutoff_settings.dynCutoffVoltageEnabled": 1,
                                    "dyncutoff_settings.batteryCapacity": 200,
                                    "battery_settings.batteryType": 2
                                })
            tryCompare(row(page, "voltagesGroup"), "show", true)
            compare(row(page, "f5Row").name, "Voltage for discharge current 1A")
            compare(row(page, "f250Row").name, "Voltage for discharge current 50A")
            compare(row(page, "f700Row").name, "Voltage for discharge current 140A")
            compare(row(page, "f2000Row").name, "Voltage for discharge current 400A")
            verify(row(page, "builtinLabel").visible)
            verify(!row(page, "f5Row").enabled)
            produce({
                        "battery_settings.batteryType": 255
                    })
            tryCompare(row(page, "f5Row"), "enabled", true)
            verify(!row(page, "builtinLabel").visible)
        }

        // --- Inverter ------------------------------------------------------

        function test_inverterGroundRelay_data() {
            return [{
                    "tag": "QF",
                    "items": qfItems,
                    "noRestart": true
                }, {
                    "tag": "HS",
                    "items": hsItems,
                    "noRestart": false
                }]
        }

        // Code 41 of the fixture joins neutral and earth outside the unit.
        function test_inverterGroundRelay(data) {
            var page = openPage(inverterPage, data.items, {
                                    "grid_settings.gridCode": 41,
                                    "inverter_settings.groundRelay": 1,
                                    "live_data.nrOfAcInputs": 1
                                })
            var relay = row(page, "groundRelayRow")
            tryCompare(relay, "show", true)
            tryCompare(relay, "enabled", false)
            verify(row(page, "groundRelayLockedRow").show)
            verify(!row(page, "outputFrequencyRow").show)
            compare(row(page, "noRestartRow").show, data.noRestart)
            produce({
                        "grid_settings.gridCode": 40,
                        "live_data.nrOfAcInputs": 0
                    })
            tryCompare(relay, "enabled", true)
            verify(!row(page, "groundRelayLockedRow").show)
            verify(row(page, "outputFrequencyRow").show)
        }

        // --- Aux inputs ----------------------------------------------------

        function modelValues(model) {
            var list = []
            for (var i = 0; i < model.count; ++i)
                list.push(model.get(i).value)
            return list
        }

        function test_auxChoices_data() {
            return [{
                    "tag": "no AC input",
                    "values": {
                        "aux_settings.auxInput0": 5
                    },
                    "offered": [0, 5],
                    "text": "Safety switch"
                }, {
                    "tag": "one AC input, no grid code",
                    "values": {
                        "aux_settings.auxInput0": 1,
                        "live_data.nrOfAcInputs": 1,
                        "grid_settings.gridCode": 0
                    },
                    "offered": [0, 1, 5],
                    "text": "AC IN connects when active"
                }, {
                    "tag": "one AC input with a grid code",
                    "values": {
                        "aux_settings.auxInput0": 3,
                        "live_data.nrOfAcInputs": 1,
                        "grid_settings.gridCode": 16
                    },
                    "offered": [0, 1, 3, 5],
                    "text": "AC IN feed-in disabled when active"
                }, {
                    "tag": "two AC inputs with a grid code",
                    "values": {
                        "aux_settings.auxInput0": 3,
                        "live_data.nrOfAcInputs": 2,
                        "grid_settings.gridCode": 16
                    },
                    "offered": [0, 1, 2, 3, 4, 5],
                    "text": "AC IN 1 feed-in disabled when active"
                }, {
                    "tag": "a value never offered",
                    "values": {
                        "aux_settings.auxInput0": 6
                    },
                    "offered": [0, 5],
                    "text": "AC IN charge limited when active"
                }]
        }

        function test_auxChoices(data) {
            var page = openPage(auxPage, qfItems, data.values)
            var aux1 = row(page, "aux1Row")
            tryCompare(aux1, "buttonText", data.text)
            compare(JSON.stringify(modelValues(aux1.values)), JSON.stringify(data.offered))
            verify(row(page, "plainGroup").show)
            verify(aux1.enabled)
        }

        // A function reads the same on firmware with and without polarity:
        // each plain choice has the words of its "when active" form.
        function test_auxChoiceWordsMatchTheirPolarityForm() {
            var page = openPage(auxPage, qfItems, {})
            for (const f of page.functionEntries) {
                const active = page.polarityEntries.filter(p => p.value === f.value * 10 && p.offer === f.offer)
                compare(active.length, 1, f.text)
                compare(f.text, active[0].text)
                compare(f.description, active[0].description)
            }
        }

        function test_auxPolarity() {
            var page = openPage(auxPage, qfItems, {
                                    "aux_settings.auxInput0": 1,
                                    "aux_settings.auxInput0Polarity": 1,
                                    "aux_settings.auxInput1": 5,
                                    "live_data.nrOfAcInputs": 1,
                                    "grid_settings.gridCode": 16,
                                    "grid_settings.acIn1AuxIn2AsLimitChargerSignal": 1
                                })
            var aux1 = row(page, "aux1PolarityRow")
            tryCompare(row(page, "polarityGroup"), "show", true)
            verify(!row(page, "plainGroup").show)
            tryCompare(aux1, "buttonText", "AC IN connects when inactive")
            compare(JSON.stringify(modelValues(aux1.values)), JSON.stringify([0, 10, 11, 30, 31, 50]))
            compare(aux1.values.get(3).text, "AC IN feed-in disabled when active")
            // Input 2 has no polarity value: nothing matches.
            compare(row(page, "aux2PolarityRow").buttonText, "")
            verify(!row(page, "aux2PolarityRow").enabled)
            verify(aux1.enabled)

            TestTree.clearWrites()
            aux1.dialog.open()
            tryCompare(aux1.dialog, "opened", true)
            aux1.currentIndex = 4
            aux1.dialog.accept()
            tryCompare(aux1.dialog, "visible", false)
            var log = TestTree.writes()
            compare(log.length, 2)
            compare(log[0].uid, items.aux_settings.auxInput0Polarity.uid)
            compare(Number(log[0].value), 1)
            compare(log[1].uid, items.aux_settings.auxInput0.uid)
            compare(Number(log[1].value), 3)
        }

        // --- AC input control ----------------------------------------------

        function test_acInputMinutes() {
            var page = openPage(acInputPage, qfItems, {
                                    "settings_conditional_ac_in.conditionalAcInAcEnable": 1,
                                    "settings_conditional_ac_in.conditionalAcInAcDisconnectDelay": 90,
                                    "settings_conditional_ac_in.conditionalAcInDcDisconnectTrigger": 2,
                                    "settings_conditional_ac_in.conditionalAcInDcDisconnectDelay": -1
                                })
            var delay = row(page, "loadDisconnectDelayRow")
            tryCompare(findChild(delay, "valueLabel"), "text", "2m")
            TestTree.clearWrites()
            delay.clicked()
            tryCompare(delay.dialog, "opened", true)
            compare(delay.dialog.realValue, 2)
            delay.dialog.accept()
            tryCompare(delay.dialog, "visible", false)
            compare(TestTree.writes().length, 0)
            enter(page, "loadDisconnectDelayRow", 3)
            compare(TestTree.writes().length, 1)
            compare(Number(TestTree.writes()[0].value), 180)

            // -1: no delay to edit.
            var batteryDelay = row(page, "batteryDisconnectDelayRow")
            verify(!batteryDelay.enabled)
            compare(findChild(batteryDelay, "valueLabel").text, "Disabled")
            // Not a smart unit: three triggers; the voltage row follows "Battery voltage".
            compare(row(page, "triggerRow").values.count, 3)
            verify(row(page, "voltageHighRow").show)
            verify(!row(page, "socAboveRow").show)
            verify(!row(page, "batteryConnectDelayRow").show)
        }

        // --- System ----------------------------------------------------------

        // The writes since the last clear as [member, value], members named
        // by their group's item.
        function systemWrites() {
            var names = {}
            names[items.live_data.timeSettingsChanged.uid] = "stamp"
            names[items.system_settings.enableSharedSettingsSync.uid] = "sync"
            names[items.system_settings.systemConfiguration.uid] = "config"
            names[items.system_settings.continueWithMissingPhase.uid] = "missingPhase"
            return TestTree.writes().map(w => [names[w.uid] || w.uid, Number(w.value)])
        }

        function chooseConfiguration(page, value) {
            var r = row(page, "sysConfig")
            r.dialog.open()
            tryCompare(r.dialog, "opened", true)
            for (var i = 0; i < r.values.count; ++i) {
                if (r.values.get(i).value === value)
                    r.currentIndex = i
            }
            r.dialog.accept()
            tryCompare(r.dialog, "visible", false)
        }

        function test_systemConfiguration() {
            var page = openPage(systemPage, qfItems, {
                                    "system_settings.systemConfiguration": 0x10,
                                    "system_settings.enableSharedSettingsSync": 1,
                                    "capabilities.hasSystemSharedSettingsSupport": 0,
                                    "live_data.nrOfAcInputs": 1
                                })
            TestTree.clearWrites()
            chooseConfiguration(page, 0)
            compare(JSON.stringify(systemWrites()), JSON.stringify([["stamp", 4294967295], ["sync", 0], ["config", 0]]))

            // Single phase on a unit with AC inputs warns first.
            TestTree.clearWrites()
            chooseConfiguration(page, 0x10)
            var warning = row(page, "singlePhaseDialog")
            tryCompare(warning, "opened", true)
            warning.reject()
            tryCompare(warning, "visible", false)
            compare(TestTree.writes().length, 0)
            chooseConfiguration(page, 0x10)
            tryCompare(warning, "opened", true)
            warning.accept()
            tryCompare(warning, "visible", false)
            compare(JSON.stringify(systemWrites()), JSON.stringify([["stamp", 4294967295], ["sync", 0], ["config", 16]]))
        }

        function test_systemSyncQuestion() {
            var page = openPage(systemPage, qfItems, {
                                    "system_settings.systemConfiguration": 0,
                                    "capabilities.hasSystemSharedSettingsSupport": 1,
                                    "system_settings.systemSharedSettingsVersion": 1,
                                    "live_data.nrOfAcInputs": 1
                                })
            TestTree.clearWrites()
            chooseConfiguration(page, 0x30)
            var dialog = row(page, "systemConfigurationChangedDialog")
            tryCompare(dialog, "opened", true)
            verify(!dialog.standardButton(Dialog.Ok).enabled)
            var useThis = row(dialog, "useThisDeviceBox")
            useThis.toggle()
            useThis.toggled()
            tryCompare(dialog.standardButton(Dialog.Ok), "enabled", true)
            var before = Math.floor(Date.now() / 1000)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            var log = systemWrites()
            compare(log.length, 3, JSON.stringify(log))
            compare(JSON.stringify(log[0]), JSON.stringify(["config", 48]))
            compare(log[1][0], "stamp")
            verify(Math.abs(log[1][1] - before) <= 2)
            compare(JSON.stringify(log[2]), JSON.stringify(["sync", 1]))
        }

        function test_systemMissingPhaseAsksFirst() {
            var page = openPage(systemPage, qfItems, {
                                    "system_settings.systemConfiguration": 0x30,
                                    "system_settings.continueWithMissingPhase": 0
                                })
            var r = row(page, "missingPhaseSwitch")
            tryCompare(r, "show", true)
            TestTree.clearWrites()
            toggle(r)
            var dialog = row(page, "missingPhaseDialog")
            tryCompare(dialog, "opened", true)
            compare(TestTree.writes().length, 0)
            dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(TestTree.writes().length, 0)
            verify(!r.checked)
            toggle(r)
            tryCompare(dialog, "opened", true)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            compare(JSON.stringify(systemWrites()), JSON.stringify([["missingPhase", 1]]))
        }

        // --- Relay ---------------------------------------------------------

        function test_relayModes_data() {
            return [{
                    "tag": "alarm",
                    "mode": 0,
                    "shown": ["minimumClosedTimeRow", "lowVoltageRelayRow", "highVoltageRelayRow"]
                }, {
                    "tag": "charger, never offered",
                    "mode": 1,
                    "shown": ["minimumClosedTimeRow", "lowVoltageRelayRow"]
                }, {
                    "tag": "manual",
                    "mode": 2,
                    "shown": ["relayStateRow"]
                }, {
                    "tag": "generator",
                    "mode": 9,
                    "shown": ["polarityRow", "loadEnableRow"]
                }, {
                    "tag": "unknown 7",
                    "mode": 7,
                    "shown": ["minimumClosedTimeRow"]
                }]
        }

        // Neither the row nor a group around it is hidden.
        function shownOnPage(r, page) {
            for (var p = r; p && p !== page; p = p.parent) {
                if (p.show === false)
                    return false
            }
            return true
        }

        function test_relayModes(data) {
            var page = openPage(relayPage, qfItems, {
                                    "settings_relay.relayMode": data.mode,
                                    "settings_relay.generatorOptions": 0
                                })
            tryCompare(page, "mode", data.mode)
            var all = ["minimumClosedTimeRow", "polarityRow", "relayStateRow", "lowVoltageRelayRow",
                       "highVoltageRelayRow", "loadEnableRow"]
            var shown = []
            for (var i = 0; i < all.length; ++i) {
                if (shownOnPage(row(page, all[i]), page))
                    shown.push(all[i])
            }
            compare(JSON.stringify(shown), JSON.stringify(data.shown))
        }

        function test_relayGeneratorOptions() {
            var page = openPage(relayPage, qfItems, {
                                    "settings_relay.relayMode": 9,
                                    "settings_relay.generatorOptions": 0x09
                                })
            var soc = row(page, "socEnableRow")
            tryCompare(soc, "enabled", true)
            verify(!soc.checked)
            verify(row(page, "loadEnableRow").checked)
            TestTree.clearWrites()
            toggle(soc)
            compare(Number(TestTree.writes()[0].value), 0x0D)
            produce({
                        "settings_relay.generatorOptions": 0x0D
                    })
            tryCompare(soc, "checked", true)
            toggle(soc)
            compare(Number(TestTree.writes()[1].value), 0x09)
        }

        function test_relayGeneratorOptionsUnknown() {
            var page = openPage(relayPage, qfItems, {
                                    "settings_relay.relayMode": 9
                                })
            // No byte from the device: nothing to keep, so no switch.
            verify(!row(page, "socEnableRow").enabled)
        }

        function test_relayHighVoltageMembers() {
            var page = openPage(relayPage, hsItems, {
                                    "settings_relay.relayMode": 0
                                })
            var high = row(page, "highVoltageRelayRow")
            compare(high.setItem, items.settings_relay.relayHighVoltageSetHV)
            fuzzyCompare(high.realFrom, 650, 1e-6)
            fuzzyCompare(high.realTo, 1000, 1e-6)
            fuzzyCompare(high.clearDefaultValue, 966.67, 0.01)
        }

        // --- ESS -----------------------------------------------------------

        function test_essModeChange_data() {
            return [{
                    "tag": "2 to 4 over a gateway asks first",
                    "prefix": top.uid + ".mqtt",
                    "from": 2,
                    "to": 4,
                    "asks": true
                }, {
                    "tag": "2 to 3 over a gateway writes at once",
                    "prefix": top.uid + ".mqtt",
                    "from": 2,
                    "to": 3,
                    "asks": false
                }, {
                    "tag": "4 to 4 over a gateway writes at once",
                    "prefix": top.uid + ".mqtt",
                    "from": 4,
                    "to": 4,
                    "asks": false
                }, {
                    "tag": "2 to 4 directly writes at once",
                    "from": 2,
                    "to": 4,
                    "asks": false
                }]
        }

        function test_essModeChange(data) {
            var page = openPage(essPage, qfItems, {
                                    "ess_settings.essMode": data.from,
                                    "grid_settings.gridCode": 16
                                }, false, data.prefix)
            var mode = row(page, "essModeRow")
            tryCompare(mode, "buttonText", data.from === 4 ? "PV Inverter only (without batteries)" : "Keep batteries charged")
            TestTree.clearWrites()
            mode.dialog.open()
            tryCompare(mode.dialog, "opened", true)
            for (var i = 0; i < mode.values.count; ++i) {
                if (mode.values.get(i).value === data.to)
                    mode.currentIndex = i
            }
            mode.dialog.accept()
            tryCompare(mode.dialog, "visible", false)
            var confirm = row(page, "essReconnection").confirmDialog
            if (data.asks) {
                tryCompare(confirm, "opened", true)
                compare(TestTree.writes().length, 0)
                confirm.reject()
                tryCompare(confirm, "visible", false)
                compare(TestTree.writes().length, 0)
            } else {
                verify(!confirm.visible)
                compare(TestTree.writes().length, 1)
                compare(Number(TestTree.writes()[0].value), data.to)
            }
        }

        function test_essRows() {
            var page = openPage(hsEssPage, hsItems, {
                                    "ess_settings.essMode": 5,
                                    "grid_settings.gridCode": 0
                                })
            tryCompare(row(page, "essModeRow"), "buttonText", "Optimize for feed in")
            verify(row(page, "gridSetpointRow").show)
            verify(!row(page, "phaseRow").show)
            page = openPage(essPage, qfItems, {
                                "ess_settings.essMode": 5,
                                "grid_settings.gridCode": 0
                            })
            tryCompare(page, "essMode", 5)
            compare(row(page, "essModeRow").buttonText, "")
            verify(!row(page, "gridSetpointRow").show)
        }

        // A unit that gives no ESS mode shows "--" on the row, as every row
        // without a value, on both series.
        function test_essModeWithoutValue_data() {
            return [{ tag: "QF", page: essPage, items: qfItems }, { tag: "HS", page: hsEssPage, items: hsItems }]
        }

        function test_essModeWithoutValue(data) {
            var page = openPage(data.page, data.items, { "grid_settings.gridCode": 0 })
            compare(page.essMode, -1)
            tryCompare(row(page, "essModeRow"), "buttonText", "--")
        }

        // The modes the ESS list offers: "PV Inverter only" only where the
        // device feeds in, and never on the HS series.
        function test_essModeChoices_data() {
            return [{
                    "tag": "QF, grid code with feed-in",
                    "page": essPage,
                    "items": qfItems,
                    "gridCode": 16,
                    "offered": [0, 1, 2, 3, 4]
                }, {
                    "tag": "QF, no grid code",
                    "page": essPage,
                    "items": qfItems,
                    "gridCode": 0,
                    "offered": [0, 1, 2, 3]
                }, {
                    "tag": "HS, grid code with feed-in",
                    "page": hsEssPage,
                    "items": hsItems,
                    "gridCode": 16,
                    "offered": [0, 1, 2, 3]
                }]
        }

        function test_essModeChoices(data) {
            var page = openPage(data.page, data.items, {
                                    "ess_settings.essMode": 2,
                                    "grid_settings.gridCode": data.gridCode
                                })
            var mode = row(page, "essModeRow")
            tryCompare(mode, "buttonText", "Keep batteries charged")
            compare(items.supportFeedIn, data.gridCode > 0)
            mode.dialog.open()
            tryCompare(mode.dialog, "opened", true)
            var offered = []
            for (var i = 0; i < mode.values.count; ++i) {
                if (findChild(mode.dialog.contentItem, "radioButton" + i).visible)
                    offered.push(mode.values.get(i).value)
            }
            compare(offered, data.offered)
            mode.dialog.reject()
            tryCompare(mode.dialog, "visible", false)
        }

        // --- General -------------------------------------------------------

        function test_generalInverterOnly() {
            var page = openPage(generalPage, qfItems, {
                                    "settings.mode": 3,
                                    "live_data.nrOfAcInputs": 0,
                                    "capabilities.hasMPPTBoostConverter": 0
                                })
            var mode = row(page, "modeRow")
            tryCompare(mode, "buttonText", "On")
            compare(mode.values.count, 2)
            TestTree.clearWrites()
            mode.dialog.open()
            tryCompare(mode.dialog, "opened", true)
            mode.currentIndex = 0
            mode.dialog.accept()
            tryCompare(mode.dialog, "visible", false)
            compare(Number(TestTree.writes()[0].value), 2)
        }

        function test_generatorLoad_data() {
            return [{
                    "tag": "4 on",
                    "value": 4,
                    "shown": true,
                    "checked": true
                }, {
                    "tag": "8 off",
                    "value": 8,
                    "shown": true,
                    "checked": false
                }, {
                    "tag": "12 off",
                    "value": 12,
                    "shown": true,
                    "checked": false
                }, {
                    "tag": "0 hidden",
                    "value": 0,
                    "shown": false
                }, {
                    "tag": "demo 0x19 switched on",
                    "value": 0x19,
                    "demo": true,
                    "shown": true,
                    "checked": false,
                    "writes": 0x15
                }, {
                    "tag": "device 0x19 switched on",
                    "value": 0x19,
                    "shown": true,
                    "checked": false,
                    "writes": 0x04
                }]
        }

        function test_generatorLoad(data) {
            top.isDemoProduct = data.demo === true
            var page = openPage(generalPage, qfItems, {
                                    "live_data.nrOfAcInputs": 1,
                                    "general_settings.acIn1ControlBehaviour": data.value
                                })
            var r = row(page, "generatorLoadRow")
            tryCompare(r, "show", data.shown)
            if (!data.shown)
                return
            compare(r.checked, data.checked)
            if (data.writes === undefined)
                return
            TestTree.clearWrites()
            toggle(r)
            compare(Number(TestTree.writes()[0].value), data.writes)
        }

        // --- Battery charge and monitor ------------------------------------

        function test_batteryChargeRows() {
            var page = openPage(batteryPage, qfItems, {
                                    "battery_settings.batteryVoltageSetting": 24,
                                    "battery_settings.absorptionVoltage": 28.8,
                                    "battery_settings.temperatureCompensation": -32.4,
                                    "battery_settings.absorptionMaxTime": 0.33,
                                    "battery_settings.equalizationVoltage": 0,
                                    "capabilities.hasStorageMode": 1,
                                    "capabilities.hasManualEqualization": 1,
                                    "live_data.state": 7
                                })
            var absorption = row(page, "absorptionVoltageRow")
            tryCompare(absorption, "realFrom", 18)
            fuzzyCompare(absorption.realTo, 34.78, 1e-6)
            fuzzyCompare(row(page, "floatVoltageSwitchRow").defaultValue, 27.6, 1e-6)
            var compensation = row(page, "tempCompensationRow")
            fuzzyCompare(compensation.defaultValue, -32.4, 1e-6)
            fuzzyCompare(compensation.realFrom, -60, 1e-6)
            fuzzyCompare(compensation.realTo, 60, 1e-6)
            fuzzyCompare(row(page, "absorptionTimeRow").getValueConversion(0.33), 19.8, 1e-6)
            fuzzyCompare(row(page, "absorptionTimeRow").setValueConversion(20), 20 / 60, 1e-9)
            verify(page.pvDescription(14.4).indexOf("<b>115V</b>") >= 0)
            verify(page.pvDescription(57.6).indexOf("<b>450V</b>") >= 0)
            // No equalisation voltage: neither automatic nor manual.
            verify(!row(page, "autoEqualizeRow").enabled)
            verify(!row(page, "manualEqRow").enabled)
            // Outside expert mode: no bulk, absorption or monitor groups.
            verify(!row(page, "bulkGroup").show)
            verify(!row(page, "absorptionGroup").show)
            verify(!row(page, "monitorGroup").show)
        }

        function test_batteryFahrenheit() {
            TemperatureUnitConverter.setTemperatureUnit(1)
            var page = openPage(batteryPage, qfItems, {
                                    "battery_settings.batteryVoltageSetting": 24,
                                    "battery_settings.temperatureCompensation": -32.4,
                                    "battery_settings.lowBatteryTempLevel": 5,
                                    "battery_settings.lowBatteryTempCurrent": 0
                                })
            var compensation = row(page, "tempCompensationRow")
            tryCompare(findChild(compensation, "valueLabel"), "text", "-18.00mV/°F")
            fuzzyCompare(compensation.setValueConversion(-18), -32.4, 1e-6)
            tryCompare(findChild(row(page, "lowTempCutOffRow"), "valueLabel"), "text", "41°F")
            TemperatureUnitConverter.setTemperatureUnit(0)
        }

        function test_manualEqualization_data() {
            return [{
                    "tag": "equalising",
                    "state": 7,
                    "button": "Stop",
                    "command": 2
                }, {
                    "tag": "absorption",
                    "state": 4,
                    "button": "Start now",
                    "command": 1
                }]
        }

        function test_manualEqualization(data) {
            var page = openPage(batteryPage, qfItems, {
                                    "capabilities.hasManualEqualization": 1,
                                    "battery_settings.equalizationVoltage": 32,
                                    "live_data.state": data.state
                                })
            var eq = row(page, "manualEqRow")
            tryCompare(eq, "buttonText", data.button)
            verify(eq.enabled)
            TestTree.clearWrites()
            eq.buttonClicked()
            var dialog = row(page, "eqDialog")
            tryCompare(dialog, "opened", true)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            compare(TestTree.writes().length, 1)
            compare(TestTree.writes()[0].uid, items.commands.linkCommand.uid)
            compare(Number(TestTree.writes()[0].value), data.command)
        }

        // --- Pictures (with TC_SHOTS_DIR) ----------------------------------

        function shoot(item, name, theme) {
            wait(400)
            var done = false
            var ok = false
            item.grabToImage(function (result) {
                ok = result.saveToFile(TestShotsDir + "/invertersettings-" + name + "-"
                                       + (theme === 1 ? "light" : "dark") + ".png")
                done = true
            })
            tryVerify(() => done)
            verify(ok)
        }

        function test_shots_data() {
            return [{
                    "tag": "light",
                    "theme": 1
                }, {
                    "tag": "dark",
                    "theme": 2
                }]
        }

        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            // Dialogs size themselves by the window.
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
            var root = openPage(qfRoot, qfItems, fullDevice, true)
            shoot(root, "root-qf", data.theme)
            root.destroy()
            root = openPage(hsRoot, hsItems, fullDevice, true)
            shoot(root, "root-hs", data.theme)
            root.destroy()
            var battery = openPage(batteryPage, qfItems, {
                                       "battery_settings.batteryVoltageSetting": 24,
                                       "battery_settings.absorptionVoltage": 28.8,
                                       "battery_settings.floatVoltage": 27.6,
                                       "battery_settings.socLowShutdownEnabled": 1,
                                       "battery_settings.socLowShutdown": 20,
                                       "battery_settings.socLowRestart": 30,
                                       "capabilities.hasManualEqualization": 1
                                   })
            battery.expertModeEnabled = true
            shoot(battery, "battery", data.theme)
            battery.destroy()
            var values = Object.assign({}, code40Values)
            values["grid_settings.gridCodePasswordValid"] = 0
            values["grid_settings.acInFeedInConfiguration"] = 0x55
            values["live_data.acIn1NoFeedInReason"] = 0x81
            values["grid_settings.monitorPeNeutralVoltage"] = 1
            values["live_data.nrOfAcInputs"] = 1
            values["grid_settings.acIn1LomDetection"] = 1
            values["grid_settings.acInOverVoltage10Min"] = 200
            values["grid_settings.acInRpCosPhi"] = 0.9
            var page = openPage(gridPage, qfItems, values)
            shoot(page, "grid", data.theme)
            var specs = row(page, "specsDialog")
            specs.open()
            tryCompare(specs, "opened", true)
            // Dialogs stand on the window's overlay, outside the page.
            shoot(top.Window.window ? top.Window.window.contentItem : top, "grid-specs", data.theme)
            specs.close()
            tryCompare(specs, "visible", false)
            var entries = ["ipProtectionSubpageItem", "voltageChangesSubpageItem", "reactivePowerSubpageItem",
                           "lfsmoModeSubpageItem"]
            for (var i = 0; i < entries.length; ++i) {
                var sub = subpage(page, entries[i])
                var home = sub.parent
                sub.parent = top
                sub.width = 400
                sub.height = 800
                sub.visible = true
                shoot(sub, entries[i].replace("SubpageItem", ""), data.theme)
                sub.visible = false
                sub.parent = home
            }
            page.destroy()

            // The built-in code 16 defines the reconnection and frequency
            // response parameters the fixture's code leaves out.
            page = openPage(gridPage, qfItems, {
                                "capabilities.gridCodeCapabilities1": 0x10000,
                                "grid_settings.gridCode": 16,
                                "grid_settings.gridCodePasswordValid": 1,
                                "grid_settings.acInGridReconnectWaitingTime": 60,
                                "grid_settings.acInGridReconnectPowerRate": 10,
                                "grid_settings.acInGridReconnectFreqLow": 49.5,
                                "grid_settings.acInGridReconnectFreqHigh": 50.1,
                                "grid_settings.acInPfOverFreqStart": 50.2,
                                "grid_settings.acInPfOverFreqDroop": 5
                            })
            // (Its frequency response lacks three of the five parameters a
            // group needs: that page stays empty, as it should.)
            var more = ["reconnectAfterTripSubpageItem"]
            for (var j = 0; j < more.length; ++j) {
                var other = subpage(page, more[j])
                var back = other.parent
                other.parent = top
                other.width = 400
                other.height = 800
                other.visible = true
                shoot(other, more[j].replace("SubpageItem", ""), data.theme)
                other.visible = false
                other.parent = back
            }
            page.destroy()

            // The other pages of the tree at the side panel's width.
            var pages = [[generalPage, "general", {
                              "live_data.nrOfAcInputs": 1,
                              "settings.mode": 3,
                              "inverter_settings.acOutFrequency": 50,
                              "general_settings.acIn1Type": 1,
                              "general_settings.acInput1CurrentLimitInternal": 16,
                              "general_settings.acIn1ControlBehaviour": 0x09
                          }], [inverterPage, "inverter", {}], [relayPage, "relay", {
                              "settings_relay.relayMode": 0
                          }], [systemPage, "system", {}], [essPage, "ess-qf", {
                              "ess_settings.essMode": 2
                          }], [hsEssPage, "ess-hs", {
                              "ess_settings.essMode": 2
                          }], [acInputPage, "acinput", {}], [auxPage, "auxinput", {
                              "aux_settings.auxInput0": 0,
                              "aux_settings.auxInput1": 0
                          }],
                         [dynCutoffPage, "dyncutoff", {}]]
            for (var k = 0; k < pages.length; ++k) {
                var values2 = Object.assign({}, fullDevice, pages[k][2])
                var shown = openPage(pages[k][0], pages[k][0] === hsEssPage ? hsItems : qfItems, values2, true)
                shoot(shown, pages[k][1], data.theme)
                shown.destroy()
            }
            VStyle.themeMode = 0
        }
    }
}
