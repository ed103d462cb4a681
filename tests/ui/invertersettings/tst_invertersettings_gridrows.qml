import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The inverter/charger settings grid page's password, specs and grid-code
// rows against the program's grid-code table and a fixture of two codes (40
// and 41, offered through bits 8 and 9 of the second capability word).
InverterSettingsWindow {
    id: top

    InverterSettingsCase {
        name: "InverterSettings"

        // --- Grid page: password and specs ------------------------------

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

        function test_rangeConversion() {
            // One page for all the values: the conversion is the row's own
            // function of the value, and each page costs about a second.
            var page = openPage(gridPage, qfItems, {
                                    "capabilities.gridCodeCapabilities2": 0x300,
                                    "grid_settings.gridCode": 40,
                                    "grid_settings.acInRpCosPhi": 0.9
                                })
            var range = row(page, "rangeRow")
            tryCompare(range, "visible", true)
            fuzzyCompare(range.range, 0.8, 1e-6)
            var cases = [[0.5, 0.8], [-0.3, -0.8], [0, 0.8], [-1.0, 1.0], [-0.9, -0.9], [1.0, 1.0]]
            for (var i = 0; i < cases.length; ++i) {
                var stored = range.setValueConversion(cases[i][0])
                verify(Math.abs(stored - cases[i][1]) < 1e-6, cases[i][0] + " stored as " + stored)
            }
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
