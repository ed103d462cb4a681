import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "../../../qml/webview/WebViewPlatform.js" as WebViewPlatform

Item {
    id: top
    width: 400
    height: 300

    Item {
        id: parkingHost
        x: -100000
        width: 1
        height: 1
    }

    Component {
        id: pooledComponent
        PooledWebView {
            anchors.fill: parent
        }
    }

    // The load request lives only as long as its signal: statuses are
    // taken while it is delivered.
    QtObject {
        id: loadSpy
        property var target: null
        property var statuses: []
        function clear() { statuses = [] }
        function record(loadRequest) { statuses.push(loadRequest.status) }
        onTargetChanged: if (target) target.loadingChanged.connect(record)
    }

    readonly property url pageUrl: Qt.resolvedUrl("data/page.html")

    Component {
        id: pageWithButtonComponent
        Item {
            property alias view: view
            property alias button: button
            anchors.fill: parent
            PooledWebView {
                id: view
                width: 200
                height: parent.height
                url: Qt.resolvedUrl("data/twofields.html")
            }
            Button {
                id: button
                x: 210
                text: "Beside"
            }
        }
    }

    TestCase {
        name: "WebViews"
        when: windowShown

        property var saved: ({})

        function init() {
            saved = {host: WebViewPool.host, free: WebViewPool._free, quitting: WebViewPool._quitting}
            WebViewPool.host = parkingHost
            WebViewPool._free = []
            WebViewPool._quitting = false
            loadSpy.clear()
        }
        function cleanup() {
            WebViewPool.host = saved.host
            WebViewPool._free = saved.free
            WebViewPool._quitting = saved.quitting
        }

        function waitForStatus(spy, status) {
            tryVerify(() => spy.statuses.indexOf(status) >= 0, 20000, "load status " + status)
        }

        function test_platformDecisions_data() {
            return [
                {tag: "osx", os: "osx", reuse: true, grab: false, park: true},
                {tag: "ios", os: "ios", reuse: true, grab: false, park: true},
                {tag: "linux", os: "linux", reuse: false, grab: true, park: false},
                {tag: "windows", os: "windows", reuse: false, grab: true, park: false},
                {tag: "android", os: "android", reuse: false, grab: false, park: false},
            ]
        }
        function test_platformDecisions(data) {
            compare(WebViewPlatform.reuseViews(data.os), data.reuse)
            compare(WebViewPlatform.captureByGrab(data.os), data.grab)
            compare(WebViewPlatform.parksOffWindow(data.os), data.park)
        }

        // The load status values must be the platform view's, since load
        // requests are compared with them directly.
        function test_loadStatusValues() {
            compare([WebView.LoadStartedStatus, WebView.LoadStoppedStatus,
                     WebView.LoadSucceededStatus, WebView.LoadFailedStatus], [0, 1, 2, 3])
            compare([PooledWebView.LoadStartedStatus, PooledWebView.LoadStoppedStatus,
                     PooledWebView.LoadSucceededStatus, PooledWebView.LoadFailedStatus], [0, 1, 2, 3])
        }

        // Here each borrower makes its own view and destroys it with itself;
        // the pool lends nothing.
        function test_ownViewLoadsAndGoesWithItsBorrower() {
            verify(!WebViewPool.reuseEnabled)
            const item = createTemporaryObject(pooledComponent, top,
                                               {objectName: "consoleView", url: pageUrl})
            loadSpy.target = item
            const view = item.webView
            verify(view)
            compare(view.parent, item)
            compare(view.objectName, "consoleView")
            waitForStatus(loadSpy, PooledWebView.LoadSucceededStatus)
            tryCompare(item, "title", "plain page", 10000)
            const result = {text: ""}
            item.runJavaScript("document.getElementById('text').textContent", r => result.text = r)
            tryVerify(() => result.text === "loaded", 10000, "script result")
            compare(WebViewPool._all.length, 0)
            const holder = {view: view}
            item.destroy()
            tryVerify(() => !WebViewPool._exists(holder.view), 5000, "the view went with its borrower")
            compare(WebViewPool._free.length, 0)
        }

        function test_navigateReloadsOrLoads() {
            const item = createTemporaryObject(pooledComponent, top, {url: pageUrl})
            loadSpy.target = item
            waitForStatus(loadSpy, PooledWebView.LoadSucceededStatus)
            // The same address loads again.
            loadSpy.clear()
            item.navigate(pageUrl)
            waitForStatus(loadSpy, PooledWebView.LoadSucceededStatus)
            // Another one is loaded, while the item's own url stays.
            loadSpy.clear()
            const other = pageUrl + "?second"
            item.navigate(other)
            waitForStatus(loadSpy, PooledWebView.LoadSucceededStatus)
            compare(item.webView.url.toString(), other)
            compare(item.url, pageUrl)
        }

        function test_emptyBorrowerDoesNothing() {
            // A view that could not be had: no parking host to create it in
            // does not apply here, so take the view away by hand.
            const item = createTemporaryObject(pooledComponent, top, {url: pageUrl})
            item.webView.destroy()
            item.webView = null
            item.navigate(pageUrl)
            item.reload()
            item.runJavaScript("1", () => fail("ran without a view"))
            compare(item.title, "")
            compare(item.capturedImage, "")
        }

        function test_holdPublishesCaptureAndClearsAtOnce() {
            const item = createTemporaryObject(pooledComponent, top, {url: pageUrl})
            loadSpy.target = item
            waitForStatus(loadSpy, PooledWebView.LoadSucceededStatus)
            item.hold = true
            tryVerify(() => item.capturedImage !== "", 10000)
            item.hold = false
            compare(item.capturedImage, "")
            // A capture that comes in after its hold ended is dropped.
            item.hold = true
            item.hold = false
            wait(500)
            compare(item.capturedImage, "")
        }

        // Tab and Shift+Tab move between the fields of the page, as in a
        // browser; the keys stay in the web view, not on the button beside,
        // until Tab goes past the page's last field.
        function test_tabStaysInThePage() {
            const page = createTemporaryObject(pageWithButtonComponent, top)
            loadSpy.target = page.view
            waitForStatus(loadSpy, PooledWebView.LoadSucceededStatus)
            // The page's focused field, asked again until it is `field`.
            const focusedField = field => {
                const answer = {id: null}
                const ask = () => page.view.runJavaScript("document.activeElement.id", r => answer.id = r)
                ask()
                tryVerify(() => {
                    if (answer.id !== null && answer.id !== field) {
                        answer.id = null
                        ask()
                    }
                    return answer.id === field
                }, 10000, "the page's focus is not on \"" + field + "\"")
            }
            waitForRendering(page.view)
            mouseClick(page.view, 40, 25)
            focusedField("first")
            keyClick(Qt.Key_Tab)
            focusedField("second")
            verify(!page.button.activeFocus, "the button beside took the keys")
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            focusedField("first")
            verify(!page.button.activeFocus, "the button beside took the keys")
            // No trap: Tab on the page's last field goes on to the button
            // beside, and Tab from there goes back to the page's first.
            keyClick(Qt.Key_Tab)
            focusedField("second")
            keyClick(Qt.Key_Tab)
            tryVerify(() => page.button.activeFocus, 10000, "the keys stay in the page after its last field")
            keyClick(Qt.Key_Tab)
            tryVerify(() => !page.button.activeFocus, 10000, "Tab from the button does not go back to the page")
            focusedField("first")
        }

        // The pool's lending, driven directly: this platform never borrows.
        function test_poolLendsLaterParkedFirst() {
            const a = WebViewPool.acquire()
            const b = WebViewPool.acquire()
            verify(a && b && a !== b)
            compare(a.parent, parkingHost)
            WebViewPool.release(a)
            WebViewPool.release(b)
            compare(WebViewPool._free.length, 2)
            compare(b.url.toString(), "about:blank")
            compare(b.parent, parkingHost)
            compare(WebViewPool.acquire(), b)
            compare(WebViewPool.acquire(), a)
            compare(WebViewPool._free.length, 0)
            WebViewPool.release(null)
            compare(WebViewPool._free.length, 0)
            WebViewPool._quitting = true
            WebViewPool.release(a)
            compare(WebViewPool._free.length, 0)
            WebViewPool._quitting = false
            WebViewPool.release(a)
            WebViewPool.release(b)
        }

        // A parked entry whose view has gone is skipped.
        function test_poolSkipsGoneViews() {
            const a = WebViewPool.acquire()
            const b = WebViewPool.acquire()
            WebViewPool.release(a)
            WebViewPool.release(b)
            b.destroy()
            wait(0)
            compare(WebViewPool.acquire(), a)
            WebViewPool.release(a)
        }
    }
}
