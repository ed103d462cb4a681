import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The first page of the stack: the devices found nearby ("Local") and the
// installations of the signed-in portal account ("Remote"). The page starts,
// pauses, resumes and paces every device scan of the program, and is where
// quick-connect links end up. Documents it creates reach its members by name
// (firstScan, scanEnded, listItemHeigh, searchPane, locationSettingsDialog,
// root).
VPage {
    id: root

    // Appended to translated texts so they follow a change of language.
    readonly property string _tr: Translations.translationEvent
    // The window's members and the back-end objects this page works with.
    readonly property var _discovery: typeof DeviceDiscovery !== "undefined" ? DeviceDiscovery : null
    readonly property var _store: typeof settings !== "undefined" ? settings : null
    readonly property int _stackDepth: typeof stackView !== "undefined" && stackView ? stackView.depth : 0

    // Platform paths; the running platform's answers unless a test sets
    // another one. On the Linux desktop every Android and iOS path is off.
    property bool isAndroid: VStyle.isAndroid
    property bool isIos: VStyle.isIos
    property bool isOsx: VStyle.isOsx
    property bool isWindows: VStyle.isWindows
    property bool isLinux: VStyle.isLinux
    property int androidSdkVersion: VStyle.androidSdkVersion
    property bool isDesktop: VStyle.isDesktop

    readonly property real listItemHeigh: VStyle.useLargeScreenLayout ? 80 : 72
    readonly property bool noDevicesFound: localDevicesListView.noDevicesFound

    // Scan state.
    property bool firstScan: true
    property bool scanEnded: false
    readonly property bool scanning: _discovery !== null && _discovery.scanning
    readonly property int appState: Qt.application.state
    readonly property bool bluetoothEnabled: PlatformHelper.bluetoothEnabled
    readonly property bool bluetoothPermissionsGranted: PlatformHelper.bluetoothPermissionsGranted
    property bool localDeviceModelEnabled: true
    property var startScanTsArray: []
    property string pendingScanCommand: ""
    readonly property int maxScanCommands: 5
    readonly property int maxScanCommandsTimeWindow: 30100

    // The portal account and quick connect come from later parts of the
    // program; until their objects exist the remote tab is signed out.
    readonly property var _mqtt: MqttController
    readonly property bool signedIn: _mqtt !== null && _mqtt.isSignedIntoQpn === true
    readonly property var _quickConnect: QuickConnectFromQR

    title: qsTr("Device list") + _tr

    function selectTab(index) {
        if (_store)
            _store.lastActiveDevicesListPage = index
    }

    // ---------------------------------------------------------------- scan

    function scanRateLimited() {
        if (!isAndroid)
            return false
        var now = Date.now()
        var times = startScanTsArray.slice()
        while (times.length > 0 && now - times[0] > maxScanCommandsTimeWindow)
            times.shift()
        startScanTsArray = times
        return times.length >= maxScanCommands
    }

    function canSendScanCommand() {
        if (scanRateLimited())
            return false
        if (isAndroid) {
            var times = startScanTsArray.slice()
            times.push(Date.now())
            startScanTsArray = times
        }
        return true
    }

    function scheduleScanRetry() {
        var wait = 0
        if (startScanTsArray.length > 0)
            wait = maxScanCommandsTimeWindow - (Date.now() - startScanTsArray[0]) + 50
        scanRetryTimer.interval = Math.max(0, wait)
        scanRetryTimer.restart()
    }

    function startDiscovery() {
        scanEnded = false
        if (PlatformHelper.explainOrRequestBluetoothPermissions(false)) {
            console.log("startDiscovery => explanation needed")
            openPermissionExplanation()
            return
        }
        if (!canSendScanCommand()) {
            console.log("startDiscovery() throttled, schedule start()")
            pendingScanCommand = "start"
            scheduleScanRetry()
            return
        }
        console.log("startDiscovery => starting discovery")
        if (!firstScan) {
            // A new scan invalidates the product ids; without this the rows
            // would show their default icon and name for a moment.
            localDeviceModelEnabled = false
            localDeviceModelRefresh.restart()
        }
        if (_discovery)
            _discovery.start(PlatformHelper.checkBluetoothPermissionsGranted(), true)
        pendingScanCommand = ""
    }

    function resumeDiscovery() {
        if (!canSendScanCommand()) {
            console.log("resumeDiscovery() throttled, schedule resume()")
            pendingScanCommand = "resume"
            scheduleScanRetry()
            return
        }
        if (_discovery)
            _discovery.resume()
        pendingScanCommand = ""
    }

    function stopDiscovery() {
        if (PlatformHelper.explainOrRequestBluetoothPermissions(false))
            return
        // Close to the limit a stopped scan could not be restarted, and the
        // list would be left empty.
        if (scanRateLimited()) {
            console.log("stopDiscovery() skipped: startScan rate-limited, keeping current scan")
            return
        }
        if (_discovery)
            _discovery.stop()
        pendingScanCommand = ""
    }

    onScanningChanged: {
        scanEnded = !scanning
        if (scanning && isAndroid && _store && !_store.stopAskingEnableLocation
                && !PlatformHelper.locationEnabled)
            locationSettingsDialog.open()
    }

    onBluetoothEnabledChanged: waitAndStartScanning.start()
    onBluetoothPermissionsGrantedChanged: waitAndStartScanning.start()

    onAppStateChanged: {
        if (!isAndroid && !isIos)
            return
        if (appState !== Qt.ApplicationActive && appState !== Qt.ApplicationInactive)
            stopDiscovery()
        if (visible && !scanning && appState === Qt.ApplicationActive) {
            console.log("waitAndStartScanning.checkedStart due to app state change")
            waitAndStartScanning.checkedStart()
        }
    }

    onVisibleChanged: {
        if (visible && !scanning && !firstScan) {
            // Resuming can drop the old Bluetooth services before their
            // replacements exist; hidden rows cannot connect through them.
            localDeviceModelEnabled = false
            resumeScanDebounce.restart()
            localDeviceModelRefresh.restart()
        } else {
            stopDiscovery()
        }
        // Read back from the store's file the flag is text.
        var pending = _store ? _store.value("pendingScan") : false
        if (visible && !scanning && (pending === true || pending === "true")) {
            console.log("waitAndStartScanning.checkedStart due to visible changed")
            waitAndStartScanning.checkedStart()
            _store.setValue("pendingScan", false)
            _store.sync()
        }
    }

    onActiveFocusChanged: {
        if (activeFocus && visible && !scanning && !firstScan)
            resumeScanDebounce.restart()
    }

    Timer {
        id: waitAndStartScanning
        interval: 500

        // No scan before the first-start location question is answered.
        function checkedStart() {
            if (root._store && root._store.locationPremissionsFirstTime === false)
                start()
        }

        onTriggered: {
            console.log("startDiscovery due to waitAndStartScanning triggered")
            if (!root.visible) {
                console.log("Ignore startDiscovery because page is not visible")
                return
            }
            root.startDiscovery()
            root.firstScan = false
        }
    }

    Timer {
        id: resumeScanDebounce
        interval: 300
        onTriggered: {
            if (root.visible && !root.scanning && !root.firstScan)
                root.resumeDiscovery()
        }
    }

    Timer {
        id: localDeviceModelRefresh
        interval: 500
        onTriggered: root.localDeviceModelEnabled = true
    }

    Timer {
        id: scanRetryTimer
        interval: 1000
        onTriggered: {
            var command = root.pendingScanCommand
            root.pendingScanCommand = ""
            if (command === "start")
                root.startDiscovery()
            else if (command === "resume")
                root.resumeDiscovery()
        }
    }

    // ------------------------------------------------------------ notices

    function checkSupportedOs() {
        return dialogUnsupportedVersion.supported()
    }

    property var _permissionDialog: null
    function openPermissionExplanation() {
        if (!_permissionDialog) {
            var component = DevicePages.optionalComponent("DialogPermissionExplanations.qml")
            if (!component)
                return
            _permissionDialog = component.createObject(root)
            _permissionDialog.accepted.connect(function() {
                console.log("locationMessageDialog::onAccepted: " + PlatformHelper.bluetoothPermissionsGranted)
                PlatformHelper.explainOrRequestBluetoothPermissions(true)
            })
        }
        _permissionDialog.open()
    }

    Component.onCompleted: {
        if (!checkSupportedOs())
            dialogUnsupportedVersion.open()
        if (isAndroid && androidSdkVersion < 31 && _store && _store.locationPremissionsFirstTime
                && !PlatformHelper.bluetoothPermissionsGranted) {
            console.log("First start so showing location explanation")
            locationRequestShort.open()
        } else {
            console.log("waitAndStartScanning.start due to Component.onCompleted")
            if (_store)
                _store.locationPremissionsFirstTime = false
            waitAndStartScanning.start()
        }
    }

    DeviceListUnsupportedOs {
        id: dialogUnsupportedVersion
        isAndroid: root.isAndroid
        isIos: root.isIos
        isOsx: root.isOsx
        isWindows: root.isWindows
        isLinux: root.isLinux
    }

    LazyDialog {
        id: locationRequestShort
        sourceComponent: VMessageDialog {
            standardButtons: Dialog.Ok
            title: qsTr("Permission required")
            text: qsTr("Access to Location Services is necessary to scan Bluetooth Low Energy devices.")
            onAccepted: {
                root._store.locationPremissionsFirstTime = false
                console.log("locationRequestShort::onAccepted: " + PlatformHelper.bluetoothPermissionsGranted)
                PlatformHelper.explainOrRequestBluetoothPermissions(true)
            }
        }
    }

    LazyDialog {
        id: locationSettingsDialog
        sourceComponent: VMessageDialog {
            objectName: "locationSettingsDialog"
            standardButtons: Dialog.Cancel | Dialog.Open
            title: qsTr("Location disabled")
            text: qsTr("Android requires that Location Services be ") + qsTr("enabled to scan Bluetooth Low Energy devices. ")
                  + qsTr("Open location settings?")
            CheckBox {
                id: dontAskEnableLocationAgain
                text: qsTr("Do not show again")
            }
            onAccepted: {
                if (dontAskEnableLocationAgain.checked)
                    root._store.stopAskingEnableLocation = true
                PlatformHelper.openLocationSettings()
            }
            onRejected: {
                if (dontAskEnableLocationAgain.checked)
                    root._store.stopAskingEnableLocation = true
            }
        }
    }

    // ------------------------------------------------------------- header

    header: VToolBar {
        id: toolBar
        objectName: "deviceListToolBar"
        title: !VStyle.useLargeScreenLayout && searchPane.visible ? "" : root.title
        Material.background: VStyle.toolbarProfileColor
        Material.foreground: VStyle.primaryProfileContrastColor
        titleTextColor: VStyle.primaryProfileContrastColor

        ToolButton {
            id: toolButton
            objectName: "toolButton"
            padding: 0
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                name: root._stackDepth > 1 ? "arrow_back" : "menu"
                color: VStyle.titleTextColor
                VBadge {
                    visible: root._stackDepth <= 1 && updateChecker !== null
                             && updateChecker.isThereANewVersion
                }
            }
            onClicked: {
                if (typeof drawer !== "undefined" && drawer)
                    drawer.open()
            }
        }

        extraItems: DeviceListTabBar {
            id: tabBar
            objectName: "tabBar"
            width: toolBar.width
            visible: !VStyle.useLargeScreenLayout
            height: visible ? implicitHeight : 0
            currentIndex: root._store ? root._store.lastActiveDevicesListPage : 0
            onCurrentIndexChanged: root.selectTab(currentIndex)
        }

        RowLayout {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            ToolBarSearchBox {
                id: searchPane
                objectName: "searchPane"
                readonly property string userText: text !== "" ? text : preeditText
                Layout.preferredWidth: VStyle.useLargeScreenLayout
                                       ? 246 : toolBar.width - (tagFilterButton.visible ? 132 : 100)
                Layout.rightMargin: tagFilterButton.visible ? 0 : 16
                placeHolderText: qsTr("Search for a device") + _tr
                color: VStyle.primaryProfileContrastColor
            }
            ToolButton {
                objectName: "searchButton"
                visible: !VStyle.useLargeScreenLayout
                contentItem: IconFont {
                    name: "search"
                    color: VStyle.primaryProfileContrastColor
                }
                onClicked: searchPane.toggle()
            }
            ToolButton {
                id: tagFilterButton
                objectName: "tagFilterButton"
                visible: swipeView.currentIndex === 1 && root.signedIn
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Filter by QPN tag")
                contentItem: IconFont {
                    name: "loyalty"
                    color: VStyle.primaryProfileContrastColor
                    opacity: remotePageLoader.item && remotePageLoader.item.tagsFilter.state === "expanded"
                             ? 0.5 : 1.0
                }
                onClicked: remotePageLoader.item.tagsFilter.toggle()
            }
        }
    }

    Pane {
        id: listpane
        objectName: "listpane"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: VStyle.useLargeScreenLayout ? 40 : 0
        width: VStyle.useLargeScreenLayout ? root.width * 0.6 : root.width
        // The empty-list notice stands below the tab bar, outside the list's
        // content: its height counts apart.
        height: VStyle.useLargeScreenLayout
                ? Math.min(root.height * 0.8 - 40,
                           Math.max(300, localDevicesListView.contentHeight,
                                    listViewTabBar.height + localDevicesListView.emptyStateHeight,
                                    remotePageLoader.item ? remotePageLoader.item.listHeight : 0))
                : root.height
        padding: 0
        // The software renderer draws no shadow, but would repaint the
        // shadow's layer with every frame of the scan spinner.
        Material.elevation: VStyle.useLargeScreenLayout && GraphicsInfo.api !== GraphicsInfo.Software ? 4 : 0
        Material.background: VStyle.backgroundPrimaryColor

        DeviceListTabBar {
            id: listViewTabBar
            objectName: "listViewTabBar"
            width: parent.width
            anchors.top: parent.top
            visible: VStyle.useLargeScreenLayout
            currentIndex: root._store ? root._store.lastActiveDevicesListPage : 0
            onCurrentIndexChanged: root.selectTab(currentIndex)
        }

        SwipeView {
            id: swipeView
            objectName: "swipeView"
            anchors.top: listViewTabBar.bottom
            anchors.topMargin: listViewTabBar.visible ? 0 : -listViewTabBar.height
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            interactive: !root.isDesktop && !VStyle.useLargeScreenLayout
            currentIndex: listViewTabBar.visible ? listViewTabBar.currentIndex : tabBar.currentIndex
            // A C++ call: the tab bar keeps its binding to the stored index.
            onCurrentIndexChanged: listViewTabBar.setCurrentIndex(currentIndex)

            Item {
                DevicesListView {
                    id: localDevicesListView
                    objectName: "localDevicesListView"
                    width: parent.width
                    model: typeof localDevices !== "undefined" ? localDevices : null
                    serialPortProblems: root._discovery ? root._discovery.serialPortProblems : []
                    visible: root.localDeviceModelEnabled
                    section.property: "isKnownProduct"
                    section.criteria: ViewSection.FullString
                    section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
                    section.delegate: DeviceListSectionHeading {
                        objectName: "sectionHeading"
                        listWidth: localDevicesListView.width
                        label: section === "true" ? qsTr("My devices") : qsTr("Other devices")
                        // The label kept at the top outlives the rows: a search
                        // that finds nothing in a section shows no heading above
                        // nothing. By opacity: the view sets the visibility of
                        // the label it keeps at the top itself.
                        opacity: (section === "true" ? localDevicesListView.shownKnownRows
                                                     : localDevicesListView.shownOtherRows) > 0
                                 ? 1 : 0
                    }
                    onMovingChanged: {
                        if (!model)
                            return
                        if (moving) {
                            model.setUserInteracting(true)
                        } else {
                            captureAnchor()
                            model.setUserInteracting(false)
                        }
                    }
                    footer: Rectangle {
                        width: localDevicesListView.width
                        height: keptPortLines.height
                                + (VStyle.useLargeScreenLayout ? 48 : root.listItemHeigh + 48)
                        color: VStyle.backgroundPrimaryColor
                        // Ports found but kept from the program, named under
                        // the devices found as the empty list names them.
                        Column {
                            id: keptPortLines
                            objectName: "keptPortLines"
                            width: parent.width
                            visible: !root.noDevicesFound
                                     && localDevicesListView.serialPortProblems.length > 0
                            height: visible ? implicitHeight : 0
                            topPadding: 8
                            bottomPadding: 8
                            spacing: 8
                            Repeater {
                                model: localDevicesListView.serialPortProblems
                                VLabel {
                                    required property var modelData
                                    objectName: "keptPortLine"
                                    x: 16
                                    width: parent.width - 32
                                    text: SerialPortProblems.title(modelData) + _tr
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    color: VStyle.descriptionTextColor
                                }
                            }
                        }
                        DeviceListFlatButton {
                            id: adviceButtonFooter
                            objectName: "adviceButtonFooter"
                            y: keptPortLines.height - 7
                            width: parent.width
                            visible: !root.noDevicesFound
                            label: qsTr("Don't see the product you were looking for?") + _tr
                            onClicked: pushPage([Qt.resolvedUrl("PageCantSeeMyDevice.qml"), {
                                                     bindPrefix: root.bindPrefix
                                                 }])
                        }
                    }
                }
            }

            // The installations tab is made when it is first shown: most
            // starts never visit it, and the first frame does not wait for it.
            Loader {
                id: remotePageLoader
                objectName: "remotePageLoader"
                active: false
                sourceComponent: Component {
                    DeviceListRemotePage {
                        mqtt: root._mqtt
                        signedIn: root.signedIn
                        rowHeight: root.listItemHeigh
                        searchText: searchPane.userText
                        onSeeYourYear: wrappedSheet.openForSite("")
                    }
                }
                Connections {
                    target: swipeView
                    enabled: !remotePageLoader.active
                    function onCurrentIndexChanged() {
                        if (swipeView.currentIndex === 1)
                            remotePageLoader.active = true
                    }
                }
                Component.onCompleted: active = swipeView.currentIndex === 1
            }
        }
    }

    // ---------------------------------------------------- over the lists

    Rectangle {
        id: bleScanFailedBanner
        objectName: "bleScanFailedBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 88
        height: bleScanFailedText.height + 24
        radius: 8
        color: VStyle.backgroundSecondaryColor
        visible: root._discovery !== null && root._discovery.bleScanFailed && root.isAndroid
        VLabel {
            id: bleScanFailedText
            anchors.centerIn: parent
            width: parent.width - 24
            text: qsTr("Bluetooth scanning was stopped by the system. Switch Bluetooth off and on again to restore it.")
                  + _tr
            color: VStyle.auxTextColor
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    DeviceListRefreshButton {
        objectName: "refreshControl"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: VStyle.useLargeScreenLayout ? 24 : 16
        anchors.bottomMargin: VStyle.useLargeScreenLayout ? 24 : 16
        scanning: root.scanning
        onRefreshRequested: {
            console.log("stopDiscovery due to refreshButton pressed")
            root.stopDiscovery()
            console.log("startDiscovery due to refreshButton pressed")
            root.startDiscovery()
        }
    }

    // -------------------------------------------------------- quick connect

    DeviceListQuickConnect {
        id: quickConnect
        controller: root._quickConnect
        mqtt: root._mqtt
        store: root._store
        isAndroid: root.isAndroid
        onTabRequested: (index) => root.selectTab(index)
    }

    // The portal's year-review sheet and banner come with the portal web
    // views; a request for the sheet finds nothing to open until then.
    Connections {
        target: typeof appWindow !== "undefined" ? appWindow : null
        ignoreUnknownSignals: true
        function onWrappedRequested(title) {
            wrappedSheet.openForTitle(title)
        }
    }

    // The one yearly summary sheet of the window, for every portal page
    // that asks for it.
    WrappedBottomSheet {
        id: wrappedSheet
        objectName: "wrappedSheet"
        parent: Overlay.overlay
    }
}
