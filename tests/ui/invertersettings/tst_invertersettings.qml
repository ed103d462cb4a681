import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The inverter/charger settings pages over items bound in the item tree:
// which entries the root pages show, and the grid page's grid codes,
// password, specs and grid-code rows against the program's grid-code table
// and a small fixture of two codes (40 and 41, offered through bits 8 and 9
// of the second capability word).
Item {
    id: top
    width: 400
    height: 800

    readonly property string uid: "inverter.0"
    // What the device page frame gives its settings pages.
    property bool isDemoProduct: false
    property bool connected: true
    property bool isBetaFirmware: false

    Component {
        id: qfItems
        ZUdiItemsRodavaviDA {
            bindPrefix: top.uid
        }
    }
    Component {
        id: hsItems
        ZUdiItemsDorvaHS {
            bindPrefix: top.uid
        }
    }
    Component {
        id: qfRoot
        PageSettingsRodavaviDA {
            width: 400
            height: 800
        }
    }
    Component {
        id: hsRoot
        PageSettingsDorvaHS {
            width: 400
            height: 800
        }
    }
    Component {
        id: batteryPage
        PageSettingsRodavaviDABattery {
            width: 400
            height: 800
        }
    }
    Component {
        id: dynCutoffPage
        PageSettingsRodavaviDADynCutoff {
            width: 400
            height: 800
        }
    }
    Component {
        id: inverterPage
        PageSettingsRodavaviDAInverter {
            width: 400
            height: 800
        }
    }
    Component {
        id: auxPage
        PageSettingsRodavaviDAAuxInput {
            width: 400
            height: 800
        }
    }
    Component {
        id: acInputPage
        PageSettingsRodavaviDAAcInput {
            width: 400
            height: 800
        }
    }
    Component {
        id: systemPage
        PageSettingsRodavaviDASystem {
            width: 400
            height: 800
        }
    }
    Component {
        id: relayPage
        PageSettingsRodavaviDARelay {
            width: 400
            height: 800
        }
    }
    Component {
        id: essPage
        PageSettingsRodavaviDAEss {
            width: 400
            height: 800
        }
    }
    Component {
        id: hsEssPage
        PageSettingsDorvaHSEss {
            width: 400
            height: 800
        }
    }
    Component {
        id: generalPage
        PageSettingsRodavaviDAGeneral {
            width: 400
            height: 800
        }
    }
    Component {
        id: gridPage
        GridRowsFixturePage {
            width: 400
            height: 800
        }
    }

    TestCase {
        name: "InverterSettings"
        when: windowShown

        property var items: null

        function initTestCase() {
            // As the program's window hands it over.
            Products.ProductsHelper = ProductsHelper
            GridCodesHelper.loadGridCodesData(String(Qt.resolvedUrl("grid-codes-fixture.json")).replace(/^file:\/\//, ""))
            compare(GridCodesHelper.getGridCodeProperty(40, "id"), "40")
        }

        function cleanupTestCase() {
            if (items)
                items.destroy()
        }

        function cleanup() {
            top.isDemoProduct = false
            top.connected = true
            top.isBetaFirmware = false
        }

        function produce(values) {
            for (var key in values) {
                var parts = key.split(".")
                TestTree.produce(items[parts[0]][parts[1]].uid, values[key])
            }
        }

        // The items outlive the page that shows them, as on a device page.
        function openPage(component, itemsComponent, values, fetched, bindPrefix) {
            // The last case's set and page go before the tree is cleared:
            // under a live set each of its some 1,200 items would hear its
            // node go, and their deferred deletes would run inside this
            // case's first wait.
            if (items) {
                items.destroy()
                items = null
                wait(0)
            }
            TestTree.clear()
            TestTree.addService(top.uid)
            // Known before the set is made, as a demo set reads it at once.
            TestTree.produce(top.uid + "/ProductId", itemsComponent === hsItems ? 0xA480 : 0xA440)
            items = itemsComponent.createObject(top)
            items.allSettingsFetched = fetched === true
            produce(values)
            var page = createTemporaryObject(component, top, {
                                                 "bindPrefix": bindPrefix || top.uid,
                                                 "items": items
                                             })
            verify(page)
            return page
        }

        function row(page, name) {
            var found = findChild(page, name)
            verify(found, name)
            return found
        }

        // --- Root pages ----------------------------------------------------

        readonly property var allEntries: ["general", "grid", "battery", "solar", "inverter", "relay",
            "auxInput", "display", "acInputControl", "ess", "system"]
        readonly property var fullDevice: ({
                                               "live_data.nrOfAcInputs": 1,
                                               "live_data.nrOfTrackers": 2,
                                               "capabilities.hasAlarmRelay": 1,
                                               "capabilities.hasSyncInverterSupport": 1,
                                               "ess_settings.essMode": 1,
                                               "display_settings.displayTemperatureUnit": 0,
                                               "settings_conditional_ac_in.conditionalAcInEnable": 0
                                           })

        function test_rootEntries_data() {
            return [{
                    "tag": "QF with every capability",
                    "hs": false,
                    "values": fullDevice,
                    "fetched": true,
                    "shown": allEntries
                }, {
                    "tag": "HS with every capability",
                    "hs": true,
                    "values": fullDevice,
                    "fetched": true,
                    "shown": ["general", "grid", "solar", "inverter", "relay", "display", "ess"]
                }, {
                    "tag": "QF in ESS mode 4, without AC inputs or relay, not fetched",
                    "hs": false,
                    "values": {
                        "live_data.nrOfAcInputs": 0,
                        "capabilities.hasAlarmRelay": 0,
                        "ess_settings.essMode": 4,
                        "display_settings.displayTemperatureUnit": 0,
                        "capabilities.hasSyncInverterSupport": 1
                    },
                    "shown": ["general", "inverter", "auxInput"]
                }, {
                    "tag": "QF without an ESS mode",
                    "hs": false,
                    "values": {
                        "live_data.nrOfAcInputs": 2
                    },
                    "fetched": true,
                    "shown": ["general", "grid", "battery", "inverter", "auxInput", "ess"]
                }, {
                    "tag": "HS without AC inputs",
                    "hs": true,
                    "values": {
                        "live_data.nrOfAcInputs": 0,
                        "ess_settings.essMode": 4
                    },
                    "shown": ["inverter", "relay"]
                }, {
                    "tag": "HS demo",
                    "hs": true,
                    "demo": true,
                    "values": {
                        "live_data.nrOfAcInputs": 1
                    },
                    "shown": ["general", "grid", "inverter", "relay"]
                }, {
                    "tag": "QF demo, not fetched",
                    "hs": false,
                    "demo": true,
                    "values": {
                        "live_data.nrOfAcInputs": 1,
                        "capabilities.hasSyncInverterSupport": 1,
                        "display_settings.displayTemperatureUnit": 0
                    },
                    "shown": ["general", "grid", "battery", "inverter", "auxInput", "ess", "system"]
                }, {
                    "tag": "QF disconnected",
                    "hs": false,
                    "connected": false,
                    "values": fullDevice,
                    "fetched": true,
                    "shown": ["general", "grid", "battery", "solar", "inverter", "relay", "auxInput", "display",
                        "acInputControl", "ess"]
                }]
        }

        function test_rootEntries(data) {
            top.isDemoProduct = data.demo === true
            top.connected = data.connected !== false
            var page = openPage(data.hs ? hsRoot : qfRoot, data.hs ? hsItems : qfItems, data.values,
                                data.fetched)
            var shown = []
            for (var i = 0; i < allEntries.length; ++i) {
                if (row(page, allEntries[i] + "Entry").visible)
                    shown.push(allEntries[i])
            }
            compare(JSON.stringify(shown), JSON.stringify(data.shown))
        }

        function test_rootEntryOpensGrid() {
            var page = openPage(qfRoot, qfItems, fullDevice, true)
            var grid = row(page, "gridEntry")
            verify(grid.enabled)
            compare(grid.safePush, true)
            compare(row(page, "generalEntry").safePush, false)
            verify(String(grid.subPage[0]).endsWith("/PageSettingsRodavaviDAGrid.qml"))
            compare(grid.subPage[1].items, items)
            // No badge group: never a badge.
            compare(row(page, "acInputControlEntry").notifications, 0)
        }

        // --- Grid page: grid codes, password, specs ------------------------

        function codes(page) {
            var list = []
            for (var i = 0; i < page.gridCodesModel.count; ++i)
                list.push(page.gridCodesModel.get(i).value)
            return list
        }

        function test_gridCodeList_data() {
            return [{
                    "tag": "bits 0, 1, 2, 16 and 32",
                    "words": [0x10007, 0x1],
                    "codes": [0, 1, 2, 16, 32]
                }, {
                    "tag": "only bit 31 of the first word",
                    "words": [0x80000000, 0],
                    "codes": [31]
                }, {
                    "tag": "second word: the fixture's codes",
                    "words": [0, 0x300],
                    "codes": [40, 41]
                }, {
                    "tag": "bits of codes the table lacks",
                    "words": [0x8, 0x80000000],
                    "codes": []
                }, {
                    "tag": "beta firmware without words",
                    "beta": true,
                    "words": [0, 0],
                    "codes": [0, 1, 2]
                }, {
                    "tag": "beta firmware with a word",
                    "beta": true,
                    "words": [0x10000, 0],
                    "codes": [16]
                }]
        }

        function test_gridCodeList(data) {
            top.isBetaFirmware = data.beta === true
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities1": data.words[0],
                                    "capabilities.gridCodeCapabilities2": data.words[1],
                                    "grid_settings.gridCode": 0
                                })
            tryCompare(page, "areGridCodesSupported", data.codes.length > 0 || data.words[0] + data.words[1] > 0)
            compare(JSON.stringify(codes(page)), JSON.stringify(data.codes))
            compare(row(page, "gridCodeSection").show, page.areGridCodesSupported)
        }

        function test_gridCodeChoiceTexts() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities1": 0x6,
                                    "capabilities.gridCodeCapabilities2": 0x1,
                                    "grid_settings.gridCode": 32
                                })
            tryCompare(page.gridCodesModel, "count", 3)
            compare(page.gridCodesModel.get(0).text, "Other")
            compare(page.gridCodesModel.get(1).text, "Other")
            compare(page.gridCodesModel.get(0).description, "Not compliant to any grid code standard")
            compare(page.gridCodesModel.get(1).description, "AC Neutral path externally joined (not compliant)")
            tryCompare(row(page, "gridCodeRow"), "buttonText", "Poland")
        }

        function test_gridCodeChoiceNeedsPassword() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities1": 0x10007,
                                    "grid_settings.gridCode": 0,
                                    "grid_settings.gridCodePasswordValid": 0
                                })
            var gridCode = row(page, "gridCodeRow")
            tryCompare(gridCode, "enabled", true)
            verify(gridCode.dialogDescription.indexOf("does not require a password") >= 0)
            TestTree.clearWrites()
            gridCode.dialog.open()
            tryCompare(gridCode.dialog, "opened", true)
            gridCode.currentIndex = 3
            gridCode.dialog.accept()
            tryCompare(gridCode.dialog, "visible", false)
            var log = TestTree.writes()
            compare(log.length, 1)
            compare(log[0].uid, items.grid_settings.gridCode.uid)
            compare(Number(log[0].value), 16)
            produce({
                        "grid_settings.gridCode": 16
                    })
            tryCompare(gridCode, "enabled", false)
            compare(gridCode.dialogDescription, "")
        }

        function test_passwordRows_data() {
            return [{
                    "tag": "flag 0",
                    "flag": 0,
                    "set": false,
                    "section": true
                }, {
                    "tag": "flag 1",
                    "flag": 1,
                    "set": true,
                    "section": true
                }, {
                    "tag": "flag offline",
                    "offline": true,
                    "set": true,
                    "section": false
                }]
        }

        function test_passwordRows(data) {
            var values = {
                "capabilities.gridCodeCapabilities1": 0x7,
                "grid_settings.gridCode": 1,
                "grid_settings.acInOverVoltage10Min": 200
            }
            if (!data.offline)
                values["grid_settings.gridCodePasswordValid"] = data.flag
            var page = openPage(gridPage, qfItems, values)
            if (data.offline)
                TestTree.setState(items.grid_settings.gridCodePasswordValid.uid, 1)
            tryCompare(page, "isPasswordSet", data.set)
            compare(row(page, "passwordSection").show, data.section)
            compare(row(page, "noPasswordRow").show, !data.set)
            compare(row(page, "passwordRow").show, !data.set)
            compare(row(page, "passwordSetRow").show, data.set)
            compare(row(page, "spinRow").enabled, data.set)
        }

        function test_passwordDialog() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities1": 0x7,
                                    "grid_settings.gridCode": 1,
                                    "grid_settings.gridCodePasswordValid": 0
                                })
            var dialog = row(page, "passwordDialog")
            TestTree.clearWrites()
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.text = "wrong"
            dialog.reject()
            tryCompare(dialog, "visible", false)
            compare(dialog.text, "")
            compare(TestTree.writes().length, 0)

            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "")
            dialog.text = "s3cret"
            dialog.accept()
            tryCompare(dialog, "visible", false)
            // Nothing of it stays in the dialog.
            compare(dialog.text, "")
            var log = TestTree.writes()
            compare(log.length, 1)
            compare(log[0].uid, items.grid_settings.gridCodePassword.uid)
            compare(log[0].value, "s3cret")
            verify(items.grid_settings.gridCodePassword.obfuscateLogSetValue)
        }

        function test_specs() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities2": 0x300,
                                    "grid_settings.gridCode": 40
                                })
            var html = page.buildHtmlTableForGridCode(40, 300)
            verify(html.startsWith("<caption>Testland - &lt;Alpha&gt; &amp; Co</caption><br>"), html)
            // Protection layout: three cells, the first left, brackets escaped.
            verify(html.indexOf("<tr><td align=\"left\"> under voltage U&lt; </td><td align=\"right\"> 184 V </td>"
                                + "<td align=\"right\"> &gt;3s </td></tr>") >= 0, html)
            verify(html.indexOf("<th align=\"left\"> Protection </th><th align=\"right\"> Value </th>") >= 0, html)
            verify(html.indexOf("<td colspan=\"3\" align=\"right\">R&amp;D</td>") >= 0, html)
            // Reconnection layout: a missing range shows "--".
            verify(html.indexOf("<td align=\"left\"> voltage </td><td align=\"right\"> -- </td>") >= 0, html)
            // A section with only a remark: a table with only the footer.
            verify(html.indexOf("<div><table align=\"center\" width=300><tfoot><tr><td colspan=\"3\" align=\"right\">"
                                + "Only a remark</td></tr></tfoot></table></div>") >= 0, html)
            compare(page.buildHtmlTableForGridCode(41),
                    "<caption>Testland - strict</caption><br><caption align=\"center\">No data specs for this grid code.</caption>")
        }

        // --- Grid-code rows ------------------------------------------------

        function test_rowsFollowTheGridCode() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities2": 0x300,
                                    "grid_settings.gridCode": 40,
                                    "grid_settings.gridCodePasswordValid": 1,
                                    "grid_settings.acInOverVoltage10Min": 200,
                                    "grid_settings.acInRpCosPhi": 0.9,
                                    "grid_settings.acIn1LomDetection": 2,
                                    "grid_settings.monitorPeNeutralVoltage": 1
                                })
            var spin = row(page, "spinRow")
            tryCompare(spin, "visible", true)
            compare(spin.name, "Over voltage 10 min")
            fuzzyCompare(spin.realFrom, 180, 1e-4)
            fuzzyCompare(spin.realTo, 230, 1e-4)
            compare(spin.decimals, 1)
            compare(spin.dialogDescription, "<b>Min: </b>180.0 V<br><br><b>Max: </b>230.0 V")
            var radio = row(page, "radioRow")
            compare(radio.values.count, 2)
            compare(radio.values.get(0).value, 0)
            compare(radio.values.get(1).value, 2)
            compare(radio.values.get(1).text, "Enabled (type B)")
            verify(row(page, "rangeRow").visible)
            verify(row(page, "rangeRow").dialogDescription.indexOf("Under &lt; over") >= 0)
            verify(row(page, "switchRow").visible)

            // Code 41 defines only the spin row, with limits of its own.
            produce({
                        "grid_settings.gridCode": 41
                    })
            tryCompare(row(page, "radioRow"), "visible", false)
            verify(!row(page, "rangeRow").visible)
            verify(!row(page, "switchRow").visible)
            fuzzyCompare(spin.realFrom, 200, 1e-4)
            fuzzyCompare(spin.realTo, 250, 1e-4)
            compare(spin.decimals, 1)
            produce({
                        "grid_settings.gridCode": 40
                    })
            tryCompare(row(page, "radioRow"), "visible", true)
            fuzzyCompare(spin.realFrom, 180, 1e-4)
        }

        function test_rangeConversion_data() {
            return [{
                    "tag": "0.5",
                    "value": 0.5,
                    "stored": 0.8
                }, {
                    "tag": "-0.3",
                    "value": -0.3,
                    "stored": -0.8
                }, {
                    "tag": "0",
                    "value": 0,
                    "stored": 0.8
                }, {
                    "tag": "-1.0",
                    "value": -1.0,
                    "stored": 1.0
                }, {
                    "tag": "-0.9",
                    "value": -0.9,
                    "stored": -0.9
                }, {
                    "tag": "1.0",
                    "value": 1.0,
                    "stored": 1.0
                }]
        }

        function test_rangeConversion(data) {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities2": 0x300,
                                    "grid_settings.gridCode": 40,
                                    "grid_settings.acInRpCosPhi": 0.9
                                })
            var range = row(page, "rangeRow")
            tryCompare(range, "visible", true)
            fuzzyCompare(range.range, 0.8, 1e-6)
            fuzzyCompare(range.setValueConversion(data.value), data.stored, 1e-6)
        }

        function test_demoDefaults() {
            top.isDemoProduct = true
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities2": 0x300,
                                    "grid_settings.gridCode": 40
                                })
            var expected = {}
            expected[items.grid_settings.acInOverVoltage10Min.uid] = 50.2
            expected[items.grid_settings.acInRpCosPhi.uid] = 1
            expected[items.grid_settings.acIn1LomDetection.uid] = 2
            expected[items.grid_settings.monitorPeNeutralVoltage.uid] = 1
            tryVerify(() => TestTree.writes().length >= 4)
            var seen = {}
            var log = TestTree.writes()
            for (var i = 0; i < log.length; ++i)
                seen[log[i].uid] = log[i].value
            for (var uid in expected)
                fuzzyCompare(Number(seen[uid]), expected[uid], 1e-6)
            // A code that defines fewer rows clears the others.
            TestTree.clearWrites()
            produce({
                        "grid_settings.gridCode": 41
                    })
            tryVerify(() => TestTree.writes().length >= 4)
            log = TestTree.writes()
            seen = {}
            for (i = 0; i < log.length; ++i)
                seen[log[i].uid] = log[i].value
            fuzzyCompare(Number(seen[items.grid_settings.acInOverVoltage10Min.uid]), 240, 1e-6)
            compare(seen[items.grid_settings.acIn1LomDetection.uid], null)
        }

        // --- Parameter subpages --------------------------------------------

        readonly property var code40Values: ({
                                                 "capabilities.gridCodeCapabilities2": 0x300,
                                                 "grid_settings.gridCode": 40,
                                                 "grid_settings.gridCodePasswordValid": 1,
                                                 "grid_settings.acInIpOverVoltage": 110,
                                                 "grid_settings.acInIpStage2FreqHigh": 51.5,
                                                 "grid_settings.enableLFSMO": 1,
                                                 "grid_settings.acInPfOverFreqStart": 50.2,
                                                 "grid_settings.acInPuResponseMethod": 1,
                                                 "grid_settings.acInPu1VoltagePercentage": 96,
                                                 "grid_settings.acInPu2VoltagePercentage": 98,
                                                 "grid_settings.acInPu3VoltagePercentage": 105,
                                                 "grid_settings.acInRpRegulationMethod": 2,
                                                 "grid_settings.acInRpCosPhiMin": 0.5
                                             })

        function subpage(page, entryName) {
            var entry = row(page, entryName)
            verify(entry.subPage, entryName)
            return entry.subPage
        }

        function test_parameterEntries_data() {
            return [{
                    "tag": "code 40",
                    "code": 40,
                    "shown": ["ipProtection", "voltageChanges", "reactivePower", "lfsmoMode"]
                }, {
                    "tag": "code 41: only the 10-minute over-voltage",
                    "code": 41,
                    "shown": []
                }]
        }

        function test_parameterEntries(data) {
            var values = Object.assign({}, code40Values)
            values["grid_settings.gridCode"] = data.code
            var page = openPage(gridPage, qfItems, values)
            var names = ["normalConnect", "reconnectAfterTrip", "ipProtection", "freqDeviation", "voltageChanges",
                         "reactivePower", "lfsmoMode"]
            tryVerify(() => row(page, "ipProtectionSubpageItem").visible === (data.code === 40))
            var shown = []
            for (var i = 0; i < names.length; ++i) {
                if (row(page, names[i] + "SubpageItem").visible)
                    shown.push(names[i])
            }
            compare(JSON.stringify(shown), JSON.stringify(data.shown))
        }

        function test_parameterSubpageGroups() {
            var page = openPage(gridPage, qfItems, code40Values)
            var ip = subpage(page, "ipProtectionSubpageItem")
            tryCompare(row(ip, "stage2Group"), "show", true)
            verify(!row(ip, "stage1Group").show)
            verify(row(ip, "overVoltageGroup").show)
            compare(row(ip, "stage2FreqHighRow").name, "High frequency f>")
            var lfsmo = subpage(page, "lfsmoModeSubpageItem")
            verify(row(lfsmo, "enableRow").show)
            // The droop is not defined: the pair stays hidden.
            verify(row(lfsmo, "startRow").show)
            verify(!row(lfsmo, "overFrequencyGroup").show)
            // Neither password nor grid code decides which rows show, only
            // whether they can be changed.
            produce({
                        "grid_settings.gridCodePasswordValid": 0
                    })
            tryCompare(row(ip, "stage2FreqHighRow"), "enabled", false)
            verify(row(ip, "stage2FreqHighRow").show)
        }

        function test_voltageResponse() {
            var page = openPage(gridPage, qfItems, code40Values)
            var pu = subpage(page, "voltageChangesSubpageItem")
            tryCompare(row(pu, "v1Group"), "show", true)
            verify(row(pu, "curveAdviceRow").show)
            verify(!row(pu, "startStopAdviceRow").show)
            verify(!row(pu, "v4Group").show)
            // Raising V1 to V2 pushes V2 a step up first; lowering V3 past V2
            // pushes V2 down, not below its own lower limit.
            TestTree.clearWrites()
            var v1 = row(pu, "v1VoltageRow")
            v1.dialog.open()
            tryCompare(v1.dialog, "opened", true)
            v1.dialog.realValue = 98
            v1.dialog.accept()
            tryCompare(v1.dialog, "visible", false)
            produce({
                        "grid_settings.acInPu2VoltagePercentage": 99
                    })
            var v3 = row(pu, "v3VoltageRow")
            v3.dialog.open()
            tryCompare(v3.dialog, "opened", true)
            v3.dialog.realValue = 60
            v3.dialog.accept()
            tryCompare(v3.dialog, "visible", false)
            var log = TestTree.writes()
            var g = items.grid_settings
            compare(log.length, 4, JSON.stringify(log))
            compare(log[0].uid, g.acInPu2VoltagePercentage.uid)
            fuzzyCompare(Number(log[0].value), 99, 1e-6)
            compare(log[1].uid, g.acInPu1VoltagePercentage.uid)
            fuzzyCompare(Number(log[1].value), 98, 1e-6)
            compare(log[2].uid, g.acInPu2VoltagePercentage.uid)
            fuzzyCompare(Number(log[2].value), 95, 1e-6)
            compare(log[3].uid, g.acInPu3VoltagePercentage.uid)
            fuzzyCompare(Number(log[3].value), 60, 1e-6)

            // Response off: no curve points.
            produce({
                        "grid_settings.acInPuResponseMethod": 0
                    })
            tryCompare(row(pu, "v1Group"), "show", false)
            verify(row(pu, "responseGroup").show)
        }

        function test_reactivePowerMethods_data() {
            return [{
                    "tag": "fixed Q",
                    "method": 2,
                    "limitations": true,
                    "methodRow": true
                }, {
                    "tag": "fixed cos phi",
                    "method": 0,
                    "limitations": false,
                    "methodRow": true
                }, {
                    "tag": "no method",
                    "limitations": false,
                    "methodRow": false
                }]
        }

        function test_reactivePowerMethods(data) {
            var values = Object.assign({}, code40Values)
            if (data.method === undefined)
                delete values["grid_settings.acInRpRegulationMethod"]
            else
                values["grid_settings.acInRpRegulationMethod"] = data.method
            var page = openPage(gridPage, qfItems, values)
            var rp = subpage(page, "reactivePowerSubpageItem")
            tryCompare(row(rp, "limitationsGroup"), "show", data.limitations)
            compare(row(rp, "methodRow").show, data.methodRow)
            compare(rp.hasData, data.methodRow)
            var method = row(rp, "methodRow")
            if (data.methodRow) {
                compare(method.values.count, 4)
                compare(method.values.get(0).value, 0)
                compare(method.values.get(3).text, "Q(U)")
            }
            // Not negative: bounded by the defined range, not by -1 to 1.
            var minCosPhi = row(rp, "cosPhiMinRow")
            fuzzyCompare(minCosPhi.realFrom, 0, 1e-6)
            fuzzyCompare(minCosPhi.realTo, 0.9, 1e-6)
        }

        // --- AC input protection and feed-in ------------------------------

        function toggle(r) {
            r.switchControl.toggle()
            r.switchControl.toggled()
        }

        function test_feedInFields() {
            var page = openPage(gridPage, qfItems, {
                                    "grid_settings.gridCode": 16,
                                    "grid_settings.acInFeedInConfiguration": 0x55,
                                    "grid_settings.acInFeedInPowerLimit": 3000,
                                    "live_data.acIn1NoFeedInReason": 0x81
                                })
            tryCompare(row(page, "feedInSection"), "show", true)
            var names = ["feedInAllowedRow", "acPvFeedInRow", "dcPvFeedInRow", "limitFeedInRow"]
            for (var i = 0; i < names.length; ++i) {
                verify(row(page, names[i]).show, names[i])
                verify(row(page, names[i]).checked, names[i])
            }
            var max = row(page, "maxFeedInRow")
            verify(max.show)
            // No maximum from the device: 10000.
            fuzzyCompare(max.realTo, 10000, 1e-6)
            var notActive = row(page, "feedInNotActiveRow")
            verify(notActive.show)
            compare(row(page, "feedInReasonButton").text, "Check reasons")
            var dialog = row(page, "feedInReasonDialog")
            compare(dialog.text, "Reasons: <ul><li>The selected grid code does not allow feed-in</li>"
                    + "<li>AC input relay open</li></ul>")

            TestTree.clearWrites()
            toggle(row(page, "feedInAllowedRow"))
            var log = TestTree.writes()
            compare(log.length, 1)
            compare(Number(log[0].value), 0x56)
            produce({
                        "grid_settings.acInFeedInConfiguration": 0x56
                    })
            tryCompare(row(page, "acPvFeedInRow"), "show", false)
            verify(!row(page, "limitFeedInRow").show)
            verify(!max.show)
            verify(!notActive.show)

            // The limit field not available: neither the switch nor the limit.
            produce({
                        "grid_settings.acInFeedInConfiguration": 0x15
                    })
            tryCompare(row(page, "acPvFeedInRow"), "show", true)
            verify(!row(page, "limitFeedInRow").show)
            verify(!max.show)

            // The reasons go while their dialog is open: it closes.
            dialog.open()
            tryCompare(dialog, "opened", true)
            produce({
                        "live_data.acIn1NoFeedInReason": 0
                    })
            tryCompare(dialog, "visible", false)
            verify(!notActive.show)
        }

        function test_warningsCancelled() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities1": 0x2,
                                    "grid_settings.gridCode": 1,
                                    "grid_settings.gridCodePasswordValid": 1,
                                    "grid_settings.acIn1LomDetection": 1,
                                    "grid_settings.monitorPeNeutralVoltage": 1,
                                    "live_data.nrOfAcInputs": 1
                                })
            var lom = row(page, "lomAcIn1Row")
            tryCompare(lom, "show", true)
            TestTree.clearWrites()
            lom.dialog.open()
            tryCompare(lom.dialog, "opened", true)
            lom.currentIndex = 0
            lom.dialog.accept()
            var warning = row(page, "lomWarning")
            tryCompare(warning, "opened", true)
            warning.reject()
            tryCompare(warning, "visible", false)
            compare(TestTree.writes().length, 0)
            tryCompare(lom, "buttonText", "Enabled (type A)")

            var pe = row(page, "peMonitorRow")
            tryCompare(pe, "show", true)
            verify(pe.checked)
            toggle(pe)
            var peWarning = row(page, "peWarning")
            tryCompare(peWarning, "opened", true)
            peWarning.reject()
            tryCompare(peWarning, "visible", false)
            compare(TestTree.writes().length, 0)
            tryCompare(pe, "checked", true)

            // Confirmed, both write 0.
            lom.dialog.open()
            tryCompare(lom.dialog, "opened", true)
            lom.currentIndex = 0
            lom.dialog.accept()
            tryCompare(warning, "opened", true)
            warning.accept()
            tryCompare(warning, "visible", false)
            toggle(pe)
            tryCompare(peWarning, "opened", true)
            peWarning.accept()
            tryCompare(peWarning, "visible", false)
            var log = TestTree.writes()
            compare(log.length, 2)
            compare(log[0].uid, items.grid_settings.acIn1LomDetection.uid)
            compare(Number(log[0].value), 0)
            compare(log[1].uid, items.grid_settings.monitorPeNeutralVoltage.uid)
            compare(Number(log[1].value), 0)
        }

        function test_upsField() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities1": 0x2,
                                    "grid_settings.gridCode": 1,
                                    "general_settings.acIn1ControlBehaviour": 0x23
                                })
            var ups = row(page, "upsRow")
            tryCompare(ups, "show", true)
            verify(!ups.checked)
            TestTree.clearWrites()
            toggle(ups)
            compare(Number(TestTree.writes()[0].value), 0x21)
        }

        // --- NS protection log ---------------------------------------------

        function test_nsLog() {
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities1": 0x2,
                                    "grid_settings.gridCode": 1,
                                    "live_data.nsLogUptime": 7200,
                                    "live_data.nsLog0Timestamp": 3600,
                                    "live_data.nsLog0Event": 0x9
                                })
            var before = page.dateToString(new Date(Date.now() - 3600 * 1000))
            var list = page.loadEventsLog()
            var after = page.dateToString(new Date(Date.now() - 3600 * 1000))
            compare(list.length, 2)
            compare(list[0].name, "AC input too low")
            compare(list[1].name, "AC input too high")
            verify(list[0].time === before || list[0].time === after, list[0].time)
            compare(page.dateToString(new Date(NaN)), " ")

            // The dialog shows the last load at once and refreshes while open.
            var dialog = row(page, "protectionLogDialog")
            var timer = row(page, "nsLogTimer")
            verify(!timer.running)
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(timer.running)
            tryCompare(row(page, "nsLogList"), "count", 2)
            verify(!row(page, "nsLogEmptyLabel").visible)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            verify(!timer.running)
        }

        function test_nsLogEmpty_data() {
            return [{
                    "tag": "QF",
                    "items": qfItems
                }, {
                    "tag": "HS, with its running time",
                    "items": hsItems
                }]
        }

        function test_nsLogEmpty(data) {
            var page = openPage(gridPage, data.items, {
                                    "capabilities.gridCodeCapabilities1": 0x2,
                                    "grid_settings.gridCode": 1
                                })
            compare(page.loadEventsLog().length, 0)
            var dialog = row(page, "protectionLogDialog")
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(row(page, "nsLogEmptyLabel").visible)
            dialog.accept()
            tryCompare(dialog, "visible", false)
        }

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

        function test_twoBits() {
            var page = openPage(gridPage, qfItems, {
                                    "grid_settings.acIn1AuxIn1AsDisableFeedIn": 0x15
                                })
            tryCompare(items.grid_settings.acIn1AuxIn1AsDisableFeedIn, "valid", true)
            compare(page.setTwoBits(2, 4, items.grid_settings.acIn1AuxIn1AsDisableFeedIn), 0x25)
            compare(page.decodeTwoBits(0x25, 4), 2)
        }
    }
}
