import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The grid page's parameter subpages, its AC input protection and feed-in
// rows and its NS protection log, for the grid codes of the program's table
// and of the fixture.
InverterSettingsWindow {
    id: top

    InverterSettingsCase {
        name: "InverterSettings"

        // --- Parameter subpages --------------------------------------------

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
    }
}
