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
        if (isLinux)
            return true
        var minimum = isAndroid ? VStyle.minAndroidVersion
                                : isIos ? VStyle.minIosVersion
                                        : isOsx ? VStyle.minOsxVersion
                                                : isWindows ? VStyle.minWindowsVersion : 0
        var pieces = String(minimum).split(".").map(function(p) { return parseInt(p, 10) })
        pieces.push(0, 0)
        var major = PlatformHelper.getMajorOsVersion()
        var minor = PlatformHelper.getMinorOsVersion()
        console.log("checkSupportedOs: version=" + major + "." + minor + ", minimal=" + pieces[0] + "." + pieces[1])
        return major > pieces[0] || (major === pieces[0] && minor >= pieces[1])
    }

    function unsupportedVersionText() {
        var minimum = isAndroid ? VStyle.minAndroidVersion.toFixed(2)
                                : isIos ? VStyle.minIosVersion.toFixed(2)
                                        : isOsx ? VStyle.minOsxVersion.toFixed(2)
                                                : isWindows ? VStyle.minWindowsVersionString : ""
        return qsTr("You are using an incompatible OS version, "
                    + "if possible, please update your device, or use a different device with the latest release of TamseloConnect.<br>"
                    + "OS version detected: " + Utils.escapeHtml(VStyle.osVersionString)
                    + (minimum !== "" ? "<br>Minimum supported version: " + minimum : "")
                    + "<br><br>If you don't have other option <a href='https://" + Utils.shortLinkHost
                    + "/TamseloConnect-archive'>check our Archive</a> for older compatible versions of TamseloConnect.")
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

    LazyDialog {
        id: dialogUnsupportedVersion
        sourceComponent: VMessageDialog {
            standardButtons: Dialog.Ok
            title: qsTr("Unsupported Version!")
            text: root.isLinux ? "" : root.unsupportedVersionText()
        }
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
                    visible: root._stackDepth <= 1 && typeof updateChecker !== "undefined"
                             && updateChecker.isThereANewVersion
                }
            }
            onClicked: {
                if (typeof drawer !== "undefined" && drawer)
                    drawer.open()
            }
        }

        extraItems: TabBar {
            id: tabBar
            objectName: "tabBar"
            width: toolBar.width
            visible: !VStyle.useLargeScreenLayout
            height: visible ? implicitHeight : 0
            currentIndex: root._store ? root._store.lastActiveDevicesListPage : 0
            Material.background: VStyle.toolbarProfileColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.accentProfileColor
            onCurrentIndexChanged: root.selectTab(currentIndex)
            TabButton {
                text: qsTr("Local") + _tr
                Material.accent: VStyle.primaryProfileContrastColor
            }
            TabButton {
                text: qsTr("Remote") + _tr
                Material.accent: VStyle.primaryProfileContrastColor
            }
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

    // --------------------------------------------------------------- body

    component SectionHeading: Item {
        id: heading
        required property string section
        property string label
        property real listWidth: 0
        width: listWidth
        height: 30
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: -1
            color: VStyle.listSectionColor
            VLabel {
                objectName: "sectionText"
                anchors.fill: parent
                height: 24
                text: heading.label
                font.pixelSize: 16
                opacity: 1
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            Rectangle {
                width: parent.width
                height: 1
                color: VStyle.dividerLineColor
            }
            Rectangle {
                width: parent.width
                height: 1
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 1
                color: VStyle.dividerLineColor
            }
        }
    }

    component FlatButton48: VButton {
        property alias label: buttonLabel.text
        height: 48
        flat: true
        Material.elevation: 0
        Material.background: VStyle.backgroundPrimaryColor
        Material.foreground: VStyle.backgroundProfileContrastColor
        font.styleName: "Medium"
        contentItem: VLabel {
            id: buttonLabel
            color: VStyle.auxTextColor
            font.styleName: "Medium"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Pane {
        id: listpane
        objectName: "listpane"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: VStyle.useLargeScreenLayout ? 40 : 0
        width: VStyle.useLargeScreenLayout ? root.width * 0.6 : root.width
        height: VStyle.useLargeScreenLayout
                ? Math.min(root.height * 0.8 - 40,
                           Math.max(300, localDevicesListView.contentHeight,
                                    remotePageLoader.item ? remotePageLoader.item.listHeight : 0))
                : root.height
        padding: 0
        Material.elevation: VStyle.useLargeScreenLayout ? 4 : 0
        Material.background: VStyle.backgroundPrimaryColor

        TabBar {
            id: listViewTabBar
            objectName: "listViewTabBar"
            width: parent.width
            anchors.top: parent.top
            visible: VStyle.useLargeScreenLayout
            currentIndex: root._store ? root._store.lastActiveDevicesListPage : 0
            Material.background: VStyle.toolbarProfileColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.accentProfileColor
            onCurrentIndexChanged: root.selectTab(currentIndex)
            TabButton {
                text: qsTr("Local") + _tr
                Material.accent: VStyle.primaryProfileContrastColor
            }
            TabButton {
                text: qsTr("Remote") + _tr
                Material.accent: VStyle.primaryProfileContrastColor
            }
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
                    visible: root.localDeviceModelEnabled
                    section.property: "isKnownProduct"
                    section.criteria: ViewSection.FullString
                    section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
                    section.delegate: SectionHeading {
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
                        height: VStyle.useLargeScreenLayout ? 48 : root.listItemHeigh + 48
                        color: VStyle.backgroundPrimaryColor
                        FlatButton48 {
                            id: adviceButtonFooter
                            objectName: "adviceButtonFooter"
                            y: -7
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
                sourceComponent: remotePageComponent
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

    Component {
        id: remotePageComponent

        Item {
            id: remotePage
            readonly property alias tagsFilter: tagsFilter
            readonly property real listHeight: qpnDevicesListView.contentHeight
                                               + qpnDevicesListView.anchors.topMargin + 1

            Rectangle {
                id: tagsFilter
                objectName: "tagsFilter"
                property var selectedTags: []
                function toggle() {
                    if (state === "expanded") {
                        state = "contracted"
                    } else {
                        tagsRepeater.model = root._mqtt ? root._mqtt.tags : []
                        state = "expanded"
                    }
                }
                function isTagSelected(tag) {
                    return selectedTags.indexOf(tag) !== -1
                }
                width: parent.width
                anchors.horizontalCenter: parent.horizontalCenter
                color: VStyle.backgroundSecondaryColor
                opacity: 0.87
                clip: true
                state: "contracted"
                states: [
                    State {
                        name: "contracted"
                        PropertyChanges { target: tagsFilter; height: -1 }
                    },
                    State {
                        name: "expanded"
                        PropertyChanges { target: tagsFilter; height: root.signedIn ? tagsFlow.height : -1 }
                    }
                ]
                Behavior on height {
                    NumberAnimation { duration: 250 }
                }
                Flow {
                    id: tagsFlow
                    width: parent.width
                    anchors.bottom: parent.bottom
                    spacing: 18
                    padding: 16
                    Repeater {
                        id: tagsRepeater
                        delegate: Item {
                            required property string modelData
                            readonly property bool selected: tagsFilter.isTagSelected(modelData)
                            width: tagLabel.width + 12
                            height: tagLabel.height + 12
                            Rectangle {
                                anchors.fill: parent
                                radius: 2
                                border.width: 1
                                color: parent.selected ? VStyle.primaryProfileColor : VStyle.backgroundSecondaryColor
                                border.color: parent.selected ? VStyle.primaryProfileColor : VStyle.backgroundContrastColor
                            }
                            VLabel {
                                id: tagLabel
                                anchors.centerIn: parent
                                text: parent.modelData.toUpperCase()
                                textFormat: Text.PlainText
                                color: parent.selected ? VStyle.primaryProfileContrastColor : VStyle.normalTextColor
                            }
                            MouseArea {
                                anchors.fill: parent
                                hoverEnabled: true
                                onPressed: {
                                    var tags = tagsFilter.selectedTags.slice()
                                    var at = tags.indexOf(parent.modelData)
                                    if (at !== -1)
                                        tags.splice(at, 1)
                                    else
                                        tags.push(parent.modelData)
                                    tagsFilter.selectedTags = tags
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    anchors.bottom: parent.bottom
                    color: VStyle.backgroundSecondaryColor
                }
            }

            DevicesListView {
                id: qpnDevicesListView
                objectName: "qpnDevicesListView"
                readonly property var installations: root._mqtt ? root._mqtt.installations : []
                readonly property string filters: searchPane.userText + tagsFilter.selectedTags.join(",")

                function getFilteredInstallations(model, filter, tags) {
                    var testTags = tags.length > 0
                    var text = String(filter).toLowerCase()
                    qpnListModel.clear()
                    if (!model)
                        return
                    for (var i = 0; i < model.length; ++i) {
                        var record = model[i]
                        var nameMatches = String(record.name).toLowerCase().indexOf(text) !== -1
                        var tagsMatch = true
                        if (testTags) {
                            var own = root._mqtt ? root._mqtt.getInstallationTags(record.idSite) : []
                            tagsMatch = tags.some(function(t) { return own.indexOf(t) !== -1 })
                        }
                        if (nameMatches && tagsMatch)
                            qpnListModel.append(record)
                    }
                }

                width: parent.width
                anchors.top: parent.top
                anchors.topMargin: Math.max(0, tagsFilter.height)
                                   + (wrappedBanner.visible ? wrappedBanner.height + 2 * wrappedBanner.margin : 0)
                visible: root.signedIn && !noInternet.visible
                model: ListModel { id: qpnListModel }
                delegate: DeviceDelegateQpn {
                    required property var model
                    idSite: model.idSite
                    name: model.name
                    type: model.type
                    online: model.online
                    alarm: model.alarm
                    favoriteField: model.favorite
                    delegateHeight: root.listItemHeigh
                }
                section.property: "favorite"
                section.criteria: ViewSection.FullString
                section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
                section.delegate: SectionHeading {
                    listWidth: qpnDevicesListView.width
                    label: section === "1" ? qsTr("Favorites") : qsTr("Other installations")
                }
                onInstallationsChanged: getFilteredInstallations(installations, searchPane.userText,
                                                                 tagsFilter.selectedTags)
                onFiltersChanged: getFilteredInstallations(installations, searchPane.userText,
                                                           tagsFilter.selectedTags)
                Component.onCompleted: getFilteredInstallations(installations, searchPane.userText,
                                                                tagsFilter.selectedTags)
            }

            WrappedBanner {
                id: wrappedBanner
                objectName: "wrappedBanner"
                readonly property real margin: 6 + 6 * expansion
                x: 16
                y: Math.max(0, tagsFilter.height) + margin
                width: parent.width - 32
                visible: year > 0 && root.signedIn && !noInternet.visible
                height: visible ? implicitHeight : 0
                onSeeYourYear: wrappedSheet.openForSite("")
            }

            Column {
                id: noInternet
                objectName: "noInternet"
                anchors.centerIn: parent
                width: parent.width
                spacing: 16
                visible: root.signedIn && root._mqtt.waitingForNetwork === true && qpnListModel.count === 0
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/theme/ic_battery_sad.svg"
                    width: 98
                    sourceSize.width: 98
                    fillMode: Image.PreserveAspectFit
                    opacity: 0.24
                }
                VLabel {
                    x: 32
                    width: parent.width - 64
                    text: qsTr("No internet connection")
                    font.pixelSize: 24
                    font.styleName: "Medium"
                    opacity: 0.26
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                VLabel {
                    x: 32
                    width: parent.width - 64
                    text: qsTr("Installations will appear once the connection is restored.")
                    opacity: 0.54
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                FlatButton48 {
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: qsTr("Retry")
                    enabled: !retryCooldown.running
                    onClicked: {
                        retryCooldown.start()
                        root._mqtt.retryDiscoverOrlinDevices()
                    }
                    Timer {
                        id: retryCooldown
                        interval: 2000
                    }
                }
            }

            Column {
                id: signInColumn
                objectName: "signInColumn"
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 30
                visible: !root.signedIn
                VLabel {
                    id: qpnDescText
                    width: parent.width
                    text: qsTr("Devices associated with your QPN account can be remotely accessed and configured.")
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    opacity: 0.54
                }
                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    visible: root._mqtt !== null
                    FlatButton48 {
                        objectName: "signInButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: qsTr("Sign in to QPN")
                        onClicked: root._mqtt.qpnSignIn()
                    }
                    VLabel {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.RichText
                        opacity: 0.54
                        text: qsTr("Don't have an account?") + " <a href='signup' style='color:"
                              + VStyle.linkColor + "'>" + qsTr("Create one") + "</a>"
                        onLinkActivated: root._mqtt.qpnSignUp()
                    }
                }
                // Without the portal connection in this build nothing
                // pretends otherwise.
                VLabel {
                    objectName: "remoteUnavailableText"
                    width: parent.width
                    visible: root._mqtt === null
                    text: qsTr("Remote access to the QPN portal is not available in this version of TamseloConnect yet.")
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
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

    Rectangle {
        id: refteshButton
        objectName: "refreshButton"
        width: 56
        height: 56
        radius: width / 2
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: VStyle.useLargeScreenLayout ? 24 : 16
        anchors.bottomMargin: VStyle.useLargeScreenLayout ? 24 : 16
        color: VStyle.accentProfileColor
        opacity: refreshMarea.containsMouse && !root.scanning ? 1.0 : 0.85
        RoundShadow {
            offsetY: refreshMarea.pressed ? 0 : 4
        }

        IconFont {
            anchors.centerIn: parent
            name: "refresh"
            size: 24
            color: VStyle.accentProfileContrastColor
            visible: !root.scanning
        }

        MouseArea {
            id: refreshMarea
            objectName: "refreshMarea"
            anchors.fill: parent
            hoverEnabled: true
            enabled: !root.scanning
            onClicked: {
                if (root.scanning)
                    return
                console.log("stopDiscovery due to refreshButton pressed")
                root.stopDiscovery()
                console.log("startDiscovery due to refreshButton pressed")
                root.startDiscovery()
            }
        }
    }

    VBusyIndicator {
        id: refreshIndicator
        objectName: "refreshIndicator"
        width: 48
        height: 48
        anchors.centerIn: refteshButton
        running: root.scanning
        visible: root.scanning
        Material.background: VStyle.accentProfileColor
        Material.accent: VStyle.accentProfileContrastColor
    }

    // -------------------------------------------------------- quick connect

    Connections {
        target: root._quickConnect
        ignoreUnknownSignals: true

        function onStartDiscovery() {
            var qc = root._quickConnect
            if (qc.serialNumber !== "" && qc.remoteInstallation === "" && qc.remoteInstallationId === "") {
                root.selectTab(0)
                console.warn("[QCFQR] QR DEVICE SCANNED START TIMER " + qc.serialNumber)
                checkQrDevicePressent.start()
            } else if (qc.remoteInstallationId !== "" && root._mqtt) {
                root._mqtt.requestOrlinQpn(qc.remoteInstallationId)
            }
        }
        function onRemoteInstallationChanged() {
            var qc = root._quickConnect
            if (qc.remoteInstallation !== "" && qc.remoteInstallationId !== "") {
                console.warn("[QCFQR] INSTALLATION LINK RECEIVED:  START TIMER " + qc.remoteInstallationId)
                checkInstallationDevicePressent.startInstallationOnlineMonitoring()
                root.selectTab(1)
            }
        }
        function onNotSignedIntoQpn() {
            root.selectTab(1)
            qpnInfoDialogConnectToQPN.open()
        }
        function onRemoteInstallationNotFound() {
            console.warn("[QCFQR] onRemoteInstallationNotFound()")
            qpnInfoDialogConnectOfflineOrError.open()
        }
        function onDeviceUniqueIdChanged() {
            var qc = root._quickConnect
            console.warn("[QCFQR] onDeviceUniqueIdChanged()")
            if (qc.installationFound && qc.remoteInstallation !== "" && qc.deviceUniqueId !== "") {
                var page = DevicePages.pageUrl(DevicePages.details(qc.productId).page)
                var uid = qc.deviceUniqueId
                var pid = qc.productId
                if (page !== "")
                    pushPage([page, { bindPrefix: uid }])
                qc.resetUrl()
                console.warn("[QCFQR] QuickConnectFromQR QPN REMOTE DEVICE OPENING PAGE " + page + " " + uid + " " + pid)
            }
        }
        function onEndDiscovery() {
            Qt.callLater(checkQrDevicePressent.closeDialogs)
        }
    }

    LazyDialog {
        id: qpnInfoDialogConnectToQPN
        sourceComponent: VMessageDialog {
            objectName: "qpnInfoDialogConnectToQPN"
            standardButtons: Dialog.Ok | Dialog.Cancel
            title: qsTr("Remote connection")
            text: qsTr("The installation is inaccessible because you are not currently logged into a QPN account. Would you like to log into a QPN account via TamseloConnect to access your devices remotely?")
            Material.accent: VStyle.backgroundProfileContrastColor
            onAccepted: {
                if (root._mqtt)
                    root._mqtt.qpnSignIn()
            }
        }
    }

    LazyDialog {
        id: qpnInfoDialogConnectOfflineOrError
        sourceComponent: VMessageDialog {
            objectName: "qpnInfoDialogConnectOfflineOrError"
            standardButtons: Dialog.Ok
            title: qsTr("Remote connection")
            text: qsTr("The device or installation cannot be connected because it is offline")
            Material.accent: VStyle.backgroundProfileContrastColor
        }
    }

    Timer {
        id: checkQrDevicePressent
        objectName: "checkQrDevicePressent"
        interval: 1000

        property var _qrConnectDialog: null
        property var _qrConnectDialogPin: null
        property Component strevinAndroidWarning: strevinAndroidWarningComponent

        function closeDialogs() {
            if (_qrConnectDialogPin)
                _qrConnectDialogPin.close()
            if (_qrConnectDialog)
                _qrConnectDialog.close()
        }

        function openDevicePage() {
            var qc = root._quickConnect
            console.warn("CONNECT TO DEVICE " + qc.productId + " " + qc.deviceUniqueId)
            var product = DevicePages.details(qc.productId)
            if (parseInt(qc.productId, 10) === 0xC021 && root.isAndroid
                    && !root._store.stopShowingStrevinAndroidWarning) {
                var warning = strevinAndroidWarning.createObject(root)
                warning.open()
                return
            }
            var page = DevicePages.pageUrl(product.page)
            if (page !== "")
                pushPage([page, { bindPrefix: qc.deviceUniqueId }])
        }

        onTriggered: {
            var qc = root._quickConnect
            if (!qc.deviceFound) {
                console.warn("DEVICE NOT FOUND!!!!!")
                closeDialogs()
                return
            }
            closeDialogs()
            var dialog = qrDialogComponent.createObject(root, {
                productId: Qt.binding(function() { return parseInt(qc.productId, 10) || 0 }),
                partNumber: Qt.binding(function() { return qc.partNumber }),
                serialNumber: Qt.binding(function() { return qc.serialNumber }),
                bluetoothOnline: Qt.binding(function() { return qc.deviceConnectable }),
                online: Qt.binding(function() { return qc.deviceFound })
            })
            _qrConnectDialog = dialog
            var pin = String(qc.blePincode)
            dialog.deviceConnect.connect(function() {
                var pinDialog = qrPinDialogComponent.createObject(root, {
                    pin: pin,
                    bluetoothOnline: Qt.binding(function() { return qc.deviceConnectable }),
                    online: Qt.binding(function() { return qc.deviceFound })
                })
                _qrConnectDialogPin = pinDialog
                pinDialog.deviceConnect.connect(openDevicePage)
                pinDialog.open()
            })
            dialog.open()
        }
    }

    Component {
        id: qrDialogComponent
        DialogQuickConnectFromQr {}
    }
    Component {
        id: qrPinDialogComponent
        DialogQuickConnectFromQrPIN {}
    }
    Component {
        id: strevinAndroidWarningComponent
        VMessageDialog {
            id: strevinOnAndroidDialog
            objectName: "strevinOnAndroidDialog"
            standardButtons: Dialog.Ok
            title: qsTr("Warning")
            text: qsTr("Please note that the Bluetooth connection to the Strevin doesn't work on all Android phones yet. ")
                  + qsTr("If you have problems, try a different Android phone, or an iPhone or iPad, since all iOS devices have been tested to work properly. ")
                  + qsTr("<br><br>The Strevin Bluetooth connection gives access to diagnostic information, useful in case the Strevin does not connect to QPN. ")
                  + qsTr("Note that the Bluetooth connection offers no settings configuration, and also no firmware updates. It is only used to diagnose a connection issue.")
            CheckBox {
                id: dontShowStrevinAndroid
                text: qsTr("Do not show again")
            }
            onAccepted: {
                if (dontShowStrevinAndroid.checked)
                    root._store.stopShowingStrevinAndroidWarning = true
                var qc = root._quickConnect
                var page = DevicePages.pageUrl(DevicePages.details(qc.productId).page)
                if (page !== "")
                    pushPage([page, { bindPrefix: qc.deviceUniqueId }])
                strevinOnAndroidDialog.destroy()
            }
        }
    }

    Timer {
        id: checkInstallationDevicePressent
        objectName: "checkInstallationDevicePressent"
        interval: 1000
        property int retries: 0

        function startInstallationOnlineMonitoring() {
            console.warn("[QCFQR] START TIMER CHECK QPN INSTALLATION ISONLINE")
            repeat = true
            retries = 20
            start()
        }

        function stopInstallationOnlineMonitoring() {
            console.warn("[QCFQR] STOP TIMER CHECK QPN INSTALLATION ISONLINE")
            retries = 3
            repeat = false
            stop()
            if (root._quickConnect && root._quickConnect.serialNumber === "") {
                console.warn("[QCFQR] SEARCHING FOR A INSTALLATION ONLY, RESET URL")
                root._quickConnect.resetUrl()
            }
        }

        onTriggered: {
            var qc = root._quickConnect
            retries -= 1
            var exhausted = retries <= 0
            if (qc.installationFound && qc.remoteInstallation !== "") {
                console.warn("[QCFQR] QPN REMOTE INSTALLATION FOUND!!!!! " + qc.remoteInstallation + " " + qc.deviceUniqueId)
                if (root._mqtt && root._mqtt.isOnline(qc.remoteInstallation)) {
                    var page = DevicePages.pageUrl(DevicePages.details(qc.installationProductId).page)
                    var uid = qc.remoteInstallation
                    if (page !== "")
                        pushPage([page, { bindPrefix: uid }])
                    stopInstallationOnlineMonitoring()
                    console.warn("[QCFQR] PRODUCTS PAGE " + page + " " + uid + " " + qc.installationProductId)
                    return
                }
                if (exhausted) {
                    console.warn("[QCFQR] QPN REMOTE DEVICE NOT FOUND!!!!! " + qc.remoteInstallation + " " + qc.deviceUniqueId)
                    stopInstallationOnlineMonitoring()
                    qpnInfoDialogConnectOfflineOrError.open()
                    return
                }
            } else if (exhausted && qc.installationFound) {
                console.warn("[QCFQR] QPN REMOTE DEVICE NOT FOUND!!!!! " + qc.remoteInstallation + " " + qc.deviceUniqueId)
                stopInstallationOnlineMonitoring()
                qpnInfoDialogConnectOfflineOrError.open()
                return
            }
            if (exhausted && running)
                stopInstallationOnlineMonitoring()
        }
    }

    // While the online check runs, the end of the search stops it.
    Connections {
        id: stopConnection
        target: root._quickConnect
        enabled: checkInstallationDevicePressent.running
        ignoreUnknownSignals: true
        function onEndDiscovery() {
            checkInstallationDevicePressent.stopInstallationOnlineMonitoring()
        }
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
