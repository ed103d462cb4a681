import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The inverter/charger settings root pages, and the grid page's grid codes
// against the program's grid-code table and a fixture of two codes (40 and
// 41, offered through bits 8 and 9 of the second capability word). The grid
// page's password, specs and grid-code rows are in
// tst_invertersettings_gridrows.qml.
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

        // --- Grid page: grid codes --------------------------------------------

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
    }
}
