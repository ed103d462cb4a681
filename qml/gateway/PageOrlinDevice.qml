import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import com.tamselo.tamselo_connect 1.0
import qml

// The page of an NQ gateway, reached on the local network, through the
// portal or over Bluetooth. It lists the devices behind the gateway and,
// once the gateway is known as an installation of the account, shows the
// portal's own pages of it in two more tabs. It opens the gateway's
// console, links to the portal and adds the gateway to the account.
DevicePage {
    id: root

    // --- Neighbours (context objects of the program; tests hand in others) --
    property var portal: MqttController
    property var sessionManager: LocalSessionManager
    property var appSettings: appWindow ? appWindow.settings : null
    // The embedded console; the page makes one in the window's overlay.
    property var remoteConsoleView: null

    // --- State ------------------------------------------------------------------
    property bool reconnectOnActive: false
    readonly property bool gatewayDisconnected: !connected
    readonly property var stackViewItem: StackView.view ? StackView.view.currentItem : null
    readonly property bool stackViewStatus: StackView.status !== StackView.Active
    readonly property bool pageIsActive: StackView.status === StackView.Active
    readonly property bool isMqttEnabled: items !== null && items.isMqttEnabled === true
    readonly property bool isQpnDevice: portal !== null && bindPrefix !== "" && portal.isQpnDevice(bindPrefix) === true
    property var childrenDevicesList: []
    readonly property string remoteConsoleIp: facts.remoteConsoleIp
    readonly property bool remoteConsoleIpValid: facts.remoteConsoleIpValid
    property int remoteConsoleVersion: _storedConsoleVersion()
    readonly property bool isOnline: items !== null && items.isQpnGateway
                                     ? portal !== null && portal.isOnline(bindPrefix) === true
                                     : remoteConsoleIpValid
    readonly property string devicePortalId: facts.devicePortalId
    readonly property string portalIdSite: facts.portalIdSite
    readonly property bool isLanConnection: facts.isLanConnection
    readonly property string matchedIdSite: facts.matchedIdSite
    readonly property bool hasQpnInstallation: facts.hasQpnInstallation
    readonly property string installationId: items !== null && items.isQpnGateway
                                             ? (portal ? String(portal.getInstallationId(bindPrefix)) : "")
                                             : matchedIdSite
    readonly property bool canCreateInstallation: connected && devicePortalId !== ""
                                                  && (!portal || portal.isSignedIntoQpn !== true
                                                      || portalIdSite === "")
    readonly property alias creatingInstallation: addToAccount.creatingInstallation
    readonly property alias createdInstallationName: addToAccount.createdInstallationName
    readonly property bool overlayActive: remoteConsoleView && remoteConsoleView.isOpen
                                          ? remoteConsoleView.userInteracting || !remoteConsoleView.isAtTop
                                          : appWindow
                                            ? appWindow.isOverlayActive === true : false
    property bool showQpnTabs: items !== null && (items.isQpnGateway === true || hasQpnInstallation)
    readonly property var noQpnTabs: [{
            "title": qsTr("Devices"),
            "enabled": true,
            "page": devicesTab
        }]
    readonly property var withQpnTabs: [{
            "title": qsTr("System"),
            "enabled": true,
            "page": dashboardTab
        }, {
            "title": qsTr("Data"),
            "enabled": true,
            "page": dataTab
        }, {
            "title": qsTr("Devices"),
            "enabled": true,
            "page": devicesTab
        }]
    readonly property var tabsModel: showQpnTabs ? withQpnTabs : noQpnTabs
    readonly property var enabledTabs: tabsModel
    // Set, not bound: a binding does not see a tab's loader finish.
    property var swipeViewCurrentItem: null
    property bool wbDashboardLoaded: false
    readonly property string installationAvatar: portal && bindPrefix !== ""
                                                 ? String(portal.getInstallationAvatarPath(bindPrefix)) : ""
    readonly property alias customNameItem: customName
    readonly property alias swipeView: swipeView
    readonly property alias tabBar: tabBar
    readonly property alias addToAccount: addToAccount
    readonly property alias listProductsTimer: listProductsTimer
    property var _passwordDialogObject: null
    // The gateway refused the password posted last: the next question says so.
    property bool _passwordRefused: false
    // The window's log-in dialogs, which leave the password to this page
    // while it exists; kept from the start so the count is given back.
    property var _logInDialogs: null
    // Whether the page made its console view (a test may hand in its own).
    property bool _ownsConsoleView: false

    // --- Portal addresses -----------------------------------------------------
    function getQPNUrl(path, allowBeta) {
        const beta = allowBeta === true
        const full = String(path).indexOf("/") === 0 ? String(path) : "/" + path
        // Read so that the address follows a change of the portal's host.
        const host = portal ? portal.qpnWebHost : ""
        return portal && host !== undefined ? String(portal.qpnWebUrl(full, beta)) : ""
    }

    // --- Tabs -----------------------------------------------------------------
    function selectDevicesTab() {
        for (let i = 0; i < tabsModel.length; ++i) {
            if (tabsModel[i].page === devicesTab) {
                tabBar.currentIndex = i
                swipeView.currentIndex = i
                return
            }
        }
    }

    function _storeLastTab(index) {
        if (appSettings)
            appSettings.lastQpnTab = index
    }

    function _restoreLastTab() {
        const last = appSettings ? Number(appSettings.lastQpnTab) : 0
        if (last < tabsModel.length) {
            tabBar.currentIndex = last
            swipeView.currentIndex = last
        }
    }

    // --- Devices behind the gateway ---------------------------------------------
    function getChildren() {
        return OrlinConsole.childUids(childDevices.value, childServices.value)
    }

    function loadChildrenDevices() {
        if (connected)
            listProductsTimer.restart()
    }

    function pushTroubleshooting() {
        const page = Utils.pageOrPlaceholder(ProductsHelper,
                                             appWindow,
                                             "PageNoMqttDeviceTroubleshooting.qml",
                                             { "bindPrefix": bindPrefix })
        if (page && appWindow)
            appWindow.pushPage(page)
    }

    // --- Console --------------------------------------------------------------
    function _storedConsoleVersion() {
        if (!appSettings || !items || !items.live_data.qpnId.valid)
            return 0
        return Number(appSettings.value("remoteConsoleVersion/" + items.live_data.qpnId.value, 0))
    }

    function setDefaultRemoteConsole(version) {
        if (appSettings && items && items.live_data.qpnId.valid) {
            appSettings.setValue("remoteConsoleVersion/" + items.live_data.qpnId.value, version)
            appSettings.sync()
        }
        remoteConsoleVersion = version
    }

    function _browserAddress(host, path) {
        const https = items !== null && items.httpsPreferred === true
        const webHost = sessionManager ? String(sessionManager.webHost(host, https)) : host
        return (https ? "https://" : "http://") + webHost + path
    }

    function openRemoteConsole() {
        if (!items)
            return
        let host = items.live_data.remoteConsoleHost.valid ? String(items.live_data.remoteConsoleHost.value) : ""
        const generation = OrlinConsole.generation(remoteConsoleVersion, items.guiv1Available,
                                                   items.guiv2Available)
        const portalGateway = items.isQpnGateway === true
        if (portalGateway) {
            host = generation === OrlinConsole.newUi
                    ? getQPNUrl("/installation/" + encodeURIComponent(installationId)
                                + "/remote-console?guiv=2", true)
                    : OrlinConsole.hostOf(getQPNUrl("/", false)) + "/installation/"
                      + encodeURIComponent(installationId) + "/dashboard?openRemoteConsole"
        }
        if (host === "")
            return
        if (generation === OrlinConsole.classicUi) {
            Utils.openLinkInBrowser(_browserAddress(host, "/"))
            return
        }
        if (!remoteConsoleView)
            return
        if (portalGateway) {
            remoteConsoleView.openQpnLocal(bindPrefix, host)
            return
        }
        const qpnId = items.live_data.qpnId.valid ? String(items.live_data.qpnId.value) : ""
        const serial = items.live_data.serialNumber.valid ? String(items.live_data.serialNumber.value) : ""
        remoteConsoleView.openLocal(bindPrefix, host, qpnId !== "" ? qpnId : serial !== "" ? serial : host)
    }

    // The id comes from the device: encoded, it cannot add parameters or
    // paths of its own.
    function openQpnSite() {
        if (!qpnId.valid)
            return
        const productId = items ? Number(items.common.productId.value) : Number(productIdItem.value)
        let url = getQPNUrl("/login?installationIdentifier=" + encodeURIComponent(String(qpnId.value))
                            + "&productId=" + productId, false)
        if (url === "")
            return
        const word = getDeviceType()
        if (word !== "")
            url += "&device=" + word
        Utils.openLinkInBrowser(url)
    }

    function getDeviceType() {
        const id = items ? items.common.productId.value : productIdItem.value
        return OrlinConsole.deviceType(id)
    }

    function openPasswordDialog() {
        if (!_passwordDialogObject)
            _passwordDialogObject = passwordDialogComponent.createObject(root)
        _passwordDialogObject.text = ""
        _passwordDialogObject.open()
    }

    function closePasswordDialog() {
        if (_passwordDialogObject && _passwordDialogObject.visible)
            _passwordDialogObject.close()
    }

    function openCreateInstallationDialog() {
        addToAccount.open()
    }

    // --- Frame ------------------------------------------------------------------
    objectName: "PageOrlinDevice"
    hasProductInfoPage: false
    showContentWhileConnecting: showQpnTabs
    Material.background: VStyle.backgroundPrimaryColor
    itemsComponent: ZUdiItemsOrlinDevice {
        bindPrefix: root.bindPrefix
        connected: root.connected
        portal: root.portal
    }
    settingsPage: items !== null && items.common.connection.value === "Bluetooth" ? settingsComponent : null

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "gatewayTabBar"
        width: parent ? parent.width : implicitWidth
        visible: root.tabsModel.length > 1
        height: visible ? implicitHeight : 0
        currentIndex: swipeView.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor

        Repeater {
            model: root.tabsModel
            DeviceTabButton {
                required property var modelData
                required property int index
                text: modelData.title
                Material.accent: "#ffffff"
                onClicked: {
                    swipeView.forceActiveFocus()
                    tabBar.currentIndex = index
                    swipeView.currentIndex = index
                    root._storeLastTab(index)
                }
            }
        }
    }

    onShowQpnTabsChanged: {
        if (!showQpnTabs)
            return
        if (isLanConnection)
            Qt.callLater(selectDevicesTab)
        // Once shown, the tabs stay for the page's life.
        showQpnTabs = true
    }

    onConnectedChanged: {
        if (!connected && reconnectOnActive) {
            reconnectOnActive = false
            connectToProduct(true)
        }
        if (isMqttEnabled)
            listProductsTimer.restart()
        _restoreLastTab()
    }
    // A gateway that was connected before its page opened (or before the
    // items knew it speaks MQTT) has no change of `connected` left to start
    // the list with.
    onIsMqttEnabledChanged: loadChildrenDevices()

    function _updateCurrentTab() {
        const loader = swipeView.currentItem
        swipeViewCurrentItem = loader && loader.item ? loader.item : null
    }

    function _reconnectIfReturned() {
        if (pageIsActive && stackViewItem === root && reconnectOnActive)
            connectToProduct(false)
    }

    // Looked at once the stack has settled: during a pop the status changes
    // before the stack names its new current page.
    StackView.onActivated: Qt.callLater(_reconnectIfReturned)

    Component.onCompleted: {
        if (appWindow && appWindow.gatewayLogInItem) {
            _logInDialogs = appWindow.gatewayLogInItem
            ++_logInDialogs.pagePasswordPrompts
        }
        // Without the console host (a page under test) there is nothing to show.
        if (!RemoteConsole || remoteConsoleView)
            return
        remoteConsoleView = consoleViewComponent.createObject(Overlay.overlay, {
                                                                  "keepWarm": Qt.binding(function () {
                                                                      return PlatformHelper.canPreloadWebContent()
                                                                  }),
                                                                  "hide": Qt.binding(function () {
                                                                      return !root.connected
                                                                  })
                                                              })
        _ownsConsoleView = remoteConsoleView !== null
    }

    Component.onDestruction: {
        if (_logInDialogs)
            --_logInDialogs.pagePasswordPrompts
        if (remoteConsoleView && typeof remoteConsoleView.releaseWarm === "function")
            remoteConsoleView.releaseWarm()
        // The view sits in the window's overlay, not below the page: without
        // this every visit of the page would leave one behind.
        if (remoteConsoleView && _ownsConsoleView)
            remoteConsoleView.destroy()
    }

    // --- Items the page binds itself --------------------------------------------
    ZUdiItem {
        id: productIdItem
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }
    ZUdiItem {
        id: qpnId
        bind: Utils.path(root.bindPrefix, "/QpnId")
    }
    ZUdiItem {
        id: customName
        bind: Utils.path(root.bindPrefix, "/CustomName")
    }
    ZUdiItem {
        id: childDevices
        bind: Utils.path(root.bindPrefix, "/Interfaces/ChildDevices")
        onValueChanged: root.loadChildrenDevices()
    }
    ZUdiItem {
        id: childServices
        bind: Utils.path(root.bindPrefix, "/Interfaces/ChildServices")
        onValueChanged: root.loadChildrenDevices()
    }

    OrlinPageFacts {
        id: facts
        items: root.items
        portal: root.portal
    }

    OrlinAddToAccount {
        id: addToAccount
        portal: root.portal
        devicePortalId: root.devicePortalId
        customName: root.customNameItem.valid ? root.customNameItem.value : undefined
    }

    Timer {
        id: listProductsTimer
        interval: 50
        onTriggered: root.childrenDevicesList = root.getChildren()
    }

    // Warm once each time the page is active and connected.
    Timer {
        id: warmTimer
        interval: 250
        running: root.pageIsActive && root.connected
        onTriggered: {
            if (root.remoteConsoleView && root.items)
                root.remoteConsoleView.prewarm(root.bindPrefix, root.items.isQpnGateway === true)
        }
    }

    Connections {
        target: root.sessionManager
        ignoreUnknownSignals: true
        function onPasswordRefused() {
            root._passwordRefused = true
        }
        function onRequestPassword() {
            root.openPasswordDialog()
        }
        // The log-in went on or ended: the question is answered.
        function onTryWebSocketAccess() {
            root._passwordRefused = false
            root.closePasswordDialog()
        }
        function onAccessError() {
            root._passwordRefused = false
            root.closePasswordDialog()
        }
    }

    Connections {
        target: root.remoteConsoleView
        ignoreUnknownSignals: true
        function onLocalConsoleFailed(nqHost) {
            Utils.openLinkInBrowser(root._browserAddress(nqHost, "/gui-v2"))
        }
    }

    // --- Content ----------------------------------------------------------------
    SwipeView {
        id: swipeView
        objectName: "gatewaySwipeView"
        anchors.fill: parent
        interactive: !VStyle.isDesktop && !VStyle.useLargeScreenLayout
        enabled: root.connected || root.showQpnTabs
        clip: true

        onCurrentItemChanged: root._updateCurrentTab()
        onCurrentIndexChanged: {
            tabBar.currentIndex = currentIndex
            if (root.connected)
                root._storeLastTab(currentIndex)
        }
        onCountChanged: {
            if (tabBar.currentIndex >= count)
                tabBar.currentIndex = Math.max(0, count - 1)
        }

        Repeater {
            model: root.tabsModel
            Loader {
                id: tabLoader
                required property var modelData
                readonly property bool _webView: modelData.page !== devicesTab
                property bool _kept: false
                width: swipeView.width
                // Unloaded as soon as the page goes: the repeater lets its
                // loaders go only later, and a tab left over until then is
                // torn down by the script engine's collector, which runs the
                // destruction handlers of the tab's dialogs in the middle of
                // a collection and breaks the engine's heap (the next page
                // to open crashed).
                active: !root.inDestruction
                        && (_kept || (modelData.enabled && root.pageIsActive
                                      && !(root._passwordDialogObject && root._passwordDialogObject.visible)))
                sourceComponent: modelData.page
                // A web view left loaded under other pages misbehaves on
                // Android; elsewhere every tab stays once made. Kept after
                // the load, not while the loader is being switched on.
                onLoaded: {
                    if (!(VStyle.isAndroid && _webView))
                        Qt.callLater(() => _kept = true)
                }
                onItemChanged: root._updateCurrentTab()
            }
        }
    }

    EdgeSwipe {
        id: edgeSwipe
        anchors.fill: parent
        edgeWidth: 60
        enabled: root.showQpnTabs && root.pageIsActive && root.wbDashboardLoaded
                 && !(root.remoteConsoleView && root.remoteConsoleView.fullScreen)
        property real _startX: 0
        onSwipeDragBegin: edge => {
                              swipeView.interactive = false
                              _startX = swipeView.contentItem.contentX
                          }
        onSwipeDragUpdate: deltaX => {
                               const last = Math.max(0, (swipeView.count - 1) * swipeView.width)
                               swipeView.contentItem.contentX = Math.min(last, Math.max(0, _startX - deltaX))
                           }
        onSwipeDragEnd: (deltaX, velocityX) => {
                            swipeView.interactive = Qt.binding(function () {
                                return !VStyle.isDesktop && !VStyle.useLargeScreenLayout
                            })
                            swipeView.contentItem.flick(velocityX, 0)
                        }
    }

    // --- Components -------------------------------------------------------------
    Component {
        id: devicesTab
        OrlinDevicesTab {
            page: root
        }
    }

    Component {
        id: dashboardTab
        Pane {
            padding: 0
            Material.background: VStyle.backgroundPrimaryColor
            WebViewQpn {
                anchors.fill: parent
                objectName: "webViewPaneDashboard"
                url: root.installationId !== ""
                     ? root.getQPNUrl("/installation/" + encodeURIComponent(root.installationId)
                                      + "/tc-embed/dashboard", true) : ""
                show: root.pageIsActive && !(root.remoteConsoleView && root.remoteConsoleView.fullScreen)
                hold: root.overlayActive
                isActive: root.swipeViewCurrentItem === parent
                onWebViewLoadCompletedChanged: {
                    if (webViewLoadCompleted)
                        root.wbDashboardLoaded = true
                }
            }
        }
    }

    Component {
        id: dataTab
        Pane {
            padding: 0
            Material.background: VStyle.backgroundPrimaryColor
            WebViewQpn {
                anchors.fill: parent
                objectName: "webViewPaneData"
                dataPage: true
                url: root.wbDashboardLoaded && root.installationId !== ""
                     ? root.getQPNUrl("/installation/" + encodeURIComponent(root.installationId)
                                      + "/tc-embed/data", true) : ""
                show: root.pageIsActive && root.wbDashboardLoaded
                      && !(root.remoteConsoleView && root.remoteConsoleView.fullScreen)
                hold: root.overlayActive
                isActive: root.swipeViewCurrentItem === parent
            }
        }
    }

    Component {
        id: settingsComponent
        PageSettingsOrlinDevice {
            bindPrefix: root.bindPrefix
            items: root.items
            connected: root.connected
        }
    }

    Component {
        id: consoleViewComponent
        RemoteConsoleView {
            objectName: "gatewayConsoleView"
        }
    }

    Component {
        id: passwordDialogComponent
        DialogPassword {
            objectName: "gatewayPasswordDialog"
            width: 250
            title: qsTr("NQ Password")
            description: root._passwordRefused
                         ? qsTr("The gateway did not accept the password. Please try again.")
                         : qsTr("Please, enter the password set for this NQ device")
            onAccepted: {
                root._passwordRefused = false
                if (root.sessionManager)
                    root.sessionManager.postPassword(text)
            }
            onClosed: text = ""
        }
    }
}
