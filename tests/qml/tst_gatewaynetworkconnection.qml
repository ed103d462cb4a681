import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The connection page of a gateway's network service on a gateway of the test
// tree: what it shows for the reported properties (and for another service's),
// what the two IP configuration choices write, in which order, and the
// address checks of the manual dialog.
TestCase {
    id: testCase
    name: "GatewayNetworkConnection"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.gateway.mqtt_1"
    readonly property Item host: parent
    property var items: null
    property var stackView: null

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }

    Component {
        id: pageComponent
        PageSettingsOrlinDeviceNetworkConnection {
            width: 480
            height: 800
        }
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function init() {
        TestTree.addService(service)
        TestTree.produce(uid("/Network/SetServiceProperties"), [])
        TestTree.produce(uid("/Network/SelectedService"), "")
    }

    function cleanup() {
        TestTree.clear()
    }

    function reportProperties(handle, properties) {
        TestTree.produce(uid("/Network/ServiceProperties"),
                         { "networkHandle": handle, "properties": properties })
    }

    function makePage(handle) {
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        items = set
        var page = createTemporaryObject(pageComponent, host, {
                                             items: set,
                                             bindPrefix: service,
                                             service: handle,
                                             serviceName: "Harbour"
                                         })
        verify(page)
        TestTree.clearWrites()
        return page
    }

    function rowText(page, name) {
        return findChild(findChild(page, name), "valueLabel").text
    }

    function nameservers(page) {
        var repeater = findChild(page, "nameserverRows")
        var texts = []
        for (var i = 0; i < repeater.count; ++i)
            texts.push(findChild(repeater.itemAt(i), "valueLabel").text)
        return texts
    }

    function test_shownProperties_data() {
        return [
            { tag: "dhcp, all known", state: "online", config: { "Method": "dhcp" },
              ipv4: { "Address": "10.0.0.7", "Netmask": "255.0.0.0", "Gateway": "10.0.0.1" },
              servers: ["10.0.0.1", "9.9.9.9"],
              stateText: "Connected", choice: true, method: "dhcp",
              address: "10.0.0.7", gateway: "10.0.0.1", serverTexts: ["10.0.0.1", "9.9.9.9"] },
            { tag: "off", state: "idle", config: { "Method": "off" }, ipv4: {},
              servers: undefined, stateText: "Disconnected", choice: false, method: "off",
              address: "---", gateway: "---", serverTexts: ["---"] },
            { tag: "fixed, configured gateway only", state: "configuration",
              config: { "Method": "fixed", "Gateway": "192.168.1.1" },
              ipv4: { "Address": "192.168.1.5" }, servers: [],
              stateText: "Retrieving IP address", choice: false, method: "fixed",
              address: "192.168.1.5", gateway: "(192.168.1.1)", serverTexts: [] },
            { tag: "unknown state and method", state: "captive", config: { "Method": "auto" },
              ipv4: {}, servers: undefined, stateText: "captive", choice: false, method: "auto",
              address: "---", gateway: "---", serverTexts: ["---"] }
        ]
    }

    function test_shownProperties(data) {
        var page = makePage("wifi_1")
        var properties = {
            "State": data.state,
            "Ethernet": { "Address": "00:11:22:33:44:55" },
            "IPv4": data.ipv4,
            "IPv4.Configuration": data.config
        }
        if (data.servers !== undefined)
            properties.Nameservers = data.servers
        reportProperties("wifi_1", properties)
        tryCompare(page, "propertiesHandle", "wifi_1")
        compare(rowText(page, "stateRow"), data.stateText)
        compare(rowText(page, "macRow"), "00:11:22:33:44:55")
        compare(findChild(page, "methodChoiceRow").visible, data.choice)
        var display = findChild(page, "methodDisplayRow")
        compare(display.visible, !data.choice)
        verify(!display.enabled)
        var shown = data.choice ? findChild(page, "methodChoiceRow") : display
        var expected = { "dhcp": 0, "manual": 1, "off": 0, "fixed": 1 }[data.method]
        compare(findChild(shown, "comboBox").currentIndex, expected === undefined ? -1 : expected)
        compare(rowText(page, "addressRow"), data.address)
        compare(rowText(page, "gatewayRow"), data.gateway)
        compare(nameservers(page), data.serverTexts)
        compare(TestTree.writes().length, 0)
    }

    // The gateway still reports the service it had selected before.
    function test_otherServiceShowsFallbacks() {
        var page = makePage("ethernet_1")
        reportProperties("wifi_1", {
                             "State": "online",
                             "IPv4": { "Address": "10.0.0.7", "Gateway": "10.0.0.1" },
                             "IPv4.Configuration": { "Method": "dhcp" },
                             "Nameservers": ["10.0.0.1"]
                         })
        tryCompare(page, "propertiesHandle", "wifi_1")
        compare(rowText(page, "stateRow"), "")
        compare(rowText(page, "macRow"), "")
        verify(!findChild(page, "methodChoiceRow").visible)
        compare(findChild(findChild(page, "methodDisplayRow"), "comboBox").currentIndex, -1)
        compare(rowText(page, "addressRow"), "---")
        compare(rowText(page, "netmaskRow"), "---")
        compare(rowText(page, "gatewayRow"), "---")
        compare(nameservers(page), ["---"])
    }

    function choose(page, index) {
        var combo = findChild(findChild(page, "methodChoiceRow"), "comboBox")
        combo.popup.open()
        combo.currentIndex = index
        combo.popup.close()
    }

    function test_automaticWritesNameServersFirst() {
        var page = makePage("wifi_1")
        reportProperties("wifi_1", { "IPv4.Configuration": { "Method": "manual" } })
        tryVerify(() => findChild(page, "methodChoiceRow").visible)
        choose(page, 0)
        var setter = uid("/Network/SetServiceProperties")
        tryVerify(() => TestTree.writes().length === 2)
        compare(TestTree.writes(), [
                    { "uid": setter, "value": ["wifi_1", "Nameservers.Configuration", [""]] },
                    { "uid": setter, "value": ["wifi_1", "IPv4.Configuration", { "Method": "dhcp" }] }
                ])
    }

    function test_manualDialog() {
        var page = makePage("wifi_1")
        reportProperties("wifi_1", { "IPv4.Configuration": { "Method": "dhcp" } })
        tryVerify(() => findChild(page, "methodChoiceRow").visible)
        var dialog = findChild(page, "manualSettingsDialog")
        choose(page, 1)
        tryCompare(dialog, "opened", true)
        compare(TestTree.writes().length, 0)
        // The row reads "Manual" while the dialog is up.
        compare(findChild(findChild(page, "methodChoiceRow"), "comboBox").currentIndex, 1)
        var ok = dialog.standardButton(Dialog.Ok)
        var fields = ["addressField", "netmaskField", "gatewayField", "nameserverField"]
        var typed = ["192.168.001.010", "255.255.255.0", "192.168.1.1", "1.1.1.1"]
        for (var i = 0; i < fields.length; ++i) {
            verify(!ok.enabled)
            findChild(dialog, fields[i]).value = typed[i]
        }
        verify(ok.enabled)
        findChild(dialog, "gatewayField").value = "256.1.1.1"
        verify(!ok.enabled)
        findChild(dialog, "gatewayField").value = "1.2.3"
        verify(!ok.enabled)

        // Cancel writes nothing and the row goes back to the reported method.
        dialog.standardButton(Dialog.Cancel).clicked()
        tryCompare(dialog, "visible", false)
        compare(findChild(findChild(page, "methodChoiceRow"), "comboBox").currentIndex, 0)
        compare(TestTree.writes().length, 0)

        // Opened again, the fields are empty whatever was typed before.
        choose(page, 1)
        tryCompare(dialog, "opened", true)
        for (i = 0; i < fields.length; ++i) {
            compare(findChild(dialog, fields[i]).value, "")
            findChild(dialog, fields[i]).value = typed[i]
        }
        dialog.standardButton(Dialog.Ok).clicked()
        tryCompare(dialog, "visible", false)
        var setter = uid("/Network/SetServiceProperties")
        tryVerify(() => TestTree.writes().length === 2)
        compare(TestTree.writes(), [
                    { "uid": setter, "value": ["wifi_1", "Nameservers.Configuration", ["1.1.1.1"]] },
                    { "uid": setter, "value": ["wifi_1", "IPv4.Configuration", {
                                "Method": "manual",
                                "Address": "192.168.001.010",
                                "Netmask": "255.255.255.0",
                                "Gateway": "192.168.1.1"
                            }] }
                ])
    }
}
