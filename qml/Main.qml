import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.settings
import qml
import com.tamselo.tamselo_connect 1.0

// The one window of the program: its page stack, the settings every page
// shares, the left-hand drawer with the menu, Back handling, the first-run
// popups and the dialogs that belong to no page. Pages created below it reach
// its members by name (stackView, settings, pushPage, back, drawer, ...).
//
// The web-view pool is looked up with typeof: it is not there on every
// platform.
ApplicationWindow {
    id: appWindow

    property alias stackView: _stackView
    property alias settings: _settings
    readonly property alias _drawerItem: drawer
    readonly property alias onboardingPopupItem: onboardingPopup
    readonly property alias onboardingLoaderItem: onboardingLoader
    // The left panel, once made (see shellReady).
    readonly property var drawerPanelItem: drawerPanelLoader.item
    readonly property alias appEventsItem: appEvents
    readonly property alias gatewayLogInItem: gatewayLogIn
    readonly property alias closeQuestionItem: closeQuestion
    readonly property alias featureHighlightsPopupItem: featureHighlightsPopup
    readonly property alias featureHighlightsLoaderItem: featureHighlightsLoader
    property bool installerKxBusPassEntered: false
    property bool overlayPreparing: false
    readonly property bool isOverlayActive: overlayPreparing
                                            || _overlayCovers(Overlay.overlay
                                                              ? Overlay.overlay.children : [])
    readonly property string appLangCode: Translations.selectedLanguage
    // No GPU: shadows are not drawn, and their layers are repainted with
    // every frame of any animation in the window.
    readonly property bool _softwareRenderer: _stackView.GraphicsInfo.api === GraphicsInfo.Software

    // Safe-area insets as the platform reports them. Qt 6.4 reports none, so
    // on the desktop they stay 0; a platform port (or a test) writes them.
    property real safeAreaTopInset: 0
    property real safeAreaBottomInset: 0
    readonly property int safeTop: safeAreaTopInset

    // The platform questions of the start-up, as properties so that the phone
    // and tablet paths can be run on a desktop.
    property bool isDesktopPlatform: VStyle.isDesktop
    property bool isWindowsPlatform: VStyle.isWindows
    property bool isIosPlatform: VStyle.isIos
    property bool isAndroidPlatform: VStyle.isAndroid
    property bool hasValidProfile: VStyle.validProfile

    property bool featuresHLEvaluated: false
    // The menu, the highlights and the onboarding are made after the first
    // frame, which shows the device list alone; until then the highlights
    // count as pending, so the first-run order holds.
    property bool shellReady: false
    property bool _splashRunning: false
    readonly property bool featuresHighlightIsOpen: !featuresHLEvaluated
                                                    || featureHighlightsPopup.visible

    signal backRequested(var event)
    signal wrappedRequested(string title)

    // The flags this Qt knows: the hints that let the content reach under the
    // system's title bar came with later versions, and an unknown name reads
    // as undefined.
    readonly property int _underTitleBarHints: (Qt.ExpandedClientAreaHint || 0)
                                               | (Qt.NoTitleBarBackgroundHint || 0)

    // Never larger than the screen's work area (a 1080-line screen at 200 %
    // has 540 logical lines, a netbook with its panel fewer than 600): the
    // foot of every page must stay in reach.
    width: 800
    height: 600
    minimumWidth: _fitWorkArea(VStyle.appMinimumWidth, _workArea.width)
    minimumHeight: _fitWorkArea(VStyle.appMinimumHeight, _workArea.height)
    visible: true
    title: VStyle.isOsx ? "" : "TamseloConnect"
    flags: Qt.Window | _underTitleBarHints
    Material.background: VStyle.backgroundPrimaryColor
    Material.foreground: VStyle.normalTextColor

    // The work area before the screen reports one (no screen yet) limits nothing.
    function _fitWorkArea(wanted, available) {
        return available > 0 ? Math.min(wanted, available) : wanted
    }

    // Shrinks the window into a smaller work area; a larger one leaves the
    // size the user gave it. Called later, once the limits have followed.
    function _keepInWorkArea() {
        _workArea.keepWindowInside()
    }

    ScreenWorkArea {
        id: _workArea
        window: appWindow
        onSizeChanged: Qt.callLater(appWindow._keepInWorkArea)
        onRestored: Qt.callLater(appWindow._keepInWorkArea)
        // The frame's extents come without an event of their own: a window
        // just restored may be found outside only with the next one.
        onFrameGeometryChanged: Qt.callLater(appWindow._keepInWorkArea)
        Component.onCompleted: appWindow._keepInWorkArea()
    }

    // --- Navigation -----------------------------------------------------------

    // `arg` is a page URL, a component or [page, properties]; a second
    // argument is taken as the properties of a page given alone.
    function pushPage(arg, properties) {
        if (properties !== undefined && !Array.isArray(arg))
            return _stackView.safePush([arg, properties])
        return _stackView.safePush(arg)
    }

    function back() {
        const page = _stackView.currentItem
        if (page && page.backToDeviceList === true)
            _stackView.safePop(null)
        else
            _stackView.safePop()
    }

    // Offers the key to listeners first (an open alerts drawer, a full-screen
    // console); only an unclaimed key leaves the page.
    function handleBackKey() {
        const event = { accepted: false }
        backRequested(event)
        if (!event.accepted)
            back()
    }

    // Pages of the module by file name, wherever in the module the file lies.
    // A page that this build does not have yet opens an honest placeholder.
    property var _pageComponents: ({})

    function pageComponent(fileName) {
        const name = keptMenuPages.nameOf(fileName)
        if (!/^[A-Z][A-Za-z0-9_]*$/.test(name))
            return null
        if (_pageComponents[name] !== undefined)
            return _pageComponents[name]
        let component = null
        try {
            component = Qt.createQmlObject("import QtQuick\nimport qml\nComponent { " + name + " {} }",
                                           appWindow, "page_" + name)
        } catch (e) {
            component = null
        }
        _pageComponents[name] = component
        return component
    }

    // [component, properties] for the page named `fileName`, or the
    // placeholder page that says the page is not there.
    function pageArgument(fileName, properties) {
        const component = pageComponent(fileName)
        if (component)
            return [component, properties === undefined ? {} : properties]
        console.warn("Page not available in this build:", fileName)
        const prefix = properties !== undefined && properties.bindPrefix !== undefined
                ? properties.bindPrefix : ""
        return [notAvailableComponent, { missingPage: String(fileName), bindPrefix: prefix }]
    }

    Component {
        id: notAvailableComponent
        PageNotAvailable {}
    }

    KeptMenuPages {
        id: keptMenuPages
        stack: _stackView
        window: appWindow
    }

    function keptPage(fileName) {
        return keptMenuPages.page(fileName)
    }

    // Opens the page of a menu entry: the one kept from before, or a new one
    // that the window holds. Returns the page, or null when the page on top
    // holds the stack.
    function openMenuPage(fileName) {
        const page = keptMenuPages.open(fileName)
        return page === undefined ? pushPage(pageArgument(fileName)) : page
    }

    // --- Closing ----------------------------------------------------------------

    // What closing would cost, as the pages on the stack and the kept pages
    // say it; empty when nothing is lost.
    function closeCost() {
        const costs = []
        const add = function (page) {
            if (page && page.closeCost !== undefined && page.closeCost !== "" && costs.indexOf(page.closeCost) < 0)
                costs.push(page.closeCost)
        }
        for (let i = 0; i < _stackView.depth; ++i)
            add(_stackView.get(i, StackView.DontLoad))
        keptMenuPages.pages().forEach(add)
        return costs.join("<br><br>")
    }

    property bool _closeConfirmed: false

    // A person closing the window, a desktop's log-out (its SIGTERM reaches
    // the window as a close) or the program's own quit: while a page would
    // lose its work, the window stays and asks.
    onClosing: (close) => {
        if (_closeConfirmed)
            return
        const cost = closeCost()
        if (cost === "")
            return
        close.accepted = false
        // Also while it is still fading out from the last answer.
        closeQuestion.open()
    }

    VMessageDialog {
        id: closeQuestion
        objectName: "closeQuestion"
        // What closing costs while the question is open: work that ends
        // behind it (an update's last blocks) costs nothing any more.
        readonly property string cost: visible ? appWindow.closeCost() : ""
        title: qsTr("Close TamseloConnect?")
        text: cost !== "" ? cost : qsTr("What was running has ended: closing now loses nothing.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        // Enter keeps the window: closing is the choice that costs. "Keep
        // open" has the keys, drawn, so Return and Space keep it.
        acceptsOnEnter: false
        onVisibleChanged: {
            if (visible)
                standardButton(Dialog.Cancel).forceActiveFocus(Qt.TabFocusReason)
        }
        Component.onCompleted: {
            standardButton(Dialog.Ok).text = qsTr("Close anyway")
            standardButton(Dialog.Cancel).text = qsTr("Keep open")
        }
        onAccepted: {
            appWindow._closeConfirmed = true
            appWindow.close()
        }
    }

    // --- Start-up -------------------------------------------------------------

    function loadDevicesList() {
        if (_stackView.depth === 0)
            _stackView.push(deviceListComponent)
    }

    // Whether version text `a` is newer than `b`; the second part is a whole
    // number ("6.100" is newer than "6.51"), and a missing part compares false.
    function compareVersions(a, b) {
        const pa = String(a).split(".")
        const pb = String(b).split(".")
        const majorA = parseInt(pa[0], 10)
        const majorB = parseInt(pb[0], 10)
        if (majorA === majorB)
            return parseInt(pa[1], 10) > parseInt(pb[1], 10)
        return majorA > majorB
    }

    function evalFeaturesHighlights() {
        featureHighlightsLoader.active = true
        const set = featureHighlightsLoader.item
        if (set && compareVersions(set.version, _settings.lastSeenHighlightsVersion)
                && set.count > 0)
            featureHighlightsPopup.open()
        else
            featureHighlightsLoader.source = ""
        featuresHLEvaluated = true
    }

    function setWindowSize() {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    // The style's inset values from the platform's insets; see safeTop.
    function setStatusBarHeight() {
        const values = statusBarValues(safeAreaTopInset, safeAreaBottomInset,
                                       (flags & (Qt.NoTitleBarBackgroundHint || 0)) !== 0,
                                       isIosPlatform, isAndroidPlatform, VStyle.maxSafeAreaBottom)
        for (const key in values)
            VStyle[key] = values[key]
    }

    // Pure so that every platform's answer can be checked on the desktop.
    function statusBarValues(top, bottom, underTitleBar, ios, android, maxBottom) {
        if (!underTitleBar)
            return { statusBarHeight: 16 }
        // Some phones report an excessive top inset.
        const capped = Math.min(top, 56)
        const safeBottom = bottom > 15 && !ios ? bottom : 0
        const values = {
            statusBarHeight: capped,
            safeAreaTop: capped,
            safeAreaBottom: safeBottom,
            safeAreaBottomCustom: safeBottom === 0 && (ios || android) ? 20 : 0
        }
        if (bottom > maxBottom)
            values.maxSafeAreaBottom = bottom
        return values
    }

    function _overlayCovers(children) {
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.overlayCovers === undefined || child.overlayCovers === true)
                return true
        }
        return false
    }

    function _context(name) {
        switch (name) {
        case "ProductsHelper": return ProductsHelper
        case "ProfileManager": return ProfileManager
        case "updateChecker": return updateChecker
        case "LockedScreenController": return LockedScreenController
        case "WebViewPool": return typeof WebViewPool !== "undefined" ? WebViewPool : null
        }
        return null
    }

    Component.onCompleted: {
        // A missing object leaves what the back end may have handed over.
        const productsHelper = _context("ProductsHelper")
        if (productsHelper)
            Products.ProductsHelper = productsHelper
        const profileManager = _context("ProfileManager")
        if (profileManager)
            Products.ProfileManager = profileManager
        if (isWindowsPlatform)
            flags = Qt.Window
        _splashRunning = hasValidProfile && !isDesktopPlatform && _startSplash()
        if (!_splashRunning)
            loadDevicesList()
        setWindowSize()
        const checker = _context("updateChecker")
        if (isWindowsPlatform && !PlatformHelper.isDebugBuild && checker)
            checker.checkForUpdates()
        PlatformHelper.keepScreenOn = _settings.keepScreenOn
        const lock = _context("LockedScreenController")
        if (lock && typeof lock.checkLockScreenMode === "function")
            lock.checkLockScreenMode(_stackView)
        PlatformHelper.notifyQtFinishedLoading()
        VStyle.themeMode = _settings.themeMode
        Utils.appLangCode = appLangCode
    }

    // The highlights are evaluated here (or at the end of the splash), then
    // the menu is made, which starts the first-run onboarding if it is due.
    function _completeShell() {
        if (shellReady)
            return
        shellReady = true
        if (!_splashRunning)
            evalFeaturesHighlights()
        drawerPanelLoader.setSource("shell/LeftPanel.qml", { drawer: drawer, isDrawer: true })
        drawerPanelLoader.active = true
    }

    // Emitted on this thread just before a frame is synchronised: the
    // deferred call runs once that frame is on its way. Disconnected once
    // the shell is made, so that later frames call no script.
    Connections {
        target: appWindow.shellReady ? null : appWindow
        function onAfterAnimating() {
            Qt.callLater(appWindow._completeShell)
        }
    }

    // A window that draws no frame (hidden, or a platform without frames)
    // still gets its menu.
    Timer {
        interval: 1000
        running: !appWindow.shellReady
        onTriggered: appWindow._completeShell()
    }

    onWidthChanged: setWindowSize()
    onHeightChanged: setWindowSize()
    onVisibleChanged: if (visible) setWindowSize()
    onSafeTopChanged: setStatusBarHeight()
    onAppLangCodeChanged: Utils.appLangCode = appLangCode

    // --- Settings -------------------------------------------------------------

    // No category: the keys sit at the top level of the program's store.
    Settings {
        id: _settings
        property bool stopAskingEnableLocation: false
        property bool stopShowingStrevinAndroidWarning: false
        property bool locationPremissionsFirstTime: true
        property string lastSeenHighlightsVersion: "0.0"
        property int lastActiveDevicesListPage: 0
        property bool keepScreenOn: false
        property bool pendingScan: false
        property int themeMode: 0
        property int lastQpnTab: 0
    }

    // --- Items ------------------------------------------------------------------

    // The band of the bottom safe area stays free (this Qt's window has no
    // paddings of its own).
    VStackView {
        id: _stackView
        objectName: "stackView"
        anchors.fill: parent
        anchors.bottomMargin: VStyle.safeAreaBottom
        onDepthChanged: {
            if (depth < 2 && drawerPanelLoader.item)
                drawerPanelLoader.item.currentIndex = 0
        }
    }

    Shortcut {
        objectName: "backShortcut"
        sequences: ["Esc", "Back"]
        enabled: _stackView.depth > 1
                 && !(_stackView.currentItem && _stackView.currentItem.backKeyDisabled === true)
        onActivated: appWindow.handleBackKey()
    }

    // Idle pooled web views are parked here: off screen, but inside the
    // window, so their native views survive.
    Item {
        id: webViewPoolHost
        x: -100000
        y: -100000
        width: 1
        height: 1
        Component.onCompleted: {
            const pool = appWindow._context("WebViewPool")
            if (pool)
                pool.host = webViewPoolHost
        }
    }

    // The content reaches under the title bar: this band moves the window.
    Item {
        id: titleBarDragArea
        objectName: "titleBarDragArea"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: appWindow.safeTop + 10
        enabled: appWindow.isDesktopPlatform

        DragHandler {
            target: null
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onActiveChanged: {
                if (active)
                    appWindow.startSystemMove()
            }
        }

        TapHandler {
            onDoubleTapped: {
                if (appWindow.visibility === Window.Maximized)
                    appWindow.showNormal()
                else
                    appWindow.showMaximized()
            }
        }
    }

    Rectangle {
        id: androidNavigationButtonRect
        width: appWindow.width
        height: VStyle.safeAreaBottom
        anchors.bottom: parent.bottom
        color: VStyle.primaryColor
    }

    Drawer {
        id: drawer
        objectName: "drawer"
        width: appWindow.isDesktopPlatform ? 256
                                           : Math.min(appWindow.width, appWindow.height) * 2 / 3
        height: appWindow.height
        x: VStyle.statusBarHeight
        topPadding: 0
        bottomPadding: VStyle.safeAreaBottom
        clip: true

        // The style's shadow layer, which the software renderer draws blank
        // and paints again with every frame of any animation in the window.
        Binding {
            target: drawer.background
            property: "layer.enabled"
            value: false
            when: appWindow._softwareRenderer
        }

        // By file, not inline: the panel's types load after the first frame.
        Loader {
            id: drawerPanelLoader
            objectName: "drawerPanel"
            active: false
            width: drawer.width + 1
            height: drawer.height
        }
    }

    // The partner-profile splash of phones and tablets (z 2, over the stack).
    Loader {
        id: profileSplashScreenPage
        z: 2
        anchors.fill: parent
        active: false
        onLoaded: item.running = true

        Connections {
            target: profileSplashScreenPage.item
            ignoreUnknownSignals: true
            function onAboutToFinish() { appWindow.loadDevicesList() }
            function onSplashTerminated() { appWindow.evalFeaturesHighlights() }
        }
    }

    // The splash page comes with the profile pages; without it the start
    // goes on as on the desktop.
    function _startSplash() {
        const splash = pageComponent("ProfileSplashScreen.qml")
        if (!splash)
            return false
        profileSplashScreenPage.sourceComponent = splash
        profileSplashScreenPage.active = true
        return true
    }

    Component {
        id: deviceListComponent
        DeviceList {}
    }

    Popup {
        id: featureHighlightsPopup
        objectName: "featureHighlightsPopup"
        // The keys are on the highlights while they show, not on the page
        // behind them.
        focus: true
        x: 0
        y: 0
        z: 1
        width: VStyle.windowWidth
        height: VStyle.windowHeight
        padding: 0
        Material.background: VStyle.primaryColor
        // Shadows are made when a popup first shows (see VDialog). The
        // software renderer draws no shadow, but repaints the shadow's layer
        // with every frame of any animation (the scan spinner beneath).
        Material.elevation: visible && !appWindow._softwareRenderer ? 24 : 0

        Loader {
            id: featureHighlightsLoader
            objectName: "featureHighlightsLoader"
            anchors.fill: parent
            active: false
            source: "shell/AssembledFeatureHighlights.qml"
        }
    }

    Popup {
        id: onboardingPopup
        objectName: "onboardingPopup"
        z: 1
        // Escape closes a popup only while it has the focus. The panel it
        // opens beside takes the focus as it opens: the tour takes it back.
        focus: true
        leftPadding: rightPadding
        Material.background: VStyle.onboardingColor
        Material.elevation: visible && !appWindow._softwareRenderer ? 24 : 0
        visible: appWindow.featuresHLEvaluated && !appWindow.featuresHighlightIsOpen
                 && onboardingLoader.item !== null
        // The tour is what is read first: its NEXT takes the keys, also
        // from the menu it opens over (Tab does not leave a popup).
        onOpened: {
            if (onboardingLoader.item)
                onboardingLoader.item.nextButton.forceActiveFocus(Qt.TabFocusReason)
            else
                forceActiveFocus(Qt.TabFocusReason)
        }
        onClosed: {
            if (onboardingLoader.item)
                onboardingLoader.item._closeOnboarding()
        }

        Loader {
            id: onboardingLoader
            objectName: "onboardingLoader"
            anchors.fill: parent
            anchors.bottomMargin: VStyle.safeAreaBottom
        }
    }

    // --- Application-wide events -------------------------------------------------

    AppEvents {
        id: appEvents
        window: appWindow
    }

    // The certificate, password and failure dialogs of gateway log-ins.
    GatewayLogInDialogs {
        id: gatewayLogIn
        objectName: "gatewayLogIn"
    }
}
