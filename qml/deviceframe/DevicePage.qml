import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import com.tamselo.tamselo_connect 1.0
import qml

// The frame every product page stands on: the bond to one device service
// (bindPrefix), its data-item object, connecting while the page is shown,
// the header with the settings/info button, the side panel with the
// settings or product-info page, the alerts drawer and the blur with a
// connection or fetching pane while the device's data is not there yet.
//
// Product pages and what they create find the frame's properties by name;
// the side-panel stack `stackView` and the serial item `_serialNumber` are
// reached by name from the frame's own components as well.
VPage {
    id: root

    // --- Set by product pages and openers ------------------------------------
    property alias itemsComponent: itemsLoader.sourceComponent
    property alias settingsPage: settingsPageLoader.sourceComponent
    property alias headerExtraItems: pageHeader.extraItems
    default property alias content: _content.contentData
    property bool hasProductInfoPage: true
    property bool showContentWhileConnecting: false
    property bool blurPage: false
    property bool showSettingsBadge: false
    property bool isStrevin: false
    property bool warnDefaultPinCode: items !== null && items.isDefaultPin === true
                                      && _serialNumber.requestFinished
                                      && !_settingFlag("allowDefaultPin/")
    // Set by the frame while the mandatory-update page it pushed is open, so
    // that the page is pushed once and the prompts keep out of its way.
    property alias updatePageActive: _updates.pageActive

    // --- Read by product pages ------------------------------------------------
    readonly property alias items: itemsLoader.item
    readonly property alias notifications: alarmsNotificationPanel
    // The page's bottom that the closed alert drawer covers (its bar and the
    // cards of unseen alerts): content under the drawer ends above it.
    readonly property real alertsCoveredHeight: alarmsNotificationPanel.coveredHeight
    readonly property var product: DevicePages.details(_productId.valid ? _productId.value : undefined)
    property string pid: _productId.valid ? String(_productId.value) : ""
    property int fwVersion: _fwVersion.valid ? Number(_fwVersion.value) : 0
    property bool connected: isDemoProduct ? completed && !_link.connectPending
                                           : _linkState.connectedValue
    property bool connect: isDemoProduct ? true : _linkState.connectRequested
    property bool isDemoProduct: bindPrefix.indexOf(".faketarget") !== -1
    property bool completed: false
    // When the page was made (ms since the epoch): its item set counts what
    // arrived since then as read for it, whichever reader of the page asked.
    readonly property double pageOpenedAt: Date.now()
    property bool itemsLoadAllowed: false
    property double connectionProgress: _linkState.progress
    property double maxConnectionProgress: 0
    property int reconnectionCount: 0
    property bool connectable: true
    readonly property bool connectionTypeBluetooth: _connection.value === "Bluetooth"
    readonly property bool connectionTypeMqtt: _connection.value === "MQTT"
    readonly property bool connectionTypeKxDirect: _connection.value === "ZA.Vuravi"
    readonly property bool connectionTypeKxBus: _connection.value === "ZI.Var"
    readonly property bool connectionTypeModbusUdp: _connection.value === "ModbusUdp"
    readonly property bool isWiredConnection: connectionTypeKxBus || connectionTypeKxDirect
    // Kept once seen: a wired device that is unplugged takes its service,
    // and with it the connection type, away while the page still waits. The
    // item service names a serial interface "USB" or "Serial".
    property bool _wiredLink: false
    readonly property bool _onWire: isWiredConnection || _connection.value === "USB"
                                    || _connection.value === "Serial"
    readonly property bool isOrlinChild: _parentDevice.valid
                                         && String(_parentDevice.value).indexOf(".orlin") !== -1
    readonly property bool isOrlinChildAndBusy: isOrlinChild && _mqttBusy && !isMqttInitialSyncCompleted
    property bool isMqttInitialSyncCompleted: false
    readonly property DeviceUpdatesList updateList: _updates.list
    readonly property bool mandatoryUpdateAvailable: _updates.mandatoryAvailable
    property bool updateAvailable: _isTrue(_updateAvailable.value) || showUpdateButtonForEvcs
    readonly property bool isAnEvcs: items !== null && items.isAnEvcs === true
    readonly property bool evcsOnlineUpdateAvailable: items !== null && items.isOnlineUpdateAvailable === true
    readonly property bool showUpdateButtonForEvcs: isAnEvcs && evcsOnlineUpdateAvailable
    property bool settingsPageIsActive: stackView.state === "expanded"
                                        && stackView.width >= VStyle.minimumSidePageWidth
    property bool roomForTwoPages: VStyle.useLargeScreenLayout
    // The page's width left of the side panel as it stands or slides; a
    // narrow window's panel covers the whole page, which then keeps its width.
    readonly property real widthBesidePanel: roomForTwoPages ? Math.min(width, stackView.x) : width
    property bool mainStackViewBusy: _appWindow !== null && _appWindow.stackView.busy
    // The application's state; tests set it to play the window being hidden.
    property int appState: Qt.application.state
    property bool handleAppState: !VStyle.isDesktop || isWiredConnection
    property bool ignoreDisconnects: _appWindow !== null && _appWindow.stackView.currentItem !== null
                                     && _appWindow.stackView.currentItem.ignoreDisconnects === true
    property bool inDestruction: false
    // The page the user sees: the top of the application stack (a page made
    // outside a stack is on show on its own).
    readonly property bool _onShow: _appWindow === null || _appWindow.stackView.currentItem === root
    readonly property string pinCodeBindPrefix: connected && items !== null && items.parentPinCodeService
                                                && items.parentPinCodeService !== ""
                                                ? items.parentPinCodeService : bindPrefix
    property bool announceBleBroadcast: connectionTypeBluetooth
    readonly property bool showPinDialog: _platform !== null && _platform.waitingForPinCode === true

    property var _pinDialogObject: null
    readonly property alias _dialogUnableToConnect: _link.unableToConnectDialog

    // --- Services looked up once by name; absent, the frame does without ------
    readonly property var _appWindow: appWindow
    readonly property var _platform: PlatformHelper
    readonly property var _quickConnect: QuickConnectFromQR
    readonly property var _mqtt: MqttController
    readonly property bool _mqttBusy: _mqtt !== null && _mqtt.isBusy === true
    readonly property bool _screenLocked: LockedScreenController.lockEnabled === true

    signal connectionFailed()

    function _isTrue(v) {
        return v === true || v === 1
    }

    function _settingFlag(prefix) {
        if (!_appWindow || !_appWindow.settings || !_serialNumber.valid)
            return false
        var v = _appWindow.settings.value(prefix + _serialNumber.value, false)
        return v === true || v === "true"
    }

    function _isActivePage() {
        return _appWindow !== null && _appWindow.stackView.currentItem === root
    }

    // A covered page never leaves: the pages above it are another device's
    // or the user's work.
    function _popToDeviceList() {
        if (_appWindow && _onShow)
            _appWindow.stackView.pop(null)
    }

    function _emitQuickConnect(name) {
        if (_quickConnect && typeof _quickConnect[name] === "function")
            _quickConnect[name]()
    }

    function setConnect(value) {
        // The gateway manages the links of the devices behind it.
        if (isOrlinChild)
            return
        _linkState.setConnect(value)
    }

    function connectToProduct(val) {
        setConnect(val)
    }

    function closeBlePinDialog() {
        if (_platform)
            _platform.cancelBlePinRequest()
        if (_pinDialogObject && _pinDialogObject.visible)
            _pinDialogObject.close()
    }

    function _setItemsLoadAllowed() {
        if (itemsLoadAllowed)
            return
        itemsLoadAllowed = true
        console.info("Items allowed to load:", itemsLoadAllowed)
    }

    function checkMandatoryUpdates() {
        _updates.check()
    }

    function openDefaultPinCodeWarnDialog() {
        _notices.openDefaultPinCodeWarning()
    }

    function openBleBroadcastAnnouncement() {
        _notices.openBleBroadcastAnnouncement()
    }

    header: Item {}
    Material.background: VStyle.devicePageBackgroundColor
    backKeyDisabled: stackView.state === "expanded"
    warnBeforePop: _content.warnBeforePop
    keepActive: _content.keepActive
    backToDeviceList: _content.backToDeviceList

    onMainStackViewBusyChanged: {
        console.info("Stack busy changed,", mainStackViewBusy)
        _startWhenShown()
    }

    function _startWhenShown() {
        if (mainStackViewBusy || completed)
            return
        _link.connectSoon()
        completed = true
        if (connected)
            _setItemsLoadAllowed()
    }

    on_OnShowChanged: _link.pageShownChanged()

    on_OnWireChanged: {
        if (_onWire)
            _wiredLink = true
    }

    onConnectedChanged: {
        if (!connected) {
            stackView.state = ""
            isMqttInitialSyncCompleted = false
        } else {
            _setItemsLoadAllowed()
            _link.connectedAgain()
        }
        if (_productId.valid)
            checkMandatoryUpdates()
        if (items !== null)
            items.connected = connected
        if (connected && connectionTypeBluetooth && items !== null && items.isDefaultPin === true
                && _serialNumber.valid && !_settingFlag("allowDefaultPin/") && !mandatoryUpdateAvailable
                && !updatePageActive)
            openDefaultPinCodeWarnDialog()
    }
    onMandatoryUpdateAvailableChanged: {
        if (_productId.valid)
            checkMandatoryUpdates()
    }
    onCompletedChanged: {
        if (_productId.valid)
            checkMandatoryUpdates()
    }
    onConnectableChanged: {
        if (connectionTypeBluetooth && !connectable && _isActivePage())
            _link.openBluetoothBusy()
        _emitQuickConnect("errorConnectingToDevice")
    }
    onAppStateChanged: {
        if (!handleAppState || updateList.updateBusy)
            return
        if (appState !== Qt.ApplicationActive && appState !== Qt.ApplicationInactive) {
            _link.disconnectSoon()
        } else {
            _link.cancelDisconnect()
            if (!connected)
                _link.connectSoon()
        }
    }
    onShowPinDialogChanged: {
        if (showPinDialog) {
            if (!_pinDialogObject)
                _pinDialogObject = _dialogs.makePinRequest()
            _pinDialogObject.requestPin(_content.title)
        } else {
            closeBlePinDialog()
        }
    }
    onWarnDefaultPinCodeChanged: {
        if (warnDefaultPinCode && root.StackView.index === 1 && !settingsPageIsActive)
            _notices.restartDelay()
    }
    onIsOrlinChildAndBusyChanged: {
        if (!isMqttInitialSyncCompleted)
            _link.checkSyncSoon()
    }

    Component.onCompleted: {
        if (_onWire)
            _wiredLink = true
        _link.startWatchdog()
        // A page made outside a stack has no transition to wait for.
        if (!_appWindow)
            return
        if (!mainStackViewBusy)
            Qt.callLater(_startWhenShown)
    }

    Component.onDestruction: {
        inDestruction = true
        closeBlePinDialog()
        setConnect(false)
        if (isDemoProduct) {
            _linkState.setConnected(false)
            _productId.setValue(undefined)
        }
        _emitQuickConnect("errorConnectingToDevice")
    }

    // --- Items of the device service ----------------------------------------
    ZUdiItem { id: _productId; bind: Utils.path(root.bindPrefix, "/ProductId") }
    ZUdiItem { id: _serialNumber; bind: Utils.path(root.bindPrefix, "/Serial") }
    ZUdiItem { id: _connection; bind: Utils.path(root.bindPrefix, "/Mgmt/Connection") }
    ZUdiItem { id: _fwVersion; bind: Utils.path(root.bindPrefix, "/FirmwareVersion") }
    ZUdiItem { id: _updateAvailable; bind: Utils.path(root.bindPrefix, "/Update/Available") }
    ZUdiItem {
        id: _connectableItem
        bind: Utils.path(root.bindPrefix, "/Connectable")
        function _follow() {
            if (valid)
                root.connectable = !!value
        }
        onValueChanged: _follow()
        onValidChanged: _follow()
    }
    ZUdiItem { id: _parentDevice; bind: Utils.path(root.bindPrefix, "/Interfaces/ParentDevice") }
    // --- Content ---------------------------------------------------------------
    RowLayout {
        id: contentRow
        spacing: 0
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: demoProductRect.top

        VPage {
            id: _content
            objectName: "devicePageContent"
            bindPrefix: root.bindPrefix
            // A device that was never named answers with an empty name.
            readonly property string _deviceTitle: root.items !== null && root.items.common.customName.valid
                                                   && String(root.items.common.customName.value) !== ""
                                                   ? root.items.common.customName.text
                                                   : DevicePages.productName(root.product)
            // A device that is away (unplugged, say) takes its name and
            // product with it: the page still shows whose it is.
            property string _lastTitle: ""
            on_DeviceTitleChanged: {
                if (_deviceTitle !== "")
                    _lastTitle = _deviceTitle
            }
            title: _deviceTitle !== "" ? _deviceTitle : _lastTitle
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: Math.min(root.width, VStyle.minimumPageWidth)
            Layout.preferredWidth: root.width
            Material.background: VStyle.backgroundPrimaryColor
            clip: true
            bottomPadding: !VStyle.useLargeScreenLayout ? root.alertsCoveredHeight : 0
            backButtonDisabled: root._screenLocked
            keepActive: backButtonDisabled ? qsTr("Demo product locked.") : ""
            warnBeforePop: root._bleOffWarning()

            header: DevicePageHeader {
                id: pageHeader
                objectName: "pageHeader"
                title: _content.title
                // The header's tabs stay beside the panel, none under it.
                extraItemsWidth: root.widthBesidePanel
                settingsEnabled: root.connected && (settingsPageLoader.active || infoPageLoader.active)
                                 && !root.isOrlinChildAndBusy
                hasSettingsPage: !!settingsPageLoader.sourceComponent
                showBadge: (root.showSettingsBadge || root.updateAvailable
                            || (root.items !== null
                                && root._isTrue(root.items.common.bleDongleUpdateAvailable.value)))
                           && !root.connectionTypeKxBus
                orlinChild: root.isOrlinChild
                orlinBusy: root.isOrlinChildAndBusy
                onBackClicked: {
                    if (root._appWindow)
                        root._appWindow.back()
                }
                onSettingsClicked: {
                    if (settingsPageLoader.sourceComponent)
                        settingsPageLoader.asynchronous = false
                    stackView.state = "expanded"
                }
            }
        }
    }

    // Leaving after Bluetooth was switched off during this visit loses the
    // device, for good on some products: the user confirms it first.
    function _bleOffWarning() {
        if (items === null || items.common.connection.value !== "Bluetooth" || items.bleHasChanged !== true
                || Number(items.common.bleMode.value) !== 0)
            return ""
        var permanent = (Number(items.ble_capabilities.bleModeOffIsPermanent.value) === 1 && pid !== "49185")
                || (items.common.hasBleOffRecoveryTime.valid && !!items.common.hasBleOffRecoveryTime.value
                    && Number(items.common.bleOffRecoveryTime.value) === 0
                    && !!items.common.bleOffRecoveryTimeZeroIsPermanent.value)
        if (permanent)
            return qsTr("You chose to disable Bluetooth for this device. Returning to the device list, disconnects you from the device and there is no way to enable Bluetooth ever again.")
        return qsTr("You chose to disable Bluetooth for this device. Returning to the device list, disconnects you from the device and Bluetooth connection won't be possible.")
                + "<a href='https://" + Utils.shortLinkHost + "/TamseloConnect-reenable-bluetooth'>"
                + qsTr("Check the manual to know how to enable it again") + "</a>."
    }

    // A data-item object without a live-data group never reports live data
    // ready: its page (a dongle's, say) has nothing to wait for.
    readonly property bool _waitsForLiveData: !isDemoProduct && !connectionTypeKxBus && !connectionTypeMqtt
                                              && !isOrlinChild && _hasLiveDataGroup(items)

    function _hasLiveDataGroup(set) {
        if (set === null)
            return false
        for (var key in set) {
            var v = set[key]
            if (key.indexOf("live_data") !== -1 && v !== null && typeof v === "object"
                    && v.objectName === "ZUdiItemGroup")
                return true
        }
        return false
    }
    readonly property bool _liveDataReady: items !== null && items.liveDataReady === true
    readonly property bool blurVisible: !mainStackViewBusy
                                        && (blurPage || (!connected && !showContentWhileConnecting)
                                            || (!_liveDataReady && _waitsForLiveData)
                                            || (VStyle.useLargeScreenLayout && alarmsNotificationPanel.opened))

    FastBlur {
        id: pageBlur
        objectName: "pageBlur"
        anchors.fill: contentRow
        anchors.topMargin: pageHeader.height
        source: _content.contentItem
        radius: 64
        // Drawn from its own texture with each frame of the connecting
        // spinner over it, blurred again only when the page beneath changes.
        // The software renderer draws no blur, and would paint the cache's
        // layer again with every frame.
        cached: GraphicsInfo.api !== GraphicsInfo.Software
        enabled: !root.mainStackViewBusy
        visible: root.blurVisible
    }

    DevicePageFetchPane {
        id: fetchPane
        objectName: "fetchPane"
        anchors.centerIn: parent
        visible: pageBlur.visible && !_linkState.overlayShown && !root._liveDataReady
                 && !root.isDemoProduct && !root.connectionTypeKxBus
        isStrevin: root.isStrevin
        lteM: !!(root.product && root.product.lteM)
    }

    // --- Side panel -----------------------------------------------------------
    DevicePageSidePanel {
        id: stackView
        objectName: "sidePanel"
        // It ends above the demo banner drawn over its foot (a stack gives
        // its pages its whole height, whatever its padding): a row the keys
        // scroll to at the bottom shows whole.
        height: root.height - (demoProductRect.visible && !demoProductRect.alertsShown ? demoProductRect.height : 0)
        width: root.roomForTwoPages ? VStyle.minimumSidePageWidth : root.width
        anchors.right: parent.right
        bottomPadding: alarmsNotificationPanel.visible ? alarmsNotificationPanel.notificationBarHeight : 0
        popupPage: _popupPage
        pageVisible: root.visible
        returnKeysTo: pageHeader.settingsButton
    }

    // The loaders only build the pages, which stand in the side panel once
    // pushed and come back here when it lets them go. A page still being
    // built, or let go, sits at the frame's corner: hidden, so that its tool
    // bar neither shows over the header nor takes the back arrow's clicks.
    Loader {
        id: settingsPageLoader
        visible: false
        active: sourceComponent !== null && itemsLoader.status === Loader.Ready
        asynchronous: true
        // The product information stood in the panel until now; its loader
        // destroys it, and a stack left holding it would pop into a page that
        // is gone (a crash on closing the panel).
        onStatusChanged: {
            if (status === Loader.Ready) {
                stackView.clear(StackView.Immediate)
                stackView.push(item, {}, StackView.Immediate)
            }
        }
        onSourceComponentChanged: stackView.pop(null, StackView.Immediate)
    }

    Loader {
        id: infoPageLoader
        visible: false
        active: root.hasProductInfoPage && settingsPageLoader.sourceComponent === null && root.itemsLoadAllowed
        sourceComponent: PageProductInfo {
            bindPrefix: root.bindPrefix
        }
        onStatusChanged: {
            if (status === Loader.Ready)
                stackView.push(item, {}, StackView.Immediate)
        }
    }

    Loader {
        id: itemsLoader
        asynchronous: !root.completed
        sourceComponent: ProductZUdiItems {
            bindPrefix: root.bindPrefix
        }
        // Values that came while the set was being made found no drawer or
        // no set to raise their alerts in.
        onLoaded: Qt.callLater(root._recheckAlerts)
    }

    function _recheckAlerts() {
        if (items !== null && typeof items.recheckAlerts === "function")
            items.recheckAlerts()
    }

    Rectangle {
        objectName: "sidePanelSeparator"
        width: 1
        height: stackView.height
        color: "black"
        opacity: 0.1
        anchors.right: stackView.left
        visible: stackView.state === "expanded"
    }

    // --- Demo banner ----------------------------------------------------------
    DevicePageDemoBanner {
        id: demoProductRect
        objectName: "demoProductRect"
        alertsShown: !VStyle.useLargeScreenLayout && alarmsNotificationPanel.alertsModel.count > 0
        visible: root.isDemoProduct
        width: _content.width
        anchors.bottom: parent.bottom
        anchors.bottomMargin: visible ? 0 : -height
    }

    AlertNotificationDrawer {
        id: alarmsNotificationPanel
        objectName: "alarmsNotificationPanel"
        width: VStyle.useLargeScreenLayout ? Math.max(360, stackView.width) : _content.width
        height: root.height
        anchors.right: parent.right
        visible: root.connected && root.items !== null && numOfAlarms > 0
    }

    PopupPage {
        id: _popupPage
        width: VStyle.useLargeScreenLayout ? Math.max(360, stackView.width) : _content.width
        anchors.right: parent.right
    }

    // Over the side panel: the settings page may be the one on show.
    DevicePageResumeNotice {
        objectName: "resumeNotice"
        bindPrefix: root.bindPrefix
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 + root.alertsCoveredHeight
    }

    // The connection items, what a lost and a returning device do, and the
    // "Connecting" overlay.
    DevicePageConnectionState {
        id: _linkState
        page: root
        link: _link
        sidePanel: stackView
    }

    // --- Updates and notices ---------------------------------------------------
    DevicePageUpdates {
        id: _updates
        page: root
        bindPrefix: root.bindPrefix
    }

    DevicePageNotices {
        id: _notices
        anchors.fill: parent
        page: root
        serialNumberKnown: _serialNumber.valid
    }

    // --- Link and dialogs ---------------------------------------------------------
    DevicePageLink {
        id: _link
        page: root
        sidePanel: stackView
        dialogs: _dialogs
    }

    DevicePageConnectionDialogs {
        id: _dialogs
        page: root
        onPinRejected: {
            _linkState.setConnect(0)
            _link.leaveSoon()
        }
        onLeaveRequested: root._popToDeviceList()
    }

    // A dialog of a later part of the program, by file name; "" while the
    // program does not have it.
    function _optionalUrl(fileName) {
        var helper = ProductsHelper
        return helper ? helper.pageUrl(fileName) : ""
    }
}
