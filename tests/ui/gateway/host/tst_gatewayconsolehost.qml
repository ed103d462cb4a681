import QtQuick
import QtTest
import qml

// The gateway's data items find its console by asking each of its addresses
// for the root page: the Ethernet address wins over Wi-Fi and link-local
// whatever order the answers come in, and only a title that names the
// console or its log-in counts.
TestCase {
    id: testCase
    name: "GatewayConsoleHost"
    when: windowShown

    readonly property string service: "com.test.gateway.mqtt_7"
    readonly property int ethernet: 0
    readonly property int wifi: 1
    readonly property int linkLocal: 2
    readonly property string consolePage: "<html><head><title>Remote Console</title></head></html>"

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }

    function uid(path) {
        return service + path
    }

    function initTestCase() {
        compare(SetupError, "")
    }

    function init() {
        TestTree.addService(service)
        TestTree.produce(uid("/Network/SelectedService"), "")
    }

    function cleanup() {
        TestTree.clear()
    }

    // The gateway reports its three addresses; each report probes one.
    function report(set) {
        TestTree.produce(uid("/Network/ServiceProperties"), {
            "networkHandle": "e1",
            "properties": { "Type": "ethernet", "IPv4": { "Address": TitleHosts.host(ethernet) } }
        })
        TestTree.produce(uid("/Network/ServiceProperties"), {
            "networkHandle": "w1",
            "properties": { "Type": "wifi", "IPv4": { "Address": TitleHosts.host(wifi) } }
        })
        TestTree.produce(uid("/Network/LinkLocalAddress"), TitleHosts.host(linkLocal))
        tryCompare(set.availableIpaddresses, "linkLocal", TitleHosts.host(linkLocal))
    }

    function makeSet() {
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        verify(set)
        var choices = []
        set.live_data.remoteConsoleHost.valueChanged.connect(function () {
            choices.push(String(set.live_data.remoteConsoleHost.value))
        })
        return { "set": set, "choices": choices }
    }

    function test_ethernetWins_data() {
        return [
            { tag: "Ethernet answers first", delays: [0, 300, 600], choices: ["127.0.0.2"] },
            { tag: "Ethernet answers last", delays: [600, 0, 300],
              choices: ["127.0.0.3", "127.0.0.2"] },
            { tag: "link-local, then Wi-Fi, then Ethernet", delays: [600, 300, 0],
              choices: ["127.0.0.4", "127.0.0.3", "127.0.0.2"] }
        ]
    }

    function test_ethernetWins(data) {
        const before = [0, 1, 2].map(i => TitleHosts.answered(i))
        for (let i = 0; i < 3; ++i)
            TitleHosts.serve(i, 200, consolePage, data.delays[i])
        var run = makeSet()
        report(run.set)
        tryVerify(() => [0, 1, 2].every(i => TitleHosts.answered(i) > before[i]), 5000)
        tryVerify(() => run.choices.length === data.choices.length)
        compare(run.choices, data.choices)
        compare(run.set.live_data.remoteConsoleHost.value, TitleHosts.host(ethernet))
        verify(!run.set.httpsPreferred)
    }

    // The Ethernet server answers first with the page under test, the
    // link-local one later with a console: the link-local address chosen
    // means the Ethernet answer did not count (it would have won).
    function test_title_data() {
        return [
            { tag: "Login", status: 200, body: "<html><head><title>Login</title></head></html>",
              console: true, https: false },
            { tag: "404 with a console title", status: 404,
              body: "<html><head><title>Login</title></head></html>", console: false, https: false },
            { tag: "no title", status: 200, body: "<html><body><h1>Login</h1></body></html>",
              console: false, https: false },
            { tag: "certificate note", status: 200, body: "<title>SSL certifcate note</title>",
              console: false, https: true }
        ]
    }

    function test_title(data) {
        const linkAnswers = TitleHosts.answered(linkLocal)
        TitleHosts.serve(ethernet, data.status, data.body, 0)
        TitleHosts.serve(wifi, 404, "", 0)
        TitleHosts.serve(linkLocal, 200, consolePage, 400)
        var run = makeSet()
        report(run.set)
        const chosen = data.console ? TitleHosts.host(ethernet) : TitleHosts.host(linkLocal)
        tryVerify(() => run.choices.length === 1, 5000)
        compare(run.choices, [chosen])
        // The later link-local console page does not replace an Ethernet
        // console.
        tryVerify(() => TitleHosts.answered(linkLocal) > linkAnswers, 5000)
        compare(run.choices, [chosen])
        compare(run.set.httpsPreferred, data.https)
    }
}
