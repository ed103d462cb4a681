import QtQuick
import QtQuick.Window
import com.tamselo.tamselo_connect
import qml
import "ConsolePage.js" as ConsolePage
import "../webview/WebViewPlatform.js" as WebViewPlatform

// A gateway's own web console over the current page. The remote console
// host prepares the build and answers with a loopback address, which is
// loaded into a pooled web view. A console warmed while the user reads the
// page is kept loaded behind it, so a tap only has to show it.
Item {
    id: root

    // --- Neighbours (context objects of the program; tests hand in others) --

    property var remoteConsole: RemoteConsole
    property var mqttController: MqttController
    property var sessionManager: LocalSessionManager

    // --- State --------------------------------------------------------------

    property string url: ""
    property bool isOpen: false
    property bool hide: false
    property bool keepWarm: true
    readonly property bool overlayCovers: isOpen
    property bool preparing: false
    property real prepareProgress: 0
    property real prepareReceived: 0
    property real prepareTotal: 0
    readonly property int qpnBrokerPort: 443
    property bool warmLoaded: false
    property string warmUrl: ""
    property bool warmIsDark: false
    readonly property bool appIsDark: VStyle.isDark()
    property string prewarmConnection: ""
    property string pendingNqHost: ""
    property string pendingConnection: ""
    property string pendingQpnFallbackUrl: ""
    property string pendingCookieHost: ""
    property string pendingPortalId: ""
    property bool pendingFavorite: false
    property int appState: Qt.application.state
    property int wasAppState: Qt.application.state
    property int _lastInteractionSeq: -1

    readonly property bool warmNeedsParking: WebViewPlatform.parksOffWindow(Qt.platform.os)
    readonly property bool parked: warmNeedsParking && (isOpen ? !isAtTop : warmLoaded)
    readonly property real warmOffset: parked ? WebViewPlatform.parkingOffset : 0
    readonly property alias webView: webLoader.item

    signal localConsoleFailed(string nqHost)

    visible: (isOpen || (warmLoaded && warmNeedsParking)) && !hide
             && (preparing || webLoader.item !== null)
    opacity: isAtTop && (isOpen || !warmLoaded) ? 1 : 0

    // --- Frame --------------------------------------------------------------

    property bool fullScreen: false
    readonly property real ratio: 16 / 9
    readonly property bool screenIsPortrait: VStyle.isPortrait
    readonly property real mobilePortraitExtraPadding: !VStyle.isDesktop && screenIsPortrait ? 30 : 0
    readonly property real viewTopPadding: fullScreen ? VStyle.safeAreaTop + mobilePortraitExtraPadding
                                                      : 0
    readonly property real viewBottomPadding: fullScreen && !VStyle.isDesktop && screenIsPortrait
                                              ? VStyle.safeAreaBottomCustom : 0
    readonly property real _parentWidth: parent ? parent.width : 0
    readonly property real baseW: fullScreen ? Window.width + 2
                                             : VStyle.isLargeScreen ? Math.min(480, 0.9 * _parentWidth)
                                                                    : 0.9 * _parentWidth
    readonly property real baseH: fullScreen ? Window.height + 2 : baseW / ratio
    readonly property real minW: 180
    readonly property real maxW: parent ? parent.width : 99999
    property real dragOffX: 0
    property real dragOffY: 0
    property real resizeOffW: 0
    readonly property real baseX: fullScreen ? 0 : (VStyle.windowWidth - width) / 2
    readonly property real baseY: fullScreen ? 0 : (VStyle.windowHeight - height) / 2
    readonly property real fullscreenHeight: baseH - viewTopPadding - viewBottomPadding
    readonly property real modeHeight: fullScreen ? fullscreenHeight : height
    readonly property bool isAtTop: parent !== null && _lastVisibleChildOf(parent) === root
    readonly property bool userInteracting: userInteractingTimer.running && isOpen && !fullScreen

    x: baseX + dragOffX + warmOffset
    y: baseY + dragOffY
    width: fullScreen ? baseW : Math.max(minW, Math.min(maxW, baseW + resizeOffW))
    height: fullScreen ? baseH : width / ratio

    // --- Functions called by the page -----------------------------------------

    function prewarm(connection, isQpnGateway) {
        if (!keepWarm || isOpen || preparing || warmUrl !== "" || !remoteConsole || !mqttController)
            return
        _setColorScheme()
        if (isQpnGateway) {
            prewarmConnection = connection
            mqttController.requestGuiHash(connection)
            return
        }
        const host = mqttController.getLocalHost(connection)
        if (host === "")
            return
        remoteConsole.prepareLan(host, mqttController.getLocalSessionCookie(connection),
                                 mqttController.isMqttWssOnLan(connection),
                                 mqttController.isInstallationFavorite(connection),
                                 mqttController.getPortalId(connection), true)
    }

    function openLocal(connection, nqHost, orlinId) {
        if (warmUrl !== "") {
            open(warmUrl)
            return
        }
        beginPreparing()
        pendingNqHost = nqHost
        pendingFavorite = mqttController ? mqttController.isInstallationFavorite(connection) : false
        if (mqttController && mqttController.getLocalHost(connection) !== "") {
            remoteConsole.prepareLan(nqHost, mqttController.getLocalSessionCookie(connection),
                                     mqttController.isMqttWssOnLan(connection), pendingFavorite,
                                     mqttController.getPortalId(connection), false)
            return
        }
        // No gateway link holds a session cookie: a log-in first, which asks
        // for the gateway's password when it is secured.
        pendingCookieHost = nqHost
        pendingPortalId = mqttController ? mqttController.getPortalId(connection) : ""
        sessionManager.tryAccess(nqHost, orlinId)
    }

    function openQpnLocal(connection, fallbackUrl) {
        if (warmUrl !== "") {
            open(warmUrl)
            return
        }
        beginPreparing()
        pendingConnection = connection
        pendingQpnFallbackUrl = fallbackUrl
        prewarmConnection = ""
        // Every time: a firmware update of the gateway changes its build.
        mqttController.requestGuiHash(connection)
    }

    function releaseWarm() {
        if (isOpen)
            return
        prewarmConnection = ""
        if (warmUrl === "" && !warmLoaded)
            return
        warmUrl = ""
        url = ""
        warmLoaded = false
        preparing = false
        if (remoteConsole)
            remoteConsole.close()
    }

    // --- Internal -------------------------------------------------------------

    function _setColorScheme() {
        remoteConsole.setColorScheme(appIsDark ? "dark" : "light")
        warmIsDark = appIsDark
    }

    function _showOpen() {
        isOpen = true
        if (!VStyle.useLargeScreenLayout)
            setFullScreen(true)
        userInteraction()
    }

    function open(targetUrl) {
        if (warmLoaded && targetUrl === url) {
            preparing = false
            _showOpen()
            return
        }
        // The page opens its websocket only once its module has compiled:
        // the broker is dialled while the page loads.
        if (targetUrl.indexOf("127.0.0.1") >= 0 && remoteConsole)
            remoteConsole.warmTunnel()
        url = targetUrl
        preparing = false
        _showOpen()
    }

    function close() {
        if (keepWarm && warmLoaded && warmIsDark === appIsDark) {
            isOpen = false
            fullScreen = false
            return
        }
        isOpen = false
        preparing = false
        url = ""
        pendingNqHost = ""
        pendingConnection = ""
        pendingCookieHost = ""
        warmUrl = ""
        prewarmConnection = ""
        warmLoaded = false
        fullScreen = false
        if (remoteConsole)
            remoteConsole.close()
    }

    function beginPreparing() {
        _setColorScheme()
        prepareProgress = 0
        preparing = true
        _showOpen()
    }

    function prepareQpnBuild(connection, hash, cachedOnly) {
        const host = mqttController.getMqttHost(connection)
        const user = mqttController.qpnUsername
        const portalId = mqttController.getPortalId(connection)
        if (!hash || !host || !user || !portalId)
            return false
        remoteConsole.prepareQpn(hash, host, qpnBrokerPort, user,
                                 mqttController.getQpnBrokerPassword(), portalId,
                                 mqttController.isInstallationFavorite(connection), cachedOnly)
        return true
    }

    function rememberedQpnHash(connection) {
        const portalId = mqttController.getPortalId(connection)
        return portalId ? remoteConsole.rememberedGuiHash(portalId) : ""
    }

    function canPrewarm(connection) {
        return prewarmConnection === connection && pendingConnection === "" && !isOpen
                && !preparing && warmUrl === ""
    }

    function fallbackQpn() {
        pendingConnection = ""
        open(pendingQpnFallbackUrl)
    }

    function formatMb(bytes) {
        return ConsolePage.formatMb(bytes)
    }

    function _lastVisibleChildOf(item) {
        const children = item.children
        for (let i = children.length - 1; i >= 0; --i) {
            if (children[i].visible)
                return children[i]
        }
        return null
    }

    function _onTitleChanged(title) {
        console.log("RemoteConsoleView title changed:", title)
        const message = ConsolePage.titleMessage(title)
        if (!ConsolePage.isNewInteraction(message, _lastInteractionSeq))
            return
        if (message.seq !== undefined)
            _lastInteractionSeq = message.seq
        console.log("User interacted:", message.kind)
        userInteraction()
    }

    // --- Frame functions --------------------------------------------------------

    function setFullScreen(full) {
        if (!full && !VStyle.useLargeScreenLayout && !VStyle.isLargeScreen && !VStyle.isDesktop)
            close()
        VStyle.setFullWindowView(full)
        PlatformHelper.setFullScreen(full)
        fullScreen = full
        if (!isOpen)
            return
        if (full && !screenIsPortrait) {
            dragOffX = 0
            dragOffY = 0
            showFullScreenBar(true, false)
        } else {
            showFullScreenBar(false, false)
            dragOffX = 0
            dragOffY = 0
        }
    }

    function showFullScreenBar(show, immediate) {
        if (show) {
            userInteractingTimer.stop()
            if (immediate)
                fullScreenBarTimer.start()
            else
                waitAndShowFullScreenBar.start()
        } else {
            fullScreenBarTimer.stop()
        }
    }

    function userInteraction() {
        if (!isOpen || fullScreen)
            return
        if (!userInteractingTimer.running) {
            userInteractingTimer.start()
        } else {
            // Counts afresh without stopping, so the controls never flicker.
            userInteractingTimer.repeat = true
            userInteractingTimer.repeat = false
            userInteractingTimer.restart()
        }
    }

    // --- Reactions ------------------------------------------------------------

    Connections {
        target: root.remoteConsole
        ignoreUnknownSignals: true
        function onReady(localUrl) {
            if (root.pendingNqHost !== "" || root.pendingConnection !== "") {
                root.pendingNqHost = ""
                root.pendingConnection = ""
                root.open(localUrl)
                return
            }
            root.warmUrl = localUrl
            if (root.keepWarm) {
                root.remoteConsole.warmTunnel()
                root.url = localUrl
                root.warmLoaded = true
            }
        }
        function onFailed(error) {
            console.warn("Local remote console failed:", error)
            if (root.pendingConnection !== "") {
                root.fallbackQpn()
                return
            }
            root.preparing = false
            if (root.pendingNqHost !== "") {
                const host = root.pendingNqHost
                root.pendingNqHost = ""
                root.localConsoleFailed(host)
            }
        }
        function onProgress(received, total) {
            root.prepareReceived = received
            root.prepareTotal = total
            root.prepareProgress = ConsolePage.progressOf(received, total)
        }
    }

    Connections {
        target: root.mqttController
        ignoreUnknownSignals: true
        function onGuiHashReady(connection, hash) {
            if (root.pendingConnection !== "" && connection === root.pendingConnection) {
                if (!root.prepareQpnBuild(connection, hash, false))
                    root.fallbackQpn()
                return
            }
            if (root.canPrewarm(connection)) {
                root.prewarmConnection = ""
                root.prepareQpnBuild(connection, hash, true)
            }
        }
        function onGuiHashError(error) {
            if (root.pendingConnection !== "") {
                console.warn("gui hash error:", error)
                const connection = root.pendingConnection
                if (!root.prepareQpnBuild(connection, root.rememberedQpnHash(connection), false))
                    root.fallbackQpn()
                return
            }
            const connection = root.prewarmConnection
            if (connection !== "" && root.canPrewarm(connection)) {
                root.prewarmConnection = ""
                root.prepareQpnBuild(connection, root.rememberedQpnHash(connection), true)
            }
        }
    }

    Connections {
        target: root.sessionManager
        ignoreUnknownSignals: true
        function onTryWebSocketAccess(cookie) {
            if (root.pendingCookieHost === "")
                return
            const host = root.pendingCookieHost
            root.pendingCookieHost = ""
            // A session cookie means the secured gateway: a websocket over
            // TLS that presents it.
            root.remoteConsole.prepareLan(host, cookie, true, root.pendingFavorite,
                                          root.pendingPortalId, false)
        }
        function onAccessError(error) {
            if (root.pendingCookieHost === "")
                return
            console.warn("NQ session access failed:", error)
            const host = root.pendingCookieHost
            root.pendingCookieHost = ""
            root.preparing = false
            root.pendingNqHost = ""
            root.localConsoleFailed(host)
        }
    }

    Connections {
        target: root.Window.window
        ignoreUnknownSignals: true
        function onBackRequested(event) {
            if (!root.fullScreen)
                return
            root.setFullScreen(false)
            event.accepted = true
        }
    }

    onAppIsDarkChanged: {
        if (!isOpen && appIsDark !== warmIsDark)
            releaseWarm()
    }
    onAppStateChanged: {
        const was = wasAppState
        wasAppState = appState
        if (was === Qt.ApplicationSuspended && appState !== Qt.ApplicationSuspended
                && (isOpen || warmLoaded) && remoteConsole)
            remoteConsole.reopenLocalEndpoints()
    }
    onScreenIsPortraitChanged: showFullScreenBar(!screenIsPortrait)

    // Only what the view changed is undone: at the program's end the style
    // singleton may already be gone, and a view that never went full screen
    // has no business reaching for it.
    Component.onDestruction: {
        if (fullScreen)
            setFullScreen(false)
    }

    // A warm console whose device stays away is let go, so the web view does
    // not retry for ever; a short loss keeps it.
    Timer {
        interval: 30000
        running: root.hide && !root.isOpen && (root.warmLoaded || root.warmUrl !== "")
        onTriggered: root.releaseWarm()
    }
    Timer {
        id: userInteractingTimer
        interval: 2500
    }
    Timer {
        id: waitAndShowFullScreenBar
        interval: 500
        onTriggered: fullScreenBarTimer.start()
    }
    Timer {
        id: fullScreenBarTimer
        interval: 1500
    }

    ConsoleFrame {
        id: frame
        anchors.fill: parent
        fullScreen: root.fullScreen
        screenIsPortrait: root.screenIsPortrait
        userInteracting: root.userInteracting
        onCloseRequested: root.close()
        onFullScreenRequested: full => root.setFullScreen(full)
        onInteraction: root.userInteraction()
        onDragBy: (dx, dy) => {
            root.dragOffX += dx
            root.dragOffY += dy
        }
        onResizeBy: dw => root.resizeOffW += dw
        onEdgeSwipeBegun: root.showFullScreenBar(true, true)
        barShown: fullScreenBarTimer.running
    }

    Loader {
        id: webLoader
        x: -frame.landscapeBarWidth
        y: root.viewTopPadding
        width: root.visible || root.warmLoaded ? root.width : 0
        height: root.visible || root.warmLoaded ? root.modeHeight : 0
        active: (root.isOpen || root.warmLoaded) && !root.preparing
        sourceComponent: PooledWebView {
            objectName: "remoteConsole"
            url: root.url
            visible: root.visible && (root.isAtTop || root.parked)
            onLoadingChanged: loadRequest => {
                if (loadRequest.status === PooledWebView.LoadSucceededStatus)
                    runJavaScript(ConsolePage.injectedJs, function () {})
            }
            onTitleChanged: root._onTitleChanged(title)
        }
    }

    ConsoleLoadingScreen {
        anchors.fill: parent
        visible: root.preparing
        dark: root.appIsDark
        progress: root.prepareProgress
        received: root.prepareReceived
        total: root.prepareTotal
    }
}
