import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The gateway page's console button with the real console host: the page
// of a gateway whose console address is the stand-in gateway opens the
// console view, which loads the stand-in console build and shows the value
// the gateway's broker publishes.
Item {
    id: top
    width: 1000
    height: 760

    readonly property string service: "com.test.gateway.mqtt_4"

    // A narrow window: the console button stands in the list's header.
    Component.onCompleted: {
        VStyle.windowWidth = 480
        VStyle.windowHeight = height
        Products.ProductsHelper = ProductsHelper
    }

    Item {
        id: layer
        anchors.fill: parent
    }

    // What the console view asks of the portal controller for a gateway on
    // the local network.
    QtObject {
        id: links
        signal guiHashReady(string connection, string hash)
        signal guiHashError(string error)
        readonly property string qpnUsername: ""
        function getLocalHost(connection) { return ConsoleGateway.host }
        function getLocalSessionCookie(connection) { return "" }
        function isMqttWssOnLan(connection) { return false }
        function isInstallationFavorite(connection) { return false }
        function getPortalId(connection) { return ConsoleGateway.portalId }
        function getMqttHost(connection) { return "" }
        function getQpnBrokerPassword() { return "" }
        function requestGuiHash(connection) {}
    }

    QtObject {
        id: account
        property bool isSignedIntoQpn: false
        property var installations: []
        readonly property string qpnWebHost: "https://portal.test"
        signal createInstallationSucceeded(string idSite)
        signal createInstallationFailed(string error)
        signal createInstallationAccessRequested(string message)
        function qpnWebUrl(path, allowBeta) { return qpnWebHost + path }
        function getIdSiteForPortalId(id) { return "" }
        function isQpnDevice(uid) { return false }
        function isMqttEnabled(uid) { return true }
        function isOnline(uid) { return true }
        function getInstallationId(uid) { return "" }
        function getInstallationAvatarPath(uid) { return "" }
    }

    // The user chose the new console for this gateway.
    QtObject {
        id: settingsStore
        property int lastQpnTab: 0
        property var stored: ({})
        function value(key, fallback) { return stored[key] === undefined ? fallback : stored[key] }
        function setValue(key, v) { const s = Object.assign({}, stored); s[key] = v; stored = s }
        function sync() {}
    }

    QtObject {
        id: sessions
        signal requestPassword()
        function webHost(host, https) { return host }
        function postPassword(password) {}
    }

    Component {
        id: viewComponent
        RemoteConsoleView {
            remoteConsole: ConsoleHost
            mqttController: links
            sessionManager: null
        }
    }

    Component {
        id: stackComponent
        StackView {
            width: 480
            height: 760
        }
    }

    Component {
        id: pageComponent
        PageOrlinDevice {
            width: 480
            height: 760
            portal: account
            appSettings: settingsStore
            sessionManager: sessions
        }
    }

    TestCase {
        name: "GatewayConsoleView"
        when: windowShown

        function test_consoleButtonOpensTheConsole() {
            compare(ConsoleGateway.start(), "")
            settingsStore.stored = { ["remoteConsoleVersion/" + ConsoleGateway.portalId]: 2 }
            TestTree.addService(service)
            TestTree.produce(service + "/Mgmt/Connection", "MQTT")
            TestTree.produce(service + "/ProductId", 0xC001)
            TestTree.produce(service + "/QpnId", ConsoleGateway.portalId)
            TestTree.produce(service + "/CustomName", "Boat")
            TestTree.produce(service + "/Connected", 1)
            const view = createTemporaryObject(viewComponent, layer)
            const stack = createTemporaryObject(stackComponent, layer)
            const page = stack.push(pageComponent, { bindPrefix: service, remoteConsoleView: view },
                                    StackView.Immediate)
            tryVerify(() => page.items !== null && page.items.live_data.qpnId.valid)
            page.items.live_data.remoteConsoleHost.setValue(ConsoleGateway.host)
            let button = null
            tryVerify(() => {
                button = findChild(page, "remoteConsoleButton")
                return button !== null && button.visible && page.isOnline
            }, 10000, "the console button shown")
            mouseClick(button)
            verify(view.isOpen)
            tryCompare(view, "preparing", false, 60000)
            verify(view.url.startsWith("http://127.0.0.1:"), view.url)
            tryVerify(() => view.webView && view.webView.webView, 10000)
            const topic = "N/" + ConsoleGateway.portalId + "/battery/0/Dc/0/Voltage"
            let state = null
            tryVerify(() => {
                view.webView.runJavaScript("JSON.stringify(window.consoleState || null)",
                                           r => state = JSON.parse(r))
                return state && state.values[topic] === 12.75
            }, 60000, "the value the gateway published")
            view.close()
            verify(!view.isOpen)
        }
    }
}
