import QtQuick
import QtTest
import qml

// The NQ gateway page's facts over a gateway of the test tree and a scripted
// portal account: the console address, and when the account's installation
// of the gateway counts as matched.
TestCase {
    id: testCase
    name: "GatewayPageFacts"
    when: windowShown

    readonly property string service: "com.test.gateway.mqtt_9"

    property QtObject account: QtObject {
        property bool isSignedIntoQpn: false
        property var installations: []
        function getIdSiteForPortalId(id) {
            for (const r of installations) {
                if (r.identifier === id)
                    return String(r.idSite)
            }
            return ""
        }
    }

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }
    Component {
        id: factsComponent
        OrlinPageFacts {}
    }

    function init() {
        account.isSignedIntoQpn = false
        account.installations = []
        TestTree.addService(service)
        TestTree.produce(service + "/QpnId", "c0619ab2")
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_loading() {
        var facts = createTemporaryObject(factsComponent, testCase, { portal: account })
        compare(facts.remoteConsoleIp, "")
        verify(!facts.remoteConsoleIpValid)
        verify(!facts.isLanConnection)
        verify(!facts.hasQpnInstallation)
    }

    function test_matchFollowsSignIn() {
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        var facts = createTemporaryObject(factsComponent, testCase, { items: set, portal: account })
        tryCompare(facts, "devicePortalId", "c0619ab2")
        verify(facts.isLanConnection)
        verify(!facts.hasQpnInstallation)
        account.isSignedIntoQpn = true
        verify(!facts.hasQpnInstallation)
        account.installations = [{ "identifier": "c0619ab2", "idSite": 4711 }]
        compare(facts.matchedIdSite, "4711")
        verify(facts.hasQpnInstallation)
        set.live_data.remoteConsoleHost.setValue("10.0.0.2")
        compare(facts.remoteConsoleIp, "10.0.0.2")
        verify(facts.remoteConsoleIpValid)
    }

    function test_bluetoothHasNoMatch() {
        TestTree.produce(service + "/Mgmt/Connection", "Bluetooth LE")
        account.isSignedIntoQpn = true
        account.installations = [{ "identifier": "c0619ab2", "idSite": 4711 }]
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        var facts = createTemporaryObject(factsComponent, testCase, { items: set, portal: account })
        tryVerify(() => set.isBluetoothConnection)
        compare(facts.devicePortalId, "c0619ab2")
        verify(!facts.isLanConnection)
        verify(!facts.hasQpnInstallation)
    }

    function test_emptyIds_data() {
        return [{ tag: "empty", id: "" }, { tag: "zero", id: 0 }]
    }

    function test_emptyIds(data) {
        TestTree.produce(service + "/QpnId", data.id)
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        var facts = createTemporaryObject(factsComponent, testCase, { items: set, portal: account })
        tryVerify(() => set.live_data.qpnId.valid)
        compare(facts.devicePortalId, "")
    }
}
