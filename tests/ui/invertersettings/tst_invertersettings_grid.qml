import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The inverter/charger settings root pages, and the grid page's grid codes,
// password, specs and grid-code rows against the program's grid-code table
// and a fixture of two codes (40 and 41, offered through bits 8 and 9 of the
// second capability word).
InverterSettingsWindow {
    id: top

    InverterSettingsCase {
        name: "InverterSettings"

        // --- Root pages ----------------------------------------------------

        readonly property var allEntries: ["general", "grid", "battery", "solar", "inverter", "relay",
            "auxInput", "display", "acInputControl", "ess", "system"]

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
