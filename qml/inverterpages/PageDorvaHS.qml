import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The device page of an HS inverter/charger: the flow overview, the status
// column, the solar history (its tab hidden without trackers) and the
// trends, as header tabs in a narrow window and as the overview beside a
// side panel in a wide one, with the two reason drawers.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _live: items ? items.live_data : null

    readonly property int nrOfTackersFetched: _live !== null
                                              && (_live.nrOfTrackers.isSynchronized || _live.nrOfTrackers.isOffline) ? 1 : 0
    readonly property int nrOfTrackersReady: items !== null
                                             && ((items.liveDataReady && nrOfTackersFetched === 1) || isDemoProduct) ? 1 : 0
    property bool hasSolar: true
    property bool historyEverShown: false
    property bool historyRightEverShown: false
    readonly property bool hasGridDisconnectionReason: _live !== null && _live.acIn1DisconnectionReason.isSynchronized
                                                       && _live.acIn1DisconnectionReason.valid
    readonly property int gridDisconnectReasonValue: hasGridDisconnectionReason
                                                     ? Number(_live.acIn1DisconnectionReason.value) | 0 : 0
    readonly property bool showGridDisconnectReason: gridDisconnectReasonValue !== 0
    readonly property alias gridDisconnectNotifications: gridReasons
    readonly property alias deviceOffReasonsHandler: offReasons
    readonly property alias offReasonPanel: offReasonDrawer
    readonly property alias gridDisconnectionReasonPanel: gridDrawer
    readonly property alias landscapePane: sidePane
    readonly property alias portraitFlickable: portraitList
    readonly property bool historyInserted: _indexOf(swipeView, historyLoader) !== -1
    readonly property string whyIsTheDeviceOffText: {
        var v = offReasons.offReasonValue
        if (v === offReasons.r1Value)
            return qsTr("Why are the inverter and the solar charger off?")
        if ((v & (offReasons.r11Value | offReasons.r20Value)) !== 0)
            return qsTr("Why is the solar charger off?")
        if ((v & (offReasons.r12Value | offReasons.r19Value)) !== 0)
            return qsTr("Why is the inverter off?")
        return qsTr("Why is the device off?")
    }

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    function _indexOf(container, item) {
        for (var i = 0; i < container.count; ++i) {
            if (container.itemAt(i) === item)
                return i
        }
        return -1
    }

    // Puts a tab at a position of its bar, wherever it stands now.
    function _place(bar, tab, index) {
        var at = _indexOf(bar, tab)
        if (at !== -1 && at !== index)
            bar.moveItem(at, index)
    }

    // Runs at every change of readiness. Without History pages the hidden
    // History tab stands after Trends, so each tab selects the page at its
    // own position.
    function _settleSolarTabs() {
        var n = _live && _live.nrOfTrackers.valid ? Number(_live.nrOfTrackers.value) : 0
        if (n > 0) {
            if (_indexOf(swipeView, historyLoader) === -1)
                swipeView.insertItem(2, historyLoader)
            if (_indexOf(rightPanelSwipeView, historyLoaderRightPanel) === -1)
                rightPanelSwipeView.insertItem(1, historyLoaderRightPanel)
            historyLoader.visible = true
            historyLoaderRightPanel.visible = true
            _place(tabBar, historyTabButton, 2)
            _place(righPanelTabBar, historyRightTabButton, 1)
            hasSolar = true
            _selectFirst()
            // A moved tab bar settles its current tab after this turn.
            Qt.callLater(_selectFirst)
        } else {
            hasSolar = false
            if (!historyInserted) {
                _place(tabBar, historyTabButton, 3)
                _place(righPanelTabBar, historyRightTabButton, 2)
            }
        }
        offReasons.r1Advice = qsTr("After batteries recover a properly SOC or voltage, the inverter will turn on.<br>The PV voltage needs to be a minimum of 120V to start up, and also 80V to continue operation. Check the manual for possible causes of this problem.")
    }

    function _selectFirst() {
        swipeView.currentIndex = 0
        tabBar.currentIndex = 0
        rightPanelSwipeView.currentIndex = 0
        righPanelTabBar.currentIndex = 0
    }

    onNrOfTrackersReadyChanged: _settleSolarTabs()

    // The History pages go back to their holder before the views that show
    // them are destroyed, so closing never destroys them twice.
    Component.onDestruction: {
        if (_indexOf(swipeView, historyLoader) !== -1)
            swipeView.takeItem(_indexOf(swipeView, historyLoader))
        if (_indexOf(rightPanelSwipeView, historyLoaderRightPanel) !== -1)
            rightPanelSwipeView.takeItem(_indexOf(rightPanelSwipeView, historyLoaderRightPanel))
        historyLoader.parent = historyHolder
        historyLoaderRightPanel.parent = historyHolder
    }

    itemsComponent: ZUdiItemsDorvaHS {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    // Made once the product id is in: the settings root looks the product up.
    settingsPage: items !== null && items.common.productId.valid ? settingsComponent : null
    Component {
        id: settingsComponent
        PageSettingsDorvaHS {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    // An alarm raised again while its entry is listed leaves that entry, and
    // its time, as it is.
    Binding {
        target: root.notifications
        property: "replaceExistingNotification"
        value: false
        when: root.notifications !== null && root.notifications !== undefined
    }

    DeviceOffReasons {
        id: offReasons
        offReasonRawValue: root._live && root._live.deviceOffReason.valid ? Number(root._live.deviceOffReason.value) : 0
        r1Enabled: root.hasSolar
        r2Enabled: true
        r3Enabled: true
        r4Enabled: true
        r6Enabled: true
        r7Enabled: true
        r11Enabled: root.hasSolar
        r12Enabled: true
        r19Enabled: true
        r20Enabled: true
    }

    GridDisconnectReasons {
        id: gridReasons
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        enabled: root.connected && !root.large
        visible: !root.large
        height: visible ? 48 : 0
        y: visible ? 0 : -48
        currentIndex: swipeView.currentIndex
        Material.background: VStyle.toolbarProfileColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: "white"
        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: swipeView.currentIndex = currentIndex

        DeviceTabButton {
            text: qsTr("Overview")
            visible: tabBar.enabled
        }
        DeviceTabButton {
            text: qsTr("Status")
            visible: tabBar.enabled
        }
        DeviceTabButton {
            id: historyTabButton
            objectName: "historyTabButton"
            text: qsTr("History")
            visible: root.hasSolar && tabBar.enabled
        }
        DeviceTabButton {
            text: qsTr("Trends")
            visible: tabBar.enabled
        }
    }

    Item {
        id: historyHolder
        visible: false

        Loader {
            id: historyLoader
            objectName: "historyLoader"
            visible: false
            active: root.hasSolar && root.historyEverShown && root.items !== null
            sourceComponent: historyComponent
        }
        Loader {
            id: historyLoaderRightPanel
            objectName: "historyLoaderRightPanel"
            visible: false
            active: root.hasSolar && root.large && root.historyRightEverShown && root.items !== null
            sourceComponent: historyComponent
        }
    }

    SwipeView {
        id: swipeView
        objectName: "swipeView"
        anchors.fill: parent
        anchors.rightMargin: sidePane.width
        interactive: !VStyle.isDesktop && !portraitList.moving && !root.large
        enabled: root.connected
        clip: true
        onCurrentIndexChanged: tabBar.currentIndex = currentIndex
        onCurrentItemChanged: {
            if (currentItem === historyLoader)
                root.historyEverShown = true
        }

        Pane {
            objectName: "overviewPane"
            padding: 0
            clip: true
            Material.background: VStyle.devicePaneColor

            WidgetDorvaHs {
                id: overview
                objectName: "overview"
                width: parent.width
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                // Not while connecting: under the page's blur a moving dot
                // blurs the whole page again with every frame.
                animate: root.connected
            }
        }

        Pane {
            objectName: "livePane"
            padding: 0
            Material.background: VStyle.devicePaneColor

            FlickableLiveData {
                id: portraitList
                objectName: "portraitFlickable"

                Loader {
                    id: valuesLoader
                    objectName: "valuesLoader"
                    width: portraitList.width
                    active: root.itemsLoadAllowed && root.items !== null
                            && (root.items.liveDataReady || root.isDemoProduct) && !root.large
                    sourceComponent: liveDataValues
                }
            }
        }

        SolarChargerTrendsLoader {
            id: graphsLoader
            objectName: "graphsLoader"
            fileName: "PageGraphsDorvaHS.qml"
            page: root
            wanted: !root.large
            current: swipeView.currentItem === graphsLoader
        }
    }

    Pane {
        id: sidePane
        objectName: "landscapePane"
        anchors.right: parent.right
        height: parent.height
        width: root.large ? 360 : 0
        visible: root.large
        padding: 0
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }

        TabBar {
            id: righPanelTabBar
            objectName: "righPanelTabBar"
            width: parent.width
            currentIndex: rightPanelSwipeView.currentIndex
            Material.background: VStyle.toolbarProfileColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: "white"
            onCurrentIndexChanged: rightPanelSwipeView.currentIndex = currentIndex
            DeviceTabButton { text: qsTr("Status") }
            DeviceTabButton {
                id: historyRightTabButton
                objectName: "historyRightTabButton"
                text: qsTr("History")
                visible: root.hasSolar
            }
            DeviceTabButton { text: qsTr("Trends") }
        }

        SwipeView {
            id: rightPanelSwipeView
            objectName: "rightPanelSwipeView"
            anchors.top: righPanelTabBar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            interactive: !VStyle.isDesktop
            currentIndex: righPanelTabBar.currentIndex
            clip: true
            onCurrentIndexChanged: righPanelTabBar.currentIndex = currentIndex
            onCurrentItemChanged: {
                if (currentItem === historyLoaderRightPanel)
                    root.historyRightEverShown = true
            }

            Pane {
                padding: 0
                clip: true
                Material.background: VStyle.devicePaneColor
                Flickable {
                    anchors.fill: parent
                    contentHeight: rightPanelLoader.item ? rightPanelLoader.item.height : 0
                    ScrollBar.vertical: ScrollBar {}
                    Loader {
                        id: rightPanelLoader
                        objectName: "rightPanelLoader"
                        width: sidePane.width
                        active: root.itemsLoadAllowed && root.large && root.items !== null
                                && (root.items.liveDataReady || root.isDemoProduct)
                        sourceComponent: liveDataValues
                    }
                }
            }
            SolarChargerTrendsLoader {
                id: rightGraphsLoader
                objectName: "rightGraphsLoader"
                fileName: "PageGraphsDorvaHS.qml"
                page: root
                wanted: root.large
                current: rightPanelSwipeView.currentItem === rightGraphsLoader
            }
        }
    }

    Component {
        id: liveDataValues
        DorvaHSStatusColumn {
            page: root
            width: root.large ? sidePane.width : portraitList.width
        }
    }

    Component {
        id: historyComponent
        PageSolarChargerHistory {
            items: root.items
            bindPrefix: root.bindPrefix
            Material.background: VStyle.devicePaneColor
        }
    }

    InverterReasonDrawer {
        id: gridDrawer
        objectName: "gridDisconnectionReasonPanel"
        title: qsTr("Grid disconnection reason")
        showTime: true
        sidePanelWidth: rightPanelSwipeView.width
        visible: root.connected && numOfAlarms > 0
    }

    InverterReasonDrawer {
        id: offReasonDrawer
        objectName: "offReasonPanel"
        title: qsTr("Device off reason")
        showTime: false
        sidePanelWidth: rightPanelSwipeView.width
        visible: root.connected && root.items !== null && numOfAlarms > 0
    }
}
