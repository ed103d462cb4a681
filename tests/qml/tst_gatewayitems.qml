import QtQuick
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The NQ gateway's data-item object on a gateway of the test tree: where its
// settings and platform services are found, which network service it selects
// by itself, which console address it keeps whatever order the answers come
// in, and what a web server's title tells it.
TestCase {
    id: testCase
    name: "GatewayItems"
    when: windowShown

    readonly property string service: "com.test.gateway.mqtt_3"

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function init() {
        TestTree.addService(service)
        TestTree.produce(uid("/Network/SelectedService"), "")
    }

    function cleanup() {
        TestTree.clear()
    }

    function makeSet() {
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        verify(set)
        TestTree.clearWrites()
        return set
    }

    function selections() {
        return TestTree.writes().filter(w => w.uid === uid("/Network/SelectedService")).map(w => w.value)
    }

    // The gateway names its services before or after its live data are in:
    // a list that comes last (a settings service found late) counts too.
    function test_mqttServicePrefixes_data() {
        return [{ tag: "list first", listFirst: true }, { tag: "live data first", listFirst: false }]
    }

    function test_mqttServicePrefixes(data) {
        TestTree.addService("com.gw.platform.mqtt_3")
        TestTree.addService("com.gw.settings.mqtt_3")
        var set = makeSet()
        const list = "com.gw.platform.mqtt_3 ,  com.gw.settings.mqtt_3"
        if (data.listFirst) {
            TestTree.produce(uid("/Interfaces/ChildServices"), list)
            // Nothing before the live data are in.
            compare(set.platformSevice, "")
            set.liveDataReady = true
        } else {
            set.liveDataReady = true
            compare(set.platformSevice, "")
            TestTree.produce(uid("/Interfaces/ChildServices"), list)
        }
        compare(set.platformSevice, "com.gw.platform.mqtt_3")
        compare(set.settingsSevice, "com.gw.settings.mqtt_3")
        compare(set.platform.securityApi.bind, "com.gw.platform.mqtt_3/Security/Api")
        compare(set.local_settings.securityProfile.bind,
                "com.gw.settings.mqtt_3/Settings/System/SecurityProfile")
        verify(set.platform.securityApi.obfuscateLogSetValue)
        verify(set.live_data.agentResponse.obfuscateLogSetValue)
        verify(set.external_devices.blekey.obfuscateLogSetValue)
        // No running console generation: only the classic console.
        verify(set.guiv1Available)
        verify(!set.guiv2Available)
    }

    function test_bluetoothPrefixesAndId() {
        TestTree.produce(uid("/Mgmt/Connection"), "Bluetooth LE")
        TestTree.produce(uid("/QpnId"), "c0619ab2")
        var set = makeSet()
        tryVerify(() => set.isBluetoothConnection)
        compare(set.settingsSevice, service + "/paths/settings/0")
        compare(set.platformSevice, service + "/paths/platform/0")
        compare(set.local_settings.runningGuiVersion.bind,
                service + "/paths/settings/0/Settings/Gui/RunningVersion")
        verify(set.uniqueId !== "c0619ab2")
    }

    function test_portalIdIsUniqueIdOnTheNetwork() {
        TestTree.produce(uid("/QpnId"), "c0619ab2")
        var set = makeSet()
        tryCompare(set, "uniqueId", "c0619ab2")
    }

    function test_selectedService() {
        var set = makeSet()
        TestTree.produce(uid("/Network/WifiServices"), [
                             { "networkHandle": "w1", "state": "online" },
                             { "networkHandle": "w2", "state": "ready" }
                         ])
        compare(selections(), [])
        TestTree.produce(uid("/Network/WifiServices"), [
                             { "networkHandle": "w1", "state": "idle" },
                             { "networkHandle": "w2", "state": "ready" }
                         ])
        tryCompare(selections(), "length", 1)
        compare(selections(), ["w2"])
        TestTree.produce(uid("/Network/EthernetService"), { "networkHandle": "", "state": "idle" })
        TestTree.produce(uid("/Network/EthernetService"), { "networkHandle": "eth0", "state": "online" })
        tryVerify(() => selections().length === 2)
        compare(selections(), ["w2", "eth0"])
    }

    function test_consoleAddress_data() {
        return [
            { tag: "ethernet, then wifi", answers: ["10.0.0.2", "10.0.0.3"], chosen: "10.0.0.2" },
            { tag: "wifi, then ethernet", answers: ["10.0.0.3", "10.0.0.2"], chosen: "10.0.0.2" },
            { tag: "link-local, then wifi", answers: ["169.254.1.4", "10.0.0.3"], chosen: "10.0.0.3" },
            { tag: "wifi, then link-local", answers: ["10.0.0.3", "169.254.1.4"], chosen: "10.0.0.3" },
            { tag: "host, then link-local", answers: ["gw.local", "169.254.1.4"], chosen: "169.254.1.4" },
            { tag: "host only", answers: ["gw.local"], chosen: "gw.local" }
        ]
    }

    function test_consoleAddress(data) {
        var set = makeSet()
        set.availableIpaddresses = { "ethernet": "10.0.0.2", "wifi": "10.0.0.3",
                                     "linkLocal": "169.254.1.4" }
        for (const answer of data.answers)
            set.setRemoteConsoleHost(answer)
        compare(set.live_data.remoteConsoleHost.value, data.chosen)
        compare(TestTree.writes().length, 0)
    }

    // The Wi-Fi address changes: the old choice no longer matches a stored
    // address, and the new one takes its place once it answers.
    function test_changedWifiAddressReplacesChoice() {
        var set = makeSet()
        TestTree.produce(uid("/Network/ServiceProperties"), {
                             "networkHandle": "w2",
                             "properties": { "Type": "wifi", "IPv4": { "Address": "127.0.0.9" } }
                         })
        tryCompare(set.availableIpaddresses, "wifi", "127.0.0.9")
        set.setRemoteConsoleHost("127.0.0.9")
        TestTree.produce(uid("/Network/ServiceProperties"), {
                             "networkHandle": "w2",
                             "properties": { "Type": "wifi", "IPv4": { "Address": "127.0.0.10" } }
                         })
        tryCompare(set.availableIpaddresses, "wifi", "127.0.0.10")
        set.setRemoteConsoleHost("127.0.0.10")
        compare(set.live_data.remoteConsoleHost.value, "127.0.0.10")
    }

    function test_consolePage_data() {
        return [
            { tag: "login", body: "<html><head><title>Login</title></head></html>", console: true, https: false },
            { tag: "remote console", body: "<title>Remote Console - NQ</title>", console: true, https: false },
            { tag: "certificate note", body: "<title>SSL certifcate note</title>", console: false, https: true },
            { tag: "no title", body: "<html><body>Login</body></html>", console: false, https: false },
            { tag: "upper-case tag", body: "<TITLE>Login</TITLE>", console: false, https: false },
            { tag: "title across lines", body: "<title>Log\nin</title>", console: false, https: false },
            { tag: "other page", body: "<title>Printer</title>", console: false, https: false }
        ]
    }

    function test_consolePage(data) {
        var set = makeSet()
        var page = set.readConsolePage(data.body)
        compare(page.console, data.console)
        compare(page.httpsNote, data.https)
    }
}
