import QtQuick
import qml
import "WebViewPlatform.js" as WebViewPlatform

// The web view pages use: the interface of WebView over a view that is
// borrowed when this item completes and given back when it is destroyed.
// A borrowed view keeps the cookies and session of its earlier borrowers;
// a page that needs a fresh session uses a plain WebView.
Item {
    id: root

    enum LoadStatus {
        LoadStartedStatus,
        LoadStoppedStatus,
        LoadSucceededStatus,
        LoadFailedStatus
    }

    property url url
    property bool hold: false
    readonly property string capturedImage: webView ? webView.capturedImage : ""
    readonly property string title: webView ? webView.title : ""
    property var webView: null
    readonly property bool pooled: WebViewPool.reuseEnabled

    signal loadingChanged(var loadRequest)

    function runJavaScript(code, callback) {
        if (webView)
            webView.runJavaScript(code, callback)
    }
    function reload() {
        if (webView)
            webView.reload()
    }
    // Loads target even when url already names it: assigning an unchanged
    // url does nothing, and url does not follow redirects.
    function navigate(target) {
        if (!webView)
            return
        if (webView.url.toString() === target.toString())
            webView.reload()
        else
            webView.url = target
    }

    function _forwardLoading(loadRequest) {
        root.loadingChanged(loadRequest)
    }

    onUrlChanged: if (webView) webView.url = url
    onHoldChanged: if (webView) webView.hold = hold

    Component {
        id: ownView
        WebView {}
    }

    Component.onCompleted: {
        const view = pooled ? WebViewPool.acquire() : ownView.createObject(root)
        if (!view)
            return
        view.objectName = objectName
        view.parent = root
        view.anchors.fill = root
        view.visible = Qt.binding(() => root.visible)
        view.hold = hold
        view.loadingChanged.connect(_forwardLoading)
        webView = view
        // Last, and with no reload after it: a parked view sits at
        // "about:blank", and a reload would cancel this navigation.
        view.url = url
    }

    // Runs before this item's children go, so a pooled view is moved out in
    // time to survive for the next borrower.
    Component.onDestruction: {
        const view = webView
        if (!view)
            return
        view.loadingChanged.disconnect(_forwardLoading)
        view.anchors.fill = undefined
        view.hold = false
        if (pooled)
            WebViewPool.release(view)
        else
            view.destroy()
        webView = null
    }
}
