import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the gateway's settings pages and their dialogs, in the light
// and the dark theme, for a person to look at; only when TC_SHOTS_DIR names a
// folder.
TestCase {
    id: testCase
    name: "GatewayShots"
    width: 480
    height: 760
    when: windowShown

    readonly property Item host: parent
    readonly property string service: "com.test.shots.gateway"
    property var items: null
    property var stackView: null

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }
    Component {
        id: networkComponent
        PageSettingsOrlinDeviceNetwork {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: connectionComponent
        PageSettingsOrlinDeviceNetworkConnection {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: settingsComponent
        PageSettingsOrlinDevice {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: widgetComponent
        Rectangle {
            property alias widget: widget
            width: testCase.width
            height: 300
            color: VStyle.primaryColor
            WidgetStrevin {
                id: widget
                anchors.fill: parent
                lteConnected: true
                qpnLastTransmission: 20
            }
        }
    }

    Component {
        id: strevinItemsComponent
        ZUdiItemsStrevin {}
    }
    Component {
        id: sensorsComponent
        PageSettingsOrlinExternalDevices {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: simComponent
        PageSettingsZJSimCard {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: strevinSettingsComponent
        PageSettingsStrevin {
            width: testCase.width
            height: testCase.height
        }
    }

    function initTestCase() {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        TestTree.clear()
        VStyle.themeMode = 1
    }

    function save(name, theme) {
        wait(700)
        var target = host.Window.window ? host.Window.window.contentItem : host
        var done = false
        var ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/gateway-" + name + "-"
                                   + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function addGateway() {
        TestTree.addService(service)
        var values = {
            "/Mgmt/Connection": "Bluetooth LE",
            "/Connected": 1,
            "/DararuzVersionInfo": { "server": "1.2" },
            "/Network/ScanState": ["idle"],
            "/Network/WifiServices": [
                { "networkHandle": "w1", "apName": "Harbour office", "state": "online", "strength": 90,
                  "hasSecurity": true, "favorite": true },
                { "networkHandle": "w2", "apName": "Quay guests", "state": "idle", "strength": 60,
                  "hasSecurity": false, "favorite": true },
                { "networkHandle": "w3", "apName": "Pier 4", "state": "failure", "strength": 20,
                  "hasSecurity": true, "favorite": false }
            ],
            "/Network/AccessPointAvailable": 1,
            "/Network/AccessPointState": 1,
            "/Network/AccessPointSsid": "NQ-c0619ab2\n",
            "/Network/AccessPointPassphrase": "dock-tide-83",
            "/Network/EthernetService": { "networkHandle": "eth0", "state": "online" },
            "/Network/LinkLocalEnabled": 1,
            "/Network/LinkLocalAddress": "169.254.17.3",
            "/Network/ServiceProperties": { "networkHandle": "w1", "properties": {
                    "State": "online", "Ethernet": { "Address": "00:1e:c0:aa:bb:01" },
                    "IPv4": { "Method": "dhcp", "Address": "192.168.1.41", "Netmask": "255.255.255.0",
                              "Gateway": "192.168.1.1" },
                    "IPv4.Configuration": { "Method": "dhcp" },
                    "Nameservers": ["192.168.1.1", "9.9.9.9"] } },
            "/paths/settings/0/Settings/System/SecurityProfile": 1,
            "/Strevin/ExternalDevices/Enabled": {}
        }
        for (var path in values)
            TestTree.produce(service + path, values[path])
        for (const p of ["/Network/Connect", "/Network/AgentResponse", "/Network/SelectedService",
                         "/Network/AgentInputRequest"])
            TestTree.produce(service + p, "")
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
    }

    function test_network_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_network(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        addGateway()
        var page = createTemporaryObject(networkComponent, host, { items: items, bindPrefix: service })
        save("network", data.theme)
        page.contentItem.contentY = 400
        save("network-lower", data.theme)
        var dialog = findChild(page, "connectDialog")
        page.connectTo(page.wifiNetworks[1])
        save("connect-waiting", data.theme)
        TestTree.produce(service + "/Network/AgentInputRequest", { "networkHandle": "w3", "Passphrase": "" })
        findChild(dialog, "passphraseField").text = "secret"
        save("connect-passphrase", data.theme)
        dialog.okButtonClicked()
        TestTree.produce(service + "/Network/AgentInputRequest", { "networkHandle": "w3", "error": "invalid-key" })
        save("connect-failed", data.theme)
        dialog.close()
    }

    function test_connection_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_connection(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        addGateway()
        var page = createTemporaryObject(connectionComponent, host, { items: items, bindPrefix: service,
                                             service: "w1", serviceName: "Harbour office" })
        save("connection", data.theme)
        var dialog = findChild(page, "manualSettingsDialog")
        dialog.open()
        findChild(dialog, "addressField").value = "192.168.1.50"
        findChild(dialog, "netmaskField").value = "255.255.255.0"
        save("connection-manual", data.theme)
        dialog.close()
    }

    function test_settings_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_settings(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        addGateway()
        var page = createTemporaryObject(settingsComponent, host, { items: items, bindPrefix: service,
                                             connected: true })
        save("settings", data.theme)
        var dialog = findChild(page, "lanPasswordDialog")
        dialog.open()
        dialog.text = "tide"
        save("settings-password", data.theme)
        dialog.close()
    }

    function test_widget_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_widget(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var pane = createTemporaryObject(widgetComponent, host)
        save("lte-widget", data.theme)
        pane.widget.lteM = false
        pane.widget.qpnLastTransmission = 2000
        save("lte-widget-network-only", data.theme)
    }

    function test_sensors_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_sensors(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        Products.ProductsHelper = ProductsHelper
        addGateway()
        var d = service + "/Strevin/ExternalDevices/"
        TestTree.produce(d + "LastSeen", { "a": 12, "b": 5400, "c": null })
        TestTree.produce(d + "Enabled", { "a": true, "b": false, "c": false })
        TestTree.produce(d + "Name", { "a": "Shunt aft", "b": "Roof solar", "c": null })
        TestTree.produce(d + "Type", { "a": 0xA389, "b": 0xA057, "c": 0xA3A5 })
        TestTree.produce(d + "Rssi", { "a": -70, "b": -90 })
        TestTree.produce(d + "Flags", { "a": 0, "b": 1, "c": 0 })
        TestTree.produce(d + "Error", { "c": "Decryption failed" })
        createTemporaryObject(sensorsComponent, host, { items: items, bindPrefix: service })
        save("sensors", data.theme)
    }

    function test_cellular_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_cellular(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        TestTree.addService(service)
        var values = { "/Cellular/Status": 3, "/Cellular/Operator": "Harbour Mobile",
                       "/Cellular/Iccid": "8931000000000000001", "/Cellular/SimStatus": 1,
                       "/Cellular/Apn": "iot.example", "/Cellular/SimPin": "",
                       "/AutoUpdate/Enabled": 1, "/AutoUpdate/Feed": 0, "/Relay/0/State": 0,
                       "/Strevin/KXDirect1/CustomName": "Charger", "/Strevin/KXDirect2/CustomName": "",
                       "/Qpn/LastErrorMessage": "", "/Strevin/ExternalDevices/Enabled": {} }
        for (var path in values)
            TestTree.produce(service + path, values[path])
        var set = createTemporaryObject(strevinItemsComponent, testCase, { bindPrefix: service })
        items = set
        var settings = createTemporaryObject(strevinSettingsComponent, host, { items: set, bindPrefix: service })
        save("cellular-settings", data.theme)
        settings.destroy()
        var sim = createTemporaryObject(simComponent, host, { items: set, bindPrefix: service })
        save("sim-card", data.theme)
        var pin = findChild(sim, "pinDialog")
        pin.open()
        pin.text = "123"
        save("sim-pin", data.theme)
        pin.close()
    }
}
