import QtQuick
import QtTest
import qml

Item {
    id: top
    width: 1024
    height: 700

    readonly property string tokenKey: "qpn.prod.storage.token"
    readonly property string portalHost: "portal.tc-portal.localhost"

    Component {
        id: viewComponent
        WebViewQpn { isActive: true }
    }
    // A view of its own, outside the portal view, to look into a site's
    // storage (all views share the engine's one profile).
    Component {
        id: plainComponent
        WebView { width: 200; height: 200 }
    }
    Component { id: spyComponent; SignalSpy {} }
    // Load requests live only while their signal is delivered: their
    // statuses are kept as they come.
    Component {
        id: loadsComponent
        Item {
            property alias target: watch.target
            property var statuses: []
            function count(status) {
                return statuses.filter(function(s) { return s === status }).length
            }
            Connections {
                id: watch
                function onLoadingChanged(loadRequest) {
                    statuses = statuses.concat([loadRequest.status])
                }
            }
        }
    }

    TestCase {
        name: "WebViewQpn"
        when: windowShown

        function init() {
            VStyle.themeMode = 1
            PortalWeb.restart()
            PortalWeb.clearRedirects()
            clearStorage(PortalWeb.portalBase + "/login")
            clearStorage(PortalWeb.foreignBase + "/")
            PortalWeb.clearRequests()
            OpenedLinks.clear()
        }

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, top, { target: target, signalName: signalName })
        }

        function watchLoads(view) {
            return createTemporaryObject(loadsComponent, top, { target: view })
        }

        function run(view, code) {
            let done = false
            let value
            view.runJavaScript(code, function(result) { value = result; done = true })
            tryVerify(function() { return done }, 10000, "script ran: " + code)
            return value
        }

        // Loads `address` in a plain view and hands it back once it is there.
        function plainView(address) {
            const view = createTemporaryObject(plainComponent, top)
            const loads = watchLoads(view)
            view.url = address
            tryVerify(function() { return loads.count(WebView.LoadSucceededStatus) > 0 },
                      20000, "loaded " + address)
            return view
        }

        function clearStorage(address) {
            const view = plainView(address)
            run(view, "localStorage.clear(); true")
            view.destroy()
        }

        function openView(path) {
            return createTemporaryObject(viewComponent, top, { url: MqttController.qpnWebUrl(path) })
        }

        function innerOf(view) {
            return findChild(view, view.objectName + "wb")
        }

        function requested(host, path) {
            return PortalWeb.requests.some(function(line) {
                return line.startsWith(host + " " + path)
            })
        }

        // A page without a token goes to the sign-in form; the view writes
        // the account's JWT, the platform and the theme, loads the page again
        // and shows it, with one unbroken skeleton in between.
        function test_signInFormLeadsToStoredTokenAndShownPage() {
            const view = openView("/installation/9/tc-embed/dashboard")
            const skeletonShows = spy(view, "placeholderDueChanged")
            verify(!innerOf(view).visible)
            tryVerify(function() { return view.webViewLoadCompleted }, 60000, "shown")

            verify(requested(portalHost, "/login"), PortalWeb.requests.join("\n"))
            const inner = innerOf(view)
            compare(run(inner, "localStorage.getItem('" + tokenKey + "')"), MqttController.getQpnJwt())
            compare(run(inner, "localStorage.getItem('mobileAppPlatform')"), "web-tc-linux")
            compare(run(inner, "localStorage.getItem('darkmode')"), "2")
            compare(run(inner, "location.pathname"), "/installation/9/tc-embed/dashboard")
            compare(view.title, "Dashboard")
            verify(inner.visible)
            verify(!view.waiting)
            verify(!view.loadFailed)
            // Up at most once and down once: the two loads look like one.
            verify(skeletonShows.count <= 2, "skeleton changes: " + skeletonShows.count)
            verify(!view.placeholderDue)

            // A link to another site opens in the browser, the page stays.
            run(inner, "document.getElementById('elsewhere').click(); true")
            tryVerify(function() { return OpenedLinks.urls.length === 1 }, 10000)
            compare(OpenedLinks.urls[0], PortalWeb.foreignBase + "/article")
            wait(500)
            compare(run(inner, "location.origin"), PortalWeb.portalBase)
            verify(view.webViewLoadCompleted)
            verify(inner.visible)
        }

        // The portal sends the page to another site whose address merely
        // names the portal's sign-in form: the page is never shown there and
        // that site never gets the token.
        function test_foreignHostNeverGetsTheToken() {
            PortalWeb.redirect("/installation/9/tc-embed/data",
                               PortalWeb.foreignBase + "/" + portalHost + "/login")
            const view = openView("/installation/9/tc-embed/data")
            const completed = spy(view, "webViewLoadCompletedChanged")
            tryVerify(function() { return view.loadFailed }, 60000, "gave up")
            verify(requested("elsewhere.localhost", "/" + portalHost + "/login"),
                   PortalWeb.requests.join("\n"))
            compare(completed.count, 0)
            verify(!innerOf(view).visible)
            compare(OpenedLinks.urls.length, 0)

            const foreign = plainView(PortalWeb.foreignBase + "/")
            compare(run(foreign, "localStorage.length"), 0)
        }

        // With the portal down the page is tried four times, 5 s apart, then
        // the failure screen shows; "Retry" takes it away at once and loads
        // the page again.
        function shot(name) {
            grabImage(top).save(ShotsDir + "/" + name + ".png")
        }

        // Pictures of the skeleton (wide dashboard, narrow data page) and of
        // the shown page, in both themes, when TC_SHOTS_DIR names a folder.
        function test_shots_data() {
            return [ { tag: "light", themeMode: 1 }, { tag: "dark", themeMode: 2 } ]
        }
        function test_shots(data) {
            if (!ShotsDir)
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.themeMode
            const waiting = createTemporaryObject(viewComponent, top, { dataPage: false })
            tryVerify(function() { return waiting.placeholderDue }, 5000)
            wait(700)
            shot("skeleton-dashboard-wide-" + data.tag)
            waiting.destroy()
            const narrow = createTemporaryObject(viewComponent, top, { dataPage: true, width: 420 })
            tryVerify(function() { return narrow.placeholderDue }, 5000)
            wait(700)
            shot("skeleton-data-narrow-" + data.tag)
            narrow.destroy()
            const view = openView("/installation/9/tc-embed/dashboard")
            tryVerify(function() { return view.webViewLoadCompleted }, 60000, "shown")
            wait(500)
            shot("portal-view-" + data.tag)
        }

        function test_downPortalFailsAfterFourTries() {
            PortalWeb.stop()
            const view = openView("/installation/9/tc-embed/dashboard")
            const inner = innerOf(view)
            const loads = watchLoads(inner)
            tryVerify(function() { return view.loadFailed }, 60000, "gave up")
            compare(loads.count(PooledWebView.LoadFailedStatus), 4)
            const overlay = findChild(view, "retryOverlay")
            verify(overlay.visible)
            verify(!view.waiting)

            PortalWeb.restart()
            mouseClick(findChild(view, "retryButton"))
            verify(!overlay.visible)
            verify(view.waiting)
            tryVerify(function() { return view.webViewLoadCompleted }, 60000, "shown after retry")
        }

        function cleanupTestCase() {
            PortalWeb.restart()
        }
    }
}
