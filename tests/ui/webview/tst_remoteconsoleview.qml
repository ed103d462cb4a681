import QtQuick
import QtTest
import qml

// The remote console view over a stand-in page layer. The first test runs
// the whole road with the real console host: a stand-in gateway hands out
// the build and answers on its broker, the page connects over the loopback
// websocket and shows the value. The others drive the view's decisions
// through a recording host.
Item {
    id: top
    width: 1000
    height: 700

    Component.onCompleted: {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    // The page below the console.
    Rectangle {
        anchors.fill: parent
        color: VStyle.backgroundPrimaryColor
    }

    Item {
        id: layer
        anchors.fill: parent
    }

    QtObject {
        id: links
        property string localHost: ""
        property string portalId: "c0ffee"
        property var hashRequests: []
        signal guiHashReady(string connection, string hash)
        signal guiHashError(string error)
        readonly property string qpnUsername: "user@example"
        function getLocalHost(connection) { return localHost }
        function getLocalSessionCookie(connection) { return "" }
        function isMqttWssOnLan(connection) { return false }
        function isInstallationFavorite(connection) { return false }
        function getPortalId(connection) { return portalId }
        function getMqttHost(connection) { return "broker.example" }
        function getQpnBrokerPassword() { return "Token t" }
        function requestGuiHash(connection) { hashRequests.push(connection) }
    }

    // Records what the view asks of the console host.
    QtObject {
        id: host
        property var calls: []
        property string remembered: ""
        signal ready(string url)
        signal failed(string error)
        signal progress(real received, real total)
        function setColorScheme(scheme) { calls.push("scheme " + scheme) }
        function prepareLan(nqHost, cookie, useWss, favorite, portalId, cachedOnly) {
            calls.push("lan " + nqHost + (cachedOnly ? " cached" : ""))
        }
        function prepareQpn(hash, brokerHost, port, user, password, portalId, favorite, cachedOnly) {
            calls.push("qpn " + hash + " " + brokerHost + ":" + port + (cachedOnly ? " cached" : ""))
        }
        function warmTunnel() { calls.push("tunnel") }
        function rememberedGuiHash(portalId) { return remembered }
        function close() { calls.push("close") }
        function reopenLocalEndpoints() { calls.push("reopen") }
    }

    Component {
        id: viewComponent
        RemoteConsoleView {}
    }

    SignalSpy {
        id: failedSpy
        signalName: "localConsoleFailed"
    }

    TestCase {
        name: "RemoteConsoleView"
        when: windowShown

        function makeView(consoleHost, properties) {
            const props = Object.assign({remoteConsole: consoleHost, mqttController: links,
                                         sessionManager: null}, properties || {})
            const view = createTemporaryObject(viewComponent, layer, props)
            failedSpy.target = view
            failedSpy.clear()
            return view
        }

        function init() {
            host.calls = []
            host.remembered = ""
            links.localHost = ""
            links.hashRequests = []
        }

        function test_standInConsoleShowsTheGatewaysValue() {
            compare(ConsoleGateway.start(), "")
            links.localHost = ConsoleGateway.host
            const view = makeView(RemoteConsole)
            view.openLocal("gateway", ConsoleGateway.host, ConsoleGateway.portalId)
            verify(view.preparing)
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
            verify(state.module)
            verify(state.connected)
            verify(ConsoleGateway.keepAlives > 0)
            // A write from the page reaches the gateway's broker.
            view.webView.runJavaScript("consoleWrite('settings/0/Settings/Mode', 3); true")
            tryVerify(() => ConsoleGateway.writes.some(
                          w => w === "W/" + ConsoleGateway.portalId
                               + "/settings/0/Settings/Mode {\"value\":3}"), 30000)
            shoot("console-light")
            // Opened by a tap, not warmed: closing tears it down.
            view.close()
            verify(!view.isOpen)
            compare(view.url, "")
            if (ShotsDir === "")
                return
            // The dark console, from the cache this time.
            VStyle.themeMode = 2
            view.openLocal("gateway", ConsoleGateway.host, ConsoleGateway.portalId)
            tryCompare(view, "preparing", false, 60000)
            verify(view.url.indexOf("colorScheme=dark") >= 0, view.url)
            tryVerify(() => view.webView && view.webView.webView, 10000)
            state = null
            tryVerify(() => {
                view.webView.runJavaScript("JSON.stringify(window.consoleState || null)",
                                           r => state = JSON.parse(r))
                return state && state.values[topic] === 12.75
            }, 60000)
            shoot("console-dark")
            view.close()
            VStyle.themeMode = 0
        }

        // Saves a picture of the window when pictures are asked for.
        function shoot(name) {
            if (ShotsDir === "")
                return
            wait(500)
            const shot = {saved: false}
            top.grabToImage(r => shot.saved = r.saveToFile(ShotsDir + "/" + name + ".png"))
            tryVerify(() => shot.saved, 10000, "picture " + name)
        }

        function test_warmConsoleOpensAtOnce() {
            links.localHost = "10.1.1.9"
            const view = makeView(host)
            view.prewarm("gateway", false)
            compare(host.calls, ["scheme light", "lan 10.1.1.9 cached"])
            host.ready("http://127.0.0.1:1/p/")
            verify(view.warmLoaded)
            verify(!view.isOpen)
            compare(view.overlayCovers, false)
            host.calls = []
            view.openLocal("gateway", "10.1.1.9", "c0ffee")
            verify(view.isOpen)
            verify(!view.preparing)
            compare(host.calls, [])
            // A warm console survives closing, for the next tap.
            view.close()
            verify(view.warmLoaded)
            compare(host.calls, [])
            view.releaseWarm()
            verify(!view.warmLoaded)
            compare(view.url, "")
            compare(host.calls, ["close"])
        }

        function test_localFailureSendsToBrowser() {
            links.localHost = "10.1.1.9"
            const view = makeView(host)
            view.openLocal("gateway", "10.1.1.9", "c0ffee")
            verify(view.preparing)
            host.failed("failed to download required gui-v2 assets")
            verify(!view.preparing)
            compare(failedSpy.count, 1)
            compare(failedSpy.signalArguments[0][0], "10.1.1.9")
            // A failed prewarm with nobody waiting does nothing visible.
            host.failed("again")
            compare(failedSpy.count, 1)
        }

        function test_portalHash_data() {
            return [
                {tag: "hash from the portal", answer: "ready", remembered: "",
                 expect: "qpn abc broker.example:443", fallback: false},
                {tag: "hash error, remembered build", answer: "error", remembered: "old",
                 expect: "qpn old broker.example:443", fallback: false},
                {tag: "hash error, nothing remembered", answer: "error", remembered: "",
                 expect: "", fallback: true},
            ]
        }
        function test_portalHash(data) {
            host.remembered = data.remembered
            const view = makeView(host)
            view.openQpnLocal("inst", "https://portal.example/installation/1/remote-console?guiv=2")
            compare(links.hashRequests, ["inst"])
            if (data.answer === "ready")
                links.guiHashReady("inst", "abc")
            else
                links.guiHashError("no installation id for connection")
            compare(host.calls.filter(c => c.startsWith("qpn")), data.expect ? [data.expect] : [])
            compare(view.url, data.fallback
                    ? "https://portal.example/installation/1/remote-console?guiv=2" : "")
            compare(view.preparing, !data.fallback)
        }

        function test_progress_data() {
            return [
                {tag: "size unknown", received: 500, total: 0, progress: 0},
                {tag: "half", received: 50, total: 100, progress: 0.5},
                {tag: "more than announced", received: 150, total: 100, progress: 1},
            ]
        }
        function test_progress(data) {
            links.localHost = "10.1.1.9"
            const view = makeView(host)
            view.openLocal("gateway", "10.1.1.9", "c0ffee")
            host.progress(data.received, data.total)
            compare(view.prepareProgress, data.progress)
            compare(view.formatMb(3 * 1024 * 1024), "3.0 MB")
        }

        function test_titleMessages() {
            const view = makeView(host)
            view.isOpen = true
            const message = seq => "QTMSG:" + encodeURIComponent(JSON.stringify(
                                        {type: "interaction", kind: "wheel", seq: seq, t: 1}))
            view._onTitleChanged("console")
            view._onTitleChanged("QTMSG:%7Bnot json")
            verify(!view.userInteracting)
            view._onTitleChanged(message(4))
            verify(view.userInteracting)
            compare(view._lastInteractionSeq, 4)
            view._onTitleChanged(message(3))
            compare(view._lastInteractionSeq, 4)
        }

        function test_floatingFrameLimits() {
            const view = makeView(host)
            view.isOpen = true
            // Desktop: the console floats, 480 wide or 90 % of the layer.
            compare(view.fullScreen, false)
            verify(view.width >= 180 && view.width <= layer.width)
            compare(view.height, view.width * 9 / 16)
            view.resizeOffW = 100000
            compare(view.width, layer.width)
            view.resizeOffW = -100000
            compare(view.width, 180)
            view.resizeOffW = 0
            view.setFullScreen(true)
            compare(view.x, 0)
            compare(view.width, view.Window.width + 2)
            // Leaving full screen on a desktop floats the console again.
            view.setFullScreen(false)
            verify(!view.fullScreen)
            verify(view.isOpen)
            compare(view.width, VStyle.isLargeScreen ? Math.min(480, 0.9 * layer.width)
                                                     : 0.9 * layer.width)
        }
    }
}
