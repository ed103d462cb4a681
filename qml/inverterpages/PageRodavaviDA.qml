import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The device page of a QF inverter or inverter/charger: the animated
// overview, the status column, the solar history (only once the unit reports
// trackers) and the trends, as header tabs in a narrow window and as the
// overview beside a side panel in a wide one. Two drawers explain, on
// request, why the unit or a part of it is off and why the AC input is
// disconnected.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _live: items ? items.live_data : null

    readonly property int nrOfTackersFetched: _live !== null
                                              && (_live.nrOfTrackers.isSynchronized || _live.nrOfTrackers.isOffline) ? 1 : 0
    readonly property int nrOfTrackersReady: items !== null
                                             && ((items.liveDataReady && nrOfTackersFetched === 1) || isDemoProduct) ? 1 : 0
    property bool hasSolar: true
    property bool solarPagesAdded: false
    property bool historyEverShown: false
    property bool historyRightEverShown: false
    readonly property bool isDorvaQfSmart: {
        if (!items || !items.common.productId.valid)
            return false
        var pid = Number(items.common.productId.value)
        return pid >= 0xA441 && pid <= 0xA445
    }
    readonly property bool showPvInverterData: items !== null && items.ess_settings.essMode.valid
                                               && Number(items.ess_settings.essMode.value) === 4
                                               && items.isMqttConnection === true
    readonly property bool hasGridDisconnectionReason: isDorvaQfSmart && _live !== null
                                                       && _live.acIn1DisconnectionReason.isSynchronized
                                                       && _live.acIn1DisconnectionReason.valid
    readonly property var gridDisconnectReasonValue: hasGridDisconnectionReason ? _live.acIn1DisconnectionReason.value : 0
    readonly property bool showGridDisconnectReason: Number(gridDisconnectReasonValue) !== 0
    readonly property alias gridDisconnectNotifications: gridReasons
    readonly property alias deviceOffReasonsHandler: offReasons
    readonly property alias offReasonPanel: offReasonDrawer
    readonly property alias gridDisconnectionReasonPanel: gridDrawer
    readonly property alias landscapePane: sidePane
    readonly property alias portraitFlickable: portraitList
    readonly property string whyIsTheDeviceOffText: {
        var v = offReasons.offReasonValue
        var solarOff = (v & (offReasons.r1Value | offReasons.r11Value | offReasons.r17Value)) !== 0
        var inverterOff = (v & (offReasons.r1Value | offReasons.r12Value)) !== 0
        if (solarOff && inverterOff)
            return qsTr("Why are the inverter and the solar charger off?")
        if (solarOff)
            return qsTr("Why is the solar charger off?")
        if (inverterOff)
            return qsTr("Why is the inverter off?")
        return qsTr("Why is the device off?")
    }

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    // Runs at every change of readiness: first readiness, and again after a
    // reconnection. The History tabs go in once and stay while the page lives.
    function _settleSolarTabs() {
        var n = _live && _live.nrOfTrackers.valid ? Number(_live.nrOfTrackers.value) : 0
        if (n > 0) {
            if (!solarPagesAdded) {
                tabBar.insertItem(2, historyTabButton)
                swipeView.insertItem(2, historyLoader)
                historyLoader.visible = true
                swipeView.currentIndex = 0
                righPanelTabBar.insertItem(1, historyRightTabButton)
                rightPanelSwipeView.insertItem(1, historyLoaderRightPanel)
                historyLoaderRightPanel.visible = true
                rightPanelSwipeView.currentIndex = 0
                solarPagesAdded = true
            }
            hasSolar = true
        } else {
            hasSolar = false
        }
        if (!isDorvaQfSmart && hasSolar)
            offReasons.r1Advice = qsTr("After batteries recover a properly SOC or voltage, the inverter will turn on.<br>The PV voltage needs to be a minimum of 120V to start up, and also 80V to continue operation. Check the manual for possible causes of this problem.")
    }

    function _showOffReasons() {
        if (gridDrawer.opened)
            gridDrawer.close()
        if (offReasonDrawer.closed)
            offReasons.showOffReasonPopupAlarm(offReasonDrawer)
    }

    function _showGridReasons() {
        if (offReasonDrawer.opened)
            offReasonDrawer.close()
        if (gridDrawer.closed)
            gridReasons.showPopupAlarm(gridDrawer, gridDisconnectReasonValue)
    }

    onNrOfTrackersReadyChanged: _settleSolarTabs()

    // The History buttons and loaders go back to their holder before the
    // views that show them are destroyed, so closing never destroys them twice.
    Component.onDestruction: {
        if (!solarPagesAdded)
            return
        tabBar.takeItem(2)
        swipeView.takeItem(2)
        righPanelTabBar.takeItem(1)
        rightPanelSwipeView.takeItem(1)
        historyTabButton.parent = historyComponentsItemHolder
        historyLoader.parent = historyComponentsItemHolder
        historyRightTabButton.parent = historyComponentsItemHolder
        historyLoaderRightPanel.parent = historyComponentsItemHolder
    }

    itemsComponent: ZUdiItemsRodavaviDA {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    // Made once the product id is in: the settings root looks the product up.
    settingsPage: items !== null && items.common.productId.valid ? settingsComponent : null
    Component {
        id: settingsComponent
        PageSettingsRodavaviDA {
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
        r17Enabled: root.hasSolar
        r18Enabled: true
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
            text: qsTr("Trends")
            visible: tabBar.enabled
        }
    }

    Item {
        id: historyComponentsItemHolder
        visible: false

        // Shown in the tab bar as its neighbours are: only once the device
        // answers, when the bar takes clicks.
        DeviceTabButton {
            id: historyTabButton
            objectName: "historyTabButton"
            text: qsTr("History")
            visible: tabBar.enabled
        }
        DeviceTabButton {
            id: historyRightTabButton
            objectName: "historyRightTabButton"
            text: qsTr("History")
        }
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

            WidgetRodavaviDa {
                id: overview
                objectName: "overview"
                width: parent.width
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                // Not while connecting: under the page's blur a moving dot
                // blurs the whole page again with every frame.
                animate: root.connected
                onMpptDisabledClicked: root._showOffReasons()
                onAcInputDisconnectedClicked: root._showGridReasons()
            }
        }

        Pane {
            id: livePane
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
            fileName: "PageGraphsRodavaviDa.qml"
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
                fileName: "PageGraphsRodavaviDa.qml"
                page: root
                wanted: root.large
                current: rightPanelSwipeView.currentItem === rightGraphsLoader
            }
        }
    }

    Component {
        id: liveDataValues
        RodavaviDAStatusColumn {
            page: root
            width: root.large ? sidePane.width : portraitList.width
        }
    }

    Component {
        id: historyComponent
        PageSolarChargerHistory {
            items: root.items
            bindPrefix: root.bindPrefix
            hasLoadCurrent: true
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
