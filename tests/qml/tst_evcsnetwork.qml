import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "DialogPlacement.js" as DialogPlacement

// The charging station's network pages over a device service of the test
// tree: the network row's marks, the Wi-Fi page's working copy (what STORE
// writes, the guard, network ids, the scan list), the station-driven waits
// and their time-outs, the passphrase dialog, the Ethernet page's writes,
// and the web credentials' checks and the dialogs that forget them.
Item {
    id: top
    width: 800
    height: 700

    Component {
        id: rowComponent
        WirelessNetworkItemEVCS {
            width: 400
            leftMargin: 22
            rightMargin: 8
            topMargin: 6
            bottomMargin: 6
        }
    }

    TestCase {
        id: testCase
        name: "EvcsNetwork"
        when: windowShown

        readonly property string service: station.service
        readonly property var status: [0, 0, "02:00:00:00:00:01", "02:00:00:00:00:02", true, "Home", -52,
            "192.0.2.20"]

        EvcsTestStation {
            id: station
            testCase: testCase
        }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
        }

        function cleanup() {
            station.close()
        }

        function deviceWrites() {
            return station.writes()
        }

        function settings(saved, mode) {
            return [mode === undefined ? 0 : mode, saved, 60, 10, 1, "192.0.2.20", "255.255.255.0",
                    "192.0.2.1", "192.0.2.53", "EVCS-AP", "ap-secret", "192.168.4.1", "255.255.255.0"]
        }

        function openPage(page, values) {
            return station.open(page, values)
        }

        function openWifi(saved, extra) {
            var values = { "/EVCS/Network/Settings": settings(saved), "/EVCS/Network/Status": status,
                "/EVCS/Network/ScanState": ["idle"], "/EVCS/InternalFlags": 0 }
            for (var k in extra)
                values[k] = extra[k]
            var page = openPage("PageSettingsEVCSNetwork", values)
            tryCompare(page, "networkmode", 0)
            return page
        }

        function test_wifiIcon_data() {
            return [{ tag: "91", s: 91, icon: 1 }, { tag: "90", s: 90, icon: 2 }, { tag: "81", s: 81, icon: 2 },
                    { tag: "80", s: 80, icon: 3 }, { tag: "71", s: 71, icon: 3 }, { tag: "70", s: 70, icon: 4 },
                    { tag: "68", s: 68, icon: 4 }, { tag: "67", s: 67, icon: 5 }, { tag: "0", s: 0, icon: 5 },
                    { tag: "-52 dBm", s: Math.abs(-52), icon: 5 }, { tag: "missing", s: undefined, icon: 5 }]
        }

        function test_wifiIcon(data) {
            var row = createTemporaryObject(rowComponent, top, { model: [], networkstatus: status })
            compare(row.getWifiIcon(data.s), "qrc:/theme/ic_wifi_" + data.icon + ".svg")
        }

        function test_rowMarks_data() {
            return [
                { tag: "saved, connected", model: [0, "Home", "pw", true], saved: true, star: true,
                    lock: 1, signal: true, press: true, color: "#6faf73", strength: 52 },
                { tag: "saved, other", model: [1, "Work", "pw", true], saved: true, star: false,
                    lock: 1, signal: false, press: false },
                { tag: "scan, open, connected", model: [3, "Home", 0, -75, 0], saved: false, star: true,
                    lock: 0, signal: true, press: false, color: "#6faf73", strength: 75 },
                { tag: "scan, markup ssid", model: [4, "<b>x</b>", 0, -40, 2], saved: false, star: false,
                    lock: 1, signal: true, press: false, strength: 40 }
            ]
        }

        function test_rowMarks(data) {
            var row = createTemporaryObject(rowComponent, top, { model: data.model, networkstatus: status,
                                                showForgetButton: data.saved, showSettingButton: data.saved,
                                                showAddButton: !data.saved })
            compare(findChild(row, "star").visible, data.star)
            compare(findChild(row, "lockMark").opacity, data.lock)
            compare(findChild(row, "signalIcon").visible, data.signal)
            compare(findChild(row, "pressArea").enabled, data.press)
            var name = findChild(row, "nameLabel")
            compare(name.text, data.model[1])
            compare(name.textFormat, Text.PlainText)
            if (data.color)
                compare(String(name.color), data.color)
            if (data.strength)
                compare(row.strength, data.strength)
            compare(findChild(row, "forgetAddButton").text, data.saved ? "Forget" : "Add")

            // Not connected: no row is marked, whatever its SSID.
            row.networkstatus = [0, 0, "", "", false, "Home", -52, ""]
            compare(findChild(row, "star").visible, false)
        }

        function test_scanList() {
            var page = openWifi([], { "/EVCS/Network/ScanResults": [[1, "A", 0, -70, 0], [-1, "B", 0, -30, 2],
                                                                    [2, "C", 0, -40, 2]] })
            compare(page.scanresultmodel.map(function (e) { return e[1] }), ["C", "A"])
            var group = findChild(page, "scanGroup")
            verify(group.show)
            // A lost value keeps the list.
            TestTree.produce(uid("/EVCS/Network/ScanResults"), undefined, 1)
            compare(page.scanresultmodel.length, 2)

            TestTree.produce(uid("/EVCS/Network/ScanResults"), [])
            TestTree.produce(uid("/EVCS/Network/ScanState"), ["nowifi"])
            compare(group.show, false)
            TestTree.produce(uid("/EVCS/Network/ScanState"), ["nowifi\u0000"])
            compare(page.scanWord.length, 7)
            verify(group.show)
            tryCompare(findChild(page, "noWifiRow"), "visible", true)
        }

        function test_scanWaitEnds() {
            var page = openWifi([])
            page.scanTimeoutMs = 100
            var button = findChild(page, "scanButton")
            button.clicked()
            compare(deviceWrites().length, 1)
            compare(deviceWrites()[0][0], "/EVCS/Network/TriggerScan")
            TestTree.produce(uid("/EVCS/Network/ScanState"), ["scanning"])
            compare(button.text, "Scanning...")
            compare(button.enabled, false)
            tryCompare(button, "enabled", true)
            compare(findChild(page, "scanRow").description, "The charging station did not finish the scan in time.")
        }

        // Ids stay distinct after a network was forgotten: the station keys
        // its saved networks by them.
        function test_forgetThenAddKeepsIdsDistinct() {
            var page = openWifi([[0, "A", "pa", true], [1, "B", "pb", true]])
            findChild(page, "savedNetwork0").forgetClicked()
            compare(page.savedNetworks.map(function (e) { return e[1] }), ["B"])
            var dialog = findChild(page, "addNetworkManuallyDialog")
            findChild(page, "addManuallyButton").clicked()
            tryCompare(dialog, "opened", true)
            dialog.ssid = "C"
            dialog.password = "pc-secret"
            dialog.accept()
            compare(page.savedNetworks.map(function (e) { return e[0] }), [1, 2])
            compare(dialog.password, "")
            compare(deviceWrites(), [])

            findChild(page, "settingsChangedCard").accepted()
            var w = deviceWrites()
            compare(w.length, 1)
            compare(w[0][0], "/EVCS/Network/Settings")
            compare(w[0][1][1], [[1, "B", "pb", true], [2, "C", "pc-secret", true]])
            compare(w[0][1].length, 13)
        }

        function test_addFromScan() {
            var page = openWifi([[0, "A", "pa", true]], { "/EVCS/Network/ScanResults": [[5, "Open", 0, -50, 0],
                                                                                         [6, "Lock", 0, -60, 3]] })
            findChild(page, "scanNetwork0").addClicked()
            compare(page.savedNetworks[1], [5, "Open", "", true])
            var pw = findChild(page, "addNetworkDialog")
            findChild(page, "scanNetwork1").addClicked()
            tryCompare(pw, "opened", true)
            pw.text = "lock-secret"
            pw.accept()
            compare(page.savedNetworks[2], [6, "Lock", "lock-secret", true])
            compare(pw.text, "")
            // A fourth is refused from both routes.
            findChild(page, "scanNetwork0").addClicked()
            tryCompare(findChild(page, "cantSaveDialog"), "opened", true)
            findChild(page, "cantSaveDialog").close()
            findChild(page, "addManuallyButton").clicked()
            tryCompare(findChild(page, "cantSaveDialog"), "opened", true)
            compare(page.savedNetworks.length, 3)
        }

        // The card of a change in the narrowest window, in German: every
        // line and button inside the card, no button squeezed below its text.
        function test_changedCardFitsInGerman() {
            Translations.selectLanguage("de")
            try {
                var page = openWifi([[0, "A", "pa", true]])
                station.window.width = VStyle.appMinimumWidth
                var mode = findChild(page, "modeRow")
                mode.currentIndex = 1
                mode.onAcceptedAction()
                var card = findChild(page, "settingsChangedCard")
                tryVerify(() => card.show && card.visible && card.width > 0 && card.width <= VStyle.appMinimumWidth)
                var pane = card.children[0]
                // In place once it has slid in.
                tryCompare(pane, "opacity", 1)
                var left = pane.mapToItem(null, 0, 0).x
                var right = left + pane.width
                var buttons = 0
                var walk = function (item) {
                    for (var i = 0; i < item.children.length; ++i) {
                        var child = item.children[i]
                        if (!child.visible || child.width <= 0)
                            continue
                        var x = child.mapToItem(null, 0, 0).x
                        verify(x >= left - 0.5 && x + child.width <= right + 0.5,
                               (child.objectName || child.text || child) + " from " + x + " to " + (x + child.width)
                               + ", the card from " + left + " to " + right)
                        if (child.text !== undefined && child.flat !== undefined) {
                            ++buttons
                            verify(child.width >= child.implicitWidth,
                                   "\"" + child.text + "\" is " + child.width + " of " + child.implicitWidth)
                        }
                        walk(child)
                    }
                }
                walk(pane.contentItem)
                compare(buttons, 2)
            } finally {
                Translations.selectLanguage("en")
            }
        }

        // "Automatic" is an edit like any other: nothing is written while the
        // saved list cannot be stored.
        function test_guardAndAutomatic() {
            var page = openWifi([[0, "A", "pa", true]])
            TestTree.produce(uid("/EVCS/Network/Settings"), [0, [[0, "A", "pa", true]], 60, 10, 0, "192.0.2.20",
                                                            "255.255.255.0", "192.0.2.1", "192.0.2.53", "AP", "x",
                                                            "192.168.4.1", "255.255.255.0"])
            compare(page.ipmode, 0)
            findChild(page, "savedNetwork0").settingClicked()
            var invalid = findChild(page, "settingsInvalidCard")
            var changed = findChild(page, "settingsChangedCard")
            verify(invalid.show)
            verify(!changed.show)
            var ipRow = findChild(page, "ipModeRow")
            ipRow.currentIndex = 0
            ipRow.onAcceptedAction()
            compare(page.ipmode, 1)
            compare(deviceWrites(), [])
            verify(invalid.show)
            // Access point makes the copy storable.
            var mode = findChild(page, "modeRow")
            mode.currentIndex = 1
            mode.onAcceptedAction()
            verify(changed.show)
            verify(!invalid.show)
            changed.accepted()
            var w = deviceWrites()
            compare(w.length, 1)
            compare(w[0][1][0], 1)
            compare(w[0][1][4], 1)
            compare(w[0][1][1], [[0, "A", "pa", false]])
        }

        function test_newSettingsWhileStoringKeepEdits() {
            var page = openWifi([[0, "A", "pa", true]])
            findChild(page, "savedNetwork0").forgetClicked()
            TestTree.produce(uid("/EVCS/Network/Settings"), settings([[0, "A", "pa", true], [1, "Z", "", true]]), 3)
            compare(page.savedNetworks.length, 0)
            verify(page.settingsChanged)
            TestTree.produce(uid("/EVCS/Network/Settings"), settings([[1, "Z", "", true]]))
            compare(page.savedNetworks.length, 1)
            verify(!page.settingsChanged)
        }

        function test_applyBlocksThenShowsResult() {
            var page = openWifi([[0, "A", "pa", true]])
            var popup = findChild(page, "activeNetworkPopup")
            var row = findChild(findChild(page, "statusRow"), "valueLabel")
            TestTree.produce(uid("/EVCS/Network/Status"), [0, 1, "", "", false, "", 0, ""])
            compare(page.enabled, false)
            tryCompare(popup, "opened", true)
            compare(row.text, "Busy: applying changes")
            TestTree.produce(uid("/EVCS/Network/Status"), [0, 2, "", "", false, "", 0, ""])
            tryCompare(popup, "visible", false)
            compare(page.enabled, true)
            compare(row.text, "Success: changes applied")
            TestTree.produce(uid("/EVCS/Network/Status"), [0, 7, "", "", false, "", 0, ""])
            compare(row.text, "unknown status")

            // A station that never finishes does not keep the page blocked.
            page.applyTimeoutMs = 100
            TestTree.produce(uid("/EVCS/Network/Status"), [0, 1, "", "", false, "", 0, ""])
            compare(page.enabled, false)
            tryCompare(page, "enabled", true)
            tryCompare(popup, "visible", false)
            compare(row.text, "Error: the charging station did not answer in time")
        }

        function test_passphrase() {
            var page = openWifi([], { "/EVCS/InternalFlags": 2 })
            var mode = findChild(page, "modeRow")
            mode.currentIndex = 1
            mode.onAcceptedAction()
            var dialog = findChild(page, "textSettingDialog")
            findChild(page, "apPassphraseRow").clicked()
            tryCompare(dialog, "opened", true)
            // A required new passphrase: the stored one is not offered.
            compare(dialog.text, "")
            compare(findChild(dialog, "showPassphrase").checked, false)
            compare(dialog.textItem.echoMode, TextInput.Password)
            dialog.text = "1234567"
            compare(dialog.standardButton(Dialog.Ok).enabled, false)
            keyClick(Qt.Key_Return)
            verify(dialog.opened)
            var show = findChild(dialog, "showPassphrase")
            compare(DialogPlacement.fault(dialog, show), "")
            mouseClick(show)
            verify(show.checked)
            compare(dialog.textItem.echoMode, TextInput.Normal)
            dialog.text = "12345678"
            compare(dialog.standardButton(Dialog.Ok).enabled, true)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            compare(dialog.text, "")
            compare(page.copyofsettings[10], "12345678")
            verify(page.apPasswordDefined)
            findChild(page, "apPassphraseRow").clicked()
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog, "showPassphrase").checked, false)
            compare(dialog.text, "12345678")
            dialog.reject()
            compare(dialog.text, "")
        }

        function test_ipDialog_data() {
            return [{ tag: "out of range", text: "192.168.1.300", ok: false },
                    { tag: "three parts", text: "192.168.1", ok: false },
                    { tag: "empty", text: "", ok: false },
                    { tag: "leading zeros", text: "010.000.000.001", ok: true }]
        }

        function test_ipDialog(data) {
            var page = openWifi([[0, "A", "pa", true]])
            TestTree.produce(uid("/EVCS/Network/Settings"), [0, [[0, "A", "pa", true]], 60, 10, 0, data.text,
                                                            "255.255.255.0", "192.0.2.1", "192.0.2.53", "AP", "x",
                                                            "192.168.4.1", "255.255.255.0"])
            var row = findChild(page, "ipAddressRow")
            tryCompare(row, "visible", true)
            row.clicked()
            var dialog = findChild(page, "ipSettingDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.standardButton(Dialog.Ok).enabled, data.ok)
            dialog.reject()
        }

        // --- Ethernet ---------------------------------------------------------

        function openEthernet(values) {
            var base = { "/EVCS/Ethernet/Status/PortStatus": 4, "/EVCS/Ethernet/Status/SettingsStatus": 0,
                "/EVCS/Ethernet/Status/IpAddress": "192.0.2.7", "/EVCS/Ethernet/Status/IpMask": "255.255.255.0",
                "/EVCS/Ethernet/Status/Gateway": "192.0.2.1", "/EVCS/Ethernet/Status/Dns": "192.0.2.53",
                "/EVCS/Ethernet/Status/MacAddress": "02:00:00:00:00:03" }
            for (var k in values)
                base[k] = values[k]
            return openPage("PageSettingsEVCSEthernet", base)
        }

        function test_ethernetUnknownSettingsAreNotWritten() {
            var page = openEthernet({})
            var row = findChild(page, "enabledRow")
            compare(row.enabled, false)
            compare(findChild(page, "ipConfigRow").enabled, false)
            page.applySettings(1)
            compare(deviceWrites(), [])
            TestTree.produce(uid("/EVCS/Ethernet/Settings"), [0, 1, "10.0.0.2", "255.0.0.0", "10.0.0.1", "10.0.0.1"])
            tryCompare(row, "enabled", true)
        }

        function test_ethernetCancelDropsEdits() {
            var page = openEthernet({ "/EVCS/Ethernet/Settings": [1, 1, "10.0.0.2", "255.0.0.0", "10.0.0.1",
                                                                  "10.0.0.1"] })
            var config = findChild(page, "ipConfigRow")
            config.currentIndex = 1
            config.onAcceptedAction()
            var dialog = findChild(page, "manualDialog")
            tryCompare(dialog, "opened", true)
            findChild(dialog, "ipField").value = "10.9.9.9"
            dialog.reject()
            compare(deviceWrites(), [])
            compare(page.chosenMode, 1)
            compare(findChild(dialog, "ipField").value, "10.0.0.2")
            // A later toggle keeps the stored mode and addresses.
            findChild(page, "enabledRow").writeWanted(0)
            compare(deviceWrites(), [["/EVCS/Ethernet/Settings", [0, 1, "10.0.0.2", "255.0.0.0", "10.0.0.1",
                                                                  "10.0.0.1"]]])
        }

        function test_ethernetManualAndCards() {
            var page = openEthernet({ "/EVCS/Ethernet/Settings": [1, 1, "10.0.0.2", "255.0.0.0", "10.0.0.1",
                                                                  "10.0.0.1"] })
            var config = findChild(page, "ipConfigRow")
            config.currentIndex = 1
            config.onAcceptedAction()
            var dialog = findChild(page, "manualDialog")
            tryCompare(dialog, "opened", true)
            var field = findChild(dialog, "ipField")
            field.value = ""
            compare(dialog.standardButton(Dialog.Ok).enabled, false)
            field.value = "010.001.000.255"
            compare(dialog.standardButton(Dialog.Ok).enabled, true)
            dialog.accept()
            compare(deviceWrites(), [["/EVCS/Ethernet/Settings", [1, 0, "010.001.000.255", "255.0.0.0", "10.0.0.1",
                                                                  "10.0.0.1"]]])
            var changed = findChild(page, "settingsChangedCard")
            var invalid = findChild(page, "settingsInvalidCard")
            TestTree.produce(uid("/EVCS/Ethernet/Status/SettingsStatus"), 1)
            compare(page.enabled, false)
            TestTree.produce(uid("/EVCS/Ethernet/Status/SettingsStatus"), 2)
            compare(page.enabled, true)
            verify(changed.show)
            TestTree.produce(uid("/EVCS/Ethernet/Status/SettingsStatus"), 5)
            verify(invalid.show)
            verify(invalid.description.indexOf("The EVCS can't save new settings.") !== -1)
            invalid.canceled()
            TestTree.produce(uid("/EVCS/Ethernet/Status/SettingsStatus"), 2)
            verify(!changed.show)

            TestTree.produce(uid("/EVCS/Ethernet/Status/PortStatus"), 7)
            var status = findChild(page, "portStatusRow")
            compare(findChild(status, "valueLabel").text, "Unknown")
            compare(status.description, "Unknown port status")
        }

        // --- Web access credentials ------------------------------------------

        function test_accessPassword() {
            var page = openPage("PageSettingsEVCSAccess", { "/EVCS/Access": ["admin", "old-secret-1"] })
            compare(findChild(findChild(page, "passwordRow"), "valueLabel").text, "********")
            compare(findChild(findChild(page, "userRow"), "valueLabel").text, "admin")
            var dialog = findChild(page, "passwordDialog")
            var result = findChild(page, "passwordResultDialog")
            var cases = [["1234567", "7654321", "Password must have at least 8 characters. Use lowercase, UPPERCASE, number and special characters. Please try again"],
                         ["abcdefgh", "ABCDEFGH", "New Password and repeated Password doesn't match. Please try again?"]]
            for (var i = 0; i < cases.length; ++i) {
                findChild(page, "passwordRow").clicked()
                tryCompare(dialog, "opened", true)
                compare(dialog.showPassword, false)
                dialog.newPassword = cases[i][0]
                dialog.repeatPassword = cases[i][1]
                dialog.accept()
                tryCompare(result, "opened", true)
                compare(result.text, cases[i][2])
                compare(deviceWrites(), [])
                // The retry keeps the entries.
                result.accept()
                tryCompare(dialog, "opened", true)
                compare(dialog.newPassword, cases[i][0])
                dialog.reject()
                compare(dialog.newPassword, "")
                compare(dialog.repeatPassword, "")
                tryCompare(dialog, "visible", false)
            }
            findChild(page, "passwordRow").clicked()
            tryCompare(dialog, "opened", true)
            dialog.newPassword = "abcdefgh"
            dialog.repeatPassword = "abcdefgh"
            dialog.accept()
            compare(deviceWrites(), [["/EVCS/Access", ["admin", "abcdefgh"]]])
            compare(dialog.newPassword, "")
            compare(dialog.repeatPassword, "")

            TestTree.clearWrites()
            var user = findChild(page, "userDialog")
            findChild(page, "userRow").clicked()
            tryCompare(user, "opened", true)
            compare(user.text, "admin")
            user.text = ""
            user.accept()
            compare(deviceWrites(), [["/EVCS/Access", ["", "abcdefgh"]]])
        }
    }
}
