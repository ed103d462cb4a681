import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// A gateway's network page on a gateway of the test tree: which groups and
// networks it shows for the reported items, the connect dialog through the
// agent requests of the gateway's connection manager, and the single writes
// of its rows; and the Wi-Fi row on its own.
TestCase {
    id: testCase
    name: "GatewayNetwork"
    width: 480
    height: 1000
    when: windowShown

    readonly property string service: "com.test.gateway.mqtt_2"
    readonly property Item host: parent
    property var items: null
    property var stackView: null

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }

    Component {
        id: pageComponent
        PageSettingsOrlinDeviceNetwork {
            width: 480
            height: 1000
        }
    }

    Component {
        id: rowComponent
        WirelessNetworkItem {}
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function wifi(handle, name, state, favorite) {
        return { "networkHandle": handle, "apName": name, "state": state, "strength": 60,
                 "hasSecurity": true, "favorite": favorite === true }
    }

    function init() {
        TestTree.addService(service)
        for (const path of ["/Network/Connect", "/Network/Disconnect", "/Network/Forget",
                            "/Network/TriggerScan", "/Network/SelectedService",
                            "/Network/AgentResponse", "/Network/AccessPointState",
                            "/Network/LinkLocalEnabled"])
            TestTree.produce(uid(path), "")
        TestTree.produce(uid("/Network/ScanState"), ["idle"])
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage() {
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        items = set
        var page = createTemporaryObject(pageComponent, host, { items: set, bindPrefix: service })
        verify(page)
        return page
    }

    function writesTo(path) {
        return TestTree.writes().filter(w => w.uid === uid(path)).map(w => w.value)
    }

    function shownNames(page) {
        var repeater = findChild(page, "networkRows")
        var names = []
        for (var i = 0; i < repeater.count; ++i)
            names.push(findChild(repeater.itemAt(i), "nameLabel").text)
        return names
    }

    function test_scanState_data() {
        return [
            { tag: "no value", state: undefined, wifi: false, button: "" },
            { tag: "nowifi", state: ["nowifi"], wifi: false, button: "" },
            { tag: "idle", state: ["idle"], wifi: true, button: "Scan for networks", enabled: true },
            { tag: "scanning", state: ["scanning", ""], wifi: true, button: "Scanning...", enabled: false }
        ]
    }

    function test_scanState(data) {
        if (data.state === undefined)
            TestTree.remove(uid("/Network/ScanState"))
        else
            TestTree.produce(uid("/Network/ScanState"), data.state)
        TestTree.produce(uid("/Network/AccessPointAvailable"), 1)
        var page = makePage()
        tryCompare(page, "hasWifi", data.wifi)
        compare(findChild(page, "noWifiGroup").visible, !data.wifi)
        compare(findChild(page, "wirelessGroup").visible, data.wifi)
        compare(findChild(page, "chooseGroup").visible, data.wifi)
        var button = findChild(page, "scanButton")
        compare(button.visible, data.wifi)
        // Without Wi-Fi the other groups stay.
        verify(findChild(page, "accessPointGroup").visible)
        verify(findChild(page, "ethernetGroup").visible)
        verify(findChild(page, "linkLocalGroup").visible)
        if (!data.wifi)
            return
        compare(button.text, data.button)
        compare(button.enabled, data.enabled)
        TestTree.clearWrites()
        if (button.enabled) {
            mouseClick(button)
            compare(writesTo("/Network/TriggerScan"), [""])
        }
    }

    function test_networkLists() {
        TestTree.produce(uid("/Network/WifiServices"), [
                             wifi("w1", "Harbour", "online"),
                             wifi("w2", "Quay", "idle", true),
                             wifi("w3", "Dock", "association"),
                             wifi("w4", "Pier", "failure"),
                             wifi("w5", "Mole", "configuration"),
                             wifi("w6", "Jetty", "disconnect")
                         ])
        var page = makePage()
        tryCompare(page.connectedNetwork, "networkHandle", "w1")
        compare(shownNames(page), ["Quay", "Pier"])
        verify(findChild(page, "connectedNetworkRow").visible)
        verify(!findChild(page, "notConnectedRow").visible)
        verify(!findChild(page, "noNetworksRow").visible)

        TestTree.clearWrites()
        findChild(page, "disconnectRow").clicked()
        compare(writesTo("/Network/Disconnect"), ["w1"])
        // Forget on the saved network, once per record.
        var quay = findChild(page, "networkRows").itemAt(0)
        var forget = findChild(quay, "actionButton")
        verify(forget.visible)
        mouseClick(forget)
        compare(writesTo("/Network/Forget"), ["w2"])
        verify(!forget.enabled)

        // Two connected networks count as none.
        TestTree.produce(uid("/Network/WifiServices"), [wifi("w1", "Harbour", "online"),
                                                        wifi("w2", "Quay", "ready")])
        tryVerify(() => page.connectedNetwork === page.nullNetwork)
        verify(findChild(page, "notConnectedRow").visible)
        verify(findChild(page, "noNetworksRow").visible)
    }

    function test_connectWithPassphrase() {
        TestTree.produce(uid("/Network/WifiServices"), [wifi("w2", "Quay", "idle"),
                                                        wifi("w4", "Pier", "idle")])
        var page = makePage()
        tryCompare(findChild(page, "networkRows"), "count", 2)
        TestTree.clearWrites()
        var dialog = findChild(page, "connectDialog")
        mouseClick(findChild(page, "networkRows").itemAt(0))
        tryCompare(dialog, "opened", true)
        compare(dialog.state, "waitingForAgentInput")
        compare(dialog.title, "Connecting to Quay...")
        compare(writesTo("/Network/Connect"), ["w2"])
        var ok = findChild(dialog, "okButton")
        verify(!ok.enabled)
        verify(findChild(dialog, "busyIndicator").visible)

        // Dropped: the empty request of a new connection, one without a
        // handle, and one for another network.
        TestTree.produce(uid("/Network/AgentInputRequest"), {})
        TestTree.produce(uid("/Network/AgentInputRequest"), { "Passphrase": "" })
        TestTree.produce(uid("/Network/AgentInputRequest"), { "networkHandle": "w4", "Passphrase": "" })
        compare(dialog.state, "waitingForAgentInput")

        TestTree.produce(uid("/Network/AgentInputRequest"), { "networkHandle": "w2", "Passphrase": "" })
        tryCompare(dialog, "state", "requestPassword")
        compare(dialog.title, "Enter password for Quay")
        verify(ok.enabled)
        var field = findChild(dialog, "passphraseField")
        compare(field.echoMode, TextInput.Password)
        field.text = "it's \"salty\""
        keyClick(Qt.Key_Return)
        compare(dialog.state, "waitingForConfirmation")
        compare(writesTo("/Network/AgentResponse"), [["Passphrase", "it's \"salty\""]])

        // Connected: the dialog closes and forgets the passphrase.
        TestTree.produce(uid("/Network/WifiServices"), [wifi("w2", "Quay", "ready")])
        tryCompare(dialog, "visible", false)
        compare(field.text, "")
        compare(dialog.selectedNetworkHandle, "")
    }

    function test_connectFailsAndRetries() {
        TestTree.produce(uid("/Network/WifiServices"), [wifi("w2", "Quay", "idle")])
        var page = makePage()
        tryCompare(findChild(page, "networkRows"), "count", 1)
        var dialog = findChild(page, "connectDialog")
        page.connectTo(page.wifiNetworks[0])
        tryCompare(dialog, "opened", true)
        TestTree.clearWrites()
        TestTree.produce(uid("/Network/AgentInputRequest"), { "networkHandle": "w2", "error": "invalid-key" })
        tryCompare(dialog, "state", "connectionFailed")
        compare(dialog.title, "Connecting to Quay failed")
        verify(findChild(dialog, "failureText").visible)
        compare(findChild(dialog, "errorText").text, "Invalid password.")
        var ok = findChild(dialog, "okButton")
        compare(ok.text, "Retry")
        ok.clicked()
        compare(dialog.state, "waitingForAgentInput")
        compare(writesTo("/Network/Connect"), ["w2"])
        verify(dialog.visible)
        // Another error shows no error text.
        TestTree.produce(uid("/Network/AgentInputRequest"), { "networkHandle": "w2", "error": "timeout" })
        tryCompare(dialog, "state", "connectionFailed")
        compare(findChild(dialog, "errorText").text, "")
        findChild(dialog, "cancelButton").clicked()
        tryCompare(dialog, "visible", false)
        compare(writesTo("/Network/AgentResponse"), [])
    }

    // Each opening waits as the first did: its spinner is drawn and turns,
    // whatever the last opening ended on.
    function test_connectAgainAfterCancel_data() {
        return [
            { tag: "cancelled while waiting" },
            { tag: "cancelled at the password", request: { "networkHandle": "w2", "Passphrase": "" } },
            { tag: "cancelled after a failure", request: { "networkHandle": "w2", "error": "timeout" } },
        ]
    }

    function test_connectAgainAfterCancel(data) {
        TestTree.produce(uid("/Network/WifiServices"), [wifi("w2", "Quay", "idle")])
        var page = makePage()
        tryCompare(findChild(page, "networkRows"), "count", 1)
        var dialog = findChild(page, "connectDialog")
        // What draws it: the style's own item hides itself apart from
        // the indicator's `running`.
        var spinner = findChild(findChild(dialog, "busyIndicator"), "indicator").contentItem
        for (var round = 0; round < 3; ++round) {
            mouseClick(findChild(page, "networkRows").itemAt(0))
            tryCompare(dialog, "opened", true)
            compare(dialog.state, "waitingForAgentInput")
            verify(spinner.visible, "opening " + (round + 1) + " shows its spinner")
            verify(spinner.running, "opening " + (round + 1) + " turns its spinner")
            if (data.request !== undefined) {
                TestTree.produce(uid("/Network/AgentInputRequest"), data.request)
                tryVerify(() => dialog.state !== "waitingForAgentInput")
            }
            mouseClick(findChild(dialog, "cancelButton"))
            tryCompare(dialog, "visible", false)
            TestTree.remove(uid("/Network/AgentInputRequest"))
        }
    }

    function test_otherGroups() {
        TestTree.produce(uid("/Network/AccessPointAvailable"), 1)
        TestTree.produce(uid("/Network/AccessPointState"), 1)
        TestTree.produce(uid("/Network/AccessPointSsid"), "Gateway-AP\r\n")
        TestTree.produce(uid("/Network/AccessPointPassphrase"), "secret\n")
        TestTree.produce(uid("/Network/EthernetService"), { "networkHandle": "", "state": "idle" })
        TestTree.remove(uid("/Network/LinkLocalEnabled"))
        var page = makePage()
        var ssid = findChild(page, "accessPointSsidRow")
        tryVerify(() => ssid.visible)
        compare(findChild(ssid, "valueLabel").text, "Gateway-AP")
        // The passphrase shows only on the user's word, and hides again
        // when the page is left.
        var passphrase = findChild(page, "accessPointPassphraseRow")
        compare(findChild(passphrase, "valueLabel").text, "\u2022".repeat(8))
        findChild(passphrase, "revealPassphraseButton").clicked()
        compare(findChild(passphrase, "valueLabel").text, "secret")
        page.visible = false
        page.visible = true
        compare(findChild(passphrase, "valueLabel").text, "\u2022".repeat(8))
        verify(findChild(page, "cableUnpluggedRow").visible)
        verify(!findChild(page, "ethernetSettingsRow").visible)
        verify(!findChild(page, "linkLocalSwitch").visible)
        verify(!findChild(page, "linkLocalRow").visible)

        TestTree.produce(uid("/Network/EthernetService"), { "networkHandle": "eth0", "state": "online" })
        TestTree.produce(uid("/Network/LinkLocalEnabled"), 1)
        TestTree.produce(uid("/Network/LinkLocalAddress"), "169.254.10.20")
        tryVerify(() => findChild(page, "ethernetSettingsRow").visible)
        verify(findChild(page, "linkLocalSwitch").visible)
        compare(findChild(page, "linkLocalRow").name, "169.254.10.20")
        TestTree.clearWrites()
        findChild(page, "ethernetSettingsRow").clicked()
        compare(writesTo("/Network/SelectedService"), ["eth0"])
        TestTree.produce(uid("/Network/AccessPointState"), 0)
        tryVerify(() => !ssid.visible)
    }

    function test_wifiIcon_data() {
        return [
            { tag: "81", strength: 81, icon: "qrc:/theme/ic_wifi_5.svg" },
            { tag: "80", strength: 80, icon: "qrc:/theme/ic_wifi_4.svg" },
            { tag: "31", strength: 31, icon: "qrc:/theme/ic_wifi_3.svg" },
            { tag: "6", strength: 6, icon: "qrc:/theme/ic_wifi_2.svg" },
            { tag: "5", strength: 5, icon: "qrc:/theme/ic_wifi_1.svg" },
            { tag: "-1", strength: -1, icon: "qrc:/theme/ic_wifi_1.svg" }
        ]
    }

    function test_wifiIcon(data) {
        var row = createTemporaryObject(rowComponent, host, { model: { "strength": data.strength } })
        compare(findChild(row, "wifiIcon").source, data.icon)
        compare(row.getWifiIcon(undefined), "qrc:/theme/ic_wifi_1.svg")
    }

    function test_rowButtons_data() {
        return [
            { tag: "saved", favorite: true, forget: true, disconnect: false, button: "Forget", click: true },
            { tag: "not saved", favorite: false, forget: true, disconnect: false, button: "", click: true },
            { tag: "saved, no forget", favorite: true, forget: false, disconnect: false, button: "", click: true },
            { tag: "connected", favorite: false, forget: true, disconnect: true, button: "Disconnect", click: false }
        ]
    }

    function test_rowButtons(data) {
        var row = createTemporaryObject(rowComponent, host, {
                                            model: wifi("w1", "Quay", "idle", data.favorite),
                                            showForgetButton: data.forget,
                                            showDisconnectButton: data.disconnect
                                        })
        var clicked = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "clicked" })
        var button = findChild(row, "actionButton")
        compare(button.visible, data.button !== "")
        compare(findChild(row, "favoriteMark").visible, data.favorite)
        mouseClick(findChild(row, "nameLabel"))
        compare(clicked.count, data.click ? 1 : 0)
        if (data.button === "")
            return
        compare(button.text, data.button)
        var action = createTemporaryObject(spyComponent, testCase, {
                                               target: row,
                                               signalName: data.disconnect ? "disconnectClicked"
                                                                           : "forgetClicked"
                                           })
        mouseClick(button)
        compare(action.count, 1)
        compare(clicked.count, data.click ? 1 : 0)
        verify(!button.enabled)
        row.model = wifi("w1", "Quay", "idle", data.favorite)
        verify(button.enabled)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
