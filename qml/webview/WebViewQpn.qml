import QtQuick
import qml
import "PortalPages.js" as PortalPages

// One page of the portal's web application, signed in as the program's
// portal account. The portal keeps its sign-in token in the page's local
// storage: after each load the view looks there and, when the token is
// missing, about to run out or the theme is not the program's, writes the
// account's JWT, the platform and the theme and loads the page again. The
// view stays hidden meanwhile, behind a skeleton of the page, so the user
// never sees the portal's own sign-in form.
//
// The token goes only into pages of the portal's own origin (scheme, host
// and port); links to other sites open in the system's browser.
Item {
    id: root

    property url url
    property bool dataPage: String(url).indexOf("/tc-embed/data") >= 0
    property bool show: true
    property bool skeletonEnabled: true
    property bool hold: false
    property bool isActive: false
    property bool webViewLoadCompleted: false
    property bool loadFailed: false
    readonly property string title: inner.title

    readonly property var _mqtt: MqttController
    // Where the portal's pages are; qpnWebUrl builds every opener's address on it.
    readonly property string portalWebHost: _mqtt ? _mqtt.qpnWebHost : ""
    readonly property int _environment: _mqtt ? _mqtt.qpnEnvironment : 0
    readonly property bool _onPortal: PortalPages.sameOrigin(url, portalWebHost)
    readonly property bool isBeta: _environment === 2 && _onPortal
    readonly property bool isAcceptance: _environment === 3 && _onPortal
    readonly property string storageTokenStr: isBeta ? "qpn.beta.storage.token"
                                                     : isAcceptance ? "qpn.acc.storage.token"
                                                                    : "qpn.prod.storage.token"
    readonly property bool shouldHold: isActive && hold
    readonly property bool waiting: !loadFailed && !inner.loaded
    readonly property alias placeholderDue: skeleton.placeholderDue

    property int retryCount: 0
    readonly property int maxRetries: 3
    property int setupAttempts: 0
    readonly property int maxSetupAttempts: 3
    property bool writtingInFlight: false
    property double lastwriteTime: 0
    readonly property int writeDebounceMs: 3000
    property bool waitingForJwt: false
    property int appState: Qt.application.state
    property bool wasBackgrounded: false
    // The address of the last page that finished loading: the storage write
    // goes into that page, so it is the one whose origin counts.
    property string _pageUrl: ""
    // The address of the view's latest load event: where the view is.
    property string _currentAddress: ""

    objectName: "webviwewqpn"
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    function getExpectedDarkMode() {
        return VStyle.isDark() ? 1 : 2
    }

    function getOsString() {
        return PortalPages.platformString(VStyle)
    }

    function jwtExpired(jwt) {
        return PortalPages.expiresSoon(PortalPages.jwtExpiry(jwt), Date.now())
    }

    function _address(text) {
        return PortalPages.withoutUserInfo(text)
    }

    // Load the target, also when the view still names it but went elsewhere
    // (redirected to the sign-in form): `navigate` would only reload the page
    // the view is on, so the view is pointed away and back.
    function _loadTarget() {
        const target = String(url)
        if (target === "") {
            inner.reload()
        } else if (_currentAddress === "" || _currentAddress === target || !inner.webView) {
            inner.navigate(url)
        } else {
            inner.webView.url = "about:blank"
            inner.webView.url = url
        }
    }

    // Pages the view may hold: the portal's own, and its sign-in form.
    function _mayLoad(address) {
        return PortalPages.sameOrigin(address, portalWebHost)
                || PortalPages.isSignInPage(address, Qt.application.domain)
    }

    function _onLoadingChanged(loadRequest) {
        const address = String(loadRequest.url)
        if (address === "" || address === "about:blank")
            return
        const status = loadRequest.status
        _currentAddress = address
        if (!_mayLoad(address)) {
            _leaveForeignPage(address, status)
            return
        }
        switch (status) {
        case PooledWebView.LoadStartedStatus:
            loadFailed = false
            inner.loaded = false
            webViewLoadCompleted = false
            break
        case PooledWebView.LoadFailedStatus:
            retryReload()
            break
        case PooledWebView.LoadSucceededStatus:
            _pageUrl = address
            if (PortalPages.isSignInPage(address, Qt.application.domain)) {
                inner.loaded = false
                writeStorageAndReload()
            } else {
                checkRequiredLocalStorage()
            }
            break
        }
    }

    // A page of another site is never shown here and never gets the token. A
    // link the user follows from a page on show opens in the browser; a load
    // of ours that ends up elsewhere counts as a failed load.
    function _leaveForeignPage(address, status) {
        if (status === PooledWebView.LoadStartedStatus) {
            if (inner.webView)
                inner.webView.stop()
            if (inner.loaded) {
                _currentAddress = _pageUrl
                if (PortalPages.isWebAddress(address))
                    Utils.openWebAddress(address)
                return
            }
            retryReload()
        } else if (status === PooledWebView.LoadSucceededStatus) {
            inner.loaded = false
            retryReload()
        }
    }

    function checkRequiredLocalStorage() {
        inner.runJavaScript(PortalPages.storageCheckScript(storageTokenStr), function(result) {
            let values = {}
            try {
                values = result ? JSON.parse(result) : {}
            } catch (e) {
                console.debug("Failed to parse localStorage values:", e)
                values = {}
            }
            if (values === null || typeof values !== "object")
                values = {}
            const nowMs = Date.now()
            const exp = Number(values.exp) > 0 ? Number(values.exp) : 0
            const missing = PortalPages.tokenMissing(values.token)
            const expired = !missing && PortalPages.expiresSoon(exp, nowMs)
            const expected = getExpectedDarkMode()
            const mismatch = values.darkmode === undefined || values.darkmode === null
                    || parseInt(values.darkmode) !== expected
            console.debug("WebView storage check, tokenMissing:", missing, "tokenExpired:", expired,
                          "expires in:",
                          exp > 0 ? Math.round(exp - nowMs / 1000) + " s" : "unknown",
                          "darkmode raw:", values.darkmode, "expected:", expected)
            if (missing || expired || mismatch) {
                inner.loaded = false
                writeStorageAndReload()
            } else {
                finishSuccessfulLoad()
            }
        })
    }

    function finishSuccessfulLoad() {
        // A navigation that a newer one replaced reports a failure: its retry
        // would reload the page that has just loaded.
        retryTimer.stop()
        debounceTimer.stop()
        retryCount = 0
        setupAttempts = 0
        lastwriteTime = 0
        loadFailed = false
        inner.loaded = true
        webViewLoadCompleted = true
    }

    function writeStorageAndReload() {
        if (writtingInFlight) {
            console.debug("WebView: write already in flight, ignoring")
            return
        }
        // The loads one write causes (sign-in form, the page, maybe the form
        // again) are one chain: look again once it has settled.
        const now = Date.now()
        if (lastwriteTime > 0 && now - lastwriteTime < writeDebounceMs) {
            const passed = now - lastwriteTime
            console.debug("WebView: write debounced (", passed, "ms since last)")
            debounceTimer.interval = writeDebounceMs - passed + 100
            debounceTimer.restart()
            return
        }
        const jwt = _mqtt ? _mqtt.getQpnJwt() : ""
        if (!jwt || jwtExpired(jwt)) {
            console.debug("WebView: waiting for a JWT")
            waitingForJwt = true
            jwtTimeout.restart()
            if (_mqtt)
                _mqtt.refreshQpnJwt()
            return
        }
        if (setupAttempts >= maxSetupAttempts) {
            console.debug("WebView: setup attempts exhausted for", _address(url))
            finishFailedLoad()
            return
        }
        setupAttempts += 1
        writtingInFlight = true
        lastwriteTime = now
        const portalOrigin = PortalPages.origin(portalWebHost)
        if (!PortalPages.sameOrigin(_pageUrl, portalOrigin)) {
            // A sign-in form on another host of the domain: the token stays
            // out of it, and the page asked for is loaded again.
            console.debug("WebView: not the portal's own page, no token written:",
                          _address(_pageUrl))
            _afterWrite()
            return
        }
        inner.runJavaScript(PortalPages.storageWriteScript(portalOrigin, storageTokenStr, jwt,
                                                           getOsString(), getExpectedDarkMode()),
                            function(result) { root._afterWrite() })
    }

    // Reloading only once the script has run keeps the reload from
    // overtaking the write.
    function _afterWrite() {
        writtingInFlight = false
        webViewLoadCompleted = false
        setupReloadTimer.restart()
    }

    function retryReload() {
        inner.loaded = false
        webViewLoadCompleted = false
        if (retryCount >= maxRetries) {
            finishFailedLoad()
            return
        }
        retryCount += 1
        retryTimer.restart()
    }

    function finishFailedLoad() {
        console.debug("WebView failed after retries:", _address(url))
        retryTimer.stop()
        setupReloadTimer.stop()
        debounceTimer.stop()
        jwtTimeout.stop()
        waitingForJwt = false
        writtingInFlight = false
        inner.loaded = false
        webViewLoadCompleted = false
        loadFailed = true
    }

    function manualRetry() {
        retryCount = 0
        setupAttempts = 0
        lastwriteTime = 0
        loadFailed = false
        inner.loaded = false
        webViewLoadCompleted = false
        retryTimer.restart()
    }

    function checkHold() {
        if (Qt.platform.os === "linux")
            return
        if (shouldHold)
            inner.hold = true
        else if (!hold)
            inner.hold = false
    }

    onShouldHoldChanged: checkHold()
    onIsActiveChanged: checkHold()

    onTitleChanged: {
        if (isActive && webViewLoadCompleted && title.startsWith("tc:open")
                && appWindow)
            appWindow.wrappedRequested(title)
    }

    onAppStateChanged: {
        if (appState !== Qt.ApplicationActive && appState !== Qt.ApplicationInactive) {
            wasBackgrounded = true
        } else if (appState === Qt.ApplicationActive && wasBackgrounded) {
            wasBackgrounded = false
            // The platform may have ended the page's process while suspended.
            if (Qt.platform.os === "ios")
                inner.reload()
        }
    }

    Connections {
        target: root._mqtt
        ignoreUnknownSignals: true
        function onQpnJwtChanged() {
            if (!root.waitingForJwt || !root._mqtt.getQpnJwt())
                return
            root.waitingForJwt = false
            jwtTimeout.stop()
            root.writeStorageAndReload()
        }
    }

    Timer {
        id: retryTimer
        interval: 5000
        onTriggered: root._loadTarget()
    }
    Timer {
        id: setupReloadTimer
        interval: 100
        onTriggered: root._loadTarget()
    }
    Timer {
        id: debounceTimer
        onTriggered: root.writeStorageAndReload()
    }
    Timer {
        id: jwtTimeout
        interval: 30000
        onTriggered: {
            root.waitingForJwt = false
            root.finishFailedLoad()
        }
    }

    PooledWebView {
        id: inner

        // The page passed the storage check and may be shown.
        property bool loaded: false

        objectName: root.objectName + "wb"
        width: root.width
        height: root.height
        url: root.url
        visible: root.show && loaded && root.visible && !root.loadFailed
                 && !placeHolderImage.ready
        // Hiding a native view does not work everywhere: it also moves away.
        y: visible ? 0 : -root.height - 500
        onLoadingChanged: function(loadRequest) { root._onLoadingChanged(loadRequest) }
    }

    PortalPageSkeleton {
        id: skeleton
        anchors.fill: parent
        waiting: root.waiting
        dataLayout: root.dataPage
        skeletonEnabled: root.skeletonEnabled
        active: root.isActive
    }

    // The still image of the view while a popup lies above it; the 30 ms
    // step keeps the screen from flickering between view and image.
    Image {
        id: placeHolderImage
        property bool ready: false
        readonly property string captured: inner.capturedImage

        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        visible: ready
        onCapturedChanged: {
            if (captured !== "")
                source = captured
            else
                ready = false
            imageShow.restart()
        }
        onStatusChanged: {
            if (status === Image.Ready)
                imageShow.restart()
        }
    }
    Timer {
        id: imageShow
        interval: 30
        onTriggered: {
            placeHolderImage.ready = placeHolderImage.captured !== ""
            if (!placeHolderImage.ready)
                placeHolderImage.source = ""
        }
    }

    Item {
        id: retryOverlay
        objectName: "retryOverlay"
        anchors.fill: parent
        z: 10
        visible: root.loadFailed

        Column {
            anchors.centerIn: parent
            spacing: 16

            VLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Content not available")
                color: VStyle.normalTextColor
            }
            VButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Retry")
                onClicked: root.manualRetry()
            }
        }
    }
}
